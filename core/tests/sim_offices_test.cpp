/*
 * Checks what offices produce, cost and build, how their morale moves, and the price tables. Each
 * fixture test sets up companies and offices in a three-region world, calls the sim functions
 * directly and compares whole numbers, so truncation is part of what is expected. Weekly functions
 * are called once per simulated week.
 */
#include <gtest/gtest.h>

#include "server/core_links.h"
#include "sim/offices.h"
#include "sim_world.h"

namespace {

class OfficesTest : public ::testing::Test {
 protected:
  OfficesTest() : world(GraphMap::Chain(3)) {}

  Office* Garage(u32 slot, u32 region, u16 workers) {
    Office* o = world.AddOffice(slot, region);
    o->level[BuildingKind::kProduction] = 1;
    o->staff.Hire(StaffKind::kWorkers, 1000, workers);
    o->morale = 100;
    return o;
  }

  SimWorld world;
};

// The base of 250 is doubled to 500. The matching specialisation adds half, 250 to 375, and so
// does training at level 2, each giving 750 after doubling. Reserved points come off last: 750 -
// 700 = 50, and a reserve of 800 stops at 0 instead of wrapping.
TEST_F(OfficesTest, ProductionOutputFromStaffQualityMoraleTrainingAndSpecialisation) {
  Company* c = world.AddCompany(0);
  PlayerSlots[0].specialisation = 1;  // marketing: no bonus for production
  Office* o = Garage(0, 1, 50);
  EXPECT_EQ(OfficeOutput(0, StaffKind::kWorkers), 500u);  // 250 doubled
  PlayerSlots[0].specialisation = 0;
  EXPECT_EQ(OfficeOutput(0, StaffKind::kWorkers), 750u);
  o->level[BuildingKind::kTraining] = 2;
  PlayerSlots[0].specialisation = 1;
  EXPECT_EQ(OfficeOutput(0, StaffKind::kWorkers), 750u);  // 375 doubled
  c->reservedPoints[0] = 700;
  EXPECT_EQ(OfficeOutput(0, StaffKind::kWorkers), 50u);
  c->reservedPoints[0] = 800;
  EXPECT_EQ(OfficeOutput(0, StaffKind::kWorkers), 0u);
  EXPECT_EQ(OfficeOutput(5, StaffKind::kWorkers), 0u);  // no company
}

// The second Garage has no workers, yet both figures count it in full, since they describe
// capacity and not the present staff. The average is (1000 + 1000) / 2, and the last office adds
// its 1000 again.
TEST_F(OfficesTest, FullStaffAndAverageFactorCountTheLastOfficeTwice) {
  world.AddCompany(0);
  PlayerSlots[0].specialisation = 1;
  Garage(0, 1, 10);
  Garage(0, 2, 0);
  // Capacity 50 heads at quality, factor and morale 100: 50 a Garage.
  EXPECT_EQ(FullStaffOutput(0, StaffKind::kWorkers), 50u + 50u + 50u);
  // 100 * 10 per office, averaged, plus the last office once more.
  EXPECT_EQ(AverageOutputFactor(0, StaffKind::kWorkers), 1000u + 1000u);
  world.AddCompany(1);
  EXPECT_EQ(AverageOutputFactor(1, StaffKind::kWorkers), 0u);  // no offices
  EXPECT_EQ(FullStaffOutput(1, StaffKind::kWorkers), 0u);
}

TEST_F(OfficesTest, UpkeepAndSalariesFollowTheCostLevel) {
  Company* c = world.AddCompany(0);
  Office* o = world.AddOffice(0, 1);
  o->level[BuildingKind::kProduction] = 1;   // Garage, 300,000 a year
  o->level[BuildingKind::kSalesOffice] = 1;  // Büro, 500,000 a year
  // A level of 151 brings the cost to nothing, while 51 charges it in full: 800,000 / 52 = 15384 a
  // week.
  Regions[1].staffQuality[2] = 151;
  EXPECT_EQ(OfficeWeeklyUpkeep(o), 0u);
  Regions[1].staffQuality[2] = 51;
  EXPECT_EQ(OfficeWeeklyUpkeep(o), 15384u);
  o->costFlags = kUpkeepHalved;
  EXPECT_EQ(OfficeWeeklyUpkeep(o), 7692u);
  o->costFlags = 0;
  c->cash = 1000;
  PayUpkeep();
  // Upkeep is in dollars and cash in $100, so 15384 takes 153 from the balance.
  EXPECT_EQ(c->cash, 1000 - 153);
  EXPECT_EQ(o->weeklyUpkeep, 15384u);

  Office* lab = world.AddOffice(0, 2);
  lab->staff.Hire(StaffKind::kEngineers, 100, 10);  // 350,000 a year
  lab->level[BuildingKind::kBranch] = 2;            // Firmen-Mall
  Regions[2].staffQuality[2] = 101;
  // 350,000 / 52 is 6730 a week, and 4711 is 70 percent of it. The halving flag then gives 2355,
  // with the fraction dropped.
  EXPECT_EQ(OfficeWeeklySalaries(lab), 4711u);
  lab->costFlags = kSalariesHalved;
  EXPECT_EQ(OfficeWeeklySalaries(lab), 2355u);
}

TEST_F(OfficesTest, MoraleTargetsFromRegionQualityAndCafe) {
  world.AddCompany(0);
  Office* o = world.AddOffice(0, 1);
  // Targets above 100 are seen through a card modifier of -40.
  struct Case {
    u32 quality;
    u8 cafe;
    i16 modifier;
    u16 target;
  };
  // The modifier applies before the limit of 100: quality 150 reaches 100 alone but 79 with -40,
  // where limiting first would leave 60. Quality 10 with -30 would fall below zero and is held at
  // 0, as the target is unsigned.
  const Case cases[] = {{100, 0, 0, 79},   {150, 0, -40, 79}, {100, 3, -40, 75}, {50, 0, 0, 39},
                        {85, 0, 0, 67},    {117, 0, 0, 93},   {50, 1, 0, 45},    {85, 1, 0, 78},
                        {117, 1, -40, 67}, {150, 0, 0, 100},  {10, 0, -30, 0}};
  for (const Case& k : cases) {
    Regions[1].staffQuality[3] = k.quality;
    o->level[BuildingKind::kCafe] = k.cafe;
    o->moraleModifier[2] = k.modifier;
    o->UpdateMorale(&Regions[1]);
    EXPECT_EQ(o->moraleTarget, k.target) << "quality " << k.quality << " cafe " << int(k.cafe);
  }
}

TEST_F(OfficesTest, NegativeCashDrainsMoraleOnePointAWeek) {
  Company* c = world.AddCompany(0);
  world.Link(0);
  Office* o = world.AddOffice(0, 1);
  u16 before = o->morale;
  ASSERT_GT(before, 2);
  c->cash = -1;
  // This only sets the modifier; UpdateOfficeMorale then works out the target and moves morale one
  // point towards it, so the order matters. A balance of exactly 0 is not negative and clears the
  // modifier again.
  ApplyCashMoraleModifier();
  UpdateOfficeMorale();
  EXPECT_EQ(o->moraleTarget, 0);
  EXPECT_EQ(o->morale, before - 1);
  EXPECT_EQ(MessagesWithId(13, 0).size(), 1u);  // the office went to its owner
  c->cash = 0;
  ApplyCashMoraleModifier();
  EXPECT_EQ(o->moraleModifier[1], 0);
}

// Level 1 gives the office's own region 100 and its neighbour nothing. Level 2 adds another 100 on
// top and 50 next door. The check after 13 weeks proves that the level does not rise a week early,
// and 2 + 13 + 1 weeks make the 16 reports.
TEST_F(OfficesTest, SalesOfficeConstructionAddsEachLevelsAwarenessOnTop) {
  world.AddCompany(0);
  world.Link(0);
  Office* o = world.AddOffice(0, 2);
  o->flags = kOfficeAwarenessApplied;
  o->underConstruction = BuildingKind::kSalesOffice;
  for (int week = 0; week < 2; ++week) AdvanceConstruction();  // Büro: 2 weeks
  EXPECT_EQ(o->level[BuildingKind::kSalesOffice], 1);
  EXPECT_EQ(o->underConstruction, BuildingKind::kNone);
  EXPECT_EQ(Regions[2].awareness[0], 100);
  EXPECT_EQ(Regions[1].awareness[0], 0);
  o->underConstruction = BuildingKind::kSalesOffice;
  for (int week = 0; week < 13; ++week) AdvanceConstruction();
  EXPECT_EQ(o->level[BuildingKind::kSalesOffice], 1);
  AdvanceConstruction();  // Verkaufsbüro: 14 weeks
  EXPECT_EQ(o->level[BuildingKind::kSalesOffice], 2);
  EXPECT_EQ(Regions[2].awareness[0], 200);
  EXPECT_EQ(Regions[1].awareness[0], 50);
  EXPECT_EQ(MessagesWithId(36, 0).size(), 16u);  // one construction report a week
}

TEST(PriceTablesTest, StepsClampAtTwelveByTheLowByte) {
  // No SimWorld is built in this test, so the tables have to be filled here before they are read.
  InitCoreTables();
  EXPECT_EQ(NewOfficePrice(1), 5000000u);
  EXPECT_EQ(NewOfficePrice(20), 350000000u);
  // 257 has the low byte 1 and costs the same as step 1; a clamp on the full number would give the
  // price of step 12, as 20 does.
  EXPECT_EQ(NewOfficePrice(257), 5000000u);
  EXPECT_EQ(SalesCentrePrice(0), 10000000u);
  EXPECT_EQ(EconomicCentrePrice(12), 150000000u);
  EXPECT_STREQ(BuildingTable.name[BuildingEntry(6, 2)], "Firmen-Mall");
  EXPECT_STREQ(BuildingTable.name[BuildingEntry(3, 4)], "None");
  EXPECT_EQ(BuildingTable.buildWeeks[BuildingEntry(5, 3)], 102);
}

}  // namespace
