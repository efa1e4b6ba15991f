// Shared by the file and path code of the platform layer.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// ResolvePath, but with allow_empty an empty name (or one that reduces to
// nothing, like "a\..") stands for the data folder itself.
bool ResolveGameName(std::string_view name, bool allow_empty, std::string* out);

}  // namespace platform
