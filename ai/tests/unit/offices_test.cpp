// Office upgrades by variant, the new-site money thresholds and the region
// research choice.
#include "ai_world.h"
#include "server/core_links.h"
#include "sim/core_calendar.h"

namespace {

using namespace BuildingKind;

// Each copy gets its own world, so the empty request log speaks for that copy alone.
TEST(UpgradeTest, TooLittleMoneyRequestsNothing) {
  for (u32 copy : {1u, 2u, 3u}) {
    AIWorld w;
    w.AddOffice(2);
    w.player.money = 9999;
    GameCalendar.month = 2;
    w.Copy(copy).UpgradeOffices();
    EXPECT_TRUE(Builds().empty()) << "copy " << copy;
  }
}

TEST(UpgradeTest, SteadyCopyTakesTheCafeInYearZeroWithoutADraw) {
  AIWorld w;
  w.AddOffice(2);
  GameCalendar.month = 2;
  // An unchanged generator state afterwards shows that the choice was made without a draw.
  const u32 before = SharedRandom().state();
  w.Copy(2).UpgradeOffices();
  EXPECT_EQ(Builds(), (std::vector<Build>{{2, kCafe}}));
  EXPECT_EQ(SharedRandom().state(), before);

  // With the Cafe at its top level the routine goes on to Training.
  Requests().clear();
  // The level is raised in the mirror's record, the one handed to the computer player. The request
  // log is cleared first so that only the second pass is compared.
  w.player.offices[2]->level[kCafe] = 7;
  GameCalendar.month = 5;
  w.Copy(2).UpgradeOffices();
  EXPECT_EQ(Builds(), (std::vector<Build>{{2, kTraining}}));
}

TEST(UpgradeTest, BusyOfficeIsSkippedAndSecondMarketingWaitsForTheFirst) {
  // The branching copy in year 8: no Cafe, Training, Sales Office, Branch
  // or Lab year, Marketing without a draw.
  AIWorld w;
  // AddOffice returns the mirror's record, so these levels and the construction mark are set there
  // and not at the Core.
  w.AddOffice(2).level[kMarketing] = 2;
  w.AddOffice(4).level[kMarketing] = 1;
  w.AddOffice(5).underConstruction = kLab;
  Difficulty = 2;
  GameCalendar.year = 8;
  GameCalendar.month = 2;
  const u32 before = SharedRandom().state();
  w.Copy(3).UpgradeOffices();
  // The order matters, since Builds keeps the order of sending. Region 2 goes on with Marketing
  // from level 2, region 4 stays at level 1 and gets Production, and region 5 is missing because
  // it is already building.
  EXPECT_EQ(Builds(), (std::vector<Build>{{2, kMarketing}, {4, kProduction}}));
  EXPECT_EQ(SharedRandom().state(), before);
}

TEST(UpgradeTest, LabGrantAtDifficultyFourEvenWithoutTheStaff) {
  // First copy, year 1: the Lab's one-in-three draw passes, its engineers
  // are short, so nothing is built, yet the next level's cost arrives.
  AIWorld w;
  OfficeRecord& o = w.AddOffice(2);
  o.level[kLab] = 1;
  o.staff.count[StaffKind::kEngineers] = 5;
  o.level[kProduction] = 7;
  Difficulty = 4;
  GameCalendar.year = 1;
  GameCalendar.month = 1;
  // Seeded after all the setup, so the Lab's one-in-three draw is the very next one and passes.
  AIWorld::SeedWhere(1, [](const std::vector<u32>& r) { return r[0] % 3 == 0; });
  const i32 cash = w.company->cash;
  w.Copy(1).UpgradeOffices();
  EXPECT_TRUE(Builds().empty());
  // The grant is the price divided by 100: 12,000,000 gives 120,000. Cash is read just before the
  // call, so setup costs cannot blur the difference.
  EXPECT_EQ(w.company->cash, cash + 12000000 / 100);
  // The grant must reach the mirror as well, or the computer player would go on deciding with an
  // outdated balance.
  EXPECT_EQ(static_cast<i32>(w.player.money), w.company->cash);
}

TEST(UpgradeTest, HalfGrantWhenMarketingIsNearlyAffordable) {
  struct Case {
    i32 money;
    i32 grant;
    bool sent;
  };
  // Marketing level 1 costs 4,000,000: the half grant needs (c + 1) / M
  // below 3, the request M above 48,000.
  for (const Case& c : {Case{20000, 0, false}, Case{2000000, 20000, true}}) {
    SCOPED_TRACE(c.money);
    AIWorld w;
    OfficeRecord& o = w.AddOffice(2);
    o.level[kLab] = 7;
    o.level[kProduction] = 7;
    w.player.money = static_cast<u32>(c.money);
    Difficulty = 3;
    GameCalendar.year = 1;
    GameCalendar.month = 2;
    AIWorld::SeedWhere(1, [](const std::vector<u32>& r) { return r[0] % 4 == 0; });
    const i32 cash = w.company->cash;
    w.Copy(2).UpgradeOffices();
    EXPECT_EQ(w.company->cash, cash + c.grant);
    EXPECT_EQ(Builds().size(), c.sent ? 1u : 0u);
  }
}

TEST(NewSiteTest, MoneyThresholds) {
  struct Case {
    u32 offices;
    i32 money;
    bool requested;
  };
  // Each pair straddles a limit by one unit, so the limit itself is enough. It falls as offices
  // are added: 100,000 with one, 75,000 with two and 60,000 with three.
  for (const Case& c : {Case{1, 99999, false}, Case{1, 100000, true}, Case{2, 74999, false},
                        Case{2, 75000, true}, Case{3, 59999, false}, Case{3, 60000, true}}) {
    SCOPED_TRACE(std::to_string(c.offices) + " offices, money " + std::to_string(c.money));
    AIWorld w(GraphMap::Grid(5, 5));
    for (u32 i = 0; i < c.offices; ++i) w.AddOffice(1 + i);
    // Every region counts as researched, so money is the only thing that differs within a pair.
    w.ResearchAll();
    w.player.money = static_cast<u32>(c.money);
    GameCalendar.year = 1;
    w.Copy(1).BuildNewSite();
    const std::vector<Build> builds = Builds();
    ASSERT_EQ(builds.size(), c.requested ? 1u : 0u);
    if (c.requested) {
      EXPECT_EQ(builds[0].kind, kSalesOffice);
      // The chosen region must still be free in the mirror. This can be checked after the call
      // because the request is recorded and never carried out.
      EXPECT_EQ(w.player.offices[builds[0].region], nullptr);
    }
  }
}

TEST(NewSiteTest, NothingInYearZeroWithEightOfficesOrFallingCash) {
  struct Case {
    u16 year;
    u32 offices;
    i32 flow;  // CashUnit over four calls
  };
  // Each case has one obstacle: year zero, eight offices, or falling cash. Money stays at the
  // world's 1,000,000, above the limits tested before.
  for (const Case& c : {Case{0, 1, 0}, Case{1, 8, 0}, Case{1, 1, -10001}}) {
    AIWorld w(GraphMap::Grid(5, 5));
    for (u32 i = 0; i < c.offices; ++i) w.AddOffice(1 + i);
    w.ResearchAll();
    // The flow compares the entry at the index with the one four places back, here 9 and 5.
    // Starting from 20,000 keeps the unsigned entry from wrapping: 20,000 - 10,001 = 9,999.
    w.context.shared.cashHistoryIndex = 9;
    w.context.shared.cashHistory[AIWorld::kSlot][5] = 20000;
    w.context.shared.cashHistory[AIWorld::kSlot][9] = static_cast<u32>(20000 + c.flow);
    GameCalendar.year = c.year;
    const u32 before = SharedRandom().state();
    w.Copy(1).BuildNewSite();
    EXPECT_TRUE(Builds().empty());
    // The refusal has to come before any draw is taken.
    EXPECT_EQ(SharedRandom().state(), before);
  }
}

// Returns 0 unless exactly one research request was sent. Regions count from 1, so 0 fails every
// expectation on the region. The region byte follows a two-byte field, hence index 2.
u8 ResearchedRegion() {
  const auto sent = RequestsWithId(ClientMsgId::kResearchRegion);
  if (sent.size() != 1) return 0;
  return sent[0]->fields[2];
}

// Needs at least one research request in the log, as it reads the first without checking. The
// weeks start at byte 7, after a two-byte field, the region byte and a four-byte field.
u32 ResearchWeeks() {
  const auto sent = RequestsWithId(ClientMsgId::kResearchRegion);
  ByteReader r(sent[0]->fields.data(), sent[0]->fields.size());
  r.Skip(2 + 1 + 4);
  return r.U32();
}

TEST(RegionResearchTest, NearestFirstAndWeeksByDifficulty) {
  struct Case {
    u16 difficulty;
    u32 weeks;
  };
  for (const Case& c : {Case{0, 9}, Case{4, 1}, Case{5, 1}, Case{6, 1}}) {
    AIWorld w(GraphMap::Chain(6));
    w.AddOffice(3);
    // The office's own region is at distance 0 and would be the nearest candidate if it were not
    // already researched.
    Regions[3].researchedBy = 1u << AIWorld::kSlot;
    Difficulty = c.difficulty;
    GameCalendar.year = 0;
    GameCalendar.month = 1;
    w.Copy(1).ResearchLocalRegion();
    // Regions 2 and 4 tie at one step, and the lower number is expected to win.
    EXPECT_EQ(ResearchedRegion(), 2);  // regions 2 and 4 are one step away
    EXPECT_EQ(ResearchWeeks(), c.weeks) << "difficulty " << c.difficulty;
  }
  AIWorld w(GraphMap::Chain(6));
  w.AddOffice(3);
  w.ResearchAll();
  GameCalendar.month = 1;
  w.Copy(1).ResearchLocalRegion();
  EXPECT_TRUE(Requests().empty());
}

TEST(RegionResearchTest, RandomRegionWhenNoneIsWithinReach) {
  const u8 sizes[] = {2, 3};
  AIWorld w(GraphMap::Islands(sizes));
  w.AddOffice(1);
  // Both regions of the office's island are done, so the remaining candidates lie on the other
  // island, where no path leads.
  Regions[1].researchedBy = Regions[2].researchedBy = 1u << AIWorld::kSlot;
  GameCalendar.year = 0;
  GameCalendar.month = 1;
  w.Copy(1).ResearchLocalRegion();
  // The pick is random, so only the lower bound is fixed. The three weeks belong to difficulty 2,
  // which AIWorld sets.
  EXPECT_GE(ResearchedRegion(), 3);
  EXPECT_EQ(ResearchWeeks(), 3u);
}

}  // namespace
