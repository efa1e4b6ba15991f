/*
 * Checks the weekly market arithmetic, from price ratings and campaign factors through demand
 * weights to sales, along with production, cash and two arithmetic helpers. The market tests write
 * inputs straight into the global Regions and Companies, run a step and compare exact integers or
 * floats, so the direction of rounding counts as behaviour. Sales are also held against a slow
 * band-by-band reckoning on seeded random worlds, and the fused weekly pass against the four
 * separate steps. Steps leave their results in the globals that later steps read, so snapshots and
 * expectations are taken before a step runs.
 */
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <set>
#include <vector>

#include "campaign_unit.h"
#include "server/core_links.h"
#include "sim/core_calendar.h"
#include "sim/economy.h"
#include "sim/offices.h"
#include "sim/whole_part.h"
#include "sim_world.h"
#include "world/core_units.h"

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
    // With the world's share of 100 these give a reach of 100 x 100 x 100 / 10000 = 100 percent.
    // Coverage counts in ten-thousandths, so 10000 leaves the population whole.
    r.awareness[slot] = 100;
    r.coverage[slot] = 10000;
    r.priceRating[slot] = 100;
    r.demandWeight[slot] = weight;
    return c;
  }

  SimWorld world;
};

// The offer is cut to the stock of 300, so the band from 0 to 300 is sold, while the band from 300
// to 500 has buyers but no seller. Its 200 units still count as wanted: 300 + 200 = 500.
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
  EXPECT_EQ(Regions[1].revenueByWeek[0][0], 60000u);
  EXPECT_EQ(Regions[1].revenue52[0], 60000u);
  EXPECT_EQ(MonthlyRevenue[0], 60000u);
  EXPECT_EQ(c->grossIncome, 600u);
  EXPECT_EQ(c->cash, 600);
}

// Both weights are 100 x 2 = 200. From 0 to 60 both can deliver and get 30 each; from 60 to 100
// only the first can and takes all 40. That makes 70 and 30.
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
  // The year's figure is a running sum: the old entry for this week leaves it before the new one
  // is written, 7000 - 5000 = 2000. Zero awareness shows that this happens even where nothing is
  // sold.
  Regions[1].revenueByWeek[0][0] = 5000;
  Regions[1].revenue52[0] = 7000;
  Regions[1].awareness[0] = 0;  // unknown: no sale this week
  ComputeSales();
  EXPECT_EQ(Regions[1].revenueByWeek[0][0], 0u);
  EXPECT_EQ(Regions[1].revenue52[0], 2000u);
}

// The wealth 0 rows fit 100 - (p - 40) / 4 in whole numbers, with p = price x 100 / 2000: 880
// gives p 44 and rating 99, 2000 gives 100 and 85, 8799 gives 439 and 1. At wealth 9 the first
// point is lost at p 404.
TEST_F(EconomyTest, PriceRatingByWealthClass) {
  world.AddCompany(0);
  struct Case {
    u16 wealth;
    u32 price;  // against the base value 2000
    u32 rating;
  };
  // The large prices straddle the wrap: 42949672 x 100 still fits 32 bits, while 42949673 x 100
  // would wrap to 4 and rate as nearly free.
  const Case cases[] = {
      {9, 8079, 100},
      {9, 8080, 99},
      {0, 879, 100},
      {0, 880, 99},
      {0, 8800, 0},
      {0, 8799, 1},
      {5, 2000, 100},
      {0, 2000, 85},
      // Prices whose hundredfold passes 32 bits rate as the price they are.
      {9, 42949672, 0},
      {9, 42949673, 0},
      {9, 0xFFFFFFFF, 0},
  };
  Regions[1].awareness[0] = 1;
  for (const Case& k : cases) {
    Regions[1].wealthClass = k.wealth;
    Companies[0]->product.price = k.price;
    PriceRating(1, 0);
    EXPECT_EQ(Regions[1].priceRating[0], k.rating) << k.wealth << " " << k.price;
    Regions[1].priceRating[0] = 1234;
    UpdatePriceRatings();
    EXPECT_EQ(Regions[1].priceRating[0], k.rating) << "the weekly pass, " << k.price;
  }
}

// The last argument has two meanings: for a positive campaign the index of the owner's factor to
// raise, for a negative one the slot of the company it harms. The local Unit only lets
// SetCampaignFlags build the flag word.
void AddCampaign(u32 owner, u32 region, u32 medium, bool negative, u32 focusOrTarget) {
  Unit u;
  SetCampaignFlags(&u, medium, negative, focusOrTarget);
  RegionAddUnit(&Regions[region], NextUnitId++, UnitFlag::kCampaign, static_cast<u16>(owner),
                u.flags);
}

constexpr u32 kPrint = 0, kRadio = 1, kTelevision = 2;

// The single-precision 0.01 leaves some factors one step under the figure.
float JustUnder(float figure) {
  return std::nextafter(figure, 0.0f);
}

// A television campaign adds 3 at home and 1.5 next door, giving 4 and 2.5. A negative one
// multiplies the target's factors by 0.3 at home and 0.65 next door. Region 2 lies between two of
// those, so it gets 0.65 x 0.65 = 0.4225; a call that built on the previous result instead of
// starting from 1 would end lower.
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
  // Rounding up to 20160 would show in the result: 20160 x 15 / 100 is 3024, not 3023.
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
    // An inexact quotient shows first around a multiple of the divisor. d + 1 and 2 * d may wrap
    // in 32 bits, which does not matter because both sides divide the same value.
    std::vector<u32> values = {0, 1, d - 1, d, d + 1, 2 * d, 0xFFFFFFFF, 0xFFFFFFFF - d};
    for (int k = 0; k < 50; ++k) values.push_back(rng());
    for (u32 n : values) ASSERT_EQ(div.Divide(n), n / d) << n << " / " << d;
  }
}

// The quality term, 12 x 144 x the wish, overflows 32 bits: it is held at
// the top, and so is the demand, on the exact path and the factored one.
TEST_F(EconomyTest, AnOutsizedWishHoldsItsWeightAtTheTop) {
  Company* c = world.AddCompany(0);
  c->product.quality = 0;
  for (float qualityFactor : {1.0f, 1.5f}) {
    SCOPED_TRACE(qualityFactor);
    for (u32& w : Regions[1].wishes) w = 0;
    Regions[1].wishes[4] = 0x7FFFFFFF;
    for (auto& f : Regions[1].campaignFactor[0]) f = 1.0f;
    Regions[1].campaignFactor[0][4] = qualityFactor;
    ComputeDemand(1, 0);
    // The product stops at 2147483647 before the division by 100, which leaves 21474836. Holding
    // only the final weight would let a larger figure through.
    EXPECT_EQ(Regions[1].demandWeight[0], 0x7FFFFFFFu / 100);
  }
}

TEST_F(EconomyTest, CashStopsAtTheEndsOfItsRange) {
  Company* c = world.AddCompany(0);
  c->cash = INT32_MIN + 5;
  c->Pay(100000);
  EXPECT_EQ(c->cash, INT32_MIN);
  // A production whose unit cost times units passes 31 bits costs, never pays.
  Office* o = world.AddOffice(0, 1);
  o->level[BuildingKind::kProduction] = 1;
  o->staff.Hire(StaffKind::kWorkers, 50, 50);
  o->morale = 100;
  c->product.attribute[1] = 1;
  // 42949672 is the cost of one unit. At one point per unit and over 100 units a week, which the
  // assertion below ensures, the total passes 4,294,967,200 and needs more than 31 bits.
  c->product.attribute[2] = 0xFFFFFFFF / 100;
  c->cash = 1000;
  RunProduction();
  ASSERT_GT(c->product.weeklyProduction, 100u);
  EXPECT_LT(c->cash, 1000);
  c->cash = INT32_MIN + 1;
  RunProduction();
  EXPECT_EQ(c->cash, INT32_MIN);
}

// A higher rank is better. A zero value is not neutral by itself: the third company has none of an
// attribute that others have and gets 1, but where nobody has it the rank is 8.
TEST_F(EconomyTest, AttributeRanksAgainstTheOtherProducts) {
  for (u32 slot = 0; slot < 3; ++slot) world.AddCompany(slot);
  const u32 values[3] = {100, 200, 0};
  for (u32 slot = 0; slot < 3; ++slot) Companies[slot]->product.attribute[3] = values[slot];
  EXPECT_EQ(AttributeRank(3, 1), 10u);  // the best: 200 x 100 / 151
  EXPECT_EQ(AttributeRank(3, 0), 3u);   // the lowest: 200 x 100 / 101
  EXPECT_EQ(AttributeRank(3, 2), 1u);   // none, below the average: 200 x 100 / 1
  EXPECT_EQ(AttributeRank(4, 0), 8u);   // nobody has it
}

// The floor of 1 comes before the standard setter's factor of 500, so an unwanted product still
// reaches 500. Setter 0 is the company in slot 0; 255 names nobody here.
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

// One worker makes 10 points; 7 remain after the reserve and the carried 2 make 9. At 3 points a
// unit that is 3 units and no remainder. They cost 3 x 150 = $450, and cash counts in $100, so 4
// is paid.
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

// What a week's sales must come to, taken the plain way: every region's
// levels in a set, the bands from the lowest up, each band's weight summed
// over every company again.
struct PlainSales {
  u32 sold[kCompanySlots] = {};
  u32 stock[kCompanySlots] = {};
  std::vector<std::array<u32, kCompanySlots>> wanted;
  std::vector<std::array<u8, kCompanySlots>> reach;
};

// Reads the globals and changes none of them. It must run before ComputeSales, which takes the
// sold units out of the stock this starts from.
PlainSales PlainWeekOfSales() {
  PlainSales out;
  out.wanted.resize(RegionCount + 1);
  out.reach.resize(RegionCount + 1);
  u32 supply[kCompanySlots] = {};
  for (u32 c = 0; c < kCompanySlots; ++c) {
    const Company* company = Companies[c];
    if (!company) continue;
    out.stock[c] = company->product.stock;
    const ProductDesign& p = company->product;
    // Supply is the percentage of the recorded demand that the stock covers, fixed before the
    // first region sells. A stock of 300 against a demand of 400 gives 75, so a region with 200
    // buyers is offered 150. A product not on sale keeps 0.
    if (p.flags & kDesignOnSale)
      supply[c] = p.demand == 0 ? 100 : std::min<u32>(100, p.stock * 100 / p.demand);
  }
  // Regions draw on one stock in ascending order: what region 1 sells is gone when region 2 sets
  // its offer, so another order would give other results.
  for (u32 i = 1; i <= RegionCount; ++i) {
    const Region& r = Regions[i];
    bool known[kCompanySlots] = {};
    u32 offer[kCompanySlots] = {};
    u32 buyers[kCompanySlots] = {};
    // Descending and without duplicates, so neighbouring levels always enclose at least one unit.
    // The 0 is the floor of the lowest band and keeps lv from being empty, where size() - 1 would
    // wrap.
    std::set<u32, std::greater<u32>> levels{0};
    for (u32 c = 0; c < kCompanySlots; ++c) {
      const Company* company = Companies[c];
      known[c] = company && r.awareness[c] != 0;
      if (!known[c]) continue;
      if ((r.researchedBy >> c & 1) && !(r.salesBlock >> c & 1)) {
        u32 share = static_cast<u32>(r.leadershipShare[c]);
        u32 reach = std::min<u32>(100, share * r.priceRating[c] * r.awareness[c] / 10000);
        out.reach[i][c] = static_cast<u8>(reach);
        u32 p = company->product.price;
        // The order of the divisions is part of the result, since each drops a fraction. A price
        // of 0 gives no buyers.
        buyers[c] = p ? r.coverage[c] * reach / 10000 * r.population / p / 100 : 0;
        offer[c] = std::min(out.stock[c], supply[c] * buyers[c] / 100);
      }
      levels.insert(offer[c]);
      levels.insert(buyers[c]);
    }
    const std::vector<u64> lv(levels.begin(), levels.end());
    u64 sold[kCompanySlots] = {};
    u64 wanted[kCompanySlots] = {};
    for (std::size_t j = lv.size() - 1; j >= 1; --j) {
      const u64 hi = lv[j - 1], lo = lv[j];
      u64 total = 0;
      // Only companies whose offer reaches the top of the band share it. None can run out inside a
      // band, because each known company's offer is itself a level.
      for (u32 c = 0; c < kCompanySlots; ++c)
        if (known[c] && offer[c] >= hi)
          total += u64{static_cast<u32>(r.leadershipShare[c])} * r.demandWeight[c];
      for (u32 c = 0; c < kCompanySlots; ++c) {
        if (!known[c]) continue;
        const u64 weight = u64{static_cast<u32>(r.leadershipShare[c])} * r.demandWeight[c];
        if (offer[c] >= hi) {
          if (total != 0) sold[c] += (hi - lo) * weight / total * 100;
        } else if (hi <= buyers[c] && weight / 100 != 0) {
          // For a band the company has buyers for but cannot supply, this adds the share it would
          // have had beside the sellers, in hundredths. With no sellers, a band of 200 at weight
          // 200 gives 200 x 2 x 100 / 2 = 20000, or 200 units.
          wanted[c] += (hi - lo) * (weight / 100) * 100 / (weight / 100 + total);
        }
      }
    }
    for (u32 c = 0; c < kCompanySlots; ++c) {
      if (!known[c]) continue;
      u32 units = static_cast<u32>(std::min<u64>(sold[c] / 100, out.stock[c]));
      out.sold[c] += units;
      out.stock[c] -= units;
      out.wanted[i][c] = static_cast<u32>(wanted[c] / 100) + units;
    }
  }
  return out;
}

// Random regions and companies, from a single buyer to weights and stocks
// at the ends of their ranges: the week's sales equal the plain reckoning.
TEST(SalesReferenceTest, EveryRegionSellsAsThePlainBandByBandReckoning) {
  SimWorld world(GraphMap::Chain(20));
  for (u32 slot = 0; slot < kCompanySlots; ++slot) world.AddCompany(slot);
  std::mt19937_64 rng(11);
  auto below = [&](u64 n) { return static_cast<u32>(rng() % n); };
  for (int week = 0; week < 300; ++week) {
    for (u32 slot = 0; slot < kCompanySlots; ++slot) {
      ProductDesign& p = Companies[slot]->product;
      p.stock = below(4) == 0 ? below(10) : below(3) ? below(5000) : below(4000000000u);
      p.price = below(10) == 0 ? 0 : 1 + below(below(2) ? 3000 : 4000000);
      p.demand = below(100000);
      p.flags = below(5) ? kDesignOnSale : 0;
      Companies[slot]->unitsSold = 0;
      for (u32 i = 1; i <= RegionCount; ++i) {
        Region& r = Regions[i];
        r.awareness[slot] = below(3) ? static_cast<u16>(below(101)) : 0;
        r.coverage[slot] = static_cast<u16>(below(10001));
        r.priceRating[slot] = below(101);
        r.leadershipShare[slot] = static_cast<i32>(below(7) == 0 ? below(100001) : below(300));
        r.demandWeight[slot] = below(9) == 0   ? below(0xFFFFFFFFu)
                               : below(5) == 0 ? 0
                                               : below(20000);
        // Population and salesBlock belong to the region, so each turn of the slot loop rolls them
        // again and the last roll stands.
        r.population = below(below(2) ? 2000000 : 40000000);
        r.researchedBy = static_cast<u8>(below(2) ? r.researchedBy | 1u << slot
                                                  : r.researchedBy & ~(1u << slot));
        r.salesBlock = below(10) == 0 ? static_cast<u8>(1u << below(8)) : 0;
      }
    }
    const PlainSales expected = PlainWeekOfSales();
    ComputeSales();
    for (u32 c = 0; c < kCompanySlots; ++c) {
      ASSERT_EQ(Companies[c]->unitsSold, expected.sold[c]) << "week " << week << " company " << c;
      ASSERT_EQ(Companies[c]->product.stock, expected.stock[c]) << "week " << week;
      for (u32 i = 1; i <= RegionCount; ++i) {
        ASSERT_EQ(Regions[i].unitsWanted[c], expected.wanted[i][c]) << "week " << week;
        ASSERT_EQ(Regions[i].reach[c], expected.reach[i][c]) << "week " << week;
      }
    }
  }
}

// The week's fused pass gives what the four steps give one after the other,
// on random regions with campaigns, cards and a standard setter about.
TEST(SalesReferenceTest, TheFusedRegionPassEqualsTheFourSteps) {
  SimWorld world(GraphMap::Chain(20));
  for (u32 slot = 0; slot < kCompanySlots; ++slot) world.AddCompany(slot);
  std::mt19937_64 rng(5);
  auto below = [&](u64 n) { return static_cast<u32>(rng() % n); };
  for (int week = 0; week < 100; ++week) {
    // A campaign comes in every fourth week and none is taken out here, so later weeks can have
    // several that overlap. The sign is drawn first because two arguments depend on it.
    if (week % 4 == 0) {
      const bool negative = below(2);
      AddCampaign(below(8), 1 + below(20), below(3), negative, negative ? below(8) : below(5));
    }
    WeekOfYear = below(kWeeksPerYear);
    HistorySlot = below(kHistoryWeeks);
    for (u32 slot = 0; slot < kCompanySlots; ++slot) {
      ProductDesign& p = Companies[slot]->product;
      p.stock = below(3) ? below(5000) : below(4000000000u);
      p.price = below(10) == 0 ? 0 : 1 + below(below(2) ? 3000 : 50000000);
      p.demand = below(100000);
      p.quality = below(600);
      for (u32 a = 3; a < 7; ++a) p.attribute[a] = below(3) ? below(500) : 0;
      for (u32 i = 1; i <= RegionCount; ++i) {
        Region& r = Regions[i];
        r.awareness[slot] = below(3) ? static_cast<u16>(below(101)) : 0;
        r.coverage[slot] = static_cast<u16>(below(10001));
        r.leadershipShare[slot] = static_cast<i32>(below(300));
        r.wealthClass = static_cast<u16>(below(10));
        r.population = below(2000000);
        r.researchedBy = static_cast<u8>(rng());
        r.standardSetter = static_cast<u8>(below(12));
        r.desireFactor[slot] = below(4) ? 1.0f : static_cast<float>(below(300)) / 100.0f;
        for (u32 k = 0; k < 5; ++k) r.wishes[k] = below(20);
        r.revenueByWeek[WeekOfYear][slot] = below(1000);
      }
    }
    // Companies are reached through pointers, so copying that container would not keep their
    // values; the figures to restore and compare are copied out. Regions holds values and is
    // copied whole.
    struct Figures {
      i32 cash;
      u32 unitsSold, grossIncome;
      ProductDesign product;
    };
    auto take = [] {
      std::vector<Figures> out;
      for (const Company* c : Companies)
        out.push_back({c->cash, c->unitsSold, c->grossIncome, c->product});
      return out;
    };
    const std::vector<Region> before = Regions;
    const std::vector<Figures> start = take();
    // The order matters: demand reads the campaign factors, and sales read the price ratings and
    // the demand weights.
    UpdatePriceRatings();
    ComputeCampaignFactors();
    UpdateDemand();
    ComputeSales();
    const std::vector<Region> apart = Regions;
    const std::vector<Figures> apartFigures = take();
    Regions = before;
    for (u32 c = 0; c < kCompanySlots; ++c) {
      Companies[c]->cash = start[c].cash;
      Companies[c]->unitsSold = start[c].unitsSold;
      Companies[c]->grossIncome = start[c].grossIncome;
      Companies[c]->product = start[c].product;
    }
    RunWeeklyMarket();
    const std::vector<Figures> fused = take();
    for (u32 c = 0; c < kCompanySlots; ++c) {
      ASSERT_EQ(fused[c].cash, apartFigures[c].cash) << "week " << week;
      ASSERT_EQ(fused[c].unitsSold, apartFigures[c].unitsSold) << "week " << week;
      ASSERT_EQ(fused[c].grossIncome, apartFigures[c].grossIncome) << "week " << week;
      ASSERT_EQ(fused[c].product.stock, apartFigures[c].product.stock) << "week " << week;
      ASSERT_EQ(fused[c].product.demand, apartFigures[c].product.demand) << "week " << week;
    }
    // A byte comparison asks more than equal values: floats must agree bit for bit, and so must
    // any padding. Entry 0 is included although regions count from 1.
    for (u32 i = 0; i <= RegionCount; ++i)
      ASSERT_EQ(std::memcmp(&Regions[i], &apart[i], sizeof(Region)), 0) << "region " << i;
  }
}

}  // namespace

// The integer product of the demand terms against the long double one it
// replaces: edges of both ranges, subnormal, infinite and NaN factors, and
// random products of the sizes demand takes.
TEST(WholePartTest, MatchesTheLongDoubleProduct) {
  const float inf = std::numeric_limits<float>::infinity();
  // 0.99999994 and 1.0000001 are the floats next to 1 on either side. 3e9 fits u32 but not i32, so
  // the two result types must treat it differently.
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
    // Any 32-bit pattern is a float, so even rounds can also yield NaN, infinities and subnormals.
    // Odd rounds use 0 to 99.999 divided by up to 128.
    float f = std::bit_cast<float>(static_cast<u32>(rng()));
    if (i % 2) f = std::ldexp(static_cast<float>(rng() % 100000) / 1000.0f, -(int)(rng() % 8));
    ASSERT_EQ(WholePart<u32>(n, f), WholePartReference<u32>(n, f)) << n << " x " << f;
    ASSERT_EQ(WholePart<i32>(n, f), WholePartReference<i32>(n, f)) << n << " x " << f;
  }
}
