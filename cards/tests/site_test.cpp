/*
 * Plays the cards aimed at a company's sites: attacks, strikes, savings and the answers to them.
 * The tests read the Office found in region 2 directly, and move time on with CardEffects.Tick,
 * one call per week. A lasting card thus shows in two places, as an entry in CardEffects and as
 * flags and morale modifiers on the site, and both have to be gone when it ends or is broken.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "card_fixture.h"
#include "sim/buildings.h"

namespace {

using SiteTest = CardTest;

// The bit in an office's cardEffects that is set while a strike runs there.
constexpr u32 kOnStrike = 0x2;

TEST_F(SiteTest, AttacksHitTheHighestBuildingOfTheLowestKindUnlessSecurityStopsThem) {
  Add(0, 1);
  Company* v = Add(1, 2);
  Office* site = Regions[2].FindOffice(1);
  struct Case {
    u32 card;
    u8 levels[kBuildingKinds];
    u8 after[kBuildingKinds];
  };
  // Card 5 takes one level off its target, while card 43 brings it to 0: in the last row the level
  // 6 building falls and the level 4 one of a lower kind stays.
  const Case cases[] = {
      {5, {0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0}},  // all at 0: nothing
      {5, {2, 3, 3, 1, 0, 0, 0, 0, 0}, {2, 2, 3, 1, 0, 0, 0, 0, 0}},  // tie: the lower kind
      {43, {4, 0, 6, 0, 0, 0, 0, 0, 0}, {4, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    std::copy(c.levels, c.levels + kBuildingKinds, site->level);
    SentMessages().clear();
    CardOf(c.card)->Play(0, 0, 2, 1);
    EXPECT_EQ(std::vector<u8>(site->level, site->level + 9), std::vector<u8>(c.after, c.after + 9));
    // Equal rows mean that nothing was hit, and then no news may go out.
    EXPECT_EQ(NewsTo(0).size(), std::equal(c.levels, c.levels + 9, c.after) ? 0u : 1u);
  }
  // Staff above the new level's capacity is cut to it.
  std::fill(site->level, site->level + kBuildingKinds, 0);
  // The attack lowers production from 3 to 2, so the 1000 workers are measured against the
  // capacity of level 2.
  site->level[BuildingKind::kProduction] = 3;
  site->staff.count[StaffKind::kWorkers] = 1000;
  CardOf(5)->Play(0, 0, 2, 1);
  EXPECT_EQ(site->staff.count[StaffKind::kWorkers],
            BuildingTable.staffCapacity[BuildingEntry(BuildingKind::kProduction, 2)]);
  // Two security cards stop two attacks; the third goes through.
  CardOf(15)->Play(1, 1, 0, 0);
  CardOf(46)->Play(1, 1, 0, 0);
  v->product.stock = 70;
  // Protection belongs to the company, not to a site: the attack on its stock uses up one count
  // and the attack on its building the other, so the next one empties the stock.
  CardOf(13)->Play(0, 0, 1, 0);
  CardOf(43)->Play(0, 0, 2, 1);
  EXPECT_EQ(site->level[BuildingKind::kProduction], 2);
  EXPECT_EQ(v->product.stock, 70u);
  CardOf(13)->Play(0, 0, 1, 0);
  EXPECT_EQ(v->product.stock, 0u);
  // The count stops at 255; three more on 254 would wrap a byte round to 1 and lose the
  // protection.
  v->protectionCount = 254;
  for (int i = 0; i < 3; ++i) CardOf(15)->Play(1, 1, 0, 0);
  EXPECT_EQ(v->protectionCount, 255);
}

TEST_F(SiteTest, AFortyWeekStrikeResetsMoraleWeeklyAndTheBreakerLeavesNoBonus) {
  Add(0, 1);
  Add(1, 2);
  for (u32 r = 3; r <= 4; ++r) {  // two labor centres for the striker
    Regions[r].flags |= RegionFlag::kResourceCentre0;
    Regions[r].leader = 0;
  }
  Office* site = Regions[2].FindOffice(1);
  site->moraleModifier[2] = 12;  // an earlier morale card's bonus
  // An amount of 20 with two centres held gives a strike of 40 weeks.
  CardOf(19)->Values().amount = 20;
  CardOf(19)->Play(0, 0, 2, 1);
  ASSERT_EQ(CardEffects.Count(), 1u);
  EXPECT_EQ(CardEffects.At(0).weeksLeft, 40u);
  // The strike puts its penalty in slot 3 and wipes the older bonus in slot 2.
  EXPECT_EQ(site->moraleModifier[3], -80);
  EXPECT_EQ(site->moraleModifier[2], 0);
  u32 resets = 0;
  // Morale is pushed up to 99 before each of the first 39 ticks, so a reading of 10 proves that
  // this very tick reset it to the target. The 40th tick ends the strike and leaves 40.
  for (u32 week = 1; week < 40; ++week) {
    site->morale = 99;
    site->moraleTarget = 10;
    CardEffects.Tick();
    resets += site->morale == 10;
  }
  EXPECT_EQ(resets, 39u);
  CardEffects.Tick();
  EXPECT_EQ(CardEffects.Count(), 0u);
  EXPECT_EQ(site->moraleModifier[3], 0);
  EXPECT_EQ(site->morale, 40);
  EXPECT_FALSE(site->cardEffects & kOnStrike);

  // Broken after a week: the strike's own expiry never lifts it again.
  CardOf(19)->Play(0, 0, 2, 1);
  CardEffects.Tick();
  CardOf(55)->Play(1, 1, 2, 0);
  EXPECT_EQ(CardEffects.Count(), 0u);
  EXPECT_EQ(site->moraleModifier[3], 0);
  EXPECT_FALSE(site->cardEffects & kOnStrike);
  // These 45 weeks pass the end of the original 40, so an expiry left behind would raise the
  // modifier above 0 here.
  for (int i = 0; i < 45; ++i) CardEffects.Tick();
  EXPECT_EQ(site->moraleModifier[3], 0);
  // The breaker on a site without a strike does nothing; a strike that finds
  // no site registers nothing.
  SentMessages().clear();
  CardOf(55)->Play(1, 1, 2, 0);
  CardOf(19)->Play(0, 0, 5, 1);
  EXPECT_TRUE(NewsTo(0).empty());
  EXPECT_EQ(CardEffects.Count(), 0u);
}

TEST_F(SiteTest, RebellionStrikesEverySiteAndEndsThemTogether) {
  Add(0, 1);
  Company* v = Add(1, 2);
  world.AddOffice(1, 3);
  world.AddOffice(1, 4);
  CardOf(39)->Values().amount = 5;
  CardOf(39)->Play(0, 0, 1, 0);
  for (Office* o = v->offices; o; o = o->nextInCompany) {
    EXPECT_TRUE(o->cardEffects & kOnStrike);
    EXPECT_EQ(o->moraleModifier[3], -100);
  }
  // Five ticks match the amount of 5; the offices in regions 2, 3 and 4 must all be released by
  // the last of them.
  for (int i = 0; i < 5; ++i) CardEffects.Tick();
  for (Office* o = v->offices; o; o = o->nextInCompany) {
    EXPECT_FALSE(o->cardEffects & kOnStrike);
    EXPECT_EQ(o->moraleModifier[3], 0);
  }
}

TEST_F(SiteTest, SavingsAndTheTipOffThatEndsThem) {
  Add(0, 1);
  Company* v = Add(1, 2);
  Office* site = Regions[2].FindOffice(1);
  SetText(10, "Scandal! Children are found working at", "site, where the wage bill is cut");
  CardOf(10)->Play(1, 1, 2, 0);
  EXPECT_NE(NewsTo(0).back().text.find("bill is cut (located at "), std::string::npos)
      << NewsTo(0).back().text;
  CardOf(11)->Play(1, 1, 2, 0);
  // Each savings card adds its own flag and keeps the other's. The tip-off clears both and takes
  // the stock, and when played again it finds nothing to punish and sends the other text.
  EXPECT_EQ(site->costFlags, kSalariesHalved | kUpkeepHalved);
  v->product.stock = 1234;
  CardOf(12)->Play(0, 0, 2, 1);
  EXPECT_EQ(site->costFlags, 0u);
  EXPECT_EQ(v->product.stock, 0u);
  EXPECT_NE(NewsTo(0).back().text.find("(1,234 inventory taken away)"), std::string::npos);
  CardOf(12)->Play(0, 0, 2, 1);
  EXPECT_NE(NewsTo(0).back().text.find("NO TYRANNY"), std::string::npos);
}

}  // namespace
