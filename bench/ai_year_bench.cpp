// A game year of the Core on a 99-region world with seven computer
// companies, beside the same year with the computer players idle: what the
// computer players add to the Core's own cost.
#include <benchmark/benchmark.h>

#include <memory>

#include "../core/tests/game_fixture.h"
#include "driver.h"
#include "player/player.h"
#include "sim/core_calendar.h"
#include "testing/seam_stand_ins.h"

// The Core runs here without a client: its seams hold the stand-ins.
const bool kStandIns = (InstallCoreStandIns(), true);

namespace {

std::unique_ptr<CoreGame> StartGame() {
  auto game = std::make_unique<CoreGame>(GraphMap::Grid(11, 9), 1);
  CoreLinks[0]->callback = [](u32, u8*, u32, u32) { return LinkAnswer::kTaken; };
  plrPlayer.Clear();
  plrPlayer.SetIndex(0);
  plrPlayer.link = game->clientLink();
  PlayerSlot slots[kCompanySlots] = {};
  for (u8 slot = 1; slot < kCompanySlots; ++slot) {
    slots[slot].flags = PlayerSlotFlag::kComputer;
    plrPlayer.SendSlotType(slot, slots);
  }
  plrPlayer.SendDifficulty(4);
  plrPlayer.SendStartCash(25000000);
  game->Start();
  GameSpeed = kMaxGameSpeed;
  return game;
}

void RunYear(benchmark::State& state, bool computerPlayers) {
  AIContext context;
  ComputerPlayerDriver driver(context);
  RegisterComputerPlayerServices(computerPlayers ? static_cast<ComputerPlayerServices*>(&driver)
                                                 : &TestComputerPlayers());
  for (auto _ : state) {
    state.PauseTiming();
    auto game = StartGame();
    state.ResumeTiming();
    for (u32 week = 0; week < 52 && ServerActive; ++week) {
      game->Step(500);
      SentMessages().clear();
    }
    state.PauseTiming();
    plrPlayer.link = nullptr;
    game.reset();
    state.ResumeTiming();
  }
  RegisterComputerPlayerServices(&TestComputerPlayers());
  plrPlayer.Clear();
}

void BM_YearWithComputerPlayers(benchmark::State& state) {
  RunYear(state, true);
}
void BM_YearWithIdleComputerPlayers(benchmark::State& state) {
  RunYear(state, false);
}

BENCHMARK(BM_YearWithComputerPlayers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearWithIdleComputerPlayers)->Unit(benchmark::kMillisecond);

}  // namespace
