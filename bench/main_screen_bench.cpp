// A full frame of the main screen of a running game on the generated world
// (map, markers, mini map, region panel, news lines and status displays),
// drawn from scratch every time, alone and interleaved with one frame's
// memcpy. The welcome window is closed, as the player closes it, so the game
// runs on.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "frame/game_screens.h"
#include "machine_state.h"
#include "platform/window.h"
#include "player/player.h"
#include "running_game.h"
#include "screens/map_view.h"
#include "shell/shell.h"
#include "tables/news_ticker.h"
#include "tables/offices_units.h"
#include "testing/seam_stand_ins.h"
#include "window/mwin.h"

// The Core runs here without a client: its seams hold the stand-ins.
const bool kStandIns = (InstallCoreStandIns(), true);

namespace {

GameScreens screens;

// The game running, the map on the home office with a notice in the ticker.
bool StartGame() {
  static const bool ok = [] {
    if (!bench::StartRunningGame(&screens)) return false;
    AddNoticeLine("Die Messe in der Hauptstadt beginnt morgen.");
    SelectOffice(plrPlayer.HomeOfficeRegion());
    GotoOffice(plrPlayer.HomeOfficeRegion());  // the map shows land, markers and water
    return true;
  }();
  return ok;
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
// the frame's time over the copy's, overall and for each machine state the
// probe before each iteration tells (suffixes _quiet and _busy, with the
// probe's figure and the state's share of the iterations).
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
  struct Sample {
    float probe, frame, copy;
  };
  std::vector<Sample> samples;
  samples.reserve(1 << 16);
  bool frameFirst = true;
  for (auto _ : state) {
    const float probe = static_cast<float>(bench::ProbeAdds());
    const auto t0 = Clock::now();
    frameFirst ? DrawFrame() : copy();
    const auto t1 = Clock::now();
    frameFirst ? copy() : DrawFrame();
    const auto t2 = Clock::now();
    const float a = std::chrono::duration<float, std::micro>(t1 - t0).count(),
                b = std::chrono::duration<float, std::micro>(t2 - t1).count();
    samples.push_back({probe, frameFirst ? a : b, frameFirst ? b : a});
    frameFirst = !frameFirst;
  }
  for (const Sample& s : samples) bench::AllProbes().push_back(s.probe);
  const float best = bench::BestProbe();
  struct Times {
    double frame = 0, copy = 0, probe = 0;
    u64 n = 0;
  } all, quiet, busy;
  for (const Sample& s : samples)
    for (Times* t : {&all, bench::IsQuiet(s.probe, best) ? &quiet : &busy}) {
      t->frame += s.frame, t->copy += s.copy, t->probe += s.probe;
      ++t->n;
    }
  auto report = [&](const Times& t, const std::string& suffix) {
    if (t.n == 0 || t.copy <= 0) return;
    const double n = static_cast<double>(t.n);
    state.counters["frame_us" + suffix] = t.frame / n;
    state.counters["memcpy_us" + suffix] = t.copy / n;
    state.counters["times_memcpy" + suffix] = t.frame / t.copy;
    state.counters["probe_adds_ns" + suffix] = t.probe / n;
    if (!suffix.empty()) state.counters["share" + suffix] = n / static_cast<double>(all.n);
  };
  state.counters["probe_best_adds_ns"] = best;
  report(all, "");
  report(quiet, "_quiet");
  report(busy, "_busy");
}
BENCHMARK(BM_PairMainScreenWithMemcpy)->Unit(benchmark::kMicrosecond);

}  // namespace
