/*
 * Plays the cards that reveal or seize what companies own, and those that add, even out, destroy,
 * steal or buy resource points. Most checks are tables of a starting state and the state expected
 * after one play, chosen around the limits: a stock equal to the threshold, a resource near 99, a
 * victim with too little to take. Totals are compared where the kind of point taken is left open,
 * and a copied generator is used where the draws can be repeated.
 */
#include <gtest/gtest.h>

#include "card_fixture.h"
#include "sim/core_calendar.h"

namespace {

using SpyingTest = CardTest;
using ResourceTest = CardTest;

TEST_F(SpyingTest, SeeTreasuryShowsMillionsTruncatedTowardZero) {
  Add(0, 1);
  Company* a = Add(1, 2);
  SetText(60, "holds", "has");
  struct Case {
    i32 cash;
    const char* shown;
  };
  // Cash counts units of $100, so a million is 10,000 of them: 23456789 gives 2345, -15000 gives
  // -1 and -5000 gives 0, as integer division drops the fraction.
  const Case cases[] = {{23456789, "has $2345M."}, {-15000, "has $-1M."}, {-5000, "has $0M."}};
  for (const Case& c : cases) {
    a->cash = c.cash;
    CardOf(60)->Play(0, 0, 1, 0);
    News n = NewsTo(0).back();
    EXPECT_NE(n.text.find(c.shown), std::string::npos) << n.text;
    EXPECT_EQ(n.picture, CardOf(60)->GetEventPicture());
    EXPECT_EQ(n.popup, 1 << 1);
  }
}

TEST_F(SpyingTest, AntiDumpingSeizesOnlyStockAboveTheThreshold) {
  Company* p = Add(0, 1);
  Company* a = Add(1, 2);
  struct Case {
    u32 amount, stock, left;
  };
  // The stock must exceed the amount, and then all of it goes, not just the excess: at 500 a stock
  // of 500 stays whole and 501 drops to 0.
  const Case cases[] = {{500, 500, 500}, {500, 501, 0}, {0, 1, 0}, {0, 0, 0}};
  for (const Case& c : cases) {
    CardOf(63)->Values().amount = c.amount;
    a->product.stock = c.stock;
    CardOf(63)->Play(0, 0, 1, 0);
    EXPECT_EQ(a->product.stock, c.left) << c.amount << " " << c.stock;
  }
  // The global card empties the player's own stock too.
  CardOf(64)->Values().amount = 10;
  p->product.stock = 11;
  a->product.stock = 10;
  SentMessages().clear();
  CardOf(64)->Play(0, 0, 0, 0);
  EXPECT_EQ(p->product.stock, 0u);
  EXPECT_EQ(a->product.stock, 10u);
  EXPECT_NE(NewsTo(0).back().text.find("Company 0: 11 units."), std::string::npos);
  // With no stock anywhere the list is empty and the news still goes out.
  a->product.stock = 0;
  CardOf(62)->Play(0, 0, 0, 0);
  EXPECT_EQ(NewsTo(0).back().text,
            " Company 0 sneaks around and gives out everyone's inventory levels: ");
  EXPECT_EQ(NewsTo(0).back().kind, 184);
}

TEST_F(ResourceTest, GainsEvenOutAndCapAtNinetyNine) {
  Company* c = Add(0, 1);
  struct Case {
    u32 card;
    u32 amount;
    u8 before[kResourceTypes];
    u8 after[kResourceTypes];
  };
  // Card 36 adds its amount to every kind, so 95 + 10 stops at 99. Card 37 shares the total out
  // equally and drops the remainder: 9 points over five kinds leave 1 each.
  const Case cases[] = {
      {36, 10, {95, 0, 99, 3, 89}, {99, 10, 99, 13, 99}},
      {37, 0, {0, 0, 0, 0, 9}, {1, 1, 1, 1, 1}},
      {47, 0, {0, 95, 0, 0, 0}, {0, 99, 0, 0, 0}},
      {48, 0, {0, 0, 5, 0, 0}, {0, 0, 15, 0, 0}},
  };
  for (const Case& k : cases) {
    CardOf(k.card)->Values().amount = k.amount;
    std::copy(k.before, k.before + kResourceTypes, c->resources);
    CardOf(k.card)->Play(0, 0, 0, 0);
    EXPECT_EQ(std::vector<u8>(c->resources, c->resources + 5),
              std::vector<u8>(k.after, k.after + 5))
        << k.card;
  }
}

TEST_F(ResourceTest, FakeUsernamesDrawsOncePerYearAndReportsWhatWasLost) {
  Add(0, 1);
  Company* v = Add(1, 2);
  struct Case {
    u16 year;
    u8 held[kResourceTypes];
  };
  const Case cases[] = {{0, {9, 9, 9, 9, 9}}, {12, {9, 9, 9, 9, 9}}, {12, {0, 0, 1, 0, 0}}};
  for (const Case& k : cases) {
    // The year is the number of draws, so year 0 takes nothing and year 12 draws twelve times.
    GameCalendar.year = k.year;
    std::copy(k.held, k.held + kResourceTypes, v->resources);
    // The copy has to be taken before the card is played, or it would start after the card's own
    // draws.
    RandomGenerator g = SharedRandom();
    u8 expected[kResourceTypes];
    std::copy(k.held, k.held + kResourceTypes, expected);
    u32 lost = 0;
    for (u32 i = 0; i < k.year; ++i) {
      u32 t = g.Next() % 5;
      // A draw that hits an empty kind is spent without a loss, so the last case, holding a single
      // point, can lose 1 at most.
      if (expected[t]) --expected[t], ++lost;
    }
    CardOf(41)->Play(0, 0, 1, 0);
    EXPECT_EQ(std::vector<u8>(v->resources, v->resources + 5),
              std::vector<u8>(expected, expected + 5));
    EXPECT_NE(NewsTo(0).back().text.find("costing Company 1 " + std::to_string(lost) + " points"),
              std::string::npos);
  }
}

TEST_F(ResourceTest, StealingNeverTakesMoreThanTheVictimHas) {
  Company* p = Add(0, 1);
  Company* v = Add(1, 2);
  for (u32 r = 3; r <= 7; ++r) {  // five centres of every kind
    // Region 3 gets the first centre's bit and region 7 the fifth, so company 0 holds one of each
    // kind and can steal up to five points.
    Regions[r].flags |= RegionFlag::kResourceCentre0 << (r - 3);
    Regions[r].leader = 0;
  }
  struct Case {
    u8 victim[kResourceTypes];
    u32 stolen;
  };
  const Case cases[] = {{{0, 0, 0, 0, 0}, 0}, {{0, 2, 0, 0, 0}, 2}, {{9, 9, 9, 9, 9}, 5}};
  for (const Case& k : cases) {
    std::copy(k.victim, k.victim + kResourceTypes, v->resources);
    std::fill(p->resources, p->resources + kResourceTypes, 0);
    CardOf(45)->Play(0, 0, 1, 0);
    // Sums are compared because the card decides which kinds it takes from: a victim with 2 points
    // loses 2, one with 45 loses 5, and the thief gains the same number.
    u32 before = 0, after = 0, gained = 0;
    for (u32 t = 0; t < kResourceTypes; ++t) {
      before += k.victim[t];
      after += v->resources[t];
      gained += p->resources[t];
      EXPECT_LE(v->resources[t], k.victim[t]);
    }
    EXPECT_EQ(before - after, k.stolen);
    EXPECT_EQ(gained, k.stolen);
  }
  Regions[3].leader = 8;  // ...and without centres nothing
  // The centre flags stay set and only the leader changes, which shows that a centre counts for
  // the company leading its region.
  for (u32 r = 3; r <= 7; ++r) Regions[r].leader = 8;
  CardOf(45)->Play(0, 0, 1, 0);
  EXPECT_NE(NewsTo(0).back().text.find("steal 0 resource points"), std::string::npos);
}

TEST_F(ResourceTest, BuyingResourcesMayLeaveCashNegativeAndOnlyOneTellsIt) {
  Company* c = Add(0, 1);
  for (u32 card : {65u, 66u}) {
    CardOf(card)->Values().amount = 20000000;
    c->cash = 100;
    SentMessages().clear();
    CardOf(card)->Play(0, 0, 0, 0);
    // The amount is in dollars and cash in units of $100: 20,000,000 becomes 200,000 units, so the
    // balance ends at -199,900.
    EXPECT_EQ(c->cash, 100 - 200000);
    // Card 65 buys without any news while card 66 sends one, yet both send one message with id 56.
    EXPECT_EQ(NewsTo(0).size(), card == 65 ? 0u : 1u);
    EXPECT_EQ(MessagesWithId(56, 0).size(), 1u);
  }
}

}  // namespace
