// The research choice's passes and project, the campaign order's week limit
// and the sales executives' numbering.
#include <algorithm>

#include "ai_world.h"
#include "server/core_links.h"
#include "sim/campaigns.h"
#include "sim/core_calendar.h"

namespace {

// Attributes count from 1 here and from 0 in the record, so attribute 4 lands in ratingChange[3].
// A negative change is kept as its unsigned bit pattern. The record is cleared first, so anything
// set on it directly has to be set after this call.
void Technology(u32 id, u32 attribute, i32 change, u32 cost, const char* name = "Technik") {
  TechRecord& t = TechnologyTable[id];
  t = TechRecord{};
  CopyName(t.name, sizeof t.name, name);
  t.ratingChange[attribute - 1] = static_cast<u32>(change);
  t.researchCost = cost;
}

// The technology table is global and outlives a test. The destructor empties it when the scope
// ends, even if a check returns early, so one case's records can't be chosen in the next.
struct TableScope {
  ~TableScope() {
    for (TechRecord& t : TechnologyTable) t = TechRecord{};
  }
};

// The division drops the fraction: 2900 / 97 is 29 at 96 points, while 2900 / 96 is 30 at 95.
// Technology 5 wins while it is inside the pass, although 7 is cheaper, because its change of 3
// beats 1.
TEST(ResearchTest, PassBoundaries) {
  struct Case {
    u32 output;
    u16 chosen;
  };
  // Technology 5 takes cost / (output + 1) = 29 weeks at 99 and 96 points,
  // 30 at 95, where only the cheap technology 7 is inside the first pass.
  for (const Case& c : {Case{99, 5}, Case{96, 5}, Case{95, 7}}) {
    TableScope table;
    AIWorld w;
    w.AddOffice(2);
    w.SetOutput(StaffKind::kEngineers, c.output);
    Technology(5, 4, 3, 2900);
    Technology(7, 4, 1, 100);
    // Read as unsigned, -1 would be the largest change of the three, so a choice of 5 or 7 also
    // shows that the sign is respected.
    Technology(8, 4, -1, 10);  // worse, not better
    EXPECT_EQ(w.Copy(1).ChooseTechnology(4), c.chosen) << c.output << " points";
  }
  TableScope table;
  AIWorld w;
  w.AddOffice(2);
  // An output of 0 makes the divisor 1, so in this part a technology's cost is also its number of
  // weeks.
  w.SetOutput(StaffKind::kEngineers, 0);
  Technology(3, 1, 2, 100);     // slower assembly: no improvement of attribute 1
  Technology(4, 1, -1, 240);    // 240 weeks: only the last pass
  Technology(6, 1, -1, 20000);  // never
  TechnologyTable[9] = TechRecord{};
  Technology(9, 1, -1, 10);
  // This has to follow Technology(), which clears the record. At a cost of 10 this is the cheapest
  // entry, so only the prerequisite keeps it from being chosen.
  TechnologyTable[9].prerequisite1 = 6;  // not researched
  // The 100-week technology comes before the 240-week one even though it improves nothing. Marking
  // 3 and then 4 as known walks the choice down to 0, which means no technology.
  EXPECT_EQ(w.Copy(1).ChooseTechnology(1), 3);
  w.player.known[3] = 1;
  EXPECT_EQ(w.Copy(1).ChooseTechnology(1), 4);
  w.player.known[4] = 1;
  EXPECT_EQ(w.Copy(1).ChooseTechnology(1), 0);
}

// Decodes the single start-research request, skipping the 16-bit field in front of the project.
// With any other count it records a failure and returns a default project, so sent[0] is never
// read from an empty list. ASSERT can't be used here because the function returns a value.
ResearchProject SentProject() {
  ResearchProject p;
  const auto sent = RequestsWithId(ClientMsgId::kStartResearch);
  EXPECT_EQ(sent.size(), 1u);
  if (sent.size() != 1) return p;
  ByteReader r(sent[0]->fields.data(), sent[0]->fields.size());
  r.U16();
  EXPECT_TRUE(p.FromWire(r));
  return p;
}

// The odd cost of 2501 makes the rounding visible. The expected costs are 2501 / 2 = 1250, 2501 /
// 1.8 = 1389 and 2501 / 1.5 = 1667, fractions dropped, or the full 2501. Copy 7 gets its half at
// difficulty 4 but not at 3.
TEST(ResearchTest, ProjectNameCostAndValues) {
  struct Case {
    u32 copy;
    u16 difficulty;
    u32 cost;
    const char* name;
  };
  for (const Case& c : {Case{7, 4, 1250, "Gehäuse"}, Case{7, 3, 2501, "Gehäuse"},
                        Case{1, 4, 1389, "Gehäuse"}, Case{2, 4, 1667, ""}, Case{3, 4, 2501, ""}}) {
    SCOPED_TRACE("copy " + std::to_string(c.copy));
    TableScope table;
    AIWorld w;
    w.market_.marketBaseValue = 10;  // no floor under the unit cost from the mirror
    w.AddOffice(2).level[BuildingKind::kLab] = 1;
    w.SetOutput(StaffKind::kEngineers, 99);
    // The one technology of the table: a cheaper unit, whatever trait is rolled.
    Technology(5, 2, -10, 2501, "Gehäuse");
    // Set directly, because a second Technology() call would wipe the unit cost change made above.
    TechnologyTable[5].ratingChange[3] = 3;
    Difficulty = c.difficulty;
    GameCalendar.month = 3;
    w.Copy(c.copy).ChooseResearch();
    const ResearchProject p = SentProject();
    EXPECT_EQ(p.id, 5u);
    EXPECT_EQ(p.cost, c.cost);
    EXPECT_STREQ(p.name, c.name);
    // Nothing was installed: the values start at 0, the unit cost stays 1.
    EXPECT_EQ(p.value[2], 1u);
    // The project's values count from 1, so the change in ratingChange[3] comes back as value[4].
    EXPECT_EQ(p.value[4], 3u);
    EXPECT_EQ(RequestsWithId(ClientMsgId::kProductDesign).size(), 1u);
  }
  TableScope table;
  AIWorld w;
  w.AddOffice(2).level[BuildingKind::kLab] = 1;
  Technology(5, 2, -10, 100);
  GameCalendar.month = 3;
  // Office, lab and technology are all in place, yet at difficulty 1 not a single request goes
  // out.
  Difficulty = 1;
  w.Copy(1).ChooseResearch();
  EXPECT_TRUE(Requests().empty());
}

// CreateCampaign divides by the output plus one and gives up at 50 weeks or more: 15,000 / 301 is
// 49 after truncation and passes, 15,000 / 300 is exactly 50 and does not.
TEST(CampaignTest, OrderedBelowFiftyWeeks) {
  struct Case {
    u32 points;
    bool ordered;
  };
  // A positive radio campaign needs 15,000 points: 49 weeks at 300, 50 at 299.
  for (const Case& c : {Case{300, true}, Case{299, false}}) {
    AIWorld w;
    // The medium is the best marketing level minus one, so level 2 gives medium 1, the radio
    // campaign checked below.
    w.AddOffice(2).level[BuildingKind::kMarketing] = 2;
    w.SetOutput(StaffKind::kMarketing, c.points);
    Difficulty = 3;
    GameCalendar.month = 0;
    // A first draw with remainder 1 modulo 5 would turn this into a negative campaign against a
    // rival, so the seed is picked to avoid it.
    AIWorld::SeedWhere(1, [](const std::vector<u32>& r) { return r[0] % 5 != 1; });
    w.Copy(1).CreateCampaign();
    const auto sent = RequestsWithId(ClientMsgId::kStartCampaign);
    ASSERT_EQ(sent.size(), c.ordered ? 1u : 0u) << c.points << " points";
    if (c.ordered) {
      ByteReader r(sent[0]->fields.data(), sent[0]->fields.size());
      Unit u;
      EXPECT_TRUE(u.Read(r));
      EXPECT_EQ(UnitMedium(&u), 1u);
      EXPECT_EQ(IsNegativeUnit(&u), 0u);
    }
  }
  AIWorld w;
  w.AddOffice(2).level[BuildingKind::kMarketing] = 3;
  Difficulty = 2;
  GameCalendar.month = 4;
  w.Copy(1).CreateCampaign();
  EXPECT_TRUE(Requests().empty());
  // The month is stamped before the difficulty is tested, so a call that orders nothing still uses
  // up the month.
  EXPECT_EQ(w.context.slots[1].createCampaignMonth, 4);
}

// In a move request the unit follows two 16-bit fields, and its id is the first thing in it.
std::vector<u32> MovedIds() {
  std::vector<u32> ids;
  for (const Request* q : RequestsWithId(ClientMsgId::kMoveUnit)) {
    ByteReader r(q->fields.data(), q->fields.size());
    r.Skip(4);
    ids.push_back(r.U32());
  }
  return ids;
}

// The ten executives have ids 0 to 9, so the two oldest are 0 and 1. A travelling executive still
// takes up one of the eight places, which leaves at most seven to move.
TEST(DispatchTest, OnlyTheEightNewestExecutivesMove) {
  AIWorld w(GraphMap::Chain(9));
  w.AddOffice(1);
  w.ResearchAll();
  for (u32 r = 1; r <= 9; ++r) {
    Regions[r].population = 1000 * r;
    Regions[r].leader = AIWorld::kSlot;
  }
  for (u32 i = 0; i < 10; ++i) w.AddUnit(1, UnitFlag::kSalesExec, AIWorld::kSlot);
  // The third newest travels already.
  const Unit* third = w.player.NthUnitByOwnerAndKind(3, AIWorld::kSlot, UnitFlag::kSalesExec);
  ASSERT_NE(third, nullptr);
  const u32 travelling = third->id;
  ASSERT_NE(w.player.SendMoveUnit(1, 5, travelling, &w.map(), 0), nullptr);
  // Drops the request made by the setup move, which would otherwise be counted as a dispatch.
  Requests().clear();
  GameCalendar.month = 1;
  ComputeRegionPotentials(w.context.shared, w.map());
  ComputerPlayer cp = w.Copy(1);
  cp.DispatchSalesExecs();
  const std::vector<u32> moved = MovedIds();
  EXPECT_FALSE(moved.empty());
  for (u32 id : moved) {
    EXPECT_GE(id, 2u) << "one of the two oldest moved";
    EXPECT_NE(id, travelling);
  }
  // The same player asked again in the same month must do nothing, because its dispatch stamp
  // already holds that month.
  Requests().clear();
  cp.DispatchSalesExecs();
  EXPECT_TRUE(Requests().empty());
}

// The office rule goes through the company's offices in region order: 2 is passed over because the
// company leads it, 5 is led by company 3 and has no other executive, so the first executive is
// sent there.
TEST(DispatchTest, FirstExecutiveGuardsAnOfficeItsCompanyDoesNotLead) {
  AIWorld w(GraphMap::Chain(6));
  w.AddOffice(2);
  w.AddOffice(5);
  w.ResearchAll();
  Regions[2].leader = AIWorld::kSlot;
  Regions[5].leader = 3;
  w.AddUnit(1, UnitFlag::kSalesExec, AIWorld::kSlot);
  w.AddUnit(1, UnitFlag::kSalesExec, AIWorld::kSlot);
  GameCalendar.month = 3;
  w.Copy(1).DispatchSalesExecs();
  const auto moves = RequestsWithId(ClientMsgId::kMoveUnit);
  ASSERT_FALSE(moves.empty());
  ByteReader r(moves[0]->fields.data(), moves[0]->fields.size());
  r.Skip(2 + 2);
  Unit u;
  EXPECT_TRUE(u.Read(r));
  EXPECT_EQ(u.region, 5);
  // The second finds that office covered by the first, now on its way.
  for (std::size_t i = 1; i < moves.size(); ++i) {
    ByteReader s(moves[i]->fields.data(), moves[i]->fields.size());
    s.Skip(4);
    Unit v;
    EXPECT_TRUE(v.Read(s));
    EXPECT_NE(v.region, 5);
  }
}

}  // namespace
