#include <gtest/gtest.h>

#include <bit>

#include "card_fixture.h"
#include "seams/cards.h"
#include "sim/core_calendar.h"
#include "testing/cards_reset.h"

namespace {

using EffectsTest = CardTest;

constexpr u32 kMoneyTrain = 34;  // Update pays 10,000 a week; Expire tells it

// The weeks of the effects, in list order.
std::vector<u32> WeeksLeft() {
  std::vector<u32> out;
  for (u32 i = 0; i < CardEffects.Count(); ++i) out.push_back(CardEffects.At(i).weeksLeft);
  return out;
}

TEST_F(EffectsTest, EachEffectUpdatesEveryWeekButItsLastAndThenExpires) {
  struct Case {
    std::vector<u32> weeks;  // one effect each, beneficiaries 0, 1, ...
    std::vector<i32> cashAfterOneTick;
    std::vector<u32> leftAfterOneTick;
  };
  const Case cases[] = {
      {{}, {}, {}},
      {{1}, {0}, {}},
      {{2}, {10000}, {1}},
      // Three of five run out together; the two others keep their order.
      {{1, 3, 0, 1, 4}, {0, 10000, 0, 0, 10000}, {2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weeks.size());
    CardEffects.Clear();
    for (u32 i = 0; i < c.weeks.size(); ++i) {
      if (!Companies[i]) Add(i, 1);
      Companies[i]->cash = 0;
      CardEffects.Add(kMoneyTrain, i, 0, 0, c.weeks[i]);
    }
    CardEffects.Tick();
    for (u32 i = 0; i < c.weeks.size(); ++i) EXPECT_EQ(Companies[i]->cash, c.cashAfterOneTick[i]);
    EXPECT_EQ(WeeksLeft(), c.leftAfterOneTick);
  }
}

TEST_F(EffectsTest, TheListHoldsFiftyAndEffectsOfGoneCompaniesDoNothing) {
  for (u32 i = 0; i < 60; ++i) CardEffects.Add(kMoneyTrain, 7, 0, 0, 3);
  EXPECT_EQ(CardEffects.Count(), 50u);
  EXPECT_TRUE(CardEffects.IsFull());
  CardEffects.Tick();  // slot 7 has no company
  CardEffects.Tick();
  CardEffects.Tick();
  EXPECT_EQ(CardEffects.Count(), 0u);
}

TEST_F(EffectsTest, VictimWeightsFollowTheYearsScores) {
  struct Case {
    u32 scores[3];
    u32 mode;
    float weights[3];
  };
  const Case cases[] = {
      {{300, 100, 0}, 1, {75, 25, 0}},
      {{300, 100, 0}, 2, {100.0f / 304, 300.0f / 304, 30000.0f / 304}},
      {{0, 0, 0}, 1, {100.0f / 3, 100.0f / 3, 100.0f / 3}},
      {{0, 0, 0}, 2, {100.0f / 3, 100.0f / 3, 100.0f / 3}},
  };
  Add(0, 1);
  Add(2, 2);
  Add(5, 3);
  const u32 slots[3] = {0, 2, 5};
  for (const Case& c : cases) {
    for (u32 k = 0; k < 3; ++k) YearlyScores[slots[k]] = c.scores[k];
    float w[kCompanySlots];
    EXPECT_EQ(EventVictimWeights(c.mode, w), 3u);
    for (u32 k = 0; k < 3; ++k) EXPECT_NEAR(w[slots[k]], c.weights[k], 0.01f) << c.mode << " " << k;
  }
  // The weak mode picks the company without a score nearly always (the
  // truncated weights leave 97 of 98 draws to it, 1 to slot 0).
  YearlyScores[0] = 300;
  YearlyScores[2] = 100;
  YearlyScores[5] = 0;
  u32 weak[kCompanySlots] = {};
  for (int i = 0; i < 980; ++i) ++weak[PickEventVictim(2)];
  EXPECT_GT(weak[5], 940u);
  EXPECT_EQ(weak[0] + weak[5], 980u);
  u32 strong[kCompanySlots] = {};
  for (int i = 0; i < 1000; ++i) ++strong[PickEventVictim(1)];
  EXPECT_GT(strong[0], 650u);
  EXPECT_GT(strong[2], 150u);
  EXPECT_EQ(strong[5], 0u);
}

TEST_F(EffectsTest, VictimsNeedOfficesAndSomeCompany) {
  float w[kCompanySlots];
  EXPECT_EQ(EventVictimWeights(1, w), 0u);
  EXPECT_EQ(PickEventVictim(1), 0);  // no company at all: no draw, slot 0
  Add(3, 0);                         // no office
  Add(4, 1);
  YearlyScores[3] = 500;
  YearlyScores[4] = 0;
  EventVictimWeights(1, w);
  EXPECT_EQ(w[3], 50.0f);  // every weight 0: all companies alike
  YearlyScores[4] = 1;
  EventVictimWeights(1, w);
  EXPECT_EQ(w[3], 0.0f);
  EXPECT_EQ(w[4], 100.0f);
}

TEST_F(EffectsTest, RandomRegionsMatchTheResearchedBitOrGiveNone) {
  Add(1, 1);
  Regions[4].researchedBy = 1 << 1;
  for (int i = 0; i < 20; ++i) {
    u8 r = PickRandomRegion(1, 1);
    EXPECT_TRUE(r == 0 || r == 4) << int(r);
    u8 open = PickRandomRegion(1, 0);
    EXPECT_TRUE(open >= 1 && open <= 8 && open != 4) << int(open);
  }
  for (u32 i = 1; i <= 8; ++i) Regions[i].researchedBy = 0xFF;
  EXPECT_EQ(PickRandomRegion(1, 0), 0);
}

TEST_F(EffectsTest, SavedEffectsLoadBackAndBadOnesAreRefused) {
  CardEffects.Add(19, 8, 3, 2, 40);
  CardEffects.Add(34, 1, 0, 5, 5);
  ByteWriter w;
  CardEffects.Save(w);
  std::vector<u8> saved = w.Take();
  CardEffects.Clear();
  ByteReader r(saved.data(), saved.size());
  ASSERT_TRUE(CardEffects.Load(r));
  ASSERT_EQ(CardEffects.Count(), 2u);
  EXPECT_EQ(CardEffects.At(0).cardId, 19u);
  EXPECT_EQ(CardEffects.At(0).beneficiary, 8u);
  EXPECT_EQ(CardEffects.At(1).weeksLeft, 5u);

  auto effects = [](u32 count, u32 card, u32 records) {
    ByteWriter bad;
    bad.U32(count);
    for (u32 i = 0; i < records; ++i)
      for (u32 v : {card, 1u, 2u, 3u, 4u}) bad.U32(v);
    return bad.Take();
  };
  const std::vector<u8> refused[] = {effects(51, 0, 51), effects(1, 84, 1), effects(2, 0, 1)};
  for (const std::vector<u8>& data : refused) {
    ByteReader in(data.data(), data.size());
    EXPECT_FALSE(CardEffects.Load(in));
    EXPECT_EQ(CardEffects.Count(), 0u);
  }
}

// The expiries divide by what b holds: only the multipliers the cards apply
// (or none, an older save's 0) and Anti-Trust's f in 50..100 load. Cards 25
// and 26 take theirs from the card file, read only after the check: any
// amount / 100 up to ten times.
TEST_F(EffectsTest, LoadedFactorsMustBeOnesTheCardsApply) {
  auto bits = [](float m) { return std::bit_cast<u32>(m); };
  struct Case {
    u32 card, b;
    bool loads;
  };
  const Case cases[] = {
      {21, bits(1.5f), true},
      {21, bits(2.5e22f), false},
      {21, 0, true},
      {51, bits(10.0f), true},
      {51, bits(1.5f), false},
      {25, bits(1.5f), true},
      {25, bits(1.505f), false},
      {25, bits(20.0f), false},
      {26, bits(2.0f), true},
      {26, bits(1e-8f), false},
      {26, bits(-2.0f), false},
      {23, 50, true},
      {23, 100, true},
      {23, 49, false},
      {23, 101, false},
      {23, 0, false},
  };
  for (const Case& c : cases) {
    ByteWriter w;
    w.U32(1);
    for (u32 v : {c.card, 3u, c.b, 5u, 1u}) w.U32(v);
    std::vector<u8> data = w.Take();
    ByteReader in(data.data(), data.size());
    EXPECT_EQ(CardEffects.Load(in), c.loads) << c.card << " " << c.b;
  }
}

// What a test leaves in the running effects is gone after the cards' reset,
// and what a new game's ClearEffects leaves is the same.
TEST(CardsState, RunningEffectsAreGoneAfterTheResetAndANewGamesClear) {
  for (void (*reset)() : {&ResetCardsForTests, +[] { Cards().ClearEffects(); }}) {
    ResetCardsForTests();
    InstallCardServices();
    for (u32 i = 0; i < 3; ++i) CardEffects.Add(kMoneyTrain, i, i, i, 5);
    reset();
    EXPECT_TRUE(CardEffects == CardEffectList{});
  }
}

}  // namespace
