// Shared libraries loaded by name at run time from the program's own folder
// (the transport modules).
#pragma once

#include <string>

namespace platform {

// Loads "<program folder>/<name>.so". The name is letters, digits and
// underscores only; anything else, or a library that is missing or does not
// load, gives null.
void* LoadModule(const char* name);
// The named symbol of a loaded module, or null.
void* ModuleSymbol(void* handle, const char* symbol);
void UnloadModule(void* handle);
// The folder of the running program, without a trailing '/'; empty when it
// cannot be found.
std::string ProgramFolder();

}  // namespace platform
