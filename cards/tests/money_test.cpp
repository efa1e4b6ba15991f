/*
 * Plays the cards that move cash and checks balances, news texts and the running effect of the
 * money train. Card file amounts and lawsuit damages are in dollars while cash is held in units of
 * 100 dollars, so expected values are divided by 100. Random outcomes are either counted over many
 * plays or predicted from a copy of the shared generator.
 */
#include <gtest/gtest.h>

#include "card_fixture.h"
#include "sim/core_calendar.h"

namespace {

using MoneyTest = CardTest;

TEST_F(MoneyTest, GrantsPayTheirAmount) {
  Company* c = Add(0, 1);
  // 2,000,000 dollars become 20,000 units of cash.
  CardOf(0)->Values().amount = 2000000;
  CardOf(0)->Play(0, 0, 0, 0);
  EXPECT_EQ(c->cash, 20000);
  CardOf(1)->Play(0, 0, 0, 0);  // no card file value: nothing
  EXPECT_EQ(c->cash, 20000);
  // As a world event the third grant counts 0..2 centres at random.
  for (int i = 0; i < 30; ++i) {
    c->cash = 0;
    CardOf(2)->Play(kWorld, 0, 0, 0);
    // The base is 50,000 units and each centre adds 100,000, so 0, 1 or 2 centres give exactly
    // these three sums.
    EXPECT_TRUE(c->cash == 50000 || c->cash == 150000 || c->cash == 250000) << c->cash;
  }
  EXPECT_EQ(NewsTo(0).back().popup, 1);
}

TEST_F(MoneyTest, CashChangesStayInTheThirtyTwoBitRange) {
  Company* rich = Add(0, 1);
  Company* poor = Add(1, 2);
  // Five units below the limit, so a payment that did not saturate would overflow the signed
  // 32-bit cash.
  rich->cash = INT32_MAX - 5;
  CardOf(33)->Play(0, 0, 0, 0);
  EXPECT_EQ(rich->cash, INT32_MAX);
  poor->cash = INT32_MIN + 5;
  CardOf(32)->Play(0, 0, 1, 0);
  EXPECT_EQ(poor->cash, INT32_MIN);
  CardOf(32)->Play(0, 0, 6, 0);  // no company there: nothing
}

// The draws a lawsuit in year 0 or 1 makes: the verdict, then the damages.
struct Lawsuit {
  u32 verdict;
  i64 damages;
};
// Works on a copy, so the shared generator does not move and the next card played meets the same
// draws. Any other draw between this call and the play would make the prediction wrong.
Lawsuit NextLawsuit() {
  RandomGenerator g = SharedRandom();
  u32 d = g.Next() % 10;
  return {d, (2500000 + i64{g.Next()}) * 2};
}

TEST_F(MoneyTest, LegalBattleWinsFourInTenWithoutCentresAndAlwaysWithSix) {
  Company* p = Add(0, 1);
  Company* a = Add(1, 2);
  u32 wins = 0, dismissed = 0, lost = 0;
  for (int i = 0; i < 1000; ++i) {
    // Equal balances are restored before each round, so the defendant's cash alone tells the
    // verdict: lower is a win, unchanged a dismissal, higher a loss.
    p->cash = a->cash = 10000000;
    CardOf(14)->Play(0, 0, 1, 0);
    if (a->cash < 10000000) ++wins;
    if (a->cash == 10000000) ++dismissed;
    if (a->cash > 10000000) ++lost;
    EXPECT_EQ(p->cash + a->cash, 20000000);
  }
  // The standard deviation over 1000 rounds is about 15, so a margin of 60 is roughly four of
  // them.
  EXPECT_NEAR(wins, 400, 60);
  EXPECT_NEAR(dismissed, 300, 60);
  EXPECT_NEAR(lost, 300, 60);
  for (u32 r = 3; r <= 8; ++r) {
    Regions[r].flags |= RegionFlag::kResourceCentre0 << 2;
    Regions[r].leader = 0;
  }
  for (int i = 0; i < 100; ++i) {
    a->cash = 10000000;
    CardOf(14)->Play(0, 0, 1, 0);
    EXPECT_LT(a->cash, 10000000);
  }
}

TEST_F(MoneyTest, LegalBattleDamagesArePaidInFullOrWithPrestige) {
  Company* p = Add(0, 1);
  Company* a = Add(1, 2);
  for (u32 r = 3; r <= 8; ++r) {  // six political centres: the plaintiff wins
    Regions[r].flags |= RegionFlag::kResourceCentre0 << 2;
    Regions[r].leader = 0;
  }
  struct Case {
    i64 shortBy;  // CashUnit the defendant lacks
    i64 paidBack;
    u32 qualityLost;
    const char* words;
  };
  const Case cases[] = {
      {0, 0, 0, "and wins $"},             // exactly the damages
      {25000, 25000, 2, "and prestige."},  // $2.5 million short
      {-1, 0, 0, "and wins $"},
  };
  for (const Case& c : cases) {
    Lawsuit next = NextLawsuit();
    i64 due = next.damages / 100;
    // The damages are at least 5,000,000 dollars, or 50,000 units, so even the defendant lacking
    // 25,000 starts with positive cash and the case tests a part payment, not a debt.
    a->cash = static_cast<i32>(due - c.shortBy);
    a->quality = 50;
    p->cash = 0;
    SentMessages().clear();
    CardOf(14)->Play(0, 0, 1, 0);
    EXPECT_EQ(p->cash, due - c.paidBack);
    EXPECT_EQ(a->cash, c.shortBy < 0 ? -c.shortBy : 0);
    EXPECT_EQ(a->quality, 50 - c.qualityLost);
    EXPECT_NE(NewsTo(0).at(0).text.find(c.words), std::string::npos) << NewsTo(0)[0].text;
  }
  // A defendant in debt pays nothing and its quality never wraps.
  a->cash = -100;
  // Quality is unsigned: taking more than 3 from it without a floor would wrap to a huge value.
  a->quality = 3;
  CardOf(14)->Play(0, 0, 1, 0);
  EXPECT_EQ(a->cash, -100);
  EXPECT_EQ(a->quality, 0u);
}

TEST_F(MoneyTest, LawsuitsGoBackTwoYearsEarlyAndUpToTheYearLater) {
  Add(0, 1);
  Add(1, 2);
  for (u16 year : {u16{0}, u16{1}, u16{10}}) {
    GameCalendar.year = year;
    for (int i = 0; i < 200; ++i) {
      SentMessages().clear();
      CardOf(14)->Play(0, 0, 1, 0);
      std::string text = NewsTo(0).at(0).text;
      std::size_t at = text.find("going back ");
      // Not every verdict's news mentions the years, so rounds without the phrase are skipped. The
      // 11 below is the length of the phrase with its trailing space.
      if (at == std::string::npos) continue;
      int years = std::stoi(text.substr(at + 11));
      if (year < 2)
        EXPECT_EQ(years, 2);
      else
        EXPECT_TRUE(years >= 2 && years <= 10) << years;
    }
  }
}

TEST_F(MoneyTest, RobinHoodTakesFromTheLeaderForTheWeakest) {
  Company* c0 = Add(0, 1);
  Company* c1 = Add(1, 2);
  Company* c2 = Add(2, 3);
  CardOf(27)->Values().amount = 10;
  // Nobody leads anything: slot 0 counts as the leader and plays into itself.
  CardOf(27)->Play(0, 0, 0, 0);
  EXPECT_NE(NewsTo(0).back().text.find("targeting themselves"), std::string::npos);
  for (u32 r = 1; r <= 5; ++r) Regions[r].leader = 1;
  Regions[6].leader = 0;
  // The divisor 10 takes a tenth of the leader's 1,000,000 units, which the news shows as
  // 10,000,000 dollars. Slot 2 receives it because it leads no region, while slot 0 leads one.
  c1->cash = 1000000;
  c0->cash = c2->cash = 0;
  CardOf(27)->Play(kWorld, kWorld, 0, 0);
  EXPECT_EQ(c1->cash, 900000);
  EXPECT_EQ(c2->cash, 100000);
  EXPECT_EQ(NewsTo(0).back().popup, (1 << 1) | (1 << 2));
  EXPECT_NE(NewsTo(0).back().text.find("($10,000,000)"), std::string::npos);
  // Without a divisor or with a leader in debt nothing moves.
  CardOf(27)->Values().amount = 0;
  CardOf(27)->Play(0, 0, 0, 0);
  EXPECT_EQ(c1->cash, 900000);
}

TEST_F(MoneyTest, TheMoneyTrainRunsOneWeekPerPointAndPaysEveryWeekButTheLast) {
  struct Case {
    u8 points[kResourceTypes];
    u32 ticksToExpiry;
    i32 paid;
    const char* months;
  };
  // Five points run five ticks and pay on the first four, 4 * 10,000 = 40,000. With no points the
  // effect is still registered and expires on the first tick, just as with one point.
  const Case cases[] = {
      {{0, 0, 0, 0, 0}, 1, 0, "After 0 months"},
      {{1, 0, 0, 0, 0}, 1, 0, "After 0 months"},
      {{1, 1, 1, 1, 1}, 5, 40000, "After 1 months"},
  };
  Company* c = Add(0, 1);
  for (const Case& k : cases) {
    c->cash = 0;
    std::copy(k.points, k.points + kResourceTypes, c->resources);
    SentMessages().clear();
    CardOf(34)->Play(0, 0, 0, 0);
    for (u8 v : c->resources) EXPECT_EQ(v, 0);
    EXPECT_EQ(MessagesWithId(56, 0).size(), 1u);
    for (u32 t = 0; t < k.ticksToExpiry; ++t) {
      EXPECT_EQ(CardEffects.Count(), 1u);
      CardEffects.Tick();
    }
    EXPECT_EQ(CardEffects.Count(), 0u);
    EXPECT_EQ(c->cash, k.paid);
    EXPECT_EQ(NewsTo(0).back().text.rfind(k.months, 0), 0u) << NewsTo(0).back().text;
  }
}

}  // namespace
