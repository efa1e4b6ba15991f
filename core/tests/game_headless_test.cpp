// A whole game, headless: the Core started in-process from a fixed seed on a
// test map, slot 0 a human side that only readies itself, computer slots
// whose routines do nothing, the fastest speed on a driven clock, until the
// Core ends the game or the year limit. Its log of dates, cash, scores and
// results is compared with the golden file beside this test (regenerate it
// only in a commit that says why); set
// VENDARIA_UPDATE_GOLDEN=1 to rewrite it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "game_fixture.h"
#include "sim/core_calendar.h"

namespace {

constexpr u32 kYearLimit = 30;
const char* kGoldenPath = VENDARIA_SOURCE_DIR "/core/tests/game_golden.txt";

// Two games: in the first nobody hires anyone; in the second the host plays
// against one computer company and staffs its home office's production.
enum class Plan { kIdle, kStaffedAgainstOne };

std::string PlayGame(u32 seed, Plan plan) {
  const u8 islands[2] = {14, 10};
  CoreGame game(GraphMap::Islands(islands), seed);
  if (plan == Plan::kStaffedAgainstOne)
    for (u8 slot = 2; slot <= 4; ++slot) game.Send(35, {slot, 0x40, 0, 0, 0});
  game.Start();
  std::ostringstream log;
  if (CoreState != kCoreStateRunning) return "the game did not start\n";
  game.Send(60, {2, static_cast<u8>(kMaxGameSpeed)});
  if (plan == Plan::kStaffedAgainstOne) {
    u8 home = static_cast<u8>(Companies[0]->offices->region);
    game.Send(10, {0, 0, home, 0, 0, 50, 0});
  }
  u16 month = GameCalendar.month;
  std::size_t seen = SentMessages().size();
  auto line = [&] {
    log << "y" << GameCalendar.year << " m" << GameCalendar.month + 1 << " d" << GameCalendar.day
        << " cash";
    for (const Company* c : Companies) log << ' ' << (c ? std::to_string(c->cash) : "-");
    log << " scores";
    for (u32 s : YearlyScores) log << ' ' << s;
    log << '\n';
  };
  line();
  while (ServerActive && GameCalendar.year < kYearLimit) {
    game.Step(500);
    for (; seen < SentMessages().size(); ++seen) {
      const SentMessage& m = SentMessages()[seen];
      if (m.slot != 0) continue;
      if (m.id == 62)
        log << "removed " << (m.fields[0] | m.fields[1] << 8) << " bankrupt "
            << int(m.fields.back()) << '\n';
      if (m.id == 45) log << "victory " << (m.fields[0] | m.fields[1] << 8) << '\n';
    }
    if (ServerActive && GameCalendar.month != month) {
      month = GameCalendar.month;
      line();
    }
    SentMessages().erase(SentMessages().begin(), SentMessages().end());
    seen = 0;
  }
  log << (ServerActive ? "year limit" : "game over") << " in year " << GameCalendar.year << '\n';
  for (u32 s = 0; s < kCompanySlots; ++s) {
    const PlayerResults& r = Results[s];
    if (!r.companyName[0]) continue;
    log << "result " << s << ' ' << r.companyName << " cash " << r.cash << " score " << r.finalScore
        << " sold " << r.unitsSold << " income " << r.grossIncome << " offices " << int(r.offices)
        << " units " << int(r.units) << " strength " << int(r.strength) << '\n';
  }
  return log.str();
}

std::string PlayBoth(u32 seed) {
  return PlayGame(seed, Plan::kIdle) + "----\n" + PlayGame(seed, Plan::kStaffedAgainstOne);
}

TEST(GameHeadlessTest, AGameFromASeedRunsToItsEndTheSameWayTwice) {
  std::string first = PlayBoth(2026);
  std::string second = PlayBoth(2026);
  EXPECT_EQ(first, second);
  EXPECT_NE(first.find("game over"), std::string::npos) << first;
  EXPECT_NE(first.find("victory 0"), std::string::npos) << first;
  if (std::getenv("VENDARIA_UPDATE_GOLDEN")) {
    std::ofstream(kGoldenPath) << first;
    return;
  }
  std::ifstream golden(kGoldenPath);
  ASSERT_TRUE(golden.good()) << "no golden file at " << kGoldenPath;
  std::stringstream expected;
  expected << golden.rdbuf();
  EXPECT_EQ(first, expected.str());
}

}  // namespace
