// The game's shell for the client's fuzz targets and their seed writers: the
// headless backend on the driven clock, the built data folder, a player
// folder of the process's own and the real in-game screens, started once.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "frame/client_state.h"
#include "frame/game_frame.h"
#include "frame/game_link.h"
#include "frame/game_screens.h"
#include "link/game_start.h"
#include "platform/path.h"
#include "platform/time.h"
#include "scratch_dir.h"
#include "seams/client.h"
#include "server/server.h"
#include "shell/shell.h"
#include "shell_driver.h"
#include "tables/world_tables.h"
#include "testing/client_reset.h"
#include "testing/screen_stand_ins.h"

// The player folder, made on the first call.
inline const std::filesystem::path& FuzzPlayerFolder() {
  // Before the own folder is made: what earlier runs left goes first.
  static const bool swept = (RemoveStaleScratchDirs("fuzz_player"), true);
  static const ScratchDir dir("fuzz_player");
  (void)swept;
  return dir.path();
}

// Starts the shell once; a missing data folder or a failed start ends the
// process with a line saying what to do.
inline void StartFuzzShell(const char* program) {
  static bool started = false;
  if (started) return;
  started = true;
  static GameScreens screens;
  const std::filesystem::path data(VENDARIA_DATA_DIR);
  if (!std::filesystem::exists(data / "qor2.kvl")) {
    std::fprintf(stderr, "%s: no game data in %s; build the release data first\n", program,
                 data.c_str());
    std::exit(1);
  }
  setenv("VENDARIA_BACKEND", "headless", 1);
  unsetenv("VENDARIA_INPUT_SCRIPT");
  setenv("VENDARIA_PLAYER_DIR", FuzzPlayerFolder().c_str(), 1);
  platform::UseDrivenClock(true);
  platform::SetDataFolder(data.string());
  // The real in-game screens; no front end is linked here.
  InstallScreenStandIns();
  RegisterGameScreens(&screens);
  ShellSetGame({nullptr, &GameFrame, &GameFrameUninitialize, &GameCloseRequested});
  if (ShellInit() != 0) {
    std::fprintf(stderr, "%s: the shell did not start: %s\n", program, ShellFailure());
    std::exit(1);
  }
  RunShellFrames(1, true);  // the game's first frame initialises it
}

// Ends whatever game runs: the Core, the client's link, the windows and the
// client's tables, back to the front end's state, so that nothing of one
// input's game reaches the next.
inline void EndFuzzGame() {
  if (ServerActive) {
    ShutdownServer(0);
    UninitializeCore();
  }
  ClientLinkShutdown();
  GameShutdown();
  ShutdownKind = 0;
  ShutdownRequest = 0;
  // What a game leaves in the client's own state, as a fresh process has it;
  // the screens and services installed at start stay.
  ResetClientSessionForTests();
}
