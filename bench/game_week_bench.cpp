// The Core's week in a real game: the shipped world and market, seven
// computer companies at the highest difficulty, played from a seed into its
// busiest years (11 to 13). Each iteration is one game week of the Core
// (the date, arrivals, the weekly step, the region changes and the messages
// to every mirror); the time the computer players take to decide is left
// out. The weeks before year 11 are played untimed, and again whenever the
// measured years are used up. The counters give the offices and companies
// of the measured weeks on average.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "../ai/tests/game/headless_game.h"
#include "sim/core_calendar.h"
#include "testing/seam_stand_ins.h"

// The Core runs here without a client: its seams hold the stand-ins.
const bool kStandIns = (InstallCoreStandIns(), true);

namespace {

using Clock = std::chrono::steady_clock;

constexpr u32 kSeed = 4;
constexpr u16 kFirstYear = 11;
constexpr u16 kEndYear = 14;

// The computer players as installed, with the time they take to decide.
class TimedComputerPlayers : public StandInComputerPlayers {
 public:
  explicit TimedComputerPlayers(ComputerPlayerServices& real) : real_(real) {}
  void RunAIPlayers() override {
    const Clock::time_point start = Clock::now();
    real_.RunAIPlayers();
    spent += Clock::now() - start;
  }
  void AIInitialize() override { real_.AIInitialize(); }
  LinkCallback MessageCallback() override { return real_.MessageCallback(); }

  Clock::duration spent{};

 private:
  ComputerPlayerServices& real_;
};

u32 CountOffices() {
  u32 n = 0;
  for (const Company* c : Companies)
    if (c)
      for (const Office* o = c->offices; o; o = o->nextInCompany) ++n;
  return n;
}

u32 CountCompanies() {
  u32 n = 0;
  for (const Company* c : Companies) n += c != nullptr;
  return n;
}

// A game of the seed, played to the first measured year.
class BusyGame {
 public:
  BusyGame() : game_(std::make_unique<headless::Game>(kSeed)) {
    timed_ = std::make_unique<TimedComputerPlayers>(ComputerPlayersSeam());
    RegisterComputerPlayerServices(timed_.get());
    while (ServerActive && GameCalendar.year < kFirstYear) game_->Week();
  }
  ~BusyGame() {
    game_.reset();
    RegisterComputerPlayerServices(&TestComputerPlayers());
  }
  bool busy() const { return ServerActive && GameCalendar.year < kEndYear; }
  // One week; the time of the Core's part. Kept apart for the profilers.
  [[gnu::noinline]] Clock::duration Week() {
    timed_->spent = {};
    const Clock::time_point start = Clock::now();
    game_->Week();
    return Clock::now() - start - timed_->spent;
  }

 private:
  std::unique_ptr<headless::Game> game_;
  std::unique_ptr<TimedComputerPlayers> timed_;
};

void BM_CoreWeekOfABusyGame(benchmark::State& state) {
  if (!headless::HasGameData()) {
    state.SkipWithError("no game data: build the data folder first");
    return;
  }
  std::unique_ptr<BusyGame> game;
  double offices = 0, companies = 0;
  for (auto _ : state) {
    if (!game || !game->busy()) {
      game.reset();
      game = std::make_unique<BusyGame>();
      if (!game->busy()) {
        state.SkipWithError("the seed's game ended before its busiest years");
        return;
      }
    }
    offices += CountOffices();
    companies += CountCompanies();
    state.SetIterationTime(std::chrono::duration<double>(game->Week()).count());
  }
  const double weeks = static_cast<double>(state.iterations());
  state.counters["offices"] = offices / weeks;
  state.counters["companies"] = companies / weeks;
}
// Three years of weeks per repetition: every measured week once.
BENCHMARK(BM_CoreWeekOfABusyGame)
    ->UseManualTime()
    ->Iterations(52 * (kEndYear - kFirstYear))
    ->Unit(benchmark::kMicrosecond);

}  // namespace
