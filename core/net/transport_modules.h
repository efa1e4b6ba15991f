// How InitNetLink finds a transport module by name. The default finds none;
// the build that carries the transports installs a loader (a module may be a
// library loaded at run time or one linked into the program and looked up by
// name).
#pragma once

#include "base/types.h"

struct TransportModuleLoader {
  // A handle for the named module ("NETTCPW", "NETIPXW"), or null.
  void* (*load)(const char* name) = nullptr;
  // The named entry point of a loaded module, or null.
  void* (*symbol)(void* handle, const char* entryPoint) = nullptr;
  void (*unload)(void* handle) = nullptr;
};

// The loader of the game and of every program that carries the transports:
// the modules are shared libraries in the program's own folder.
void UseProgramFolderModules();
// Installs the loader; one with a null load restores the default.
void SetTransportModuleLoader(const TransportModuleLoader& loader);
const TransportModuleLoader& GetTransportModuleLoader();
