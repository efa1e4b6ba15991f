// A whole game is a pure function of its seed: the same seed gives the same
// digest week for week, one seed's digest is kept as the golden record, a
// sweep of seeds plays ten years without a fault, and a game saved and
// loaded in year 3 plays on.
//
// The golden record changes only on purpose: run the test with
// VENDARIA_WRITE_REPLAY_GOLDEN=1 to write it anew, and say why in the commit.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "headless_game.h"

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

}  // namespace
