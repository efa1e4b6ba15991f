#include <gtest/gtest.h>

#include "card_fixture.h"

namespace {

using DesireTest = CardTest;

TEST_F(DesireTest, TwoStandardizationsAndTheirExpiriesAreExactInSinglePrecision) {
  Add(0, 1);
  CardOf(21)->Values().amount = 2;
  CardOf(21)->Play(0, 0, 3, 0);
  EXPECT_EQ(Regions[3].desireFactor[0], 1.5f);
  CardEffects.Tick();
  CardOf(21)->Play(0, 0, 3, 0);
  EXPECT_EQ(Regions[3].desireFactor[0], 2.25f);
  CardEffects.Tick();  // the first expires
  EXPECT_EQ(Regions[3].desireFactor[0], 1.5f);
  CardEffects.Tick();
  EXPECT_EQ(Regions[3].desireFactor[0], 1.0f);
  EXPECT_EQ(CardEffects.Count(), 0u);
}

TEST_F(DesireTest, AmountMultipliersAreFractionsAndExpireBackToTheStart) {
  struct Case {
    u32 card;
    u32 amount;
    float applied;
  };
  const Case cases[] = {{26, 150, 1.5f}, {26, 250, 2.5f}, {26, 0, 1.0f}, {25, 200, 2.0f}};
  Add(0, 1);
  Regions[1].leader = 0;  // slot 0 leads one region, slot 1 none: the underdog
  Add(1, 2);
  for (const Case& c : cases) {
    CardOf(c.card)->Values().amount = c.amount;
    u32 company = c.card == 25 ? 1 : 0;
    CardOf(c.card)->Play(0, 0, 2, 0);
    EXPECT_EQ(Regions[2].desireFactor[company], c.applied) << c.card << " " << c.amount;
    // A new card file does not change what the running effect takes back.
    CardOf(c.card)->Values().amount = 999;
    for (int i = 0; i < 60 && CardEffects.Count(); ++i) CardEffects.Tick();
    EXPECT_EQ(Regions[2].desireFactor[company], 1.0f);
  }
}

TEST_F(DesireTest, AntiTrustStrikesTheLeaderInProportionToItsRegions) {
  struct Case {
    u32 ledByOne;  // regions 1.. led by company 1
    float factor;
  };
  const Case cases[] = {{8, 0.5f}, {4, 0.75f}, {0, 1.0f}};
  Add(0, 1);
  Add(1, 2);
  for (const Case& c : cases) {
    for (u32 r = 1; r <= 8; ++r) Regions[r].leader = r <= c.ledByOne ? 1 : 8;
    SentMessages().clear();
    CardOf(23)->Play(kWorld, kWorld, 0, 0);
    u32 top = c.ledByOne ? 1 : 0;
    EXPECT_FLOAT_EQ(Regions[5].desireFactor[top], c.factor);
    for (int i = 0; i < 26; ++i) CardEffects.Tick();
    EXPECT_FLOAT_EQ(Regions[5].desireFactor[top], 1.0f);
  }
  // The leader playing it hits nobody and registers nothing.
  for (u32 r = 1; r <= 8; ++r) Regions[r].leader = 1;
  CardOf(23)->Play(1, 1, 0, 0);
  EXPECT_EQ(CardEffects.Count(), 0u);
  EXPECT_NE(NewsTo(0).back().text.find("targeting themselves"), std::string::npos);
}

TEST_F(DesireTest, ScandalsGiveTheVictimACopyAndParanoiaNeedsASecondCompany) {
  Add(0, 1);
  Company* v = Add(1, 2);
  CardOf(54)->Play(0, 0, 1, 0);
  EXPECT_EQ(v->hand[0], CardOf(54));
  EXPECT_FLOAT_EQ(Regions[4].desireFactor[1], 0.67f);
  for (Card*& h : v->hand) h = CardOf(1);
  CardOf(22)->Play(0, 0, 1, 0);  // a full hand gets none
  EXPECT_EQ(v->hand[0], CardOf(1));
  for (int i = 0; i < 52; ++i) CardEffects.Tick();
  EXPECT_NEAR(Regions[4].desireFactor[1], 1.0f, 1e-6f);
  // With one company only, the second of the paranoid card has no record.
  delete Companies[1];
  Companies[1] = nullptr;
  CardOf(24)->Play(0, 0, 0, 0);
  EXPECT_EQ(CardEffects.Count(), 0u);
}

}  // namespace
