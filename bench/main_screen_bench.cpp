// A full frame of the main screen of a running game on the generated world
// (map, markers, mini map, region panel, news lines and status displays),
// drawn from scratch every time, alone and interleaved with one frame's
// memcpy. The welcome window is closed, as the player closes it, so the game
// runs on.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "frame/client_state.h"
#include "frame/game_frame.h"
#include "frame/game_link.h"
#include "frame/game_screens.h"
#include "offices/company_windows.h"
#include "offices/welcome_window.h"
#include "platform/path.h"
#include "platform/time.h"
#include "platform/window.h"
#include "player/player.h"
#include "scratch_dir.h"
#include "screens/map_view.h"
#include "seams/front_end.h"
#include "shell/shell.h"
#include "sim/calendar.h"
#include "tables/news_ticker.h"
#include "tables/offices_units.h"
#include "testing/screen_access.h"
#include "testing/screen_stand_ins.h"
#include "testing/seam_stand_ins.h"
#include "window/mwin.h"
#include "world/player_slot.h"

// The Core runs here without a client: its seams hold the stand-ins.
const bool kStandIns = (InstallCoreStandIns(), true);

namespace {

GameScreens screens;

void Frames(int n) {
  for (int i = 0; i < n; ++i) {
    platform::AdvanceClock(1000000 / 18 + 1);
    ShellRunFrame();
  }
}

// The shell on the headless backend with a single-player game running;
// false when the data folder has not been built.
bool StartGame() {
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
  RegisterGameScreens(&screens);
  ShellSetGame({nullptr, &GameFrame, &GameFrameUninitialize, &GameCloseRequested});
  if (ShellInit() != 0) return false;
  Frames(1);
  GameMode = GameModeKind::kSinglePlayer;
  if (LinkStartup() != 0) return false;
  PlayerSlot table[kCompanySlots];
  for (u32 s = 0; s < kCompanySlots; ++s) table[s] = ClientPlayerSlots[s];
  for (u8 s = 1; s < kCompanySlots; ++s) {
    table[s].flags = s <= 3 ? PlayerSlotFlag::kComputer : PlayerSlotFlag::kClosed;
    plrPlayer.SendSlotType(s, table);
  }
  CopyName(table[0].companyName, kNameSize, "Kesselwerk Nord");
  table[0].colour = 2;
  plrPlayer.SendSlot(table);
  plrPlayer.SendVersionReport();
  plrPlayer.SendStartGameReady();
  for (int i = 0; i < 40 && CurrentScreen != Screen::kMain; ++i) Frames(1);
  if (CurrentScreen != Screen::kMain || !TestMapView()) return false;
  if (TestCompanyWindows().welcome) TestCompanyWindows().welcome->Close();
  Frames(18 * 30);  // some weeks of sales and moves
  if (CorePaused) return false;
  AddNoticeLine("Die Messe in der Hauptstadt beginnt morgen.");
  SelectOffice(plrPlayer.HomeOfficeRegion());
  GotoOffice(plrPlayer.HomeOfficeRegion());  // the map shows land, markers and water
  ok = true;
  return true;
}

void DrawFrame() {
  RootWindow.InvalidateTree(0);
  SetScreenDirty(1);
  ShellDefaultFrame();
}

void BM_MainScreenFrame(benchmark::State& state) {
  if (!StartGame()) {
    state.SkipWithError("no running game: build the data folder first");
    return;
  }
  for (auto _ : state) DrawFrame();
}
BENCHMARK(BM_MainScreenFrame)->Unit(benchmark::kMicrosecond);

// The frame and one frame's memcpy in turn, the first of the two
// alternating, so both meet the same load on the machine: "times_memcpy" is
// the frame's time over the copy's.
void BM_PairMainScreenWithMemcpy(benchmark::State& state) {
  if (!StartGame()) {
    state.SkipWithError("no running game: build the data folder first");
    return;
  }
  using Clock = std::chrono::steady_clock;
  const std::size_t bytes = 800 * 600 * 2;
  std::vector<u8> from(bytes, 1), to(bytes);
  auto copy = [&] {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::ClobberMemory();
  };
  Clock::duration tFrame{}, tCopy{};
  bool frameFirst = true;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    frameFirst ? DrawFrame() : copy();
    const auto t1 = Clock::now();
    frameFirst ? copy() : DrawFrame();
    const auto t2 = Clock::now();
    tFrame += frameFirst ? t1 - t0 : t2 - t1;
    tCopy += frameFirst ? t2 - t1 : t1 - t0;
    frameFirst = !frameFirst;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["frame_us"] = std::chrono::duration<double, std::micro>(tFrame).count() / n;
  state.counters["memcpy_us"] = std::chrono::duration<double, std::micro>(tCopy).count() / n;
  state.counters["times_memcpy"] =
      std::chrono::duration<double>(tFrame).count() / std::chrono::duration<double>(tCopy).count();
}
BENCHMARK(BM_PairMainScreenWithMemcpy)->Unit(benchmark::kMicrosecond);

}  // namespace
