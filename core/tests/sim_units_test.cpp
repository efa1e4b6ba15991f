/*
 * Follows sales executives and campaigns from grant or preparation to removal. Units are linked
 * into a company's list and a region's list, and one under way leaves its region for TravelList
 * until ArriveUnits is called with its day or a later one. The tests therefore check several
 * lists, and the awareness or reserved points tied to a unit, after each move.
 */
#include <gtest/gtest.h>

#include "server/core_links.h"
#include "sim/core_calendar.h"
#include "sim/offices.h"
#include "sim/presence.h"
#include "sim_world.h"
#include "world/core_units.h"

namespace {

class UnitsTest : public ::testing::Test {
 protected:
  UnitsTest() : world(GraphMap::Chain(5)) {}

  u32 CountUnits(const Company* c, u16 kind) {
    u32 n = 0;
    for (const Unit* u = c->units; u; u = u->nextInCompany)
      if (u->flags & kind) ++n;
    return n;
  }

  SimWorld world;
};

TEST_F(UnitsTest, YearlyGrantsOneExecutivePerYearAfterTheStartGrant) {
  Company* c = world.AddCompany(0);
  world.AddOffice(0, 2);
  GrantStartUnits();
  EXPECT_EQ(CountUnits(c, UnitFlag::kSalesExec), 1u);
  EXPECT_EQ(c->salesExecsGranted, 1);
  // The start grant counts towards the total, so scores at and just past 1000 add nothing; 5001
  // brings the second executive.
  for (u32 score : {1000u, 1001u}) {
    YearlyScores[0] = score;
    GrantYearlyUnits();
    EXPECT_EQ(CountUnits(c, UnitFlag::kSalesExec), 1u) << score;
  }
  YearlyScores[0] = 5001;
  GrantYearlyUnits();
  EXPECT_EQ(c->salesExecsGranted, 2);
  EXPECT_EQ(CountUnits(c, UnitFlag::kSalesExec), 2u);
  YearlyScores[0] = 100001;  // seven thresholds: still one a year
  // Each call stands for a year and adds one, so two calls raise the total from 2 to 4.
  GrantYearlyUnits();
  GrantYearlyUnits();
  EXPECT_EQ(c->salesExecsGranted, 4);
  EXPECT_EQ(Regions[2].units->region, 2);
}

TEST_F(UnitsTest, TravellingExecutiveTakesItsAwarenessAlongOnArrival) {
  world.AddCompany(0);
  Unit* u = RegionAddUnit(&Regions[1], 7, UnitFlag::kSalesExec, 0, 0);
  UnitAddAwareness(u);
  EXPECT_EQ(Regions[1].awareness[0], 99);
  SendUnitTravelling(1, 5, 7, 20);
  // Awareness is withdrawn at departure and appears at the destination only on arrival, so
  // meanwhile neither region has it.
  EXPECT_EQ(Regions[1].awareness[0], 0);
  EXPECT_EQ(Regions[5].awareness[0], 0);
  EXPECT_EQ(Regions[1].units, nullptr);
  EXPECT_EQ(TravelList, u);
  EXPECT_TRUE(u->flags & UnitFlag::kTravelling);
  // Day 19 is one short of the arrival day, so the unit stays on the list.
  ArriveUnits(19);
  EXPECT_EQ(TravelList, u);
  ArriveUnits(27);  // a day already passed arrives at the next step
  EXPECT_EQ(TravelList, nullptr);
  EXPECT_EQ(Regions[5].units, u);
  EXPECT_FALSE(u->flags & UnitFlag::kTravelling);
  EXPECT_EQ(Regions[5].awareness[0], 99);
  SendUnitTravelling(1, 3, 7, 30);  // not in region 1 any more: left alone
  EXPECT_EQ(Regions[5].units, u);
}

TEST_F(UnitsTest, CampaignPreparationMakesTheUnitAndReservesItsPoints) {
  Company* c = world.AddCompany(0);
  world.AddCompany(1);
  world.Link(0);
  Office* o = world.AddOffice(0, 1);
  o->level[BuildingKind::kMarketing] = 1;
  o->staff.Hire(StaffKind::kMarketing, 100, 100);  // 500 points at morale 100
  o->morale = 100;
  PlayerSlots[0].specialisation = 0;
  Unit& t = c->campaignTemplate;
  t.region = 3;
  SetUnitMedium(&t, 2);
  SetUnitSign(&t, UnitFlag::kNegative);
  SetUnitTargetCompany(&t, 1);
  // At 500 points a call, the first leaves the campaign half prepared and the second completes it.
  c->campaignTarget = 1000;
  AdvanceCampaigns();
  EXPECT_EQ(c->campaignProgress, 500u);
  AdvanceCampaigns();
  EXPECT_EQ(c->campaignTarget, 0u);
  EXPECT_EQ(c->reservedPoints[1], 1100u);
  ASSERT_NE(Regions[3].units, nullptr);
  Unit* unit = Regions[3].units;
  EXPECT_TRUE(unit->flags & UnitFlag::kCampaign);
  EXPECT_EQ(UnitTargetCompany(unit), 1u);
  // Output stops at zero when more points are reserved than the staff produce.
  EXPECT_EQ(OfficeOutput(0, StaffKind::kMarketing), 0u);  // 500 less 1100 reserved
  // Removing the unit also takes it off the company's list and gives its reserved points back.
  RegionRemoveUnit(&Regions[3], unit->id);
  EXPECT_EQ(c->reservedPoints[1], 0u);
  EXPECT_EQ(c->units, nullptr);
  EXPECT_EQ(MessagesWithId(49).size(), 1u);
  EXPECT_EQ(MessagesWithId(40, 0).size(), 2u);  // reserved, then given back
}

TEST_F(UnitsTest, NegativeCampaignOnAGoneCompanyEndsAtOnceWithoutAUnit) {
  Company* c = world.AddCompany(0);
  Unit& t = c->campaignTemplate;
  t.region = 2;
  SetUnitSign(&t, UnitFlag::kNegative);
  SetUnitTargetCompany(&t, 3);  // slot 3 is not active
  // Far more points than are available, so an end after one call comes from the inactive target,
  // not from finished work.
  c->campaignTarget = 50000;
  AdvanceCampaigns();
  EXPECT_EQ(c->campaignTarget, 0u);
  EXPECT_EQ(c->units, nullptr);
  EXPECT_EQ(c->reservedPoints[1], 0u);
}

TEST_F(UnitsTest, FreeAllUnitsEmptiesEveryList) {
  Company* c = world.AddCompany(0);
  RegionAddUnit(&Regions[1], 1, UnitFlag::kSalesExec, 0, 0);
  RegionAddUnit(&Regions[2], 2, UnitFlag::kSalesExec, 0, 0);
  // Leaves one unit in a region and one travelling, so freeing has to clear both kinds of list.
  SendUnitTravelling(2, 4, 2, 100);
  FreeAllUnits();
  EXPECT_EQ(c->units, nullptr);
  EXPECT_EQ(TravelList, nullptr);
  EXPECT_EQ(Regions[1].units, nullptr);
}

}  // namespace
