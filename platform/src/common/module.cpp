#include "platform/module.h"

#include <dlfcn.h>
#include <unistd.h>

namespace platform {

std::string ProgramFolder() {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  std::string folder(path, static_cast<std::size_t>(n));
  std::size_t slash = folder.rfind('/');
  if (slash == std::string::npos) return {};
  folder.resize(slash);
  return folder;
}

void* LoadModule(const char* name) {
  if (!name || !*name) return nullptr;
  // Only a plain name: nothing may point the loader at another folder.
  for (const char* c = name; *c; ++c) {
    bool ok = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') ||
              *c == '_';
    if (!ok) return nullptr;
  }
  std::string folder = ProgramFolder();
  if (folder.empty()) return nullptr;
  std::string path = folder + "/" + name + ".so";
  return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* ModuleSymbol(void* handle, const char* symbol) {
  if (!handle || !symbol) return nullptr;
  return dlsym(handle, symbol);
}

void UnloadModule(void* handle) {
  if (handle) dlclose(handle);
}

}  // namespace platform
