// Shared libraries loaded by name at run time from the module folder (the
// transport modules): the program's own folder unless one is set.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Loads "<module folder>/<name>.so". The name is letters, digits and
// underscores only; anything else, or a library that is missing or does not
// load, gives null.
void* LoadModule(const char* name);
// The named symbol of a loaded module, or null.
void* ModuleSymbol(void* handle, const char* symbol);
void UnloadModule(void* handle);
// The folder of the running program, without a trailing '/'; empty when it
// cannot be found.
std::string ProgramFolder();
// Sets the folder LoadModule reads; empty: the program's own folder again.
void SetModuleFolder(std::string_view folder);
// Whether a host path names an existing folder (or a link to one).
bool IsHostFolder(const std::string& path);
// Whether a host path names an existing file (or a link to one).
bool IsHostFile(const std::string& path);

}  // namespace platform
