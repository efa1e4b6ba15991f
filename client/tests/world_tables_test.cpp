// The client's world tables fed with hand-made Core messages: the region
// table and its checks, the sales history, the map overlay, the news ticker
// and the travel icons.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/bytes.h"
#include "canvas/canvas.h"
#include "frame/client_state.h"
#include "frame/notices.h"
#include "link/date_scores.h"
#include "link/player_client.h"
#include "messages/core_records.h"
#include "player/player.h"
#include "player/player_hooks.h"
#include "screens/map_region_panel.h"
#include "screens/map_travel_icons.h"
#include "server/server.h"
#include "sim/buildings.h"
#include "tables/news_ticker.h"
#include "tables/region_table.h"
#include "tables/world_tables.h"
#include "testing/client_reset.h"
#include "testing/screen_stand_ins.h"
#include "testing/seam_stand_ins.h"
#include "widgets/pie_chart.h"
#include "windows/line_graph.h"
#include "world/player_slot.h"

namespace {

struct RegionSpec {
  u32 flags = 0;
  u16 leader = 8;
  u32 staff[5] = {100, 100, 100, 100, 100};
  u32 prefs[6] = {};
  u16 wealth = 0;
  u32 population = 0;
  u8 revealed = 1;
  u8 reach = 0;
};

std::vector<u8> RegionTableMessage(const std::vector<RegionSpec>& regions, u32 record = 128) {
  ByteWriter w;
  w.U32(static_cast<u32>(regions.size()));
  for (u32 i = 0; i <= regions.size(); ++i) {
    const RegionSpec s = i == 0 ? RegionSpec{} : regions[i - 1];
    ByteWriter rec;
    char name[32] = {};
    std::snprintf(name, sizeof name, "Region %u", i);
    rec.Bytes(name, 32);
    rec.U32(s.flags);
    rec.U32(i);
    rec.U16(s.leader);
    for (u32 v : s.prefs) rec.U32(v);
    for (u32 v : s.staff) rec.U32(v);
    for (int k = 0; k < 8; ++k) rec.U32(0);
    rec.U16(s.wealth);
    rec.U32(s.population);
    rec.U8(i == 0 ? 0 : s.revealed);
    rec.U8(0);
    if (record == 128) rec.U8(255);  // older clients get no standard setter
    rec.U8(s.reach);
    w.Bytes(rec.data(), rec.size());
  }
  return {w.data(), w.data() + w.size()};
}

class WorldTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetClientForTests();
    InstallScreenStandIns();
    plrPlayer.SetIndex(0);
    for (u32 p = 0; p < kCompanySlots; ++p) {
      ClientPlayerSlots[p].colour = static_cast<u8>(p);
      plrPlayer.rivalDesigns[p].price = 0;
    }
  }
  void TearDown() override { ResetWorldTables(); }

  void Load(const std::vector<RegionSpec>& regions) {
    const std::vector<u8> m = RegionTableMessage(regions);
    ASSERT_TRUE(OnRegionTable(m.data(), static_cast<u32>(m.size())));
  }

  // Players 0 and 1 playing at one price.
  static void TwoSellers(u32 price) {
    for (u32 p = 0; p < 2; ++p) {
      ClientPlayerSlots[p].flags |= PlayerSlotFlag::kActive;
      plrPlayer.rivalDesigns[p].price = price;
    }
  }
  // A sales message a week; `units` gives players 0 and 1 their units in
  // week 1, 2, ...
  template <typename Units>
  static void SellWeeks(u32 regions, u16 weeks, Units units) {
    for (u16 week = 1; week <= weeks; ++week) {
      const auto [units0, units1] = units(week);
      const std::vector<u8> m = Sales(regions, units0, units1);
      ASSERT_TRUE(OnRegionSales(m.data(), static_cast<u32>(m.size())));
    }
  }

  // One sales message: units sold by player 0 and 1 in every region.
  static std::vector<u8> Sales(u32 regions, u16 units0, u16 units1) {
    ByteWriter w;
    w.U32(regions);
    for (u32 r = 0; r < regions; ++r) {
      w.U8(0x3);
      w.U16(units0);
      w.U16(units1);
      w.U8(0);
    }
    return {w.data(), w.data() + w.size()};
  }
};

TEST_F(WorldTablesTest, TheRegionTableRefusesCountsAndRecordsThatDoNotFit) {
  std::vector<u8> m = RegionTableMessage({{}, {}});
  EXPECT_TRUE(OnRegionTable(m.data(), static_cast<u32>(m.size())));
  EXPECT_EQ(ClientRegionCount, 2u);
  EXPECT_STREQ(ClientRegionName(2), "Region 2");

  // Records of 127 bytes come without the standard setter.
  RegionSpec reach;
  reach.reach = 42;
  m = RegionTableMessage({reach}, 127);
  EXPECT_TRUE(OnRegionTable(m.data(), static_cast<u32>(m.size())));
  EXPECT_EQ(RegionReach(1), 42);
  EXPECT_EQ(RegionStandardSetter(1), 255);

  m = RegionTableMessage({{}, {}});
  m.pop_back();
  EXPECT_FALSE(OnRegionTable(m.data(), static_cast<u32>(m.size())));
  EXPECT_EQ(ClientRegionCount, 0u);
  EXPECT_EQ(RegionRecord(1), nullptr);

  m = RegionTableMessage(std::vector<RegionSpec>(3));
  m[0] = 200;  // a count beyond the map
  EXPECT_FALSE(OnRegionTable(m.data(), static_cast<u32>(m.size())));
}

TEST_F(WorldTablesTest, RegionChangesAreCheckedBeforeTheyTouchARegion) {
  Load({{}, {}});
  ByteWriter w;
  w.U8(2);
  w.U8(1);
  w.U32(0x800 | 0x2);  // population and wealth; a sales centre
  w.U32(123456);
  w.U16(7);
  w.U8(9);  // no such region
  w.U32(0x20);
  w.U16(3);
  EXPECT_FALSE(OnRegionChanges(w.data(), static_cast<u32>(w.size())));
  EXPECT_EQ(RegionPopulation(1), 123456u);
  EXPECT_EQ(RegionWealthClass(1), 7);
  EXPECT_EQ(RegionFlagsOf(1), 0x2u);

  // A group cut short leaves its region as it was.
  ByteWriter cut;
  cut.U8(1);
  cut.U8(2);
  cut.U32(0x40);
  cut.U32(5);
  EXPECT_FALSE(OnRegionChanges(cut.data(), static_cast<u32>(cut.size())));
  EXPECT_EQ(RegionPreference(2, 0), 0u);
}

TEST_F(WorldTablesTest, SalesRevenueKeepsAYearInSixtyFourBits) {
  Load({{}, {}});
  plrPlayer.rivalDesigns[0].price = 4000000000u;
  plrPlayer.rivalDesigns[1].price = 3;
  for (u32 week = 0; week < 60; ++week) {
    const std::vector<u8> m = Sales(2, 60000, static_cast<u16>(week));
    ASSERT_TRUE(OnRegionSales(m.data(), static_cast<u32>(m.size())));
  }
  const u64 weekly = u64{60000} * 4000000000u;
  EXPECT_EQ(RegionRevenue52[1][0], weekly * 52);
  // The last 52 weeks of player 1: weeks 8..59.
  u64 sum = 0;
  for (u32 week = 8; week < 60; ++week) sum += u64{week} * 3;
  EXPECT_EQ(RegionRevenue52[2][1], sum);
  EXPECT_EQ(RevenueHistoryWeek, 60 % 52);
  EXPECT_EQ(StatWeekCounter, 60u);
  EXPECT_EQ(StatMonthRevenue.slot, 15);
  EXPECT_EQ(StatYearRevenue.slot, 1);
  EXPECT_EQ(StatYearRevenue.value[0][0], (2 * weekly / 52) * 52);
}

TEST_F(WorldTablesTest, ASalesMessageForMoreRegionsThanTheTableIsRefusedWhole) {
  Load({{}});
  std::vector<u8> m = Sales(2, 5, 5);
  EXPECT_FALSE(OnRegionSales(m.data(), static_cast<u32>(m.size())));
  m = Sales(1, 5, 5);
  m.pop_back();
  m.pop_back();
  EXPECT_FALSE(OnRegionSales(m.data(), static_cast<u32>(m.size())));
  EXPECT_EQ(RegionUnitsSold[1][0], 0);
  EXPECT_EQ(StatWeekCounter, 0u);
  EXPECT_EQ(RevenueHistoryWeek, 0);
}

TEST_F(WorldTablesTest, TheOverlayShadesRegionsByTheModesRules) {
  RegionSpec a, b, c, hidden;
  a.staff[0] = 151;  // worker quality: 101 over one department
  a.prefs[0] = 100;
  a.population = 250000;
  a.wealth = 9;
  a.reach = 100;
  a.leader = 2;
  b.staff[0] = 40;  // below 50 counts as nothing
  b.prefs[0] = 50;
  b.population = 1000;
  b.reach = 50;
  c.leader = 8;
  hidden.revealed = 0;
  Load({a, b, c, hidden});
  u8 shade[256] = {};
  struct Case {
    u8 mode;
    u16 filter;
    u8 expected[4];
  } cases[] = {
      {MapModeId::kWorkerQuality, 0x1, {80 + 15, 80, 80 + 7, 24}},
      {MapModeId::kPenetration, 0, {128 + 15, 128 + 7, 128, 24}},
      {MapModeId::kWishes, 0x1, {48 + 15, 48 + 7, 48, 24}},
      // Wealth with population and class: 250 x 100, 1 x 10, 0 x 10.
      {MapModeId::kWealth, 0x3, {48 + 15, 48, 48, 24}},
      // Every filter clear: value 1 everywhere, so no shade.
      {MapModeId::kWealth, 0, {0, 0, 0, 24}},
      // No sales at all: the first colour of the ramp.
      {MapModeId::kMarketShare, 0, {80, 80, 80, 24}},
      {MapModeId::kLeaders, 0, {CompanyColourTable[2], 0, 0, 24}},
  };
  for (const Case& k : cases) {
    std::memset(shade, 0xEE, sizeof shade);
    ComputeMapOverlay(k.mode, k.filter, shade);
    for (u32 r = 0; r < 4; ++r)
      EXPECT_EQ(shade[r + 1], k.expected[r]) << "mode " << int(k.mode) << " region " << r + 1;
  }
}

TEST_F(WorldTablesTest, FilterWordsStartAsTheScreenShowsThemAndToggle) {
  EXPECT_EQ(MapFilter[MapModeId::kSales], 0xFF);
  EXPECT_FALSE(ToggleMapFilter(MapModeId::kSales, 2));
  EXPECT_TRUE(ToggleMapFilter(MapModeId::kSales, 2));
  EXPECT_FALSE(ToggleMapFilter(9, 0));
}

TEST_F(WorldTablesTest, TheTickerShowsEachTextFromItsStart) {
  // A text that is cut into four lines at blanks.
  const std::string word(30, 'w');
  std::string three;
  for (int i = 0; i < 7; ++i) three += (i ? " " : "") + word;
  const struct {
    std::vector<std::string> texts;
    u32 rows, first;
  } cases[] = {
      {{}, 3, 0},
      {{"one"}, 3, 0},
      {{"one", "two", "three", "four"}, 3, 1},
      // The last rows hold only the long text's tail: its start instead.
      {{"one", three}, 3, 1},
      {{"one", three}, 2, 1},
      // A long text's tail above a short one is skipped.
      {{three, "two"}, 2, 4},
  };
  for (const auto& c : cases) {
    ResetNewsTicker();
    for (const std::string& t : c.texts) AppendNewsText(t.c_str(), 1);
    const u32 first = FirstShownNewsLine(c.rows);
    EXPECT_EQ(first, c.first) << c.rows << " rows, " << c.texts.size() << " texts";
    if (first < NewsTicker.count) {
      EXPECT_NE(NewsTicker.lines[first][0], ' ');
    }
  }
  ResetNewsTicker();
}

TEST_F(WorldTablesTest, NewsLinesAreCutAtBlanksAndTheOldestDrop) {
  AppendNewsText(std::string(200, 'x').c_str(), 5);
  ASSERT_EQ(NewsTicker.count, 3);
  EXPECT_EQ(std::strlen(NewsTicker.lines[0]), 80u);
  EXPECT_EQ(std::strlen(NewsTicker.lines[1]), 80u);
  EXPECT_EQ(std::strlen(NewsTicker.lines[2]), 40u);

  ResetNewsTicker();
  std::string tail(1, ' ');
  tail.append(30, 'b');
  std::string words(70, 'a');
  words += tail;
  AppendNewsText(words.c_str(), 7);
  ASSERT_EQ(NewsTicker.count, 2);
  EXPECT_EQ(std::string(NewsTicker.lines[0]), std::string(70, 'a'));
  EXPECT_EQ(std::string(NewsTicker.lines[1]), tail);

  for (int i = 0; i < 8; ++i) {
    char line[16];
    std::snprintf(line, sizeof line, "line %d", i);
    AppendNewsText(line, 1);
  }
  AppendNewsText("newest", 9);
  EXPECT_EQ(NewsTicker.count, 10);
  EXPECT_EQ(std::string(NewsTicker.lines[0]), tail);
  EXPECT_EQ(std::string(NewsTicker.lines[9]), "newest");
  EXPECT_EQ(NewsTicker.colours[9], 9);

  // Paused lines do not age, but a lowered limit still drops an old one.
  const u32 saved = MessageSpeed;
  NewsTicker.ages[0] = 50;
  MessageSpeed = 240;
  AgeNewsTicker(false);
  EXPECT_EQ(NewsTicker.count, 10);
  EXPECT_EQ(NewsTicker.ages[0], 50);
  MessageSpeed = 10;
  AgeNewsTicker(false);
  EXPECT_EQ(NewsTicker.count, 9);
  MessageSpeed = saved;
}

// The rows a screen of `rows` rows draws, as texts.
std::vector<std::string> Shown(u32 rows) {
  ShownNewsRow out[3];
  std::vector<std::string> texts;
  for (u32 i = 0, n = ShownNewsRows(rows, out); i < n; ++i) texts.push_back(out[i].text);
  return texts;
}

// A standing line the ticker already holds as an ordinary one (a loaded
// game's ticker keeps its lines, not its warnings) shows once.
TEST_F(WorldTablesTest, AStandingWarningShowsOnceThoughTheTickerHoldsItsLineTwice) {
  MessageSpeed = 240;
  plrPlayer.money = static_cast<u32>(-1044);
  const std::string idle =
      "Forschung ruht: Ihre Ingenieure haben kein Projekt. W\xE4hlen Sie ein neues.";
  AppendNewsText(idle.c_str(), 1);
  AppendNewsText("news 0", 1);
  WarnOnce(WarningCause::kResearchIdle);
  EXPECT_EQ(Shown(3), (std::vector<std::string>{idle, "news 0"}));
  u32 copies = 0;
  for (u32 i = 0; i < NewsTicker.count; ++i) copies += NewsTicker.lines[i] == idle;
  EXPECT_EQ(copies, 1u);
  // A copy that comes after it is the same row; the cause's end takes both.
  AppendNewsText(idle.c_str(), 1);
  AppendNewsText("news 1", 1);
  EXPECT_EQ(Shown(3), (std::vector<std::string>{idle, "news 0", "news 1"}));
  ResearchProject project;
  project.cost = 1000;
  ASSERT_TRUE(plrPlayer.QueueResearch(&project));
  ReviewWarningCauses();
  EXPECT_EQ(Shown(3), (std::vector<std::string>{"news 0", "news 1"}));
  plrPlayer.Clear();
  // A cause that ends after its line left the ticker takes its row as well:
  // the screens are told, so what they show is what a click acts on.
  WarnOnce(WarningCause::kResearchIdle);
  for (int i = 0; i < 10; ++i) AppendNewsText("news", 1);
  ASSERT_EQ(Shown(3).front(), idle);
  struct Posts {
    int n = 0;
  } posts;
  const NoticeHandler<Posts> counted(Notice::kNewsTicker, &posts, [](Posts& p) { ++p.n; });
  GameUiActive = 1;
  ASSERT_TRUE(plrPlayer.QueueResearch(&project));
  ReviewWarningCauses();
  GameUiActive = 0;
  EXPECT_EQ(posts.n, 1);
  EXPECT_EQ(Shown(3).front(), "news");
  plrPlayer.Clear();
}

TEST_F(WorldTablesTest, AStandingWarningStaysShownAboveTheNewsUntilItsCauseEnds) {
  MessageSpeed = 240;
  plrPlayer.money = static_cast<u32>(-1044);  // broke, and no research project
  const std::string idle =
      "Forschung ruht: Ihre Ingenieure haben kein Projekt. W\xE4hlen Sie ein neues.";
  const std::string broke =
      "Kein Geld mehr: Kasse $-104,400. Senken Sie die Kosten, sonst droht die Pleite.";
  WarnOnce(WarningCause::kResearchIdle);
  AppendNewsText("news 0", 1);
  // One row each, the warning not twice.
  EXPECT_EQ(Shown(3), (std::vector<std::string>{idle, "news 0"}));
  // Twelve news lines push the warning's line out of the ticker's ten.
  for (int i = 1; i < 12; ++i) AppendNewsText(("news " + std::to_string(i)).c_str(), 1);
  ASSERT_EQ(NewsTicker.count, kNewsLines);
  EXPECT_NE(std::string(NewsTicker.lines[0]), idle);
  EXPECT_EQ(Shown(3), (std::vector<std::string>{idle, "news 10", "news 11"}));
  EXPECT_EQ(Shown(2), (std::vector<std::string>{idle, "news 11"}));
  // A second, weightier warning: both on the main screen, the weightier one
  // first and alone in the office's two rows, and the newest news keeps its
  // row.
  WarnOnce(WarningCause::kNoMoney);
  AppendNewsText("news 12", 1);
  EXPECT_EQ(Shown(3), (std::vector<std::string>{broke, idle, "news 12"}));
  EXPECT_EQ(Shown(2), (std::vector<std::string>{broke, "news 12"}));
  // Every news line aged out: the warnings fill the rows.
  for (int t = 0; t < 300; ++t) AgeNewsTicker(true);
  ASSERT_EQ(NewsTicker.count, 0u);
  EXPECT_EQ(Shown(3), (std::vector<std::string>{broke, idle}));
  // A warning shown from its text alone still follows the figures.
  plrPlayer.money = static_cast<u32>(-2000);
  ReviewWarningCauses();
  EXPECT_EQ(Shown(3)[0],
            "Kein Geld mehr: Kasse $-200,000. Senken Sie die Kosten, sonst droht die Pleite.");
  // Causes that end take their rows away; the news is the last lines again.
  for (int i = 0; i < 4; ++i) AppendNewsText(("later " + std::to_string(i)).c_str(), 1);
  plrPlayer.money = 500;
  ReviewWarningCauses();
  EXPECT_EQ(Shown(3), (std::vector<std::string>{idle, "later 2", "later 3"}));
  ResearchProject project;
  project.cost = 1000;
  ASSERT_TRUE(plrPlayer.QueueResearch(&project));
  ReviewWarningCauses();
  EXPECT_FALSE(WarningShowing(WarningCause::kResearchIdle));
  EXPECT_EQ(Shown(3), (std::vector<std::string>{"later 1", "later 2", "later 3"}));
  plrPlayer.Clear();
  // More warnings than rows and nothing else in the ticker: the weightier
  // one has the row, and of two alike the older.
  ResetNewsTicker();
  ResetWarningCauses();
  plrPlayer.money = static_cast<u32>(-1044);
  WarnOnce(WarningCause::kResearchIdle);
  WarnOnce(WarningCause::kNoMoney);
  EXPECT_EQ(Shown(1), (std::vector<std::string>{broke}));
  EXPECT_EQ(Shown(3), (std::vector<std::string>{broke, idle}));
  // The players' case: a stock that grows unsold came after an idle factory
  // and an exploration on offer, and still has a row of the office's two.
  ResetNewsTicker();
  ResetWarningCauses();
  plrPlayer.money = 1000000;
  plrPlayer.design.stock = 29599;
  plrPlayer.design.weeklyProduction = 1837;
  plrPlayer.design.demand = 394;
  DayCounter = 3650;
  WarnOnce(WarningCause::kResearchIdle);
  WarnOnce(WarningCause::kExploreIdle);
  WarnOnce(WarningCause::kOverproduction);
  AppendNewsText("news", 1);
  EXPECT_EQ(Shown(2), (std::vector<std::string>{"\xDC"
                                                "berproduktion: Das Lager reicht 75 Wochen. "
                                                "Preis senken, weniger Arbeiter.",
                                                "news"}));
  DayCounter = 0;
  plrPlayer.Clear();
}

TEST_F(WorldTablesTest, UserMessageKindsChooseTheirSounds) {
  const std::pair<u8, u32> cases[] = {{183, 32}, {184, 2},  {185, 31}, {191, 25},
                                      {221, 35}, {223, 33}, {0, 2}};
  for (auto [kind, sound] : cases) EXPECT_EQ(UserMessageSound(kind), sound) << int(kind);
}

TEST_F(WorldTablesTest, TravelIconsStepWithTheDaysCarry) {
  struct Case {
    u16 x, y, tx, ty, speed, ticks;
    std::vector<std::pair<u16, u16>> path;
  } cases[] = {
      // 111 hundredths a tick: one pixel, and two when the carry passes 100.
      {0,
       0,
       100,
       0,
       20,
       18,
       {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}, {11, 0}}},
      // A step of nine on a seven-pixel journey stops on the target.
      {10, 10, 17, 10, 9, 1, {{17, 10}, {17, 10}}},
      {0, 0, 30, 60, 20, 2, {{5, 10}, {10, 20}}},
  };
  for (const Case& k : cases) {
    TravelIcon icon;
    icon.x = icon.startX = k.x;
    icon.y = icon.startY = k.y;
    icon.targetX = k.tx;
    icon.targetY = k.ty;
    icon.speed = k.speed;
    icon.flags = TravelIconFlag::kRaised;
    for (auto [x, y] : k.path) {
      StepTravelIcon(&icon, k.ticks);
      EXPECT_EQ(icon.x, x);
      EXPECT_EQ(icon.y, y);
    }
  }
  // Standing on the target reports arrival before moving.
  TravelIcon there;
  there.x = there.targetX = 5;
  EXPECT_TRUE(StepTravelIcon(&there, 18));
}

TEST_F(WorldTablesTest, TravelIconHeightClimbsAndLands) {
  TravelIcon icon;
  icon.targetX = 1000;
  icon.speed = 100;
  icon.flags = TravelIconFlag::kRaised;
  const std::pair<u16, u16> cases[] = {{3, 1}, {9, 1}, {500, 40}, {995, 1}};
  for (auto [x, height] : cases) {
    icon.x = static_cast<u16>(x - 1);
    icon.carry = 0;
    StepTravelIcon(&icon, 100);
    EXPECT_EQ(icon.height, height) << x;
    EXPECT_EQ(icon.frame, 28);
  }
}

TEST_F(WorldTablesTest, TravelIconsArriveOnTheWalkAndSaveFieldByField) {
  ASSERT_EQ(AddTravelIcon(3, 3, 3, 3, 20, 3, 77, 4, 23, 23, 160, 5), 0u);
  ASSERT_EQ(AddTravelIcon(0, 0, 500, 400, 20, 7, 78, 4, 23, 23, 161, 6), 0u);
  ASSERT_EQ(AddTravelIcon(9, 9, 9, 9, 20, 3, 79, 4, 23, 23, 162, 7), 0u);
  const u16 savedTicks = TicksPerGameDay;
  TicksPerGameDay = 18;
  // The two standing on their targets leave in one walk.
  EXPECT_TRUE(UpdateTravelIcons());
  ASSERT_EQ(CountTravelIcons(), 1u);
  EXPECT_EQ(TravelIcons->unitId, 78u);
  // A step of less than a pixel changes nothing on the map.
  TravelIcon* left = TravelIcons;
  const TravelIcon flying = *left;
  left->speed = 1;
  left->carry = 0;
  EXPECT_FALSE(UpdateTravelIcons());
  *left = flying;

  ByteWriter w;
  SaveTravelIcons(w);
  EXPECT_EQ(w.size(), 1 + kTravelIconRecordSize + 1);
  const TravelIcon before = *TravelIcons;
  ByteReader r(w.data(), w.size());
  ASSERT_TRUE(LoadTravelIcons(r));
  ASSERT_EQ(CountTravelIcons(), 1u);
  EXPECT_EQ(TravelIcons->x, before.x);
  EXPECT_EQ(TravelIcons->carry, before.carry);
  EXPECT_EQ(TravelIcons->flags, 7u);
  EXPECT_EQ(TravelIcons->colour, 161);
  EXPECT_EQ(TravelIcons->region, 6);
  EXPECT_EQ(TravelIcons->next, nullptr);

  ByteReader cut(w.data(), w.size() - 2);
  EXPECT_FALSE(LoadTravelIcons(cut));
  EXPECT_EQ(CountTravelIcons(), 0u);
  TicksPerGameDay = savedTicks;
}

TEST_F(WorldTablesTest, RegionPanelBarsStayInsideTheirFrames) {
  const std::pair<u32, i32> quality[] = {{100, 0}, {151, 40}, {49, -40}, {0, -40}, {5000, 40}};
  for (auto [q, len] : quality) EXPECT_EQ(QualityBarLength(q), len) << q;
  const std::pair<u32, i32> wealth[] = {{250000, 139}, {9999, 0}, {4000000000u, 139}};
  for (auto [people, w] : wealth) EXPECT_EQ(WealthBarWidth(people), w) << people;
}

TEST_F(WorldTablesTest, PieSlicesShareTheCircleIn64Bits) {
  PieChart chart(nullptr, nullptr, nullptr);
  EXPECT_FALSE(chart.SetCount(51));
  EXPECT_EQ(chart.sliceCount, 0u);
  EXPECT_FALSE(chart.SetValue(0, 1));
  i32 a1 = 0, a2 = 0;
  ASSERT_TRUE(chart.SetCount(kPieSlices));
  EXPECT_FALSE(chart.SliceAngles(0, &a1, &a2));  // all zero: nothing, no division
  EXPECT_TRUE(chart.SetValue(3, 7));
  ASSERT_TRUE(chart.SliceAngles(3, &a1, &a2));
  EXPECT_EQ(a1, 0);
  EXPECT_EQ(a2, 360);
  for (u32 i = 0; i < kPieSlices; ++i) EXPECT_TRUE(chart.SetValue(i, 0xFFFFFFFFu));
  ASSERT_TRUE(chart.SliceAngles(25, &a1, &a2));
  EXPECT_EQ(a1, 180);
  ASSERT_TRUE(chart.SliceAngles(49, &a1, &a2));
  EXPECT_EQ(a2, 360);
  const double two = 2.0;
  u64 bits;
  std::memcpy(&bits, &two, sizeof bits);
  chart.SetScale(static_cast<u32>(bits), static_cast<u32>(bits >> 32));
  EXPECT_EQ(chart.xScale, 2.0);
}

}  // namespace

TEST_F(WorldTablesTest, TheMarketShareGraphShowsTheLastYearOldestFirst) {
  Load({RegionSpec{}});
  TwoSellers(1);
  // 53 weeks: the first has left the ring, the ring starts one slot on.
  SellWeeks(1, 53, [](u16 week) { return std::pair<u16, u16>{week, 3}; });
  RegionView view(nullptr, nullptr, nullptr, MapModeId::kMarketShare);
  ASSERT_NE(view.graph, nullptr);
  SelectedRegion = 1;
  view.Refresh();
  ASSERT_EQ(view.graph->pointCount, kRevenueWeeks);
  for (u32 w = 0; w < kRevenueWeeks; ++w) {
    EXPECT_EQ(view.graph->value[0][w], w + 2) << w;
    EXPECT_EQ(view.graph->value[1][w], 3u) << w;
    EXPECT_EQ(view.graph->value[2][w], 0u) << w;
  }
  // No region shown: every line is flat at zero.
  SelectedRegion = kNoneRegion;
  view.Refresh();
  EXPECT_EQ(view.graph->value[0][51], 0u);
  for (u32 p = 0; p < 2; ++p) ClientPlayerSlots[p].flags &= ~PlayerSlotFlag::kActive;
}

// A rival that leaves takes its sales history and statistics with it; the
// others keep theirs.
TEST_F(WorldTablesTest, ARemovedRivalsFiguresAreZero) {
  Load({RegionSpec{}, RegionSpec{}});
  TwoSellers(5);
  SellWeeks(2, 10, [](u16) { return std::pair<u16, u16>{4, 6}; });
  RegionDemand[2][1] = 9;
  for (StatSeries* s : {&StatMonthProduction, &StatMonthResearch, &StatMonthMarketing,
                        &StatMonthOutputFactor, &StatYearRevenue})
    s->value[kStatSlots - 1][1] = 77;
  StatYearAccum[1] = 11;
  ASSERT_GT(RegionRevenue52[1][1], 0u);
  ASSERT_GT(StatMonthAccum[1], 0u);

  ByteWriter w;
  w.U16(1);
  const std::vector<u8> rest(kPlayerResultsSize * kCompanySlots + 1, 0);
  w.Bytes(rest.data(), rest.size());
  OnPlayerRemoved(ByteReader(w.data(), w.size()));

  for (u32 r = 0; r < kClientRegionSlots; ++r) {
    EXPECT_EQ(RegionUnitsSold[r][1], 0u) << r;
    EXPECT_EQ(RegionDemand[r][1], 0u) << r;
    EXPECT_EQ(RegionRevenue52[r][1], 0u) << r;
    for (u32 k = 0; k < kRevenueWeeks; ++k) EXPECT_EQ(RegionRevenueHistory[r][k][1], 0u) << r;
  }
  for (const StatSeries* s :
       {&StatWeeklyRevenue, &StatMonthRevenue, &StatMonthProduction, &StatMonthResearch,
        &StatMonthMarketing, &StatMonthOutputFactor, &StatYearRevenue})
    for (u32 k = 0; k < kStatSlots; ++k) EXPECT_EQ(s->value[k][1], 0u);
  EXPECT_EQ(StatMonthAccum[1], 0u);
  EXPECT_EQ(StatYearAccum[1], 0u);
  EXPECT_EQ(RegionUnitsSold[1][0], 4u) << "the local player keeps its figures";
  EXPECT_GT(RegionRevenue52[2][0], 0u);
  EXPECT_GT(StatMonthAccum[0], 0u);
  for (u32 p = 0; p < 2; ++p) ClientPlayerSlots[p].flags &= ~PlayerSlotFlag::kActive;
}

// The views draw inside their own rectangle: the market share's lines come
// from its graph child alone, and every colour bar ends inside the view at
// the extremes of its figure.
TEST_F(WorldTablesTest, TheRegionViewsDrawInsideThemselvesAndLeaveTheGraphToItsChild) {
  RegionSpec high, low;
  for (u32& q : high.staff) q = 5000;
  for (u32& q : low.staff) q = 0;
  for (u32& v : high.prefs) v = 5000;
  high.population = 4000000000u;
  high.wealth = 9;
  Load({high, low});
  TwoSellers(1000);
  SellWeeks(2, 5, [](u16 week) { return std::pair<u16, u16>{week, 0}; });
  constexpr u8 kBlank = 255;
  Canvas canvas(400, 300, 1, kCanvasMemory | kCanvasDepth8);
  for (u8 mode :
       {MapModeId::kWorkerQuality, MapModeId::kMarketShare, MapModeId::kWealth, MapModeId::kWishes})
    for (u8 region : {1, 2}) {
      SCOPED_TRACE(testing::Message() << "mode " << int(mode) << " region " << int(region));
      RegionView view(nullptr, &canvas, nullptr, mode);
      view.SetPosition(50, 50);
      SelectedRegion = region;
      view.Refresh();
      canvas.SetColor(kBlank);
      canvas.FillRect(0, 0, 399, 299);
      RegionView::Paint(&view);
      u32 drawn = 0, outside = 0;
      for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
          if (canvas.Row(y)[x] == kBlank) continue;
          ++drawn;
          if (x < 50 || y < 50 || x >= 50 + view.width || y >= 50 + view.height) ++outside;
        }
      EXPECT_EQ(outside, 0u);
      if (mode == MapModeId::kMarketShare) {
        // The map legend's 16 bands of 7 by 9 pixels, and no line of the graph
        // (no fonts here).
        EXPECT_EQ(drawn, 16u * 7 * 9) << "the view's own paint draws a line of the graph";
      } else if (mode != MapModeId::kWishes) {  // its bars need the font's height
        EXPECT_GT(drawn, 0u) << "no bar drawn";
      }
    }
  SelectedRegion = kNoneRegion;
  for (u32 p = 0; p < 2; ++p) ClientPlayerSlots[p].flags &= ~PlayerSlotFlag::kActive;
}

// A joined player's process has no Core: the mirror prices the centres by
// the client's region table and names the company from the client's slots.
TEST_F(WorldTablesTest, TheMirrorReadsTheClientsTablesThroughItsHooks) {
  ASSERT_EQ(ServerActive, 0u);
  InitCoreTables();
  RegionSpec centre, plain;
  centre.flags = RegionFlagBit::kSalesCentre | RegionFlagBit::kEconomicCentre;
  Load({centre, plain, centre});
  const PlayerSlot saved = ClientPlayerSlots[1];
  std::snprintf(ClientPlayerSlots[1].companyName, sizeof ClientPlayerSlots[1].companyName, "%s",
                "Fernhandel GmbH");
  InstallPlayerClientHooks();
  EXPECT_EQ(plrPlayer.NextSalesCentrePrice(), SalesCentrePrice(2));
  EXPECT_NE(SalesCentrePrice(2), SalesCentrePrice(0));
  EXPECT_EQ(plrPlayer.NextEconomicCentrePrice(), EconomicCentrePrice(2));
  EXPECT_STREQ(PlayerClient().CompanyName(1), "Fernhandel GmbH");
  EXPECT_STREQ(PlayerClient().CompanyName(9), "");
  RegisterPlayerClientHooks(&TestPlayerHooks());
  EXPECT_EQ(plrPlayer.NextSalesCentrePrice(), SalesCentrePrice(0)) << "the Core's empty table";
  ClientPlayerSlots[1] = saved;
}
