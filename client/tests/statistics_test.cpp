// The line graph's counts and scaling and the statistics window in a game
// two years old: the categories the intelligence level offers, the history
// loaded oldest first, a slot that is not active flat at 0.
#include "client_fixture.h"
#include "controls/button.h"
#include "frame/game_screens.h"
#include "label_contrast.h"
#include "offices/welcome_window.h"
#include "player/office_record.h"
#include "testing/screen_stand_ins.h"
#include "widgets/pie_chart.h"
#include "widgets/window_text.h"
#include "windows/line_graph.h"
#include "windows/modal.h"
#include "windows/report_windows.h"
#include "windows/statistics_window.h"
#include "world/office.h"

namespace {

TEST(LineGraphTest, CountsAreBoundedAndValuesBeyondThemAreNotStored) {
  LineGraph g(nullptr, nullptr, nullptr);
  EXPECT_FALSE(g.SetPointCount(101));
  EXPECT_EQ(g.pointCount, 0u);
  EXPECT_FALSE(g.SetLineCount(9));
  EXPECT_EQ(g.lineCount, 0u);
  ASSERT_TRUE(g.SetLineCount(2));
  ASSERT_TRUE(g.SetPointCount(50));
  EXPECT_FALSE(g.SetValue(2, 0, 7));
  EXPECT_FALSE(g.SetValue(0, 50, 7));
  EXPECT_EQ(g.maximum, 1u) << "nothing stored, nothing raised";
  EXPECT_TRUE(g.SetValue(1, 49, 90));
  EXPECT_EQ(g.maximum, 90u);
  g.Reset();
  EXPECT_EQ(g.maximum, 1u);
  EXPECT_EQ(g.value[1][49], 0u);
  EXPECT_EQ(g.lineCount, 2u);
}

TEST(LineGraphTest, ScalesLargeValuesWithoutOverflow) {
  // 40 million times a 162-pixel range overflows 32 bits.
  EXPECT_EQ(LineGraph::Scale(40000000, 162, 40000000), 162);
  EXPECT_EQ(LineGraph::Scale(20000000, 162, 40000000), 81);
  EXPECT_EQ(LineGraph::Scale(0xFFFFFFFFu, 162, 0xFFFFFFFFu), 162);
  LineGraph g(nullptr, nullptr, nullptr);
  g.SetSize(289, 172);
  ASSERT_TRUE(g.SetLineCount(1));
  ASSERT_TRUE(g.SetPointCount(50));
  for (u32 k = 0; k < 50; ++k) ASSERT_TRUE(g.SetValue(0, k, 3000000000u));
  for (i32 c : {0, 100, 278}) EXPECT_EQ(g.ColumnHeight(0, c, 279, 162), 162) << c;
}

// Histories as the client's tables would keep them: slot s rises by
// 1,000,000 x (s + 1) an entry, the ring's oldest entry at index 10.
struct HistoryScreens : GameScreens {
  u32 ring[kStatHistoryEntries][kCompanySlots] = {};
  HistoryScreens() {
    for (u32 e = 0; e < kStatHistoryEntries; ++e)
      for (u32 s = 0; s < kCompanySlots; ++s)
        ring[(10 + e) % kStatHistoryEntries][s] = 1000000u * (s + 1) * (e + 1);
  }
  const u32* StatisticsHistory(StatHistory, u8* index) override {
    *index = 10;
    return &ring[0][0];
  }
};

class StatisticsTest : public ClientGameTest {
 protected:
  void SetUp() override {
    RegisterGameScreens(&screens);
    SetWelcomeShown(true);  // its pause would hold the calendar
    ClientGameTest::SetUp();
  }
  void TearDown() override {
    ClientGameTest::TearDown();
    InstallScreenStandIns();
  }
  HistoryScreens screens;
};

TEST_F(StatisticsTest, AfterTwoYearsTheWindowShowsTheRevenueOfTheActiveSlots) {
  StartSinglePlayer(1);
  YearlyReportEnabled = 0;  // its pause would hold the calendar
  RunWeeks(104);
  ASSERT_TRUE(ServerActive);
  StatisticsWindow* w = TestReportWindows().statistics;
  ASSERT_NE(w, nullptr);
  Screens().OpenGameWindow(GameWindow::kStatistics);
  ASSERT_FALSE(w->hidden());
  EXPECT_EQ(ModalWindow, w);
  EXPECT_EQ(LocalOfficeLevel(BuildingKind::kIntelligence), 0u);
  EXPECT_FALSE(w->categories[0]->hidden());
  for (u32 k = 1; k < kStatCategories; ++k)
    EXPECT_TRUE(w->categories[k]->hidden()) << "category " << k;
  // Oldest first: point 0 is the ring's entry 10, point 49 the newest.
  EXPECT_EQ(w->graph->value[0][0], 1000000u);
  EXPECT_EQ(w->graph->value[1][49], 100000000u);
  EXPECT_EQ(w->graph->value[7][49], 0u) << "a closed slot is flat at 0";
  EXPECT_EQ(w->graph->maximum, 100000000u);
  Frames(3);
  Save("statistics_window");
  EXPECT_TITLE_CENTRED(DisplayCanvas(), w, 15, 200);
  Frames(1);
  // A long name stops inside the legend's frame.
  const PlayerSlot kept = ClientPlayerSlots[0];
  CopyName(ClientPlayerSlots[0].companyName, kNameSize, "Weltweite Warenwirtschaft GmbH&Co");
  const std::string legend = w->LegendName(0);
  EXPECT_LE(TextWidth(w->font, legend.c_str()), StatisticsWindow::kLegendWidth);
  EXPECT_EQ(legend.substr(legend.size() - 3), "...");
  Frames(2);
  Save("statistics_long_name");
  ClientPlayerSlots[0] = kept;

  // "Momentane Kosten" is a pie of the week's five costs, the graph hidden.
  w->category = 1;
  w->Refresh();
  EXPECT_TRUE(w->graph->hidden());
  ASSERT_FALSE(w->costs->hidden());
  EXPECT_EQ(w->costs->sliceCount, kCostSlices);
  EXPECT_EQ(w->costs->radius, 80u);
  u32 costs[kCostSlices];
  CurrentWeeklyCosts(costs);
  u64 total = 0;
  for (u32 i = 0; i < kCostSlices; ++i) {
    EXPECT_EQ(w->costs->values[i], costs[i]) << "slice " << i;
    total += costs[i];
  }
  EXPECT_GT(total, 0u) << "a running company has costs";
  const u8 fills[kCostSlices] = {160, 161, 162, 163, 164};
  for (u32 i = 0; i < kCostSlices; ++i) EXPECT_EQ(w->costs->fillColour[i], fills[i]);
  Frames(3);
  Save("statistics_costs");
  w->category = 0;
  w->Refresh();
  EXPECT_TRUE(w->costs->hidden());

  ClickButton(w, StatisticsControl::kFirstScale + 2);
  EXPECT_EQ(w->timeScale, 2);
  // Years: the two played span the axis, which says how far back it goes.
  EXPECT_EQ(w->graph->pointCount, 2u);
  EXPECT_EQ(StatisticsWindow::YearsShown(), 2u);
  Frames(3);
  Save("statistics_years");
  // A category chosen at a higher level stays drawn after its button hides.
  w->category = 4;
  w->Refresh();
  EXPECT_TRUE(w->categories[4]->hidden());
  EXPECT_FALSE(w->graph->hidden());
  Key(0x1B);
  EXPECT_TRUE(w->hidden());
  EXPECT_EQ(ModalWindow, nullptr);
}

// Unit cost x production; wages / 52 x (201 - staff quality) / 100, halved
// by the office's cost flag; the upkeep. No region table: quality 0.
TEST(CurrentCostsTest, SumTheOfficesWagesAndUpkeepBesideTheProduction) {
  const ProductDesign savedDesign = plrPlayer.design;
  plrPlayer.design.attribute[2] = 7;
  plrPlayer.design.weeklyProduction = 300;
  OfficeRecord a, b;
  a.staff.yearlyCost[0] = 5200;   // 100 a week
  a.staff.yearlyCost[1] = 10400;  // 200
  a.staff.yearlyCost[2] = 52000;  // 1000
  a.weeklyUpkeep = 900;
  b = a;
  b.costFlags = 1;  // salaries halved
  b.weeklyUpkeep = 100;
  plrPlayer.offices[3] = &a;
  plrPlayer.offices[4] = &b;
  u32 costs[kCostSlices];
  CurrentWeeklyCosts(costs);
  const u32 expected[kCostSlices] = {2100, 201 + 100, 402 + 201, 2010 + 1005, 1000};
  for (u32 i = 0; i < kCostSlices; ++i) EXPECT_EQ(costs[i], expected[i]) << "slice " << i;
  plrPlayer.offices[3] = plrPlayer.offices[4] = nullptr;
  plrPlayer.design = savedDesign;
}

}  // namespace
