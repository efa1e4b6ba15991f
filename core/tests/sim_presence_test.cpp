#include <gtest/gtest.h>

#include "sim/presence.h"
#include "sim_world.h"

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
  Regions[2].revenue52[0] = 1;
  UpdateRegionLeaders();
  EXPECT_EQ(Regions[2].leader, kNoCompany);
  Regions[2].revenue52[0] = 500;
  Regions[2].revenue52[1] = 500;
  UpdateRegionLeaders();
  EXPECT_EQ(Regions[2].leader, 0);  // a tie keeps the lower slot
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
  for (int week = 1; week <= 2; ++week) AdvanceSurveys();
  EXPECT_FALSE(Regions[5].researchedBy & 1);
  AdvanceSurveys();
  EXPECT_TRUE(Regions[5].researchedBy & 1);
  EXPECT_EQ(c->regionUnderResearch, kNoRegion);
  auto revealed = MessagesWithId(43, 0);
  ASSERT_EQ(revealed.size(), 1u);
  EXPECT_EQ(revealed[0].fields, std::vector<u8>{5});
}

}  // namespace
