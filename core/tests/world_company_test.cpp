/*
 * Exercises the rules of regions, offices, staff, prices and units, and the saving and loading of
 * companies and the region table. The tests share the global Regions table and TravelList, which
 * point at offices and units that the tests or their companies hold. A round trip writes a company
 * to bytes, cuts those shared lists, loads the bytes into a second company and compares the order
 * of every list. Lists must be cut before their objects go and before the same company is loaded
 * again, as a region refuses a second office of one owner.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "market/market.h"
#include "sim/buildings.h"
#include "testing/core_reset.h"
#include "world/company.h"
#include "world/core_units.h"
#include "world/player_slot.h"
#include "world/region.h"

namespace {

// A small world of four regions, torn down after each test.
class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCoreForTests();
    InitCoreTables();
    // Four regions take five entries, because index 0 is the water; the loop below therefore runs
    // up to and including 4.
    ASSERT_TRUE(AllocateRegions(4));
    const u32 wishes[6] = {};
    const u32 quality[5] = {100, 100, 100, 100, 100};
    for (u32 i = 0; i <= 4; ++i) {
      char name[8];
      std::snprintf(name, sizeof name, "R%u", static_cast<unsigned>(i));
      Regions[i].Init(name, i, wishes, quality, 3, 60000);
    }
  }
  // Offices and units end with the test body, so the heads left in the table may dangle by now.
  // They are cleared before FreeRegions sees them.
  void TearDown() override {
    for (Region& r : Regions) {
      r.offices = nullptr;
      r.units = nullptr;
    }
    FreeRegions();
  }
};

// An office hangs in two lists at once, its region's and its company's, each with its own link
// field; byRegion chooses which one is followed.
std::vector<std::string> OfficeNames(const Office* o, bool byRegion) {
  std::vector<std::string> names;
  for (; o; o = byRegion ? o->nextInRegion : o->nextInCompany) names.push_back(o->name);
  return names;
}

TEST_F(WorldTest, RegionInitDefaultsAndOfficeRules) {
  Region& r = Regions[2];
  EXPECT_STREQ(r.name, "R2");
  EXPECT_EQ(r.leader, kNoCompany);
  EXPECT_EQ(r.standardSetter, 255);
  EXPECT_EQ(r.coverage[7], 2000);
  EXPECT_EQ(r.leadershipShare[0], 100);
  EXPECT_EQ(r.desireFactor[3], 1.0f);

  // All three are built against region 0; AddOffice on region 2 then rewrites the office's region,
  // as the check on a shows.
  Office a("A", 1, Regions[0], 1), b("B", 1, Regions[0], 2), c("C", 2, Regions[0], 1);
  EXPECT_EQ(r.AddOffice(1, &a), 0u);
  EXPECT_EQ(a.region, 2u);
  EXPECT_EQ(r.AddOffice(1, &b), 1u);  // one office per owner and region
  EXPECT_EQ(r.AddOffice(2, &c), 0u);
  // A region puts its newest office first, so C comes before A. A company's own list keeps the
  // order of building instead.
  EXPECT_EQ(OfficeNames(r.offices, true), (std::vector<std::string>{"C", "A"}));
}

TEST_F(WorldTest, CentreTypeStaffAndMorale) {
  // Bits 24 to 28 stand for types 0 to 4, and exactly one of them must be set. None, two together
  // as in 0x03000000, or only low bits as in 0x06 give 5.
  const struct {
    u32 bits;
    u8 type;
  } centres[] = {{0x01000000, 0}, {0x02000000, 1}, {0x04000000, 2}, {0x08000000, 3},
                 {0x10000000, 4}, {0, 5},          {0x03000000, 5}, {0x06, 5}};
  for (const auto& c : centres) EXPECT_EQ(RegionCentreType(c.bits), c.type) << c.bits;

  StaffBlock s;
  s.Init();
  s.count[0] = 45;
  // The second argument is the ceiling: 45 + 10 stops at 50 and still counts as a hire. The next
  // call finds no room and returns 0.
  EXPECT_EQ(s.Hire(0, 50, 10), 1u);
  EXPECT_EQ(s.count[0], 50);
  EXPECT_EQ(s.Hire(0, 50, 1), 0u);
  // Leaves 3 of kind 0, whose yearly 66,000 comes to 1,269 a week; the one of kind 2 adds 673,
  // which makes 1,942.
  s.Fire(0, 47);
  EXPECT_EQ(s.Hire(2, 50, 1), 1u);
  EXPECT_EQ(s.WeeklyWages(), 66000u / 52 + 35000u / 52);  // 1,942
  EXPECT_EQ(s.output[0], 15u);
  // Dismissing five where one is left stops at 0 and does not wrap round.
  s.Fire(2, 5);
  EXPECT_EQ(s.count[2], 0);

  // Morale starts at the target: quality 100 gives 79 (0.01 as a single is
  // just below 0.01); a Cafe raises it; another region leader costs 30.
  const struct {
    u32 quality;
    // At quality 85 one Cafe lifts the target from 67 to 78. The target is capped at 100, which
    // quality 150 reaches without any.
    u8 cafe;
    u16 target;
  } morale[] = {{100, 0, 79},  {150, 0, 100}, {50, 0, 39}, {85, 0, 67},
                {117, 1, 100}, {100, 3, 100}, {85, 1, 78}};
  for (const auto& m : morale) {
    Regions[1].staffQuality[3] = m.quality;
    Office o("O", 0, Regions[1], 1);
    o.level[BuildingKind::kCafe] = m.cafe;
    // UpdateMorale returns nonzero while the morale still moves, so this runs it until the office
    // has settled.
    while (o.UpdateMorale(&Regions[1])) {
    }
    EXPECT_EQ(o.moraleTarget, m.target) << m.quality << " cafe " << int{m.cafe};
  }
  // Back to quality 100, so the base is 79 again; company 3 leading the region of company 0's
  // office takes 30 off, which leaves 49.
  Regions[1].staffQuality[3] = 100;
  Regions[1].leader = 3;
  Office led("O", 0, Regions[1], 1);
  EXPECT_EQ(led.moraleModifier[0], -30);
  EXPECT_EQ(led.morale, 49);
  EXPECT_EQ(led.underConstruction, BuildingKind::kNone);
  EXPECT_EQ(led.clientWord, 1u);
}

TEST_F(WorldTest, PricesAndPayment) {
  Company c(1);
  EXPECT_EQ(c.NewOfficePrice(), 5000000u);
  EXPECT_EQ(c.SalesCentrePrice(), 10000000u);
  Regions[3].flags |= RegionFlag::kSalesCentre;  // bought by anyone
  EXPECT_EQ(c.SalesCentrePrice(), 12000000u);
  // The flag on entry 0 must leave the price unchanged, whereas the sales centre in region 3
  // raised its price from 10 to 12 million.
  Regions[0].flags |= RegionFlag::kEconomicCentre;  // the water does not count
  EXPECT_EQ(c.EconomicCentrePrice(), 20000000u);
  u32 paid = 0;
  c.Pay(12345, &paid);
  // Cash counts in hundreds: 12,345 takes off 123 and the odd 45 is dropped, while the running
  // total receives the full amount.
  EXPECT_EQ(c.cash, -123);
  EXPECT_EQ(paid, 12345u);
}

TEST_F(WorldTest, CompanySavesAndLoadsInItsListOrder) {
  Company c(2);
  c.cash = -77;
  for (const char* name : {"first", "second", "third"}) {
    ++c.officesBuilt;
    ASSERT_NE(c.AddOffice(name, &Regions[c.officesBuilt - 1]), nullptr);
  }
  EXPECT_EQ(OfficeNames(c.offices, false), (std::vector<std::string>{"first", "second", "third"}));
  // Each project goes in at the head, so the list reads 12, 11. The installed and the current
  // project are pointers into this list, which loading has to set again to the new objects.
  for (u32 id : {11u, 12u}) {
    auto* p = new ResearchProject();
    p->id = id;
    p->cost = 10;
    p->next = c.research;
    c.research = p;
  }
  c.research->flags = ResearchFlag::kDone;
  InstallInDesign(c.product, c.research);  // id 12
  c.currentProject = c.research->next;     // id 11
  // Region 4 lists units 7, 5, 6 (as arrivals order it, not by id or by
  // the company's list); unit 8 travels.
  std::vector<Unit*> made;
  for (u32 id : {5u, 6u, 7u, 8u}) {
    auto* u = new Unit();
    u->id = id;
    // Unit 8 carries region 4 as its destination but stands in TravelList, not in that region's
    // list.
    u->flags = UnitFlag::kSalesExec | (id == 8 ? UnitFlag::kTravelling : 0);
    u->owner = 2;
    u->region = 4;
    made.push_back(u);
  }
  c.units = made[0];
  made[0]->nextInCompany = made[1];
  made[1]->nextInCompany = made[2];
  made[2]->nextInCompany = made[3];
  Regions[4].units = made[2];
  made[2]->nextInRegion = made[0];
  made[0]->nextInRegion = made[1];
  // The travelling list is chained through nextInRegion as well, so a unit can be in a region or
  // under way, but not in both lists.
  TravelList = made[3];
  c.techMarks[0] = 1;
  c.resources[4] = 9;
  c.quality = 61;
  c.unitsSold = 500;
  c.productionRemainder = 3;

  ByteWriter w;
  c.Save(w);
  std::vector<u8> saved = w.Take();
  TravelList = nullptr;
  for (Unit* u : made) delete u;
  c.units = nullptr;
  // The first company's offices are still in these lists; left there, they would make the loaded
  // ones second offices of the same owner, and Load would refuse them.
  for (Region& r : Regions) {
    r.offices = nullptr;
    r.units = nullptr;
  }

  auto unitIds = [](const Unit* u, bool inRegion) {
    std::vector<u32> ids;
    for (; u; u = inRegion ? u->nextInRegion : u->nextInCompany) ids.push_back(u->id);
    return ids;
  };
  Company back(2);
  std::vector<u32> unitEvents;
  u32 resourceEvents = 0;
  CompanyLoadEvents events;
  // Packs region and unit into one number: 405 is unit 5 in region 4. Unit 8 reports its
  // destination, 408, although it is still travelling.
  events.unitLoaded = [&](u32 region, const Unit& u) { unitEvents.push_back(region * 100 + u.id); };
  events.resourcesLoaded = [&](u32 slot) { resourceEvents += slot; };
  ByteReader r(saved);
  std::vector<LoadedUnit> placed;
  ASSERT_TRUE(back.Load(r, Regions, events, &placed));
  EXPECT_EQ(r.remaining(), 0u);
  Unit* travelling = nullptr;
  // Given a list for the places, Load leaves the region lists alone. This second step builds them
  // and the travelling list in their saved order, 7, 5, 6 and not 5, 6, 7.
  LinkLoadedUnits(placed, Regions, &travelling);
  EXPECT_EQ(back.cash, -77);
  EXPECT_EQ(OfficeNames(back.offices, false),
            (std::vector<std::string>{"first", "second", "third"}));
  ASSERT_NE(back.research, nullptr);
  EXPECT_EQ(back.research->id, 12u);
  ASSERT_NE(back.currentProject, nullptr);
  EXPECT_EQ(back.currentProject->id, 11u);
  // Compares addresses: the design must point at the loaded project itself, not at a copy or at
  // the old company's object.
  EXPECT_EQ(back.product.installed, back.research);
  EXPECT_EQ(unitIds(back.units, false), (std::vector<u32>{5, 6, 7, 8}));
  EXPECT_EQ(unitIds(Regions[4].units, true), (std::vector<u32>{7, 5, 6}));
  EXPECT_EQ(unitIds(travelling, true), (std::vector<u32>{8}));
  EXPECT_EQ(unitEvents, (std::vector<u32>{405, 406, 407, 408}));
  EXPECT_EQ(resourceEvents, 2u);
  EXPECT_EQ(back.unitsSold, 500u);
  EXPECT_EQ(back.productionRemainder, 3u);
  EXPECT_EQ(back.quality, 61u);
  EXPECT_EQ(back.resources[4], 9);
  EXPECT_EQ(back.techMarks[0], 1);

  // Saved again, the loaded company gives the same stream.
  TravelList = travelling;
  ByteWriter w2;
  back.Save(w2);
  EXPECT_EQ(w2.Take(), saved);
  TravelList = nullptr;
  for (Region& reg : Regions) reg.units = nullptr;
  for (Unit* u = back.units; u;) {
    Unit* next = u->nextInCompany;
    delete u;
    u = next;
  }
  back.units = nullptr;

  // Without places (a file of an older writer, or a single company read), a
  // travelling unit stands in its destination at once.
  for (Region& reg : Regions) reg.offices = nullptr;
  Company single(2);
  ByteReader again(saved);
  ASSERT_TRUE(single.Load(again, Regions));
  // Units are read as 5, 6, 7, 8 and each goes in at the head, which turns the order round.
  EXPECT_EQ(unitIds(Regions[4].units, true), (std::vector<u32>{8, 7, 6, 5}));
  for (Region& reg : Regions) reg.units = nullptr;
  for (Unit* u = single.units; u;) {
    Unit* next = u->nextInCompany;
    delete u;
    u = next;
  }
  single.units = nullptr;
}

TEST_F(WorldTest, LoadRefusesRecordsOutsideTheWorld) {
  Company c(1);
  ++c.officesBuilt;
  c.AddOffice("far", &Regions[3]);
  ByteWriter w;
  c.Save(w);
  std::vector<u8> saved = w.Take();
  for (Region& r : Regions) r.offices = nullptr;

  // Offsets in the stream: u32 slot, u8 1, then the office record.
  const struct {
    const char* what;
    std::size_t offset;
    u8 value;
  } corrupt[] = {{"region 9", 5 + 53, 9}, {"the water", 5 + 53, 0},
                 {"owner 8", 5 + 49, 8},  {"another slot's office", 5 + 49, 2},
                 {"level 8", 5 + 65, 8},  {"kind 9", 5 + 74, 9}};
  // Every round damages one byte of a fresh copy, so a refusal has a single cause. Owner 2 is a
  // valid slot, but not the slot of the company being loaded.
  for (const auto& c : corrupt) {
    std::vector<u8> bad = saved;
    bad[c.offset] = c.value;
    Company back(1);
    ByteReader r(bad);
    EXPECT_FALSE(back.Load(r, Regions)) << c.what;
    // A refused load may already have put its office into the table; it is taken out before the
    // next round.
    for (Region& reg : Regions) reg.offices = nullptr;
  }
  // Two offices in one region: the second record moved to the first's region.
  {
    Company two(1);
    two.AddOffice("near", &Regions[2]);
    two.AddOffice("far", &Regions[3]);
    ByteWriter tw;
    two.Save(tw);
    std::vector<u8> both = tw.Take();
    for (Region& reg : Regions) reg.offices = nullptr;
    // The second record follows the 5 leading bytes, the first office and its own marker byte; 53
    // is the region's place within a record.
    both[5 + kOfficeSavedSize + 1 + 53] = 2;
    Company back(1);
    ByteReader r(both);
    EXPECT_FALSE(back.Load(r, Regions)) << "a second office in region 2";
    for (Region& reg : Regions) reg.offices = nullptr;
  }
  // A unit in the list of a company that does not own it.
  {
    Company withUnit(1);
    auto* unit = new Unit();
    unit->id = 8;
    unit->flags = UnitFlag::kSalesExec;
    unit->owner = 3;
    unit->region = 2;
    withUnit.units = unit;
    ByteWriter uw;
    withUnit.Save(uw);
    withUnit.units = nullptr;
    delete unit;
    std::vector<u8> foreign = uw.Take();
    Company back(1);
    ByteReader r(foreign);
    EXPECT_FALSE(back.Load(r, Regions)) << "a unit of slot 3";
    // The refusal has to come before the unit is linked, or the region would keep a pointer to a
    // unit that was turned away.
    EXPECT_EQ(Regions[2].units, nullptr);
  }
  // Cuts at nothing, inside the four-byte slot number, halfway and one byte short; each must fail
  // rather than give a partly filled company.
  for (std::size_t cut : {std::size_t{0}, std::size_t{3}, saved.size() / 2, saved.size() - 1}) {
    Company partial(1);
    ByteReader shortStream(saved.data(), cut);
    EXPECT_FALSE(partial.Load(shortStream, Regions)) << cut;
    for (Region& reg : Regions) reg.offices = nullptr;
  }
}

// A saved game's companies are read against its own table before it
// replaces the running one, which stays untouched.
TEST_F(WorldTest, LoadReadsAgainstTheTableItIsGiven) {
  Company c(1);
  c.AddOffice("far", &Regions[3]);
  ByteWriter w;
  c.Save(w);
  const std::vector<u8> saved = w.Take();
  for (Region& r : Regions) r.offices = nullptr;

  // Three entries reach only to region 2, so the same bytes that load into a table of eight are
  // refused here.
  std::vector<Region> small(3);
  Company refused(1);
  ByteReader r1(saved);
  EXPECT_FALSE(refused.Load(r1, small)) << "region 3 is not in a table of three";

  std::vector<Region> other(8);
  Company back(1);
  ByteReader r2(saved);
  ASSERT_TRUE(back.Load(r2, other));
  EXPECT_EQ(other[3].offices, back.offices);
  for (const Region& region : Regions) EXPECT_EQ(region.offices, nullptr);
  // The company is destroyed before this table, so the table lets go of its office first.
  other[3].offices = nullptr;
}

TEST_F(WorldTest, RegionTableRoundTripAndMismatch) {
  Regions[3].awareness[2] = 77;
  // Any address that is not null will do here; it only shows that loading clears the field.
  Regions[3].offices = reinterpret_cast<Office*>(&Regions[0]);  // cleared on loading
  ByteWriter w;
  SaveRegions(w);
  std::vector<u8> saved = w.Take();
  ASSERT_EQ(saved.size(), 4 + kRegionSavedSize * 5);
  // Wiped after saving, so the 77 can only come back from the stream.
  Regions[3].awareness[2] = 0;
  ByteReader r(saved);
  ASSERT_TRUE(LoadRegions(r));
  EXPECT_EQ(Regions[3].awareness[2], 77);
  EXPECT_EQ(Regions[3].offices, nullptr);

  // A count other than the world's would write past the table.
  saved[0] = 40;
  ByteReader bad(saved);
  EXPECT_FALSE(LoadRegions(bad));
  EXPECT_EQ(RegionCount, 4u);

  // A leader that is no company slot is read as none.
  saved[0] = 4;
  // Behind the four-byte count and two whole records, this is the leader byte of region 2.
  saved[4 + kRegionSavedSize * 2 + 93] = 200;
  ByteReader odd(saved);
  ASSERT_TRUE(LoadRegions(odd));
  EXPECT_EQ(Regions[2].leader, kNoCompany);
  EXPECT_FALSE(AllocateRegions(100));
}

TEST(WorldUnits, FlagHelpers) {
  Unit u;
  u.flags = UnitFlag::kCampaign;
  // Two bits hold the medium, so 6 (binary 110) keeps only 2 and cannot spill into the focus bits
  // above.
  SetUnitMedium(&u, 6);  // masked to 2
  SetUnitFocus(&u, 4);
  SetUnitTargetCompany(&u, 7);
  SetUnitSign(&u, UnitFlag::kNegative);
  EXPECT_EQ(UnitMedium(&u), 2u);
  EXPECT_EQ(UnitFocus(&u), 4u);
  EXPECT_EQ(UnitTargetCompany(&u), 7u);
  EXPECT_EQ(IsNegativeUnit(&u), 1u);
  // The new sign replaces the old one; both flags set at once would fail the comparison below,
  // where medium sits at bit 10, focus at bit 12 and the company in the lowest bits.
  SetUnitSign(&u, UnitFlag::kPositive);
  EXPECT_EQ(IsNegativeUnit(&u), 0u);
  EXPECT_EQ(u.flags, UnitFlag::kCampaign | UnitFlag::kPositive | (2 << 10) | (4 << 12) | 7);

  PlayerSlot s;
  s.lead = 9;
  CopyName(s.companyName, sizeof s.companyName, "X");
  s.flags = 0x21;
  // Clearing resets the name, flags, specialisation and colour but keeps lead, which is why a 9 is
  // put there first.
  ClearPlayerSlot(&s);
  EXPECT_EQ(s.companyName[0], '\0');
  EXPECT_EQ(s.specialisation, 4);
  EXPECT_EQ(s.colour, 255);
  EXPECT_EQ(s.flags, 0);
  EXPECT_EQ(s.lead, 9);
}

}  // namespace
