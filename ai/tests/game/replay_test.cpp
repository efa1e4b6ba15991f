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
#include <sstream>

#include "fresh_process.h"
#include "headless_game.h"
#include "memory/debug_log.h"
#include "random/random.h"
#include "scratch_dir.h"
#include "sim/core_calendar.h"

namespace {

namespace fs = std::filesystem;
using headless::FirstDifference;
using headless::Play;

// Plays the seed to the save year, saves the game there (with the computer
// players' part when asked) and plays it on in a new process, as a player
// loads it (Replay.DISABLED_PlaysASavedGameOn): the weeks before the save
// and the loaded game's after it.
headless::Run PlayLoaded(u32 seed, u16 years, u16 saveYear, bool withComputerPart) {
  headless::Run run;
  const fs::path folder = MakeScratchDir("replay");
  std::vector<u8> bytes;
  std::size_t core = 0;
  {
    headless::Game game(seed);
    while (GameCalendar.year < years && game.Week()) {
      if (GameCalendar.year == saveYear) {
        bytes = game.Save(withComputerPart, &core);
        break;
      }
      run.weeks.push_back(headless::WeekDigest());
    }
  }
  if (bytes.empty()) {
    run.fault = "the game ended before year " + std::to_string(saveYear);
    RemoveScratchDir(folder);
    return run;
  }
  std::ofstream(folder / "saved.bin", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
  const bool passed =
      fresh_process::RunCase("Replay.DISABLED_PlaysASavedGameOn",
                             {{"VENDARIA_TEST_SAVED_GAME", (folder / "saved.bin").string()},
                              {"VENDARIA_TEST_CORE_SIZE", std::to_string(core)},
                              {"VENDARIA_TEST_SEED", std::to_string(seed)},
                              {"VENDARIA_TEST_YEARS", std::to_string(years)},
                              {"VENDARIA_TEST_REPORT", (folder / "report.txt").string()}},
                             folder / "child.log");
  std::ifstream in(folder / "report.txt");
  std::string fault, line;
  if (!passed || !std::getline(in, fault) || !std::getline(in, line)) {
    run.fault = "the loaded game did not play: " + fresh_process::ReadLog(folder / "child.log");
  } else {
    run.fault = fault;
    std::istringstream figures(line);
    figures >> run.result >> run.years >> run.cardsAfterLoad;
    while (std::getline(in, line)) run.weeks.push_back(line);
  }
  RemoveScratchDir(folder);
  return run;
}

class Replay : public headless::GameTest {};

constexpr u32 kGoldenSeed = 4;
constexpr u16 kGoldenYears = 10;

constexpr u32 kSweepSeeds = 200;
constexpr u16 kSweepYears = 10;

fs::path GoldenFile() {
  return fs::path(__FILE__).parent_path() / "replay_golden.txt";
}

TEST_F(Replay, TheGoldenSeedPlaysAsRecorded) {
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

TEST_F(Replay, TwoRunsOfASeedAgreeWeekForWeek) {
  if (!headless::HasGameData()) GTEST_SKIP() << "the data folder has not been built";
  for (u32 seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const headless::Run first = Play(seed, 3);
    const headless::Run second = Play(seed, 3);
    EXPECT_EQ(first.fault, "");
    EXPECT_EQ(FirstDifference(first.weeks, second.weeks), "") << "first run | second run";
  }
}

TEST_F(Replay, SeedsPlayTenYearsWithoutAFault) {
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

// A file written before the computer players kept their part: they start
// the loaded game with what the loader seeds, and play on.
TEST_F(Replay, AGameSavedInYearThreePlaysOn) {
  if (!headless::HasGameData()) GTEST_SKIP() << "the data folder has not been built";
  const headless::Run run = PlayLoaded(kGoldenSeed, 6, 3, false);
  EXPECT_EQ(run.fault, "");
  EXPECT_TRUE(run.result || run.years >= 6) << "stopped in year " << run.years;
  EXPECT_GT(run.cardsAfterLoad, 0u) << "the computer players played no card after the load";
}

// A saved and loaded game is the same game: every week after the load
// digests as the uninterrupted run's, across seeds and save points, to the
// end of a whole game. Each saved game is loaded in a new process, as a
// player loads it, with the generator and every global of its own.
TEST_F(Replay, AGameSavedAndLoadedPlaysAsTheUninterruptedGame) {
  if (!headless::HasGameData()) GTEST_SKIP() << "the data folder has not been built";
  constexpr u16 kYears = 10;
  for (u32 seed : {4u, 11u, 24u, 37u, 58u}) {
    const headless::Run through = Play(seed, kYears);
    ASSERT_EQ(through.fault, "");
    for (u16 saveYear : {1, 3, 6, 9}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + " saved in year " + std::to_string(saveYear));
      const headless::Run loaded = PlayLoaded(seed, kYears, saveYear, true);
      EXPECT_EQ(loaded.fault, "");
      EXPECT_EQ(FirstDifference(through.weeks, loaded.weeks), "") << "played through | loaded";
    }
  }
  const headless::Run whole = Play(24, 200);
  const headless::Run loaded = PlayLoaded(24, 200, 12, true);
  EXPECT_TRUE(whole.result) << "seed 24 did not end by year 200";
  EXPECT_EQ(loaded.years, whole.years);
  EXPECT_EQ(FirstDifference(whole.weeks, loaded.weeks), "") << "played through | loaded";
}

// The half of the tests above that runs in the new process: the world's
// files and services as the game's start has them, the generator where this
// process's own start left it, then the saved game loaded and played on.
TEST_F(Replay, DISABLED_PlaysASavedGameOn) {
  const std::string file = fresh_process::Setting("VENDARIA_TEST_SAVED_GAME");
  if (file.empty()) GTEST_SKIP() << "run by the tests that save a game";
  const u32 seed = static_cast<u32>(std::stoul(fresh_process::Setting("VENDARIA_TEST_SEED")));
  const auto years = static_cast<u16>(std::stoul(fresh_process::Setting("VENDARIA_TEST_YEARS")));
  const std::size_t core = std::stoul(fresh_process::Setting("VENDARIA_TEST_CORE_SIZE"));
  std::ifstream in(file, std::ios::binary);
  const std::vector<u8> bytes{std::istreambuf_iterator<char>(in), {}};
  ASSERT_LE(core, bytes.size());
  headless::Game game(headless::ForLoading{}, seed);
  SharedRandom().Seed(0x5EED0000u + seed);
  ASSERT_TRUE(game.Load(bytes, core));
  headless::Run run;
  headless::PlayOn(game, years, &run, true);
  std::ofstream out(fresh_process::Setting("VENDARIA_TEST_REPORT"));
  out << run.fault << '\n' << run.result << ' ' << run.years << ' ' << run.cardsAfterLoad << '\n';
  for (const std::string& w : run.weeks) out << w << '\n';
  ASSERT_TRUE(out.good());
}

// The loader's ranges are those the rules can produce: every week of long
// games lies inside them, and their saves, taken every quarter, pass the
// loader's checks, the computer players' part among them.
TEST_F(Replay, SavesOfLongGamesPassTheLoadersChecks) {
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
      if (CoreCheckSaveGame(w.bytes(), nullptr).failed()) {
        ADD_FAILURE() << "seed " << seed << " year " << GameCalendar.year << ": "
                      << (refusals.empty() ? "refused" : refusals.back());
        break;
      }
      ByteWriter memory;
      ComputerPlayersSeam().SaveState(memory);
      const Outcome memoryCheck = ComputerPlayersSeam().CheckState(memory.bytes());
      if (memoryCheck.failed()) {
        ADD_FAILURE() << "seed " << seed << " year " << GameCalendar.year << ": "
                      << memoryCheck.why();
        break;
      }
    }
  }
  SetDebugObserver(nullptr);
  EXPECT_TRUE(refusals.empty());
  std::printf("%u saves checked\n", saves);
}

}  // namespace
