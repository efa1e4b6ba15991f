#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

#include "sim/economy.h"
#include "sim/offices.h"
#include "sim/whole_part.h"
#include "sim_world.h"

namespace {

class EconomyTest : public ::testing::Test {
 protected:
  EconomyTest() : world(GraphMap::Chain(3)) {}

  // A company that may sell everything in region 1: researched, full
  // coverage, reach 100, share 100 and the given demand weight.
  Company* Seller(u32 slot, u32 stock, u32 price, u32 weight) {
    Company* c = world.AddCompany(slot);
    c->product.stock = stock;
    c->product.price = price;
    Region& r = Regions[1];
    r.researchedBy |= static_cast<u8>(1u << slot);
    r.awareness[slot] = 100;
    r.coverage[slot] = 10000;
    r.priceRating[slot] = 100;
    r.demandWeight[slot] = weight;
    return c;
  }

  SimWorld world;
};

TEST_F(EconomyTest, OneSellerFillsTheLowBandAndCountsTheRestAsWanted) {
  Company* c = Seller(0, 300, 200, 2);  // buyers = 100,000 / 200 = 500
  ComputeSales();
  EXPECT_EQ(c->unitsSold, 300u);
  EXPECT_EQ(Regions[1].unitsWanted[0], 500u);
  EXPECT_EQ(Regions[1].unitsWantedCopy[0], 500u);
  EXPECT_EQ(c->product.stock, 0u);
  EXPECT_EQ(c->product.demand, 500u);
  EXPECT_EQ(Regions[1].reach[0], 100);
  // 300 units at $200: revenue in dollars, cash and gross income in $100.
  EXPECT_EQ(Regions[1].weeklyRevenue[0][0], 60000u);
  EXPECT_EQ(Regions[1].revenue52[0], 60000u);
  EXPECT_EQ(MonthlyRevenue[0], 60000u);
  EXPECT_EQ(c->grossIncome, 600u);
  EXPECT_EQ(c->cash, 600);
}

TEST_F(EconomyTest, BandsShareBuyersAmongTheCompaniesThatCanStillDeliver) {
  Company* a = Seller(0, 100, 1000, 2);  // buyers 100
  Company* b = Seller(1, 60, 1666, 2);   // buyers 60
  ComputeSales();
  EXPECT_EQ(a->unitsSold, 70u);
  EXPECT_EQ(b->unitsSold, 30u);
}

TEST_F(EconomyTest, NoSalesWithoutResearchBuyersOrPrice) {
  Company* c = Seller(0, 300, 200, 2);
  Regions[1].researchedBy = 0;  // known, but not researched
  ComputeSales();
  EXPECT_EQ(c->unitsSold, 0u);
  EXPECT_EQ(Regions[1].reach[0], 0);
  EXPECT_EQ(Regions[1].unitsWanted[0], 0u);

  Regions[1].researchedBy = 1;
  Regions[1].population = 100;  // buyers 0 for everyone
  ComputeSales();
  EXPECT_EQ(c->unitsSold, 0u);
  EXPECT_EQ(Regions[1].unitsWanted[0], 0u);

  Regions[1].population = 100000;
  c->product.price = 0;  // no division by zero: nothing is bought
  ComputeSales();
  EXPECT_EQ(c->unitsSold, 0u);
  Regions[1].salesBlock = 1;
  c->product.price = 200;
  ComputeSales();
  EXPECT_EQ(c->unitsSold, 0u);
}

TEST_F(EconomyTest, LastWeeksEntryExpiresFromTheYearsRevenue) {
  Seller(0, 1000, 200, 2);
  Regions[1].weeklyRevenue[0][0] = 5000;
  Regions[1].revenue52[0] = 7000;
  Regions[1].awareness[0] = 0;  // unknown: no sale this week
  ComputeSales();
  EXPECT_EQ(Regions[1].weeklyRevenue[0][0], 0u);
  EXPECT_EQ(Regions[1].revenue52[0], 2000u);
}

TEST_F(EconomyTest, PriceRatingByWealthClass) {
  world.AddCompany(0);
  struct Case {
    u16 wealth;
    u32 price;  // against the base value 2000
    u32 rating;
  };
  const Case cases[] = {
      {9, 8079, 100}, {9, 8080, 99}, {0, 879, 100},  {0, 880, 99},
      {0, 8800, 0},   {0, 8799, 1},  {5, 2000, 100}, {0, 2000, 85},
  };
  for (const Case& k : cases) {
    Regions[1].wealthClass = k.wealth;
    Companies[0]->product.price = k.price;
    PriceRating(1, 0);
    EXPECT_EQ(Regions[1].priceRating[0], k.rating) << k.wealth << " " << k.price;
  }
}

void AddCampaign(u32 owner, u32 region, u32 medium, bool negative, u32 focusOrTarget) {
  Unit u;
  SetUnitMedium(&u, medium);
  SetUnitSign(&u, negative ? UnitFlag::kNegative : UnitFlag::kPositive);
  if (negative)
    SetUnitTargetCompany(&u, focusOrTarget);
  else
    SetUnitFocus(&u, focusOrTarget);
  RegionAddUnit(&Regions[region], NextUnitId++, UnitFlag::kCampaign, static_cast<u16>(owner),
                u.flags);
}

constexpr u32 kPrint = 0, kRadio = 1, kTelevision = 2;

// The single-precision 0.01 leaves some factors one step under the figure.
float JustUnder(float figure) {
  return std::nextafter(figure, 0.0f);
}

TEST_F(EconomyTest, CampaignFactorsAddForPositiveAndMultiplyForNegative) {
  world.AddCompany(0);
  world.AddCompany(1);
  AddCampaign(0, 2, kTelevision, false, 1);
  ComputeCampaignFactors();
  EXPECT_EQ(Regions[2].campaignFactor[0][1], 4.0f);
  EXPECT_EQ(Regions[1].campaignFactor[0][1], 2.5f);
  EXPECT_EQ(Regions[1].campaignFactor[0][0], 1.0f);
  AddCampaign(0, 1, kTelevision, true, 1);  // next to region 2
  ComputeCampaignFactors();
  EXPECT_EQ(Regions[2].campaignFactor[1][3], 0.65f);
  EXPECT_EQ(Regions[1].campaignFactor[1][3], JustUnder(0.3f));
  AddCampaign(0, 3, kTelevision, true, 1);
  ComputeCampaignFactors();
  EXPECT_EQ(Regions[2].campaignFactor[1][0], JustUnder(0.4225f));
  EXPECT_EQ(Regions[3].campaignFactor[0][1], 2.5f);
  // Region 3 is two steps from region 1's campaign: only its own counts.
  EXPECT_EQ(Regions[3].campaignFactor[1][3], JustUnder(0.3f));
}

TEST_F(EconomyTest, CampaignGainsAreNotRoundedBeforeTheyAdd) {
  world.AddCompany(0);
  // Radio one step away gains a hair under 0.87 each time.
  for (int i = 0; i < 3; ++i) AddCampaign(0, 2, kRadio, false, 0);
  ComputeCampaignFactors();
  EXPECT_EQ(Regions[2].campaignFactor[0][0], 6.25f);
  EXPECT_EQ(Regions[1].campaignFactor[0][0], 3.61f);
}

TEST_F(EconomyTest, DemandTakesTheWholePartOfTheExactProduct) {
  Company* c = world.AddCompany(0);
  world.AddCompany(1);
  for (u32& w : Regions[1].wishes) w = 0;
  Regions[1].wishes[0] = 25;
  c->product.quality = 0;
  // Rank 8 (nobody has the attribute) x 25 x 144 x a print campaign's 0.7:
  // 20159.9997, so 20159 x 15 / 100.
  AddCampaign(1, 1, kPrint, true, 0);
  ComputeCampaignFactors();
  ComputeDemand(1, 0);
  EXPECT_EQ(Regions[1].demandWeight[0], 3023u);
}

TEST(ExactDivisorTest, DividesLikeTheDivisionOperator) {
  std::mt19937 rng(3);
  const u32 edges[] = {1,          2,          3,          7,          10,
                       100,        641,        65535,      65536,      65537,
                       0x7FFFFFFF, 0x80000000, 0x80000001, 0xFFFFFFFE, 0xFFFFFFFF};
  std::vector<u32> divisors(std::begin(edges), std::end(edges));
  for (int i = 0; i < 2000; ++i) divisors.push_back(1 + rng() % (i % 2 ? 0xFFFFFFFFu : 5000u));
  for (u32 d : divisors) {
    const ExactDivisor div(d);
    std::vector<u32> values = {0, 1, d - 1, d, d + 1, 2 * d, 0xFFFFFFFF, 0xFFFFFFFF - d};
    for (int k = 0; k < 50; ++k) values.push_back(rng());
    for (u32 n : values) ASSERT_EQ(div.Divide(n), n / d) << n << " / " << d;
  }
}

TEST_F(EconomyTest, AnOutsizedWishHoldsItsWeightAtTheTop) {
  Company* c = world.AddCompany(0);
  for (u32& w : Regions[1].wishes) w = 0;
  Regions[1].wishes[4] = 0x7FFFFFFF;  // from a loaded region: 12 x 144 x it overflows 32 bits
  c->product.quality = 0;
  ComputeDemand(1, 0);
  EXPECT_GE(Regions[1].demandWeight[0], 1u);
}

TEST_F(EconomyTest, AttributeRanksAgainstTheOtherProducts) {
  for (u32 slot = 0; slot < 3; ++slot) world.AddCompany(slot);
  const u32 values[3] = {100, 200, 0};
  for (u32 slot = 0; slot < 3; ++slot) Companies[slot]->product.attribute[3] = values[slot];
  EXPECT_EQ(AttributeRank(3, 1), 10u);  // the best: 200 x 100 / 151
  EXPECT_EQ(AttributeRank(3, 0), 3u);   // the lowest: 200 x 100 / 101
  EXPECT_EQ(AttributeRank(3, 2), 1u);   // none, below the average: 200 x 100 / 1
  EXPECT_EQ(AttributeRank(4, 0), 8u);   // nobody has it
}

TEST_F(EconomyTest, DemandWeightIsAtLeastOneAndFiveHundredFoldForTheStandard) {
  Company* c = world.AddCompany(0);
  for (u32& w : Regions[1].wishes) w = 0;
  for (auto& f : Regions[1].campaignFactor[0]) f = 1.0f;
  c->product.quality = 0;
  ComputeDemand(1, 0);
  EXPECT_EQ(Regions[1].demandWeight[0], 1u);
  Regions[1].standardSetter = 0;
  ComputeDemand(1, 0);
  EXPECT_EQ(Regions[1].demandWeight[0], 500u);
  // Rank 8 (no rivals) x wish 10 x 144 per attribute component.
  Regions[1].standardSetter = 255;
  Regions[1].wishes[0] = 10;
  ComputeDemand(1, 0);
  EXPECT_EQ(Regions[1].demandWeight[0], 8u * 10 * 144 * 15 / 100);
}

TEST_F(EconomyTest, ProductionCarriesTheRemainderAndPaysTheUnitCost) {
  Company* c = world.AddCompany(0);
  Office* o = world.AddOffice(0, 1);
  o->level[BuildingKind::kProduction] = 1;
  o->staff.Hire(StaffKind::kWorkers, 50, 1);
  o->morale = 100;
  PlayerSlots[0].specialisation = 1;
  c->reservedPoints[0] = 3;  // 10 points less 3: 7
  c->productionRemainder = 2;
  c->product.attribute[1] = 3;
  c->product.attribute[2] = 150;
  c->cash = 100;
  RunProduction();
  EXPECT_EQ(c->product.weeklyProduction, 3u);
  EXPECT_EQ(c->product.stock, 3u);
  EXPECT_EQ(c->productionRemainder, 0u);
  EXPECT_EQ(c->cash, 100 - 4);
}

}  // namespace

// The integer product of the demand terms against the long double one it
// replaces: edges of both ranges, subnormal, infinite and NaN factors, and
// random products of the sizes demand takes.
TEST(WholePartTest, MatchesTheLongDoubleProduct) {
  const float inf = std::numeric_limits<float>::infinity();
  const float factors[] = {0.0f,       -0.0f, 1.0f,   0.99999994f,
                           1.0000001f, 0.01f, 1e-40f, -1e-40f,
                           50.0f,      -2.5f, 3e9f,   -3e9f,
                           1e30f,      inf,   -inf,   std::numeric_limits<float>::quiet_NaN()};
  const i64 ns[] = {0,
                    1,
                    -1,
                    144,
                    (i64{1} << 29) - 1,
                    -(i64{1} << 29),
                    i64{1} << 29,
                    4294967295,
                    -4294967296,
                    2147483647,
                    -2147483648,
                    (i64{1} << 40) - 1,
                    i64{1} << 40,
                    -(i64{1} << 41),
                    i64{1} << 62};
  for (i64 n : ns) {
    EXPECT_EQ(HeldToRange<u32>(n), WholePartReference<u32>(n, 1.0f)) << n;
    EXPECT_EQ(HeldToRange<i32>(n), WholePartReference<i32>(n, 1.0f)) << n;
  }
  for (i64 n : ns)
    for (float f : factors) {
      EXPECT_EQ(WholePart<u32>(n, f), WholePartReference<u32>(n, f)) << n << " x " << f;
      EXPECT_EQ(WholePart<i32>(n, f), WholePartReference<i32>(n, f)) << n << " x " << f;
    }
  std::mt19937_64 rng(7);
  for (int i = 0; i < 200000; ++i) {
    const i64 n = static_cast<i64>(rng() >> (rng() % 64)) * (rng() % 2 ? 1 : -1);
    float f = std::bit_cast<float>(static_cast<u32>(rng()));
    if (i % 2) f = std::ldexp(static_cast<float>(rng() % 100000) / 1000.0f, -(int)(rng() % 8));
    ASSERT_EQ(WholePart<u32>(n, f), WholePartReference<u32>(n, f)) << n << " x " << f;
    ASSERT_EQ(WholePart<i32>(n, f), WholePartReference<i32>(n, f)) << n << " x " << f;
  }
}
