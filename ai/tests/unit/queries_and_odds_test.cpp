// The queries' worked examples and the odds and lottery the campaigns and
// research draw from.
#include <algorithm>
#include <climits>

#include "ai_world.h"
#include "market/market.h"
#include "sim/core_calendar.h"

namespace {

TEST(QueriesTest, PercentChangeNeverWraps) {
  struct Case {
    u32 a, b;
    i32 change;
  };
  // The results agree with (a + b) x 100 / (a + 1) - 100, rounded down: 15,000 / 101 is 148, which
  // gives 48. The two largest inputs overflow 32 bits when added, and the last result is too big
  // for i32, so it is expected at the type's limit.
  for (const Case& c : {Case{100, 50, 48}, Case{0, 0, -100}, Case{0xFFFFFFFF, 0xFFFFFFFF, 99},
                        Case{0, 0xFFFFFFFF, INT32_MAX}})
    EXPECT_EQ(PercentChange(c.a, c.b), c.change) << c.a << " " << c.b;
}

TEST(QueriesTest, StrongestDesire) {
  AIWorld w;
  Region& r = Regions[2];
  std::fill(std::begin(r.wishes), std::end(r.wishes), 0u);
  EXPECT_EQ(StrongestRegionDesire(2), 0u);  // nothing wanted
  // The world starts with an attributeCount of 6, which makes four traits, two fewer than the
  // count, so index 3 still takes part here. At a count of 4 only indexes 0 and 1 do, and 10 beats
  // the ignored 50.
  r.wishes[1] = r.wishes[3] = 40;
  EXPECT_EQ(StrongestRegionDesire(2), 1u);  // the first of equals
  w.market_.attributeCount = 4;             // two traits: the fourth is not one
  r.wishes[1] = 10;
  r.wishes[3] = 50;
  EXPECT_EQ(StrongestRegionDesire(2), 1u);
  w.market_.attributeCount = 8;  // more traits than a region has
  r.wishes[5] = 90;
  EXPECT_EQ(StrongestRegionDesire(2), 5u);
  EXPECT_EQ(TraitCount(), kWishCount);
}

TEST(QueriesTest, RatingAgainstCompetitors) {
  AIWorld w;
  // The last argument of the call, 3, is the design being rated. Alone it gets the top mark of 8;
  // once 400 and 250 stand against its 100 it falls to 0.
  w.player.rivalDesigns[3].attribute[4] = 100;
  EXPECT_EQ(RateAgainstCompetitors(w.player, 4, 3), 8);  // the only value
  w.player.rivalDesigns[1].attribute[4] = 400;
  w.player.rivalDesigns[2].attribute[4] = 250;
  EXPECT_EQ(RateAgainstCompetitors(w.player, 4, 3), 0);  // 400 x 100 / 101 = 396
}

TEST(QueriesTest, CashFlowOfficesAndTechLevel) {
  AIWorld w;
  AIShared& shared = w.context.shared;
  shared.cashHistoryIndex = 4;
  EXPECT_EQ(AICashFlow(shared, AIWorld::kSlot), 0);
  shared.cashHistoryIndex = 9;
  // The change over four entries is scaled by 100: 1250 - 1000 = 250 becomes 25,000, and a loss
  // keeps its sign.
  shared.cashHistory[AIWorld::kSlot][5] = 1000;
  shared.cashHistory[AIWorld::kSlot][9] = 1250;
  EXPECT_EQ(AICashFlow(shared, AIWorld::kSlot), 25000);
  shared.cashHistory[AIWorld::kSlot][9] = 750;
  EXPECT_EQ(AICashFlow(shared, AIWorld::kSlot), -25000);

  // Without offices there is no distance to measure, so the result is kFar.
  EXPECT_EQ(MinDistanceToOwnOffices(w.player, 3, w.map()), kFar);
  for (u32 r : {4u, 2u, 5u}) w.AddOffice(r);
  // The position counts from 1, and 0 stands for no such office.
  EXPECT_EQ(NthOfficeRegion(w.player, 3), 5);
  EXPECT_EQ(NthOfficeRegion(w.player, 4), 0);
  EXPECT_EQ(MinDistanceToOwnOffices(w.player, 4, w.map()), 0);
  EXPECT_EQ(MinDistanceToOwnOffices(w.player, 6, w.map()), 1);

  const u8 ladder[kTechLevelIdCount] = {10, 11, 12, 13, 14, 15, 16, 17, 200, 19, 20, 21, 22, 23};
  std::copy(std::begin(ladder), std::end(ladder), TechLevelIds);
  // Two ids make one level: the first six give level 3 and the first eight give level 4. The next
  // pair, 200 and 19, is not complete.
  for (u32 i = 0; i < 6; ++i) w.player.known[ladder[i]] = 1;
  EXPECT_EQ(TechLevelOf(w.player), 3);
  w.player.known[16] = w.player.known[17] = 1;
  EXPECT_EQ(TechLevelOf(w.player), 4);  // the ladder's id 200 names no technology
  // The ladder is global and would outlive this world, so it is zeroed for the tests that follow.
  std::fill(std::begin(TechLevelIds), std::end(TechLevelIds), 0);
}

TEST(QueriesTest, RivalByScore) {
  AIWorld w;
  EXPECT_EQ(PickRivalByScore(w.player, 1), kNoRival);  // the only company
  Companies[3] = new Company(3);
  Companies[5] = new Company(5);
  YearlyScores[3] = 1000;
  YearlyScores[5] = 1000;
  // NextDraws works on a copy of the generator, so the pick below still takes these same seven
  // draws. It must come after the first pick, which may use draws of its own.
  const std::vector<u32> draws = AIWorld::NextDraws(7);
  // Draws for companies 0, 2..7 (not for the asking company 1).
  const u32 roll3 = draws[2] % 1001, roll5 = draws[4] % 1001;
  // On equal rolls the lower slot keeps the win.
  const u16 largest = roll5 > roll3 ? 5 : 3;
  EXPECT_EQ(PickRivalByScore(w.player, 1), largest);
  YearlyScores[3] = YearlyScores[5] = 0;
}

TEST(OddsTest, InitialOddsKeepTraitFourAtFour) {
  AIWorld w;
  w.market_.attributeCount = 8;  // six traits
  for (u32 r = 1; r <= RegionCount; ++r)
    for (u32 t = 0; t < kWishCount; ++t) Regions[r].wishes[t] = 10 * t + r;
  // Set beforehand so that the last check shows InitOdds clearing it.
  w.context.slots[1].firstHireDone = 1;
  w.Copy(1).InitOdds();
  const AISlotState& s = w.context.slots[1];
  EXPECT_EQ(s.traitOdds[4], 4u);
  EXPECT_EQ(s.traitOdds[0], 4u + 21);  // 1 + 2 + ... + 6
  // Wishes are summed over the six regions: trait 3 adds 30 in each plus the region numbers, 180 +
  // 21, on top of the base 4, giving 205. Trait 4 would reach 265 by the same sum but must stay at
  // its base.
  EXPECT_EQ(s.traitOdds[3], 4u + 6 * 30 + 21);
  EXPECT_EQ(s.firstHireDone, 0);
}

TEST(OddsTest, LotteryFromTheRegionsNearOwnExecutives) {
  {
    AIWorld w(GraphMap::Chain(6));
    w.AddUnit(2, UnitFlag::kSalesExec, AIWorld::kSlot);
    Regions[2].researchedBy = 1u << AIWorld::kSlot;
    // The one researched region tops population and wealth: weight 2.
    w.Copy(1).UpdateOdds();
    const u32* lottery = w.context.slots[1].regionLottery;
    // 666 is two thirds of the 1000 entries, rounded down; the other 334 hold 0, which names no
    // region.
    EXPECT_EQ(std::count(lottery, lottery + kLotterySize, 2u), 666);
    EXPECT_EQ(std::count(lottery, lottery + kLotterySize, 0u), 334);
    EXPECT_EQ(lottery[665], 2u);
  }
  {
    // The last region never enters, even beside an executive.
    AIWorld w(GraphMap::Chain(6));
    w.AddUnit(6, UnitFlag::kSalesExec, AIWorld::kSlot);
    Regions[6].researchedBy = 1u << AIWorld::kSlot;
    w.Copy(1).UpdateOdds();
    const u32* lottery = w.context.slots[1].regionLottery;
    EXPECT_EQ(std::count(lottery, lottery + kLotterySize, 0u), 1000);
  }
}

}  // namespace
