/*
 * Plays cards that change regions and compares staff quality, wishes, awareness and the resulting
 * news with fixed or computed values. Where a card draws random numbers, a copy of the shared
 * generator taken before the play repeats the same draws, so the expected wishes are exact. Radius
 * cards are also checked on a region just outside their reach.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "card_fixture.h"
#include "market/market.h"

namespace {

using RegionTest = CardTest;

TEST_F(RegionTest, CollegesAndMagicSetOneDepartment) {
  struct Case {
    u32 card, department, value;
  };
  const Case cases[] = {{74, 0, 151}, {75, 1, 151}, {76, 4, 151}, {77, 2, 151}, {78, 3, 151},
                        {79, 0, 50},  {80, 1, 50},  {81, 4, 50},  {82, 2, 50},  {83, 3, 50}};
  for (const Case& c : cases) {
    // All departments return to 100 before each card, so a value left by the last one cannot hide
    // a wrong write: card 74 must leave 151 in department 0 and 100 elsewhere.
    for (u32& q : Regions[3].staffQuality) q = 100;
    CardOf(c.card)->Play(kWorld, kWorld, 3, 0);
    for (u32 d = 0; d < kStaffQualityCount; ++d)
      EXPECT_EQ(Regions[3].staffQuality[d], d == c.department ? c.value : 100u) << c.card;
  }
}

TEST_F(RegionTest, ChangingTastesRedrawsTheWishesWithinItsRadius) {
  Add(0, 1);
  RandomGenerator g = SharedRandom();
  std::vector<u32> expected;
  for (u32 i = 0; i < kWishCount; ++i) expected.push_back(g.Next() % 30);
  // Wish 4 is drawn again after the whole row, giving 40 to 99 against 0 to 29 for the rest;
  // another order of draws would not match the card's.
  expected[4] = g.Next() % 60 + 40;
  CardOf(4)->Play(0, 0, 3, 4);  // no media centre: the region alone
  EXPECT_EQ(std::vector<u32>(Regions[3].wishes, Regions[3].wishes + kWishCount), expected);
  EXPECT_EQ(Regions[2].wishes[0], 10u);
  EXPECT_EQ(NewsTo(0).back().text,
            "Company 0's propaganda ends up twisting the desires of Region towards Prestige.");
  Regions[7].flags |= RegionFlag::kResourceCentre0 << 4;
  Regions[7].leader = 0;
  CardOf(4)->Play(0, 0, 3, 7);  // a trait past the wishes changes none of them past it
  EXPECT_NE(NewsTo(0).back().text.find("desires of 3 regions"), std::string::npos);
  EXPECT_EQ(Regions[5].wishes[0], 10u);
}

TEST_F(RegionTest, RebellionClearsAwarenessInTheRegionOrTheContinent) {
  Add(0, 1);
  for (u32 r = 1; r <= 8; ++r)
    for (u16& a : Regions[r].awareness) a = 2000;
  CardOf(70)->Play(0, 0, 4, 0);
  EXPECT_EQ(Regions[4].awareness[3], 0);
  EXPECT_EQ(Regions[5].awareness[3], 2000);
  EXPECT_EQ(NewsTo(0).back().kind, 94);
  CardOf(71)->Play(kWorld, kWorld, 4, 0);
  for (u32 r = 1; r <= 8; ++r) EXPECT_EQ(Regions[r].awareness[0], 0);
  EXPECT_EQ(NewsTo(0).back().popup, 1);
}

TEST_F(RegionTest, ApathyLeavesTheRulesTextAlone) {
  Add(0, 1);
  // The text is read before the play, so a card that altered its own rules text would show.
  std::string rules = CardOf(72)->GetRulesText();
  CardOf(72)->Play(0, 0, 2, 0);
  for (u32 w : Regions[2].wishes) EXPECT_EQ(w, 0u);
  EXPECT_EQ(CardOf(72)->GetRulesText(), rules);
  CardOf(73)->Play(0, 0, 2, 0);
  for (u32 w : Regions[2].wishes) EXPECT_TRUE(w >= 40 && w < 100) << w;
}

}  // namespace
