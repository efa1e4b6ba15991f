/*
 * Loads shared objects by plain name from a single folder, looks up their symbols, and tests what
 * kind of thing a host path is. LoadModule uses the folder given to SetModuleFolder, or the one
 * holding the running program if none is set.
 */
#include "platform/module.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

std::string g_module_folder;

bool HostStat(const std::string& path, mode_t type) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == type;
}

}  // namespace

std::string ProgramFolder() {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  // readlink adds no terminating zero, so the length comes from n.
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
  std::string folder = g_module_folder.empty() ? ProgramFolder() : g_module_folder;
  if (folder.empty()) return nullptr;
  std::string path = folder + "/" + name + ".so";
  // RTLD_NOW makes unresolved functions fail here and not at their first call; RTLD_LOCAL keeps
  // the module's symbols from being used to resolve those of modules loaded later.
  return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void SetModuleFolder(std::string_view folder) {
  g_module_folder = folder;
  while (g_module_folder.size() > 1 && g_module_folder.back() == '/') g_module_folder.pop_back();
}

bool IsHostFolder(const std::string& path) {
  return HostStat(path, S_IFDIR);
}

bool IsHostFile(const std::string& path) {
  return HostStat(path, S_IFREG);
}

void* ModuleSymbol(void* handle, const char* symbol) {
  if (!handle || !symbol) return nullptr;
  return dlsym(handle, symbol);
}

void UnloadModule(void* handle) {
  if (handle) dlclose(handle);
}

}  // namespace platform
