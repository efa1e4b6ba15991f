/*
 * Checks how sales executives, offices and campaigns affect the regions around them, and how a
 * region's leader is chosen and replaced. The fixture tests build a fresh chain of six regions,
 * set region fields directly, run the simulation calls and read the global region table back. The
 * last test swaps in a random map whose distances depend on direction, works out coverage and
 * campaign factors itself and compares them with the Core's. The world's constructor and
 * destructor reset the shared globals, so no test depends on another.
 */
#include <gtest/gtest.h>

#include <random>

#include "sim/campaigns.h"
#include "sim/economy.h"
#include "sim/presence.h"
#include "sim/units.h"
#include "sim_world.h"
#include "world/core_units.h"

namespace {

class PresenceTest : public ::testing::Test {
 protected:
  PresenceTest() : world(GraphMap::Chain(6)) {}
  SimWorld world;
};

TEST_F(PresenceTest, SalesExecutiveSpreadsAwarenessByDistanceAndTakesItBack) {
  world.AddCompany(0);
  Unit* u = RegionAddUnit(&Regions[3], 1, UnitFlag::kSalesExec, 0, 0);
  UnitAddAwareness(u);
  // Awareness is 99 at the unit and drops by 33 per step, so region 6, three steps away, gets 99 -
  // 99 = 0. Entry 0 only fills the index, because the loop starts at region 1.
  const u16 expected[7] = {0, 33, 66, 99, 66, 33, 0};
  for (u32 i = 1; i <= 6; ++i) EXPECT_EQ(Regions[i].awareness[0], expected[i]) << i;
  EXPECT_TRUE(Regions[5].flags & RegionFlag::kReachChanged);
  UnitRemoveAwareness(u);
  for (u32 i = 1; i <= 6; ++i) EXPECT_EQ(Regions[i].awareness[0], 0) << i;
}

TEST_F(PresenceTest, CoverageGrowsPerSourceUpToTheCapAndFadesWithout) {
  world.AddCompany(0);
  RegionAddUnit(&Regions[3], 1, UnitFlag::kSalesExec, 0, 0);
  RegionAddUnit(&Regions[3], 2, UnitFlag::kSalesExec, 0, 0);
  // Each source adds 40 a call, so two would make this 9990 + 80 = 10070, and the cap holds it at
  // 10000.
  Regions[3].coverage[0] = 9990;
  Regions[1].coverage[0] = 100;
  Regions[6].coverage[0] = 30;
  UpdateSalesCoverage();
  EXPECT_EQ(Regions[3].coverage[0], 10000);
  EXPECT_EQ(Regions[1].coverage[0], 180);  // two steps away: both sources reach it
  EXPECT_EQ(Regions[6].coverage[0], 0);    // three steps: no source, 30 lost
}

TEST_F(PresenceTest, LeaderNeedsStrictlyMoreRevenueAndAtLeastTwoDollars) {
  world.AddCompany(0);
  world.AddCompany(1);
  Office* rival = world.AddOffice(1, 2);
  // A revenue of 1 beats the rival's 0 but is below the minimum, so the region stays without a
  // leader.
  Regions[2].revenue52[0] = 1;
  UpdateRegionLeaders();
  EXPECT_EQ(Regions[2].leader, kNoCompany);
  Regions[2].revenue52[0] = 500;
  Regions[2].revenue52[1] = 500;
  UpdateRegionLeaders();
  EXPECT_EQ(Regions[2].leader, 0);  // a tie keeps the lower slot
  // The rival's office loses morale while another company leads its region; the modifier returns
  // to 0 once the rival leads.
  EXPECT_EQ(rival->moraleModifier[0], -30);
  Regions[2].revenue52[1] = 501;
  UpdateRegionLeaders();
  EXPECT_EQ(Regions[2].leader, 1);
  EXPECT_EQ(rival->moraleModifier[0], 0);
}

TEST_F(PresenceTest, NewLeaderGainsFromSalesCentreAndLedNeighbours) {
  world.AddCompany(0);
  world.AddCompany(1);
  Regions[3].flags |= RegionFlag::kSalesCentre;
  Regions[2].leader = 1;
  Regions[4].leader = 1;
  Regions[3].leader = 0;
  // The old and new leader are passed in. Shares start at 100: the old leader loses 30 and the new
  // one gains 30 in both neighbours, while region 3 itself gives the new leader 50.
  ChangeRegionLeader(3, 0, 1);
  EXPECT_EQ(Regions[3].leadershipShare[1], 150);
  EXPECT_EQ(Regions[3].leadershipShare[0], 70);
  EXPECT_EQ(Regions[2].leadershipShare[0], 70);
  EXPECT_EQ(Regions[4].leadershipShare[0], 70);
  EXPECT_EQ(Regions[2].leadershipShare[1], 130);
  EXPECT_TRUE(Regions[4].flags & RegionFlag::kSharesChanged);
  // Losing a leader to nobody touches no share of the absent company.
  ChangeRegionLeader(5, kNoCompany, kNoCompany);
  EXPECT_EQ(Regions[5].leadershipShare[0], 100);
}

TEST_F(PresenceTest, SharesStopAtTheEndsOfTheirRange) {
  world.AddCompany(0);
  world.AddCompany(1);
  Regions[3].flags |= RegionFlag::kSalesCentre;
  // Taking 30 from this share would pass the lowest 32-bit value, and adding 30 to the one below
  // would pass the highest. Both must stop at the limit instead of wrapping to the opposite sign.
  Regions[2].leadershipShare[0] = -2147483647;
  Regions[4].leadershipShare[1] = 2147483647 - 5;
  ChangeRegionLeader(3, 0, 1);
  EXPECT_EQ(Regions[2].leadershipShare[0], -2147483647 - 1);
  EXPECT_EQ(Regions[4].leadershipShare[1], 2147483647);
}

TEST_F(PresenceTest, RegionResearchRevealsAfterItsWeeks) {
  Company* c = world.AddCompany(0);
  world.Link(0);
  c->regionUnderResearch = 5;
  c->researchWeeks = 3;
  // Two of the three weeks pass here, so the region must still be hidden; the third call reveals
  // it and sends the message.
  for (int week = 1; week <= 2; ++week) AdvanceSurveys();
  EXPECT_FALSE(Regions[5].researchedBy & 1);
  AdvanceSurveys();
  EXPECT_TRUE(Regions[5].researchedBy & 1);
  EXPECT_EQ(c->regionUnderResearch, kNoRegion);
  auto revealed = MessagesWithId(43, 0);
  ASSERT_EQ(revealed.size(), 1u);
  EXPECT_EQ(revealed[0].fields, std::vector<u8>{5});
}

// A map whose steps differ by direction: coverage counts steps from its
// source, a campaign steps to its region.
class OneWayMap : public CoreMap {
 public:
  explicit OneWayMap(u32 seed) {
    std::mt19937 rng(seed);
    for (u32 a = 0; a < 100; ++a)
      for (u32 b = 0; b < 100; ++b) {
        const u32 v = rng() % 8;
        // Values 0 to 5 are kept as steps, while 6 and 7 become 255, out of reach. Each direction
        // draws its own number, so a to b and b to a usually differ.
        steps_[a][b] = a == b ? 0 : v < 6 ? static_cast<u8>(v) : 255;
      }
    // Called once the table is filled, and from this constructor, where virtual calls already
    // reach the overrides below.
    BuildNearLists();
  }
  u8 RegionCount() const override { return 20; }
  u8 Adjacency(u8 a, u8 b) const override { return a < 100 && b < 100 ? steps_[a][b] : 255; }
  std::span<const u8> Neighbours(u8) const override { return {}; }
  u32 RegionDistance(u16, u16, u32) const override { return 0; }

 private:
  u8 steps_[100][100];
};

TEST(PresenceOneWayTest, CoverageAndCampaignsReadTheirOwnDirection) {
  for (u32 seed = 1; seed <= 20; ++seed) {
    OneWayMap map(seed);
    SimWorld world(GraphMap::Chain(20));
    // Must follow the world's construction, which points CoreWorldMap at its own chain. The map is
    // declared first, so it outlives the world.
    CoreWorldMap = &map;
    std::mt19937 rng(seed);
    world.AddCompany(0);
    world.AddCompany(1);
    // Executives, sales offices of every level (beyond the near lists too) and campaigns.
    for (u32 k = 0; k < 4; ++k) {
      RegionAddUnit(&Regions[1 + rng() % 20], NextUnitId++, UnitFlag::kSalesExec, k % 2, 0);
      Office* o = world.AddOffice(k % 2, 1 + rng() % 20);
      o->level[BuildingKind::kSalesOffice] = static_cast<u8>(1 + rng() % 6);
      // A scratch unit used to pack medium, sign, focus and target into flags; only those flags
      // are handed on.
      Unit t;
      SetUnitMedium(&t, rng() % 3);
      SetUnitSign(&t, k >= 2 ? UnitFlag::kNegative : UnitFlag::kPositive);
      SetUnitFocus(&t, rng() % 5);
      SetUnitTargetCompany(&t, (k + 1) % 2);
      RegionAddUnit(&Regions[1 + rng() % 20], NextUnitId++, UnitFlag::kCampaign, k % 2, t.flags);
    }
    u32 before[2][21];
    // Starting values are multiples of 40 up to 11960, so some lie above the cap.
    for (u32 p = 0; p < 2; ++p)
      for (u32 i = 1; i <= 20; ++i) before[p][i] = Regions[i].coverage[p] = (rng() % 300) * 40;
    UpdateSalesCoverage();
    ComputeCampaignFactors();
    for (u32 p = 0; p < 2; ++p) {
      float factor[21][2][kDemandComponents];
      for (auto& r : factor)
        for (auto& c : r)
          for (float& f : c) f = 1.0f;
      for (u32 i = 1; i <= 20; ++i) {
        u32 sources = 0;
        // Coverage measures from the source to the region, so the unit's region is the first
        // argument.
        for (const Unit* u = Companies[p]->units; u; u = u->nextInCompany)
          if ((u->flags & UnitFlag::kSalesExec) && map.Adjacency(u->region, i) < 3) ++sources;
        for (const Office* o = Companies[p]->offices; o; o = o->nextInCompany)
          if (map.Adjacency(o->region, i) < o->level[BuildingKind::kSalesOffice]) ++sources;
        // The cap comes before the fade: 11960 without a source becomes 10000, then 9960. Taking
        // no more than v keeps the unsigned value from wrapping.
        u32 v = std::min<u32>(before[p][i] + sources * kCoverageStep, kCoverageCap);
        if (!sources) v -= std::min<u32>(v, kCoverageStep);
        EXPECT_EQ(Regions[i].coverage[p], v) << "seed " << seed << " region " << i;
      }
      // Campaigns of both companies, in the order the Core takes them.
      for (u32 q = 0; q < 2; ++q)
        for (const Unit* u = Companies[q]->units; u; u = u->nextInCompany) {
          // Order matters because positive campaigns add and negative ones multiply: 1 + 0.1, then
          // times 0.9, gives 0.99, but the reverse gives 1.
          if (!(u->flags & UnitFlag::kCampaign)) continue;
          const u32 kind = CampaignKindOf(u);
          const bool positive = u->flags & UnitFlag::kPositive;
          for (u32 i = 1; i <= 20; ++i) {
            // Here the region comes first and the campaign second, the reverse of coverage.
            const u32 d = map.Adjacency(static_cast<u8>(i), static_cast<u8>(u->region));
            if (d >= 2) continue;
            float* f = factor[i][positive ? q : UnitTargetCompany(u)];
            // The products with the single-precision 0.01 are taken unrounded.
            if (positive) {
              // An effect of 120 one step away would count as 110, a gain of about 0.1 on the
              // focused component alone.
              const double gain =
                  ((CampaignEffect[kind] - 100) / (d + 1) + 100) * double{0.01f} - double{1.0f};
              f[UnitFocus(u)] = static_cast<float>(f[UnitFocus(u)] + gain);
            } else {
              const float weaker = static_cast<float>(CampaignEffect[kind]) - 100.0f;
              // An effect of 80 one step away would scale every component of the target by about
              // 0.9.
              const double scale = (weaker / static_cast<float>(d + 1) + 100.0f) * double{0.01f};
              for (u32 k = 0; k < kDemandComponents; ++k) f[k] = static_cast<float>(f[k] * scale);
            }
          }
        }
      // The comparison is exact, so the arithmetic above has to round just as the Core does.
      // Factors below zero count as zero.
      for (u32 i = 1; i <= 20; ++i)
        for (u32 k = 0; k < kDemandComponents; ++k)
          EXPECT_EQ(Regions[i].campaignFactor[p][k], std::max(factor[i][p][k], 0.0f))
              << "seed " << seed << " region " << i << " component " << k;
    }
  }
}

}  // namespace
