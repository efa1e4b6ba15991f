// A single-player game running in the shell on the headless backend, for the
// benchmarks that draw or load a real game: the generated world, computer
// companies, the welcome window closed and some weeks played.
#pragma once

#include <cstdlib>
#include <filesystem>

#include "frame/client_state.h"
#include "frame/game_frame.h"
#include "frame/game_link.h"
#include "frame/game_screens.h"
#include "offices/company_windows.h"
#include "offices/welcome_window.h"
#include "platform/path.h"
#include "platform/time.h"
#include "player/player.h"
#include "scratch_dir.h"
#include "screens/map_view.h"
#include "seams/front_end.h"
#include "shell/shell.h"
#include "sim/core_calendar.h"
#include "single_player_start.h"
#include "testing/screen_access.h"
#include "testing/screen_stand_ins.h"
#include "world/player_slot.h"

namespace bench {

// Frames of the shell, each 1/18 s of the driven clock.
inline void Frames(int n) {
  for (int i = 0; i < n; ++i) {
    platform::AdvanceClock(1000000 / 18 + 1);
    ShellRunFrame();
  }
}

// Starts the game once, with computer companies in slots 1 to computers;
// false when the data folder has not been built or the game does not reach
// the main screen running.
inline bool StartRunningGame(GameScreens* screens, u8 computers = 3) {
  static bool started = false, ok = false;
  if (started) return ok;
  started = true;
  const std::filesystem::path data(VENDARIA_DATA_DIR);
  if (!std::filesystem::exists(data / "SOLVARD.QMP")) return false;
  setenv("VENDARIA_BACKEND", "headless", 1);
  static const ScratchDir player("bench_player");
  setenv("VENDARIA_PLAYER_DIR", player.path().c_str(), 1);
  platform::UseDrivenClock(true);
  platform::SetDataFolder(data.string());
  InstallScreenStandIns();
  RegisterGameScreens(screens);
  ShellSetGame({nullptr, &GameFrame, &GameFrameUninitialize, &GameCloseRequested});
  if (ShellInit() != 0) return false;
  Frames(1);
  if (!StartSinglePlayerGame(
          computers, [] { Frames(1); }, 40) ||
      !TestMapView())
    return false;
  if (TestCompanyWindows().welcome) TestCompanyWindows().welcome->Close();
  Frames(18 * 30);  // some weeks of sales and moves
  ok = !CorePaused;
  return ok;
}

}  // namespace bench
