// Over one game year the driver calls each copy's routines in the months of
// its schedule, in the driver's order, and the copy with the first-call gate
// never on the first call of a month.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../../../core/tests/sim_world.h"
#include "driver.h"
#include "player/player.h"
#include "server/core_links.h"
#include "sim/core_calendar.h"
#include "world/company.h"

namespace {

// The week runs on through the whole year instead of restarting each month, so a copy and a week
// together identify one turn.
struct Call {
  u32 copy, routine, month, week;
};

// Replaces the running of a routine with a log entry. The base class still decides who is called
// and when, so the schedule is tested without the routines changing the world.
class SpyDriver : public ComputerPlayerDriver {
 public:
  using ComputerPlayerDriver::ComputerPlayerDriver;
  std::vector<Call> calls;
  u32 week = 0;

 protected:
  void RunRoutine(ComputerPlayer& player, u32 routine) override {
    calls.push_back({player.player().aiCopy, routine, GameCalendar.month, week});
  }
};

// "0, 3, 5-7" as a set of months; "-" none.
std::set<u32> Months(const std::string& text) {
  // A list such as "0-6,8,9,11" is split at the commas and its ranges are filled in, both ends
  // included, which gives ten months.
  std::set<u32> out;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, ',')) {
    // Skips a part without digits, such as the lone "-", on which stoul would throw.
    if (part.find_first_of("0123456789") == std::string::npos) continue;
    const auto dash = part.find('-');
    // stoul stops at the first character that is not a digit, so "5-7" yields 5 here and the part
    // after the dash yields 7.
    const u32 a = std::stoul(part);
    const u32 b = dash == std::string::npos ? a : std::stoul(part.substr(dash + 1));
    for (u32 m = a; m <= b; ++m) out.insert(m);
  }
  return out;
}

// Columns in the driver's order: create campaign, dispatch, move campaigns,
// cards, research, local region research, new site, hire, region
// facilities, price, upgrades.
const char* const kSchedule[7][AIRoutine::kCount] = {
    {"0,3,5,8", "3,8", "4,10", "4,7,10", "3,5,8,11", "0-6,8,9,11", "10", "1,2,5,9", "2,8",
     "1,2,4,6,7,9,10,11", "1,3,4,5,6,8,11"},
    {"1,8,9", "5,11", "1,6", "2,5,11", "3,5,8,11", "0-6,8,9,11", "9", "1,2,5,9", "-", "1,3,7",
     "2,5,10"},
    {"2,4,9", "1,7", "3,9", "5,8,11", "3,5,8,11", "0-5,9,11", "9", "1,2,5,9", "-", "2,5,11",
     "2,5,10"},
    {"2,7,11", "0,6", "5,10", "4,7,10", "3,5,8,11", "0-6,8,9,11", "10", "1,2,5,9", "-", "1,6,9",
     "2,5,10"},
    {"0,3,5,8", "4,11", "3,4", "4,7,10", "3,5,8,11", "0-6,8,9,11", "10", "1,2,5,9", "-",
     "1,3,6,7,9", "2,5,10"},
    {"0,3,5,8", "0,5", "2,8", "4,7,10", "3,5,8,11", "0-6,8,9,11", "10", "1,2,5,9", "-", "1,3,6,7,9",
     "2,5,10"},
    {"0,3,5,8", "3,8", "6,7", "4,7,10", "3,5,8,11", "0-6,8,9,11", "10", "1,2,5,9", "-", "1,3,6,7,9",
     "2,5,10"},
};

// Runs 49 weekly turns with copy n in slot n, then compares the log with the table in three ways:
// which months a routine ran in, how many times it ran, and in what order the routines came within
// a turn.
TEST(ScheduleTest, EveryCopyRunsItsRoutinesInItsMonthsOnly) {
  SimWorld world(GraphMap::Chain(4));
  RegionCount = 4;
  // The global ComputerPlayers array points at these local objects, so it is cleared again as soon
  // as the year has run.
  Player mirrors[kCompanySlots];
  for (u32 slot = 1; slot < kCompanySlots; ++slot) {
    world.AddCompany(slot, true);
    mirrors[slot].SetIndex(static_cast<u16>(slot));
    mirrors[slot].aiCopy = static_cast<u16>(slot);
    ComputerPlayers[slot] = &mirrors[slot];
  }
  AIContext context;
  SpyDriver driver(context);
  // Four weekly calls a month, five in March.
  std::vector<u32> firstWeekOf(12);
  for (u32 month = 0; month < 12; ++month) {
    GameCalendar.month = static_cast<u16>(month);
    // Keeps the number of the month's first turn, which the check of the gated copy compares
    // against.
    firstWeekOf[month] = driver.week;
    // The week goes up after each turn. The checks below rely on no two turns having the same
    // number.
    for (u32 w = 0; w < (month == 2 ? 5u : 4u); ++w, ++driver.week) driver.RunAIPlayers();
  }
  for (Player*& p : ComputerPlayers) p = nullptr;

  for (u32 copy = 1; copy <= 7; ++copy) {
    const bool gated = kAIConfigs[copy - 1].skipsFirstCallOfMonth;
    EXPECT_EQ(gated, copy == 2);
    for (u32 routine = 0; routine < AIRoutine::kCount; ++routine) {
      SCOPED_TRACE("copy " + std::to_string(copy) + ", routine " + std::to_string(routine));
      std::set<u32> months;
      u32 calls = 0;
      for (const Call& c : driver.calls) {
        if (c.copy != copy || c.routine != routine) continue;
        months.insert(c.month);
        ++calls;
        // The gate starts at January, so the run's first January is not skipped.
        if (gated && c.month != 0) {
          EXPECT_NE(c.week, firstWeekOf[c.month]);
        }
      }
      const std::set<u32> expected = Months(kSchedule[copy - 1][routine]);
      EXPECT_EQ(months, expected);
      // Works out the expected count from the months. For the gated copy 2 and months 0-6, 8, 9
      // and 11, January gives 4, March 5 - 1 = 4 and the other eight months 3 each, 32 in all.
      u32 weeks = 0;
      for (u32 m : expected) weeks += (m == 2 ? 5 : 4) - (gated && m != 0 ? 1 : 0);
      EXPECT_EQ(calls, weeks);
    }
  }
  // Within a turn the routines come in the driver's order.
  for (std::size_t i = 1; i < driver.calls.size(); ++i) {
    const Call& a = driver.calls[i - 1];
    const Call& b = driver.calls[i];
    // Only neighbours from the same copy and week are compared, since the order starts over with
    // the next turn. The strict comparison also rules out the same routine twice in a row.
    if (a.copy == b.copy && a.week == b.week) {
      EXPECT_LT(a.routine, b.routine);
    }
  }
}

// Two kinds of money are involved: the history records the mirror's money, 1234, while the subsidy
// is paid into the company's cash.
TEST(ScheduleTest, CashHistoryAndYearlySubsidy) {
  SimWorld world(GraphMap::Chain(4));
  Player mirror;
  Company* company = world.AddCompany(3, true);
  mirror.SetIndex(3);
  mirror.aiCopy = 3;
  mirror.money = 1234;
  ComputerPlayers[3] = &mirror;
  AIContext context;
  SpyDriver driver(context);
  Difficulty = 3;
  GameCalendar.year = 3;
  GameCalendar.month = 0;
  company->cash = 400000;
  driver.RunAIPlayers();
  // The gift is 360,000 at difficulty 3 and, in the cases below, 480,000 at difficulty 4, which is
  // 120,000 times the difficulty in both.
  EXPECT_EQ(company->cash, 760000);
  driver.RunAIPlayers();  // the same January gives nothing more
  EXPECT_EQ(company->cash, 760000);
  // Two turns have run already, so these 197 bring the count to 199 and the index to its highest
  // value.
  for (u32 i = 2; i < 199; ++i) driver.RunAIPlayers();
  EXPECT_EQ(context.shared.cashHistoryIndex, 199u);
  driver.RunAIPlayers();
  // The 200th turn wraps the index to 1 and not to 0, so entry 0 is never written and keeps its 0.
  EXPECT_EQ(context.shared.cashHistoryIndex, 1u);
  EXPECT_EQ(context.shared.cashHistory[3][0], 0u);
  EXPECT_EQ(context.shared.cashHistory[3][1], 1234u);

  struct Case {
    u16 difficulty, year;
    i32 cash, after;
  };
  // The edges are year 59, which is paid, against year 60, and cash of 499,999, which is paid,
  // against 500,000.
  for (const Case& c : {Case{3, 60, 400000, 400000}, Case{2, 3, 400000, 400000},
                        Case{4, 59, 499999, 979999}, Case{4, 5, 500000, 500000}}) {
    Difficulty = c.difficulty;
    GameCalendar.year = c.year;
    company->cash = c.cash;
    driver.RunAIPlayers();
    EXPECT_EQ(company->cash, c.after) << "difficulty " << c.difficulty << ", year " << c.year;
  }
  // The array is global and the mirror local, so the pointer must not outlive this test.
  ComputerPlayers[3] = nullptr;
}

}  // namespace
