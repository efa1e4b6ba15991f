/*
 * Drives the calendar, the weekly and monthly steps and the end of the game, checking when time
 * passes, who wins or goes bankrupt and what the players are told. Tests set shared globals such
 * as GameCalendar, YearlyScores and Companies, call one stage or a whole step, then read the
 * globals and the recorded messages. Messages are recorded only for linked slots, so a company is
 * linked before the call whose messages are counted. A victory sets WinnerSlot, clears
 * ServerActive and makes the running step return false, which keeps its later stages from
 * happening.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "messages/core_msg_ids.h"
#include "platform/time.h"
#include "seams/client.h"
#include "seams/front_end.h"
#include "server/core_end.h"
#include "server/core_links.h"
#include "sim/calendar.h"
#include "sim/core_calendar.h"
#include "sim/core_clock.h"
#include "sim/core_step.h"
#include "sim_world.h"
#include "world/core_units.h"

namespace {

u32 ReadU32(const std::vector<u8>& bytes, std::size_t at) {
  // The reader gets the bytes left after the offset, so at must not exceed the size or the
  // unsigned difference wraps.
  ByteReader r(bytes.data() + at, bytes.size() - at);
  return r.U32();
}

class StepTest : public ::testing::Test {
 protected:
  StepTest() : world(GraphMap::Chain(4)) { platform::UseDrivenClock(true); }

  // The clock counts microseconds. Widening to 64 bits before multiplying keeps long waits from
  // overflowing.
  void AdvanceMs(u32 ms) { platform::AdvanceClock(u64{ms} * 1000); }

  // A linked company and a computer rival at the turn into year 5.
  void JanuaryOfYear5WithARival() {
    world.AddCompany(0);
    world.Link(0);
    world.AddCompany(1, true);
    GameCalendar.year = 5;
    // Months count from 0, so this is January, when the monthly step also does the yearly work.
    GameCalendar.month = 0;
  }

  SimWorld world;
};

TEST_F(StepTest, AWeekPassesPerIntervalAndAStallCatchesNothingUp) {
  GameSpeed = 6;
  // The first week is due in 500 ms. At this speed one follows every 500 ms, so 4000 ms give 8
  // weeks.
  GameCalendar.nextStepTime = CoreQueryTick() + 500;
  u32 weeks = 0;
  for (int frame = 0; frame < 40; ++frame) {  // 4 s of 100 ms frames
    AdvanceMs(100);
    // Cleared before each call so that a week is added to the sum only in the frame where it
    // began.
    GameCalendar.newWeek = 0;
    AdvanceDate();
    weeks += GameCalendar.newWeek;
  }
  EXPECT_EQ(weeks, 8u);
  // Ten intervals pass at once but bring a single week. The second call, with the clock unmoved,
  // brings none, so the missed weeks are dropped and not queued.
  AdvanceMs(5000);
  GameCalendar.newWeek = 0;
  AdvanceDate();
  EXPECT_EQ(GameCalendar.newWeek, 1u);
  GameCalendar.newWeek = 0;
  AdvanceDate();
  EXPECT_EQ(GameCalendar.newWeek, 0u);
  CorePaused = 1;
  AdvanceMs(5000);
  AdvanceDate();
  EXPECT_EQ(GameCalendar.newWeek, 0u);
}

TEST_F(StepTest, FifthWeekCrossesIntoFebruary) {
  // Each step adds 7 days from 1 January; the fifth reaches 36, which is 36 - 31 = 5 February.
  const u16 days[5] = {8, 15, 22, 29, 5};
  for (int step = 0; step < 5; ++step) {
    // Makes a step due at once, without moving the clock.
    GameCalendar.nextStepTime = 0;
    GameCalendar.newMonth = 0;
    AdvanceDate();
    EXPECT_EQ(GameCalendar.day, days[step]);
    EXPECT_EQ(GameCalendar.newMonth, step == 4 ? 1u : 0u);
  }
  EXPECT_EQ(GameCalendar.month, 1);
  EXPECT_EQ(GameCalendar.dayCounter, 35);
  GameCalendar.month = 11;
  // 30 + 7 = 37, and 37 - 31 = 6 January of the next year, so day, month and year roll over
  // together.
  GameCalendar.day = 30;
  GameCalendar.nextStepTime = 0;
  AdvanceDate();
  EXPECT_EQ(GameCalendar.month, 0);
  EXPECT_EQ(GameCalendar.year, 1);
  EXPECT_EQ(GameCalendar.day, 6);
}

TEST(VictoryTest, ShareThresholdsByActiveCompanies) {
  struct Case {
    u32 companies;
    u32 first;  // the first company's share; the rest share the remainder
    bool wins;
  };
  // The share needed falls with the number of companies: 70 percent for two, 65 for three, 60 for
  // four and 55 from five on. Most counts are tried at the threshold and just below it.
  const Case cases[] = {{2, 70, true},  {2, 69, false}, {3, 65, true},
                        {3, 64, false}, {4, 60, true},  {4, 59, false},
                        {5, 55, true},  {8, 55, true},  {8, 54, false}};
  for (const Case& k : cases) {
    // A new world for each case, because a win leaves WinnerSlot set and the server inactive.
    SimWorld world(GraphMap::Chain(2));
    world.AddCompany(0);
    world.Link(0);
    u32 rest = 100 - k.first;
    YearlyScores[0] = k.first;
    for (u32 s = 1; s < k.companies; ++s) {
      world.AddCompany(s, true);
      // Spreads the remainder so the scores sum to 100 and read as percentages. With 8 companies
      // and 55 for the first, 45 over 7 gives 6 each, and the first three get one more.
      YearlyScores[s] = rest / (k.companies - 1) + (s <= rest % (k.companies - 1) ? 1 : 0);
    }
    CheckVictory();
    EXPECT_EQ(WinnerSlot, k.wins ? 0 : kNoCompany) << k.companies << " " << k.first;
    EXPECT_EQ(ServerActive, k.wins ? 0u : 1u);
    EXPECT_EQ(MessagesWithId(45, 0).size(), k.wins ? 1u : 0u);
  }
}

TEST_F(StepTest, EqualCompaniesNeverWinUntilOnlyOneIsLeft) {
  world.AddCompany(0);
  world.Link(0);
  world.AddCompany(1, true);
  world.AddCompany(2, true);
  for (u32 s = 0; s < 3; ++s) YearlyScores[s] = 10;
  GameCalendar.year = 6;
  CheckVictory();
  EXPECT_EQ(WinnerSlot, kNoCompany);
  // Removal alone declares no winner, even when one company is left. The next Core tick finds the
  // lone company and ends the game.
  RemovePlayer(1);
  RemovePlayer(2);
  EXPECT_EQ(WinnerSlot, kNoCompany);
  EXPECT_EQ(MessagesWithId(62, 0).size(), 2u);
  PostCoreTick();
  CoreProcess();
  EXPECT_EQ(WinnerSlot, 0);
  EXPECT_EQ(ServerActive, 0u);
  EXPECT_EQ(Companies[0], nullptr);  // the world was freed
}

TEST_F(StepTest, BankruptcyNeedsDebtAndNoMoraleAndNeverComesInJanuary) {
  Company* c = world.AddCompany(0);
  world.AddCompany(1, true);
  world.Link(0);
  Office* o = world.AddOffice(1, 2);
  c->cash = 0;
  // Without an office a company is bankrupt even at a cash of 0; with one, it takes both negative
  // cash and no morale.
  EXPECT_TRUE(IsBankrupt(0));  // no office
  world.AddOffice(0, 1)->morale = 5;
  EXPECT_FALSE(IsBankrupt(0));
  Companies[1]->cash = -1;
  o->morale = 0;
  EXPECT_TRUE(IsBankrupt(1));
  Companies[1]->cash = 1;
  EXPECT_FALSE(IsBankrupt(1));
  Companies[1]->cash = -1;
  // The rival meets both conditions but survives the January check and is removed in February.
  GameCalendar.month = 0;
  CheckBankruptcies();
  EXPECT_NE(Companies[1], nullptr);
  GameCalendar.month = 1;
  CheckBankruptcies();
  EXPECT_EQ(Companies[1], nullptr);
  EXPECT_NE(Companies[0], nullptr);
  auto removed = MessagesWithId(62, 0);
  ASSERT_EQ(removed.size(), 1u);
  // Two bytes, the results block and a last byte that tells bankruptcy from other removals.
  EXPECT_EQ(removed[0].fields.size(), 2u + kResultsBlockSize + 1);
  EXPECT_EQ(removed[0].fields.back(), 1);  // bankrupt
  EXPECT_EQ(Regions[2].offices, nullptr);
  // The region's office bits are shifted by slot, so this is the bit of company 1.
  EXPECT_FALSE(Regions[2].flags & (RegionFlag::kOfficeOfPlayer0 << 1));
  EXPECT_EQ(PlayerSlots[1].flags, 0);
}

TEST_F(StepTest, RemovingAPlayerTakesItsUnitsFromRegionsAndTheTravelList) {
  world.AddCompany(0);
  world.Link(0);
  Company* c = world.AddCompany(1, true);
  RegionAddUnit(&Regions[1], 1, UnitFlag::kSalesExec, 1, 0);
  RegionAddUnit(&Regions[2], 2, UnitFlag::kSalesExec, 1, 0);
  RegionAddUnit(&Regions[2], 3, UnitFlag::kSalesExec, 0, 0);
  // Unit 2 leaves region 2 for region 4, so the removal has to find one unit in a region and one
  // on the travel list. Message 49 is expected once for each.
  SendUnitTravelling(2, 4, 2, 50);
  Regions[3].awareness[1] = 66;
  Regions[3].coverage[1] = 500;
  Regions[3].revenue52[1] = 900;
  Regions[3].revenueByWeek[7][1] = 900;
  Regions[3].leader = 1;
  ASSERT_NE(c, nullptr);
  RemovePlayer(1);
  EXPECT_EQ(Companies[1], nullptr);
  EXPECT_EQ(Regions[1].units, nullptr);
  EXPECT_EQ(TravelList, nullptr);
  ASSERT_NE(Regions[2].units, nullptr);
  EXPECT_EQ(Regions[2].units->owner, 0);  // the other company's unit stays
  EXPECT_EQ(MessagesWithId(49, 0).size(), 2u);
  EXPECT_EQ(Regions[3].awareness[1], 0);
  EXPECT_EQ(Regions[3].coverage[1], 0);
  EXPECT_EQ(Regions[3].revenue52[1], 0u);
  EXPECT_EQ(Regions[3].revenueByWeek[7][1], 0u);
  EXPECT_EQ(Regions[3].leader, kNoCompany);
  EXPECT_EQ(LastPlayerCheck, 1);
}

TEST_F(StepTest, FinalScoreOfAWinnerAgainstThreeComputers) {
  Company* c = world.AddCompany(0);
  for (u32 s = 1; s <= 3; ++s) world.AddCompany(s, true);
  StartDifficulty = 2;
  GameCalendar.year = 5;
  c->grossIncome = 1400;
  WinnerSlot = 0;
  ComputeResults();
  // The same income scores 27000 for the winner, but far less below, where there is no winner and
  // the year is earlier.
  EXPECT_EQ(Results[0].finalScore, 27000u);
  EXPECT_EQ(Results[1].strength, 3);
  EXPECT_EQ(Results[0].strength, 4);
  EXPECT_EQ(Results[2].colour, 2);  // the slot's own
  WinnerSlot = kNoCompany;
  GameCalendar.year = 4;  // divisor 11
  ComputeResults();
  // The division drops its remainder before the products: 1400 / 11 = 127, times 9 times 6 = 6858.
  EXPECT_EQ(Results[0].finalScore, 1400u / 11 * 9 * 6);
}

// The results table shows every company's debt, so the block carries cash
// signed.
TEST_F(StepTest, ResultsCarryCashSigned) {
  const i32 cash[3] = {-30000, 0, 125};
  for (u32 s = 0; s < 3; ++s) world.AddCompany(s, s > 0)->cash = cash[s];
  ComputeResults();
  for (u32 s = 0; s < 3; ++s) EXPECT_EQ(Results[s].cash, cash[s]) << "slot " << s;
}

TEST_F(StepTest, NewYearAddsDecemberBeforeTheTestAndResetsAfterTheGrants) {
  JanuaryOfYear5WithARival();
  YearlyScores[0] = YearlyScores[1] = 1;
  // December adds 10000 / 1000 = 10 to each score of 1, so both send 11. An even split is below
  // the 70 percent two companies need, and the game goes on.
  MonthlyRevenue[0] = MonthlyRevenue[1] = 10000;
  EXPECT_TRUE(RunMonthlyStep());
  auto scores = MessagesWithId(37, 0);
  ASSERT_EQ(scores.size(), 1u);
  EXPECT_EQ(ReadU32(scores[0].fields, 0), 11u);
  // The yearly reset leaves a score of 1, not 0, which is why the next test of victory is 81
  // against 1.
  EXPECT_EQ(YearlyScores[0], 1u);
  EXPECT_EQ(MessagesWithId(57, 0).size(), 1u);

  MonthlyRevenue[0] = 80000;  // 81 against 1: December decides it
  EXPECT_FALSE(RunMonthlyStep());
  EXPECT_EQ(WinnerSlot, 0);
}

// A victory at the new year ends the Core inside the weekly step: the
// year's grants and the week's cash, which come after it, are not sent.
TEST_F(StepTest, AVictoryStopsTheStepWhereItIsWon) {
  JanuaryOfYear5WithARival();
  // Marks a month's turn so that the weekly step runs the monthly step inside it.
  GameCalendar.newMonth = 1;
  YearlyScores[0] = 90;
  YearlyScores[1] = 1;
  {
    // As in the frame's step: the links close when the call is over.
    CoreCallScope call;
    EXPECT_FALSE(RunWeeklyStep());
  }
  EXPECT_EQ(WinnerSlot, 0);
  EXPECT_EQ(ServerActive, 0u);
  EXPECT_EQ(MessagesWithId(CoreMsgId::kVictory, 0).size(), 1u);
  EXPECT_TRUE(MessagesWithId(CoreMsgId::kCardDealt, 0).empty());
  EXPECT_TRUE(MessagesWithId(CoreMsgId::kCash, 0).empty());
  // The yearly reset comes after the victory test, so a win leaves the score at 90 and not at 1.
  EXPECT_EQ(YearlyScores[0], 90u) << "the won year's scores stay";
}

// The day counter holds no day past the calendar's last year: when that
// year begins the game ends as at a victory, the year's best company
// winning, and writes no autosave its loader would refuse.
TEST_F(StepTest, TheCalendarsLastYearEndsTheGameWithTheYearsBestCompany) {
  world.AddCompany(0);
  world.Link(0);
  world.AddCompany(1, true);
  world.AddCompany(2, true);
  GameCalendar.month = 0;
  GameMode = GameModeKind::kSinglePlayer;
  AutoSaveEnabled = 1;
  // The cast is needed because the subtraction yields an int, while the list needs one type for
  // both years.
  for (u16 year : {u16(kLastCalendarYear - 1), kLastCalendarYear}) {
    GameCalendar.year = year;
    // Set in both rounds because the yearly step resets them. The best share is 30 of 60, below
    // the 65 percent for three companies, so only the calendar's end can make company 1 win.
    YearlyScores[0] = 10;
    YearlyScores[1] = 30;
    YearlyScores[2] = 20;
    AutoSaveRequest = 0;
    const bool on = RunMonthlyStep();
    EXPECT_EQ(on, year < kLastCalendarYear) << year;
    EXPECT_EQ(AutoSaveRequest, year < kLastCalendarYear ? 1u : 0u) << year;
  }
  EXPECT_EQ(WinnerSlot, 1);
  EXPECT_EQ(ServerActive, 0u);
  EXPECT_LT(u32{kLastCalendarYear} * 365 + 7, 0x10000u) << "its first days fit the counter";
  AutoSaveEnabled = 0;
  AutoSaveRequest = 0;
}

TEST_F(StepTest, YearlyResourcesFromLedCentresAreCappedAt99) {
  Company* c = world.AddCompany(0);
  Regions[1].flags |= RegionFlag::kResourceCentre0 << 3;
  Regions[1].leader = 0;
  Regions[2].flags |= (RegionFlag::kResourceCentre0 << 3) | (RegionFlag::kResourceCentre0 << 1);
  Regions[2].leader = 0;  // two centre bits: no centre
  // Already at the limit, so the grant from region 1 must not raise it to 100.
  c->resources[3] = 99;
  c->resources[0] = 4;
  GrantCentreResources();
  EXPECT_EQ(c->resources[3], 99);
  // Region 2 carries the bit for resource 1, but its second centre bit cancels the grant.
  EXPECT_EQ(c->resources[1], 0);
  EXPECT_EQ(c->resources[0], 4);
}

// What the Core hands the front end of a game's results, in order.
class ResultLog : public FrontEndServices {
 public:
  // Registers itself for its lifetime, so it has to exist before the first result is handed on.
  ResultLog() { RegisterFrontEndServices(this); }
  ~ResultLog() override { RegisterFrontEndServices(nullptr); }
  void InsertHighScore(const HighScoreEntry& e) override {
    calls.push_back("local " + std::string(e.companyName));
  }
  void SendHighScore(const HighScoreEntry& e) override {
    calls.push_back("online " + std::string(e.companyName));
  }
  void SendGameClosed() override { calls.push_back("closed"); }
  std::vector<std::string> calls;
};

// The lobby takes results only while it still lists the game: a victory
// hands on every human still playing before the game is closed, a player
// removed earlier once, and no computer at all.
TEST(ResultTest, EveryHumanResultGoesOutOnceAndBeforeTheGameIsClosed) {
  for (const bool online : {true, false}) {
    SimWorld game(GraphMap::Chain(4));
    ResultLog log;
    NetLink lobbyLink(NetLinkFlag::kTcp | NetLinkFlag::kClient);
    // A null lobby link sends results to the local table, a set one sends them online.
    LobbyLink = online ? &lobbyLink : nullptr;
    for (u32 s = 0; s < 4; ++s) {
      game.AddCompany(s, s == 3);
      game.Link(s);
      Companies[s]->grossIncome = 1000;
    }
    RemovePlayer(2);
    // 90 of 100 is above the 65 percent needed by the three companies left after the removal.
    YearlyScores[0] = 90;
    YearlyScores[1] = YearlyScores[3] = 5;
    CheckVictory();
    // The link lives on this round's stack, so the global pointer is cleared before it goes.
    LobbyLink = nullptr;
    EXPECT_EQ(ServerActive, 0u);
    const std::string how = online ? "online " : "local ";
    // Company 2 comes first because its result went out at its removal, then the winner, then the
    // other human. Slot 3 is a computer and must not appear.
    std::vector<std::string> expected = {how + "Company 2", how + "Company 0", how + "Company 1"};
    if (online) expected.push_back("closed");
    EXPECT_EQ(log.calls, expected) << how;
  }
}

}  // namespace
