#include <gtest/gtest.h>

#include "card_fixture.h"
#include "sim/units.h"
#include "world/core_units.h"

namespace {

class BoycottTest : public CardTest {
 protected:
  // Regions 1-2-3 on one island, 4-5 on another.
  BoycottTest() : CardTest(Map()) {}
  static GraphMap Map() {
    const u8 sizes[2] = {3, 2};
    return GraphMap::Islands(sizes);
  }
  static u8 Boycotts(u32 company) {
    u8 mask = 0;
    for (u32 r = 1; r <= 5; ++r) mask |= ((Regions[r].salesBlock >> company) & 1) << (r - 1);
    return mask;
  }
};
using UnitTest = BoycottTest;

TEST_F(BoycottTest, TheBoycottTakesHoldAtTheNextTickAndTellsTheRumourHalfWay) {
  Add(0, 1);
  Add(1, 4);
  CardOf(20)->Values().amount = 1;  // 52 weeks
  CardOf(20)->Play(0, 0, 2, 1);
  EXPECT_EQ(Boycotts(1), 0);
  CardEffects.Tick();
  EXPECT_EQ(Boycotts(1), 0b10);
  u32 rumours = 0;
  for (int i = 0; i < 51; ++i) {
    CardEffects.Tick();
    for (const News& n : NewsTo(0)) rumours += n.text.rfind("Rumors abound", 0) == 0;
    SentMessages().clear();
  }
  EXPECT_EQ(rumours, 1u);
  EXPECT_EQ(Boycotts(1), 0);
  // A victim outside the slots has no bit to set.
  CardOf(20)->Play(0, 0, 2, 9);
  EXPECT_EQ(CardEffects.Count(), 0u);
}

TEST_F(BoycottTest, ContinentsAreBoycottedAndLoathingEndsOnTheWholeContinent) {
  Add(0, 1);
  Add(1, 4);
  CardOf(40)->Values().amount = 3;
  CardOf(40)->Play(0, 0, 5, 1);
  CardEffects.Tick();
  EXPECT_EQ(Boycotts(1), 0b11000);
  CardEffects.Tick();
  CardEffects.Tick();
  EXPECT_EQ(Boycotts(1), 0);
  CardOf(42)->Play(0, 0, 1, 1);
  Regions[3].salesBlock = 1 << 1;
  for (int i = 0; i < 5199; ++i) CardEffects.Tick();
  EXPECT_EQ(Boycotts(1), 0b101);
  CardEffects.Tick();
  EXPECT_EQ(Boycotts(1), 0);
  CardOf(40)->Values().amount = 0;  // expires at the next step
  CardOf(40)->Play(0, 0, 5, 1);
  CardEffects.Tick();
  EXPECT_EQ(CardEffects.Count(), 0u);
}

TEST_F(UnitTest, SalesExecSeasonPaysEachOwnerPerExecutiveRemoved) {
  Add(0, 1);
  Company* two = Add(2, 1);
  Company* five = Add(5, 4);
  for (int i = 0; i < 3; ++i) RegionAddUnit(&Regions[2], NextUnitId++, UnitFlag::kSalesExec, 2, 0);
  RegionAddUnit(&Regions[2], NextUnitId++, UnitFlag::kSalesExec, 5, 0);
  RegionAddUnit(&Regions[2], NextUnitId++, UnitFlag::kCampaign, 5, 0);
  CardOf(35)->Play(0, 0, 2, 0);
  EXPECT_EQ(two->cash, 600000);
  EXPECT_EQ(five->cash, 200000);
  News n = NewsTo(0).back();
  EXPECT_NE(n.text.find("(4, to be exact)"), std::string::npos);
  EXPECT_EQ(n.popup, (1 << 2) | (1 << 5));
  ASSERT_NE(Regions[2].units, nullptr);  // the campaign stays
  EXPECT_EQ(Regions[2].units->nextInRegion, nullptr);
  CardOf(35)->Play(0, 0, 2, 0);
  EXPECT_NE(NewsTo(0).back().text.find("(0, to be exact)"), std::string::npos);
  EXPECT_EQ(NewsTo(0).back().popup, 0);
}

TEST_F(UnitTest, StealingTakesTheFirstMatchingExecutiveUnderANewId) {
  Add(0, 1);
  Add(1, 2);
  RegionAddUnit(&Regions[3], 50, UnitFlag::kSalesExec, 0, 0);
  RegionAddUnit(&Regions[3], 51, UnitFlag::kSalesExec, 1, 0);
  RegionAddUnit(&Regions[3], 52, UnitFlag::kSalesExec, 1, 0);
  NextUnitId = 60;
  CardOf(28)->Play(0, 0, 3, 1);  // the list has the newest first: 52
  EXPECT_EQ(NextUnitId, 61u);
  std::vector<std::pair<u32, u16>> units;
  for (const Unit* u = Regions[3].units; u; u = u->nextInRegion) units.push_back({u->id, u->owner});
  EXPECT_EQ(units, (std::vector<std::pair<u32, u16>>{{60, 0}, {51, 1}, {50, 0}}));
  SentMessages().clear();
  CardOf(56)->Play(0, 0, 4, 1);  // nobody there: nothing at all
  EXPECT_TRUE(SentMessages().empty());
}

TEST_F(UnitTest, CampaignRemovalsReachTheirScope) {
  Add(0, 1);
  Add(1, 4);
  auto campaign = [](u32 region, u16 owner) {
    RegionAddUnit(&Regions[region], NextUnitId++, UnitFlag::kCampaign, owner, 0);
  };
  auto count = [](u32 region) {
    u32 n = 0;
    for (const Unit* u = Regions[region].units; u; u = u->nextInRegion) ++n;
    return n;
  };
  struct Case {
    u32 card, a, b;
    std::vector<u32> left;  // per region 1..5 of two campaigns each (owners 0 and 1)
  };
  const Case cases[] = {
      {31, 2, 1, {2, 1, 2, 2, 2}},  // only the owner's, only there
      {59, 2, 0, {2, 0, 2, 2, 2}},
      {58, 2, 0, {0, 0, 0, 2, 2}},  // the continent
      {68, 0, 0, {0, 0, 0, 0, 0}},  // the world, the player's own too
  };
  for (const Case& c : cases) {
    FreeAllUnits();
    for (u32 r = 1; r <= 5; ++r) {
      campaign(r, 0);
      campaign(r, 1);
    }
    CardOf(c.card)->Play(0, 0, c.a, c.b);
    std::vector<u32> left;
    for (u32 r = 1; r <= 5; ++r) left.push_back(count(r));
    EXPECT_EQ(left, c.left) << c.card;
  }
  // Strong arm tactics needs a company slot to reset.
  Regions[2].awareness[1] = 900;
  CardOf(50)->Play(0, 0, 2, 8);
  CardOf(50)->Play(0, 0, 2, 1);
  EXPECT_EQ(Regions[2].awareness[1], 0);
}

}  // namespace
