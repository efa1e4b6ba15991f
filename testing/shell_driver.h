// Drives the shell the way the program's loop does, for the window and game
// fixtures: frames on the driven clock and input events.
#pragma once

#include <cstdint>

#include "platform/time.h"
#include "platform/window.h"
#include "shell/shell.h"

// Runs up to n frames, each one tick (an eighteenth of a second) later, while
// the program is open.
inline void RunShellFrames(int n, bool open) {
  for (int i = 0; i < n && open; ++i) {
    platform::AdvanceClock(1000000 / 18 + 1);
    ShellRunFrame();
  }
}

// One input event; false once the program has closed.
inline bool SendShellEvent(platform::InputKind kind, int x, int y, std::uint16_t key) {
  platform::InputEvent e;
  e.kind = kind;
  e.x = x;
  e.y = y;
  e.key = key;
  return ShellHandleEvent(e);
}
