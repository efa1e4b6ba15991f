/*
 * Pins the byte layout of the world's saved and wire records by filling each one with marker
 * values, writing it, and looking the values up at fixed offsets. Written produces the bytes, and
 * ExpectFields checks the total length before comparing rows of offset, width and value. Several
 * records are also read back and written again, so that equal bytes show reader and writer
 * agreeing even on fields no row names. List pointers are set on purpose where a record has them,
 * to show that no address reaches the bytes. Other cases cover region values that must be refused
 * and streams one byte too short. A changed offset here means that data written with the old
 * layout no longer reads correctly.
 */
#include <gtest/gtest.h>

#include <vector>

#include "market/market.h"
#include "product/product_design.h"
#include "product/product_type.h"
#include "product/research_project.h"
#include "seams/front_end.h"
#include "test_bytes.h"
#include "world/company.h"
#include "world/player_slot.h"
#include "world/region.h"

namespace {

// Works for a record type whose Write takes just the writer. Projects and designs are written
// through Serialize and Save instead, so their tests drive a ByteWriter by hand. The writer starts
// empty, which makes offsets in the result count from the start of the record.
template <typename Record>
std::vector<u8> Written(const Record& r) {
  ByteWriter w;
  r.Write(w);
  return w.Take();
}

// Each row gives a label, a byte offset, a width in bytes and the expected value, read as a
// little-endian number. The label appears only in the failure message.
void ExpectFields(const std::vector<u8>& bytes, std::size_t size,
                  std::initializer_list<FieldAt> fields) {
  // A wrong size leaves this helper before the loop, so the rows are not looked up in a buffer of
  // unexpected length. ASSERT returns from the helper only, and the calling test carries on.
  ASSERT_EQ(bytes.size(), size);
  for (const FieldAt& f : fields)
    EXPECT_EQ(LeAt(bytes, f.offset, f.width), f.value) << f.field << " at " << f.offset;
}

// Rows that name the first and last element of an array fix both its start and its length. For
// example, campaign factors start at 191 and hold 8 x 5 floats, so the last lies at 191 + 39 x 4 =
// 347.
TEST(WorldLayout, RegionFieldsAtTheirSavedOffsets) {
  Region r{};
  CopyName(r.name, sizeof r.name, "Nordmark");
  // Four different bytes make a wrong byte order visible, which a small value such as 0x21 would
  // show less clearly.
  r.index = 0x01020304;
  r.flags = 0x11121314;
  r.wishes[0] = 0x21;
  r.wishes[5] = 0x26;
  r.staffQuality[0] = 0x31;
  r.staffQuality[4] = 0x35;
  r.wealthClass = 0x4142;
  r.population = 0x43444546;
  r.regionsInRange = 0x4748;
  r.researchedBy = 0x49;
  r.leader = 0x4A4B;
  r.unitsWanted[0] = 0x51;
  r.unitsWanted[7] = 0x58;
  r.demandWeight[7] = 0x68;
  r.priceRating[7] = 0x78;
  r.campaignFactor[0][0] = 1.5f;
  r.campaignFactor[7][4] = 2.5f;
  r.awareness[7] = 0x88;
  r.coverage[0] = 0x91;
  r.coverage[7] = 0x98;
  r.desireFactor[7] = 0.75f;
  r.salesBlock = 0xA1;
  r.standardSetter = 0xA2;
  // The weekly figures and the 52-week totals must agree, or Read refuses the record further down.
  // Company 7 has 0x16 in week 0 and 0xB2 in week 51, which gives 0xC8 in revenue52[7]; company 0
  // has only 0xB1. Change a week here and its total has to change too.
  r.revenueByWeek[0][0] = 0xB1;
  r.revenueByWeek[0][7] = 0x16;
  // The last of 52 x 8 four-byte entries, so it lands at 417 + 415 x 4 = 2077. The table labels it
  // company first, week second, the reverse of the index order in memory.
  r.revenueByWeek[51][7] = 0xB2;
  r.revenue52[0] = 0xB1;  // the sum of each company's weeks
  r.revenue52[7] = 0xC8;
  r.revenueByHistory[0][0] = 0xD1;
  r.revenueByHistory[12][7] = 0xD2;
  r.unitsByHistory[12][7] = 0xE2;
  r.unitsWantedCopy[7] = 0xE8;
  r.leadershipShare[7] = 0x7654;
  r.reach[0] = 0xF1;
  r.reach[7] = 0xF8;
  Office office;
  r.offices = &office;  // list words are written as 0

  std::vector<u8> b = Written(r);
  EXPECT_EQ(TextAt(b, 0, 32), "Nordmark");
  ExpectFields(b, kRegionSavedSize,
               {{"index", 32, 4, 0x01020304},
                {"flags", 36, 4, 0x11121314},
                {"wishes[0]", 40, 4, 0x21},
                {"wishes[5]", 60, 4, 0x26},
                {"quality[0]", 64, 4, 0x31},
                {"quality[4]", 80, 4, 0x35},
                {"wealth", 84, 2, 0x4142},
                {"population", 86, 4, 0x43444546},
                {"in range", 90, 2, 0x4748},
                {"researched", 92, 1, 0x49},
                {"leader", 93, 2, 0x4A4B},
                {"wanted[0]", 95, 4, 0x51},
                {"wanted[7]", 123, 4, 0x58},
                {"demand[7]", 155, 4, 0x68},
                {"price[7]", 187, 4, 0x78},
                {"campaign[0][0]", 191, 4, FloatBits(1.5f)},
                {"campaign[7][4]", 347, 4, FloatBits(2.5f)},
                {"awareness[7]", 365, 2, 0x88},
                {"coverage[0]", 367, 2, 0x91},
                {"coverage[7]", 381, 2, 0x98},
                {"desire[7]", 411, 4, FloatBits(0.75f)},
                {"sales block", 415, 1, 0xA1},
                {"standard", 416, 1, 0xA2},
                {"weekly[0][0]", 417, 4, 0xB1},
                {"weekly[7][51]", 2077, 4, 0xB2},
                {"52-week[7]", 2109, 4, 0xC8},
                {"13-week[0][0]", 2113, 4, 0xD1},
                {"13-week[7][12]", 2525, 4, 0xD2},
                {"units[7][12]", 2735, 2, 0xE2},
                {"wanted copy[7]", 2751, 2, 0xE8},
                {"share[7]", 2781, 4, 0x7654},
                {"reach[0]", 2785, 1, 0xF1},
                {"reach[7]", 2792, 1, 0xF8},
                {"office list", 2793, 4, 0},
                {"unit list", 2797, 4, 0}});

  Region back{};
  ByteReader reader(b);
  ASSERT_TRUE(back.Read(reader));
  // Comparing whole buffers also covers the elements between the first and last ones named in the
  // table.
  EXPECT_EQ(Written(back), b);
  // The zero list word comes back as an empty list. Company::Load links a region's offices in
  // afterwards, as it reads each company.
  EXPECT_EQ(back.offices, nullptr);
}

// Starts from one acceptable region and applies a single fault per row, so a refusal can be put
// down to that fault alone.
TEST(WorldLayout, ARegionWithSharesOrRevenuesNoGameCanReachIsRefused) {
  Region good{};
  // The two weeks add up to 4,500,000,000, which exceeds 32 bits and wraps to 205,032,704. Read
  // has to add with the same unsigned wrap, or it would refuse this good region.
  good.revenueByWeek[5][2] = 4000000000u;
  good.revenueByWeek[6][2] = 500000000u;
  good.revenue52[2] = 4000000000u + 500000000u;  // wraps as the game's sums do
  // The upper limit itself is allowed; the row that adds one to it must fail.
  good.leadershipShare[3] = kMaxLeadershipShare;
  const struct {
    // The lambdas capture nothing, so they convert to plain function pointers.
    const char* what;
    void (*spoil)(Region&);
  } rows[] = {
      {"a negative share", [](Region& r) { r.leadershipShare[1] = -1; }},
      {"the lowest share", [](Region& r) { r.leadershipShare[0] = -2147483647 - 1; }},
      {"a share past the range", [](Region& r) { r.leadershipShare[7] = kMaxLeadershipShare + 1; }},
      {"a 52-week revenue above its weeks", [](Region& r) { r.revenue52[4] = 1; }},
      {"a 52-week revenue below its weeks", [](Region& r) { r.revenue52[2] -= 1; }},
  };
  Region back{};
  std::vector<u8> b = Written(good);
  ByteReader reader(b);
  // The control case: without it, the refusals below could come from something wrong in the base
  // record.
  EXPECT_TRUE(back.Read(reader));
  for (const auto& row : rows) {
    // A fresh copy for each row keeps one row's fault from carrying over into the next.
    Region bad = good;
    row.spoil(bad);
    std::vector<u8> bytes = Written(bad);
    ByteReader r(bytes);
    EXPECT_FALSE(back.Read(r)) << row.what;
  }
}

TEST(WorldLayout, OfficeStaffUnitAndSlotRecords) {
  Office o;
  // Clears whatever the constructor set, so fields not assigned below are written as zero. The
  // cast to void* tells the compiler that overwriting a class object bytewise is intended.
  std::memset(static_cast<void*>(&o), 0, sizeof o);
  CopyName(o.name, sizeof o.name, "Home Office");
  // A link to itself is enough to be non-null. Nothing here walks the list, which would never end.
  o.nextInCompany = &o;
  o.number = 0x11;
  o.cardEffects = 0x12131415;
  o.costFlags = 0x16;
  // Office::Read takes the owner, levels and building kind as they come. Company::Load checks
  // their ranges afterwards, so marker values can be used here.
  o.owner = 0x17;
  o.region = 0x18;
  o.weeklyUpkeep = 0x19;
  o.weeklySalaries = 0x1A;
  o.level[0] = 0x21;
  o.level[8] = 0x29;
  o.underConstruction = 0x2A;
  o.weeksBuilt = 0x2B2C;
  o.flags = 0x2D;
  o.unused78[3] = 0x2E;
  o.clientWord = 0x31323334;
  o.staff.count[0] = 0x41;
  o.staff.count[2] = 0x43;
  o.staff.yearlyCost[0] = 0x44;
  o.staff.output[2] = 0x49;
  o.morale = 0x51;
  o.moraleTarget = 0x52;
  // A negative value checks the signed 16-bit form: 65536 - 30 = 65506, which is the 0xFFE2
  // expected at offset 120.
  o.moraleModifier[0] = -30;
  o.moraleModifier[3] = 0x54;
  std::vector<u8> b = Written(o);
  EXPECT_EQ(TextAt(b, 0, 32), "Home Office");
  ExpectFields(b, kOfficeSavedSize,
               {{"next in company", 32, 4, 0},
                {"number", 40, 1, 0x11},
                {"card effects", 41, 4, 0x12131415},
                {"cost flags", 45, 4, 0x16},
                {"owner", 49, 4, 0x17},
                {"region", 53, 4, 0x18},
                {"upkeep", 57, 4, 0x19},
                {"salaries", 61, 4, 0x1A},
                {"level[0]", 65, 1, 0x21},
                {"level[8]", 73, 1, 0x29},
                {"under construction", 74, 1, 0x2A},
                {"weeks", 75, 2, 0x2B2C},
                {"flags", 77, 1, 0x2D},
                {"unused[3]", 81, 1, 0x2E},
                {"client word", 82, 4, 0x31323334},
                {"staff count[0]", 86, 2, 0x41},
                {"staff count[2]", 90, 2, 0x43},
                {"staff cost[0]", 92, 4, 0x44},
                {"staff output[2]", 112, 4, 0x49},
                {"morale", 116, 2, 0x51},
                {"target", 118, 2, 0x52},
                {"modifier[0]", 120, 2, 0xFFE2},
                {"modifier[3]", 126, 2, 0x54}});
  Office back;
  ByteReader r(b);
  ASSERT_TRUE(back.Read(r));
  EXPECT_EQ(Written(back), b);
  // The reader leaves the office unlinked, and Company::Load appends it to the company's list.
  EXPECT_EQ(back.nextInCompany, nullptr);

  Unit u;
  u.id = 0x01020304;
  u.flags = 0x1112;
  u.owner = 0x1314;
  u.region = 0x1516;
  u.day = 0x1718;
  // Written passes no list place, so the word at offset 12 is 0 despite this pointer.
  // Company::Save does pass one, and there the same word carries the unit's place in its region's
  // or the travel list.
  u.nextInRegion = &u;
  u.extra = 0x21222324;
  ExpectFields(Written(u), kUnitSize,
               {{"id", 0, 4, 0x01020304},
                {"flags", 4, 2, 0x1112},
                {"owner", 6, 2, 0x1314},
                {"region", 8, 2, 0x1516},
                {"day", 10, 2, 0x1718},
                {"next in region", 12, 4, 0},
                {"next in company", 16, 4, 0},
                {"extra", 20, 4, 0x21222324}});

  PlayerSlot s;
  // A single byte comes before the name, so the text starts at offset 1 and the fields after it at
  // 33.
  s.lead = 0x7F;
  CopyName(s.companyName, sizeof s.companyName, "Kessler AG");
  s.specialisation = 2;
  s.colour = 5;
  s.flags = 0x21;
  std::vector<u8> sb = Written(s);
  EXPECT_EQ(TextAt(sb, 1, 32), "Kessler AG");
  ExpectFields(sb, kPlayerSlotSize,
               {{"lead", 0, 1, 0x7F},
                {"specialisation", 33, 1, 2},
                {"colour", 34, 1, 5},
                {"flags", 35, 1, 0x21}});

  HighScoreEntry h;
  CopyName(h.companyName, sizeof h.companyName, "Top");
  h.score = 0x01020304;
  h.difficulty = 3;
  h.year = 0x0708;
  ExpectFields(Written(h), kHighScoreEntrySize,
               {{"score", 32, 4, 0x01020304}, {"difficulty", 36, 2, 3}, {"year", 38, 2, 0x0708}});
}

TEST(WorldLayout, ProductRecords) {
  ResearchProject p;
  CopyName(p.name, sizeof p.name, "Turbo");
  p.value[0] = 0x11;
  p.value[7] = 0x18;
  p.weight[0] = 0.5f;
  p.weight[7] = 3.0f;
  p.cost = 0x21;
  p.progress = 0x22;
  p.typeSlot = 0x2324;
  p.id = 0x25262728;
  // The three client words are not stored in numeric order: the second and third sit at 110 and
  // 112, while the first closes the record at 120, after the flags.
  p.clientWord1 = 0x31323334;
  p.clientWord2 = 0x3536;
  p.clientWord3 = 0x37383940;
  p.flags = 0x16;
  ByteWriter pw;
  p.Serialize(pw);
  std::vector<u8> pb = pw.Take();
  ExpectFields(pb, kResearchProjectWireSize,
               {{"value[0]", 32, 4, 0x11},
                {"value[7]", 60, 4, 0x18},
                {"weight[0]", 64, 4, FloatBits(0.5f)},
                {"weight[7]", 92, 4, FloatBits(3.0f)},
                {"cost", 96, 4, 0x21},
                {"progress", 100, 4, 0x22},
                {"type slot", 104, 2, 0x2324},
                {"id", 106, 4, 0x25262728},
                {"client 2", 110, 2, 0x3536},
                {"client 3", 112, 4, 0x37383940},
                {"flags", 116, 4, 0x16},
                {"client 1", 120, 4, 0x31323334}});
  ResearchProject pBack;
  // Set before reading, to show that FromWire leaves an existing link alone.
  pBack.next = &p;
  ByteReader pr(pb);
  ASSERT_TRUE(pBack.FromWire(pr));
  EXPECT_EQ(pBack.next, &p);  // the link is not part of the record
  ByteWriter pw2;
  pBack.Serialize(pw2);
  EXPECT_EQ(pw2.Take(), pb);

  ProductDesign d;
  d.SetName("Volksrad");
  d.attribute[0] = 0x11;
  d.attribute[7] = 0x18;
  // Only the id of the installed project is stored. Load turns it back into a pointer by searching
  // the project list it is given.
  d.installedId = 0x21;
  d.quality = 0x22;
  d.designId = 0x80000001;
  d.price = 0x24;
  d.stock = 0x25;
  d.weeklyProduction = 0x26;
  d.demand = 0x27;
  d.designWord = 0x2829;
  d.flags = 0x14;
  d.productionOutput = 0x31;
  d.outputFactorSum = 0x32;
  d.researchOutput = 0x33;
  d.marketingOutput = 0x34;
  // Save puts the tech score after the wire form, which takes 114 bytes, hence offset 114.
  d.techScore = 0x41;
  ByteWriter dw;
  d.Save(dw);
  std::vector<u8> db = dw.Take();
  EXPECT_EQ(TextAt(db, 0, 32), "Volksrad");
  ExpectFields(db, kProductDesignSavedSize,
               {{"attribute[0]", 32, 4, 0x11},
                {"attribute[7]", 60, 4, 0x18},
                {"installed id", 64, 4, 0x21},
                {"quality", 68, 4, 0x22},
                {"design id", 72, 4, 0x80000001},
                {"price", 76, 4, 0x24},
                {"stock", 80, 4, 0x25},
                {"production", 84, 4, 0x26},
                {"demand", 88, 4, 0x27},
                {"design word", 92, 2, 0x2829},
                {"flags", 94, 4, 0x14},
                {"production output", 98, 4, 0x31},
                {"factor sum", 102, 4, 0x32},
                {"research output", 106, 4, 0x33},
                {"marketing output", 110, 4, 0x34},
                {"tech score", 114, 4, 0x41}});
  // Stands in as a one-element project list. Its id must equal installedId, 0x21, for Load to find
  // it.
  ResearchProject installed;
  installed.id = 0x21;
  ProductDesign dBack;
  ByteReader dr(db);
  ASSERT_TRUE(dBack.Load(dr, &installed));
  EXPECT_EQ(dBack.installed, &installed);
  EXPECT_EQ(dBack.techScore, 0x41u);
  ByteWriter dw2;
  dBack.Save(dw2);
  EXPECT_EQ(dw2.Take(), db);  // every field read back

  // The constructor builds the name from its argument, so the text stays "Type 0" although index
  // is changed on the next line.
  ProductType t(0);
  t.index = 0x0102;
  t.minimum[0] = 0x11;
  t.maximum[7] = 0x28;
  t.base[0] = 0x31;
  t.weight[7] = 0x48;
  t.flags[0] = 3;
  t.ratio[0][0] = 0x61;
  // The ratios are an 8 x 8 table of two-byte values, so the last is at 114 + 63 x 2 = 240 and the
  // next field starts at 242.
  t.ratio[7][7] = 0x68;
  t.setting = 0x71727374;
  t.parameter[0] = 0x81;
  t.parameter[3] = 0x84;
  std::vector<u8> tb = Written(t);
  EXPECT_EQ(TextAt(tb, 0, 32), "Type 0");
  ExpectFields(tb, kProductTypeSize,
               {{"index", 32, 2, 0x0102},
                {"minimum[0]", 34, 2, 0x11},
                {"maximum[7]", 64, 2, 0x28},
                {"base[0]", 66, 2, 0x31},
                {"weight[7]", 96, 2, 0x48},
                {"flags[0]", 98, 2, 3},
                {"ratio[0][0]", 114, 2, 0x61},
                {"ratio[7][7]", 240, 2, 0x68},
                {"setting", 242, 4, 0x71727374},
                {"parameter[0]", 246, 2, 0x81},
                {"parameter[3]", 252, 2, 0x84}});

  // The description takes 512 bytes after the 32-byte name, which puts the first prerequisite at
  // 544.
  TechRecord tr{};
  CopyName(tr.name, sizeof tr.name, "Gears");
  CopyName(tr.description, sizeof tr.description, "More gears.");
  tr.prerequisite1 = 3;
  tr.prerequisite2 = 4;
  tr.thirdValue = 5;
  tr.ratingChange[0] = 0x11;
  tr.ratingChange[5] = 0x16;
  tr.researchCost = 0x01020304;
  std::vector<u8> trb = Written(tr);
  EXPECT_EQ(TextAt(trb, 32, 512), "More gears.");
  ExpectFields(trb, kTechRecordSize,
               {{"prereq 1", 544, 1, 3},
                {"prereq 2", 545, 1, 4},
                {"third", 546, 1, 5},
                {"rating[0]", 556, 4, 0x11},
                {"rating[5]", 576, 4, 0x16},
                {"cost", 584, 4, 0x01020304}});
}

// Each reader gets one byte less than its record needs and must report failure rather than return
// a partly filled record as good.
TEST(WorldLayout, ShortStreamsFail) {
  // One buffer serves all three readers, which works because the office record is the longest: 128
  // bytes against 124 for a project and 114 for a design's wire form.
  std::vector<u8> bytes(kOfficeSavedSize - 1, 0);
  ByteReader r(bytes);
  Office o;
  EXPECT_FALSE(o.Read(r));
  ByteReader r2(bytes.data(), kResearchProjectWireSize - 1);
  ResearchProject p;
  EXPECT_FALSE(p.FromWire(r2));
  ByteReader r3(bytes.data(), kProductDesignWireSize - 1);
  ProductDesign d;
  // No project list is needed, since the read is expected to fail.
  EXPECT_FALSE(d.FromWire(r3, nullptr));
}

}  // namespace
