// Game names from arbitrary bytes: a name is either refused or resolves to a
// path inside the data folder, never above it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/file.h"
#include "platform/path.h"
#include "scratch_dir.h"

namespace {

const std::string& Root() {
  static const ScratchDir scratch("fuzz_path");
  static const std::string root = [] {
    std::error_code ec;
    std::filesystem::create_directories(scratch.path() / "Music" / "Sub", ec);
    return scratch.path().string();
  }();
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::SetDataFolder(Root());
  std::string_view name(reinterpret_cast<const char*>(data), size);
  std::string path;
  if (!platform::ResolvePath(name, &path)) return 0;
  if (path.compare(0, Root().size(), Root()) != 0) std::abort();
  std::string_view rest = std::string_view(path).substr(Root().size());
  if (!rest.empty() && rest.front() != '/') std::abort();
  // No component of what follows may climb.
  std::size_t start = 0;
  while (start <= rest.size()) {
    std::size_t end = rest.find('/', start);
    if (end == std::string_view::npos) end = rest.size();
    if (rest.substr(start, end - start) == "..") std::abort();
    start = end + 1;
  }
  platform::MatchesWildcard(name, "*.?m*");
  return 0;
}
