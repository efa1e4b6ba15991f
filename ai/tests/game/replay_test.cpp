// A whole game is a pure function of its seed: the same seed gives the same
// digest week for week, one seed's digest is kept as the golden record, a
// sweep of seeds plays ten years without a fault, and a game saved and
// loaded plays on exactly as the game that was not saved.
//
// The golden record changes only on purpose: run the test with
// VENDARIA_WRITE_REPLAY_GOLDEN=1 to write it anew, and say why in the commit.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "headless_game.h"
#include "memory/debug_log.h"

namespace {

namespace fs = std::filesystem;
using headless::FirstDifference;
using headless::Play;

constexpr u32 kGoldenSeed = 4;
constexpr u16 kGoldenYears = 10;

constexpr u32 kSweepSeeds = 200;
constexpr u16 kSweepYears = 10;

fs::path GoldenFile() {
  return fs::path(__FILE__).parent_path() / "replay_golden.txt";
}

TEST(Replay, TheGoldenSeedPlaysAsRecorded) {
  if (!headless::HasGameData()) GTEST_SKIP() << "the data folder has not been built";
  const headless::Run run = Play(kGoldenSeed, kGoldenYears);
  ASSERT_EQ(run.fault, "");
  if (std::getenv("VENDARIA_WRITE_REPLAY_GOLDEN")) {
    std::ofstream out(GoldenFile());
    for (const std::string& w : run.weeks) out << w << '\n';
    ASSERT_TRUE(out.good()) << "could not write " << GoldenFile();
    return;
  }
  std::ifstream in(GoldenFile());
  ASSERT_TRUE(in) << "cannot read " << GoldenFile();
  std::vector<std::string> golden;
  for (std::string line; std::getline(in, line);) golden.push_back(line);
  EXPECT_EQ(FirstDifference(golden, run.weeks), "") << "golden record | this run";
}

TEST(Replay, TwoRunsOfASeedAgreeWeekForWeek) {
  if (!headless::HasGameData()) GTEST_SKIP() << "the data folder has not been built";
  for (u32 seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const headless::Run first = Play(seed, 3);
    const headless::Run second = Play(seed, 3);
    EXPECT_EQ(first.fault, "");
    EXPECT_EQ(FirstDifference(first.weeks, second.weeks), "") << "first run | second run";
  }
}

TEST(Replay, SeedsPlayTenYearsWithoutAFault) {
  if (!headless::HasGameData()) GTEST_SKIP() << "the data folder has not been built";
  const auto start = std::chrono::steady_clock::now();
  for (u32 seed = 1; seed <= kSweepSeeds; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const headless::Run run = Play(seed, kSweepYears);
    EXPECT_EQ(run.fault, "");
    EXPECT_TRUE(run.result || run.years >= kSweepYears) << "stopped in year " << run.years;
  }
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("%u seeds x %u years: %.1f s\n", kSweepSeeds, kSweepYears, took.count());
}

TEST(Replay, AGameSavedInYearThreePlaysOn) {
  if (!headless::HasGameData()) GTEST_SKIP() << "the data folder has not been built";
  const headless::Run run = Play(kGoldenSeed, 6, 3);
  EXPECT_EQ(run.fault, "");
  EXPECT_TRUE(run.result || run.years >= 6) << "stopped in year " << run.years;
  EXPECT_GT(run.cardsAfterLoad, 0u) << "the computer players played no card after the load";
}

// A saved and loaded game is the same game: every week after the load
// digests as the uninterrupted run's, across seeds and save points, to the
// end of a whole game. The computer players start each load with a fresh
// memory, as a new process would, and take theirs from the saved game.
TEST(Replay, AGameSavedAndLoadedPlaysAsTheUninterruptedGame) {
  if (!headless::HasGameData()) GTEST_SKIP() << "the data folder has not been built";
  constexpr u16 kYears = 10;
  for (u32 seed : {4u, 11u, 24u, 37u, 58u}) {
    const headless::Run through = Play(seed, kYears);
    ASSERT_EQ(through.fault, "");
    for (u16 saveYear : {1, 3, 6, 9}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + " saved in year " + std::to_string(saveYear));
      const headless::Run loaded = Play(seed, kYears, saveYear, true);
      EXPECT_EQ(loaded.fault, "");
      EXPECT_EQ(FirstDifference(through.weeks, loaded.weeks), "") << "played through | loaded";
    }
  }
  const headless::Run whole = Play(24, 200);
  const headless::Run loaded = Play(24, 200, 12, true);
  EXPECT_TRUE(whole.result) << "seed 24 did not end by year 200";
  EXPECT_EQ(loaded.years, whole.years);
  EXPECT_EQ(FirstDifference(whole.weeks, loaded.weeks), "") << "played through | loaded";
}

// The loader's ranges are those the rules can produce: every week of long
// games lies inside them, and their saves, taken every quarter, pass the
// loader's checks, the computer players' part among them.
TEST(Replay, SavesOfLongGamesPassTheLoadersChecks) {
  if (!headless::HasGameData()) GTEST_SKIP() << "the data folder has not been built";
  std::vector<std::string> refusals;
  static std::vector<std::string>* seen = nullptr;
  seen = &refusals;
  SetDebugObserver([](const char* text) {
    if (std::strncmp(text, "Saved game refused", 18) == 0) seen->emplace_back(text);
  });
  u32 saves = 0;
  for (u32 seed = 1; seed <= 40; ++seed) {
    headless::Game game(seed);
    for (u32 week = 1; GameCalendar.year < 30 && game.Week(); ++week) {
      if (const char* fault = RunningGameFault()) {
        ADD_FAILURE() << "seed " << seed << " year " << GameCalendar.year << ": " << fault;
        break;
      }
      if (week % 13) continue;
      ByteWriter w;
      CoreSaveGame(w);
      ++saves;
      if (CoreCheckSaveGame(w.bytes(), nullptr) != 0) {
        ADD_FAILURE() << "seed " << seed << " year " << GameCalendar.year << ": "
                      << (refusals.empty() ? "refused" : refusals.back());
        break;
      }
      ByteWriter memory;
      ComputerPlayersSeam().SaveState(memory);
      const char* why = "";
      if (!ComputerPlayersSeam().CheckState(memory.bytes(), &why)) {
        ADD_FAILURE() << "seed " << seed << " year " << GameCalendar.year << ": " << why;
        break;
      }
    }
  }
  SetDebugObserver(nullptr);
  EXPECT_TRUE(refusals.empty());
  std::printf("%u saves checked\n", saves);
}

}  // namespace
