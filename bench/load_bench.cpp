// The load of a year-35 game over the running game of the same world, as the
// load window makes it: the saved game checked and read, the Core's, the
// client's and the computer players' parts taken, and the frame that shows
// the loaded game. The game is played there once, untimed: the generated
// world, seven computer companies playing, the player's company idle and
// kept in cash.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "deck/services.h"
#include "driver.h"
#include "frame/client_state.h"
#include "frame/game_screens.h"
#include "platform/time.h"
#include "running_game.h"
#include "save/saved_game.h"
#include "server/core_links.h"
#include "shell/shell.h"
#include "sim/calendar.h"
#include "sim/core_calendar.h"
#include "testing/seam_stand_ins.h"
#include "world/company.h"

// The Core's seams hold the stand-ins, then the real cards and computer
// players take their places.
const bool kServices =
    (InstallCoreStandIns(), InstallCardServices(), InstallComputerPlayers(), true);

namespace {

constexpr u16 kSavedYear = 35;

GameScreens screens;

// The game played to the year and saved in slot 1; false when it cannot be.
bool SavedGameOfTheYear() {
  static const bool ok = [] {
    if (!bench::StartRunningGame(&screens, 7)) return false;
    // Nobody reads on: a report or a news pop-up would pause the game.
    YearlyReportEnabled = 0;
    EventPopupsEnabled = 0;
    // A week of the Core a frame. The idle company is kept in cash, so
    // that it stays in the game for the rivals to play against.
    const i32 funding = Companies[0] ? Companies[0]->cash : 0;
    while (ServerActive && !CorePaused && GameCalendar.year < kSavedYear) {
      if (Companies[0]) Companies[0]->cash = std::max(Companies[0]->cash, funding);
      platform::AdvanceClock((u64{kWeekMilliseconds[GameSpeed]} + 100) * 1000);
      ShellRunFrame();
    }
    return ServerActive && GameCalendar.year == kSavedYear &&
           WriteSavedGame("sg1.sav", "Jahr 35").ok();
  }();
  return ok;
}

void BM_LoadYear35Game(benchmark::State& state) {
  if (!SavedGameOfTheYear()) {
    state.SkipWithError("no year-35 game: build the data folder first, or the game ended early");
    return;
  }
  for (auto _ : state) {
    if (LoadSavedGame("sg1.sav").failed()) {
      state.SkipWithError("the saved game did not load");
      return;
    }
    bench::Frames(1);
  }
  state.counters["year"] = GameCalendar.year;
}
BENCHMARK(BM_LoadYear35Game)->Unit(benchmark::kMillisecond);

}  // namespace
