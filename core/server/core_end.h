// The end of the Core: every link closed, the world freed.
//
// Whatever ends the Core from inside a call into it (a request's handler, a
// step's victory) calls EndCore. Inside a call the end is deferred:
// ServerActive drops to 0 at once, so every caller up the stack stops, and
// the links and the world are freed when the outermost call returns
// (CoreCallScope).
#pragma once

#include "base/types.h"
#include "server/core_calls.h"

// Ends the Core: ShutdownServer, then UninitializeCore.
void EndCore();
// Submits the results the lobby still takes, closes every link and drops
// ServerActive.
void ShutdownServer(u32 unused = 0);
// Frees the units, the companies, the regions and the map.
void UninitializeCore();
void CloseComputerLinks();

// Marks a call into the Core (a step or a delivered request). An end and
// frees asked for inside it run when the outermost scope ends.
class CoreCallScope {
 public:
  CoreCallScope();
  ~CoreCallScope();
  CoreCallScope(const CoreCallScope&) = delete;
  CoreCallScope& operator=(const CoreCallScope&) = delete;
  static bool Inside();
};
