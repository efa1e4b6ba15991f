// The yearly report and the sales analysis in a game two years old: the
// report at the new year and on F3, switched off by its box, the pause
// given back, the screen below restored; the share and price words.
#include "windows/report_screens.h"
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/bytes.h"

#include "client_fixture.h"
#include "frame/game_screens.h"
#include "label_contrast.h"
#include "link/date_scores.h"
#include "link/dispatch.h"
#include "offices/welcome_window.h"
#include "screens/results_window.h"
#include "sim/calendar.h"
#include "sim/core_calendar.h"
#include "sim/units.h"
#include "tables/news_ticker.h"
#include "tables/region_table.h"
#include "window/keys.h"
#include "windows/game_menu.h"
#include "windows/message_windows.h"
#include "windows/modal.h"
#include "windows/report_windows.h"
#include "world/company.h"
#include "world/region.h"

namespace {

TEST(ReportWordsTest, PriceAwarenessByWealthClass) {
  struct Case {
    u16 wealth;
    const char* word;
  } cases[] = {{0, "Sehr hoch"}, {1, "Hoch"},  {3, "Hoch"},
               {4, "Etwas"},     {6, "Etwas"}, {7, "Gering"}};
  for (const Case& c : cases) EXPECT_STREQ(PriceAwarenessWord(c.wealth), c.word) << c.wealth;
}

TEST(ReportWordsTest, MarketShareOverTheActiveSlotsAndNoneWithoutScores) {
  ResetClientForTests();
  const PlayerSlot saved[2] = {ClientPlayerSlots[0], ClientPlayerSlots[1]};
  const u32 scores[2] = {ClientYearlyScores[0], ClientYearlyScores[1]};
  ClientPlayerSlots[0].flags = ClientPlayerSlots[1].flags = PlayerSlotFlag::kActive;
  ClientYearlyScores[0] = 300;
  ClientYearlyScores[1] = 900;
  EXPECT_DOUBLE_EQ(MarketSharePercent(0), 25.0);
  ClientYearlyScores[0] = ClientYearlyScores[1] = 9;
  EXPECT_DOUBLE_EQ(MarketSharePercent(0), 0.0) << "scores below 10 sum to nothing";
  for (u32 s = 0; s < 2; ++s) {
    ClientPlayerSlots[s] = saved[s];
    ClientYearlyScores[s] = scores[s];
  }
}

// The analysis names each cause it can compute, also where the player
// leads: the rival's lower price only where the region minds prices.
TEST(ReportWordsTest, TheSalesAdviceNamesEachCauseItCanCompute) {
  const PlayerSlot saved[2] = {ClientPlayerSlots[0], ClientPlayerSlots[1]};
  ClientPlayerSlots[0].flags = ClientPlayerSlots[1].flags = PlayerSlotFlag::kActive;
  std::snprintf(ClientPlayerSlots[1].companyName, sizeof ClientPlayerSlots[1].companyName, "%s",
                "Pellarix");
  plrPlayer.index = 0;
  plrPlayer.rivalDesigns[0].price = 2100;
  plrPlayer.rivalDesigns[1].price = 1205;
  const u32 region = 5;
  DayCounter = 365;  // past the first half year, whose stock line differs
  struct Case {
    const char* what;
    u8 leader, reach;
    u16 wealthClass, sold, rivalSold, demand;
    u32 stock, production, weeklyDemand;
    std::vector<std::string> lines;
  } cases[] = {
      {"a cheaper rival in a price-conscious region",
       1,
       87,
       3,
       0,
       44,
       0,
       100,
       300,
       300,
       {"Preisbewu\xDFte K\xE4ufer: Preis senken. Sie $2100, Pellarix $1205."}},
      {"a cheaper rival where buyers already go unserved",
       1,
       87,
       3,
       0,
       44,
       20,
       100,
       300,
       300,
       {"Nachfrage ist zu hoch. Preis steigern oder mehr Arbeiter einstellen.",
        "Preisbewu\xDFte K\xE4ufer: Sie $2100, Pellarix $1205."}},
      {"the same where prices matter little", 1, 87, 8, 0, 44, 0, 100, 300, 300, {}},
      // Where the product is not found its price is no reason to lose.
      {"a cheaper rival where the product is not found",
       1,
       20,
       3,
       0,
       44,
       0,
       100,
       300,
       300,
       {"Ihre Marktdurchdringung ist zu gering. Man findet Ihr Produkt nicht.",
        "Schicken Sie einen Vertreter hierher."}},
      {"a cheaper rival that leads but sells nothing now", 1, 87, 3, 5, 0, 0, 100, 300, 300, {}},
      {"low reach where the player leads",
       0,
       20,
       8,
       30,
       0,
       0,
       100,
       300,
       300,
       {"Ihre Marktdurchdringung ist zu gering. Man findet Ihr Produkt nicht.",
        "Schicken Sie einen Vertreter hierher."}},
      {"some reach, buyers unserved, stock for weeks",
       0,
       50,
       8,
       30,
       0,
       40,
       4000,
       400,
       300,
       {"Nachfrage ist zu hoch. Preis steigern oder mehr Arbeiter einstellen.",
        "Marktdurchdringung erst 50%: schicken Sie noch einen Vertreter hierher.",
        "Ihr Lager reicht 13 Wochen. Preis senken, weniger Arbeiter einsetzen."}},
      // A stock that grows past four weeks' demand already costs more than
      // it sells; three weeks is a stock that still turns over.
      {"stock for four weeks and growing",
       0,
       90,
       8,
       30,
       0,
       0,
       1200,
       400,
       300,
       {"Ihr Lager reicht 4 Wochen. Preis senken, weniger Arbeiter einsetzen."}},
      {"stock for three weeks", 0, 90, 8, 30, 0, 0, 900, 400, 300, {}},
      {"stock for weeks but no longer growing", 0, 90, 8, 30, 0, 0, 4000, 300, 300, {}},
      {"every cause at once keeps the weightiest four",
       1,
       10,
       0,
       44,
       44,
       50,
       4000,
       400,
       300,
       {"Nachfrage ist zu hoch. Preis steigern oder mehr Arbeiter einstellen.",
        "Sie verkaufen gleich viele Produkte, aber die der anderen kosten mehr.",
        "Ihre Marktdurchdringung ist zu gering. Man findet Ihr Produkt nicht.",
        "Schicken Sie einen Vertreter hierher."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Region r{};
    r.leader = c.leader;
    r.reach[0] = c.reach;
    r.wealthClass = c.wealthClass;
    r.leadershipShare[c.leader] = 60;
    for (float& f : r.desireFactor) f = 1.0f;
    RegionUnitsSold[region][0] = c.sold;
    RegionUnitsSold[region][1] = c.rivalSold;
    RegionDemand[region][0] = c.demand;
    plrPlayer.design.stock = c.stock;
    plrPlayer.design.weeklyProduction = c.production;
    plrPlayer.design.demand = c.weeklyDemand;
    EXPECT_EQ(SalesAdvice(r, region), c.lines);
  }
  // A well-reached region the player leads, where prices matter little.
  const auto ledRegion = [] {
    Region r{};
    r.leader = 0;
    r.reach[0] = 90;
    r.wealthClass = 8;
    for (float& f : r.desireFactor) f = 1.0f;
    return r;
  };
  // In the first half year the buyers are still coming: the stock line says
  // where they come from instead of asking for fewer workers.
  {
    Region r = ledRegion();
    RegionUnitsSold[region][0] = 20;
    RegionUnitsSold[region][1] = RegionDemand[region][0] = 0;
    plrPlayer.design.stock = 560;
    plrPlayer.design.weeklyProduction = 70;
    plrPlayer.design.demand = 20;
    DayCounter = 140;
    EXPECT_EQ(SalesAdvice(r, region),
              std::vector<std::string>{
                  "Ihr Lager reicht 28 Wochen. Vertreter und Regionen bringen K\xE4ufer."});
    DayCounter = 365;
  }
  // Leading every explored region: the line points to the unexplored ones,
  // and only while one with buyers is left and no rival leads a known one.
  {
    u8 records[5 * kClientRegionSize] = {};
    const auto set = [&](u32 k, u32 population, bool revealed, u16 leader) {
      u8* p = records + k * kClientRegionSize;
      std::memcpy(p + RegionField::kPopulation, &population, sizeof population);
      p[RegionField::kRevealed] = revealed ? 1 : 0;
      std::memcpy(p + RegionField::kLeader, &leader, sizeof leader);
    };
    u8* const savedRegions = ClientRegions;
    const u32 savedCount = ClientRegionCount;
    ClientRegions = records;
    ClientRegionCount = 4;
    Region r = ledRegion();
    RegionUnitsSold[region][0] = 30;
    RegionUnitsSold[region][1] = RegionDemand[region][0] = 0;
    plrPlayer.design = {};
    const std::vector<std::string> explore = {
        "Alle erkundeten Regionen f\xFChren Sie. Erkunden Sie neue Regionen."};
    // Leading by presence is not leading: a rival that sells more leads
    // (the sales of the regions where the player's complaint came from).
    struct Map {
      const char* what;
      bool secondRevealed, thirdRevealed;
      u16 secondLeader;
      u32 fourthPopulation;
      u32 rivalSoldHere, ownSoldSecond, rivalSoldSecond;
      bool line;
    } maps[] = {
        {"an unexplored region with buyers", true, false, 0, 0, 0, 10, 0, true},
        {"a rival leads a known region", true, false, 1, 0, 0, 10, 0, false},
        {"every region with buyers explored", true, true, 0, 0, 0, 10, 0, false},
        {"only a region without buyers unexplored", true, true, 0, 0, 0, 10, 0, false},
        {"two unexplored, one of them empty", false, true, 0, 0, 0, 10, 0, true},
        {"a rival sells more here", true, false, 0, 0, 76, 10, 0, false},
        {"a rival sells in a known region, the player not", true, false, 0, 0, 0, 0, 217, false},
        {"a rival sells as many, not more", true, false, 0, 0, 30, 10, 10, true}};
    for (const Map& m : maps) {
      SCOPED_TRACE(m.what);
      RegionUnitsSold[region][1] = m.rivalSoldHere;
      for (u32 k = 1; k <= 3; ++k) RegionUnitsSold[k][0] = 10;
      RegionUnitsSold[2][0] = m.ownSoldSecond;
      RegionUnitsSold[2][1] = m.rivalSoldSecond;
      set(1, 80000, true, 0);
      set(2, 60000, m.secondRevealed, m.secondLeader);
      set(3, 90000, m.thirdRevealed, 0);
      set(4, m.fourthPopulation, false, 8);
      EXPECT_EQ(SalesAdvice(r, region), m.line ? explore : std::vector<std::string>{});
    }
    ClientRegions = savedRegions;
    ClientRegionCount = savedCount;
    for (u32 k = 1; k <= 3; ++k) RegionUnitsSold[k][0] = RegionUnitsSold[k][1] = 0;
  }
  for (u32 s = 0; s < 2; ++s) ClientPlayerSlots[s] = saved[s];
  RegionUnitsSold[region][0] = RegionUnitsSold[region][1] = RegionDemand[region][0] = 0;
  plrPlayer.Clear();
  DayCounter = 0;
}

// The report shows the year that closed: the weeks after it move neither
// its income nor its share.
// The report says whether the closed year's target brought an executive,
// measured against the target that year had, and names the next one.
TEST(ReportWordsTest, TheExecutiveLinesNameTheClosedYearsTargetAndTheNext) {
  char text[160];
  const struct {
    bool came;
    u32 granted;
    const char* where;
    const char* year;  // null: no line
  } cases[] = {
      {false, 1, "Elmsreach", "Ziel von $5 Mio. Umsatz verfehlt: kein neuer Vertreter."},
      {true, 2, "Elmsreach", "Ziel von $5 Mio. Umsatz erreicht: ein neuer Vertreter in Elmsreach."},
      {true, 7, nullptr, "Ziel von $100 Mio. Umsatz erreicht: ein neuer Vertreter."},
      {true, 7, "", "Ziel von $100 Mio. Umsatz erreicht: ein neuer Vertreter."},
      {true, 1, "Elmsreach", nullptr},
      {false, kSalesExecThresholds, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    const bool line = SalesExecYearText(c.came, c.granted, c.where, text, sizeof text);
    EXPECT_EQ(line, c.year != nullptr) << c.granted;
    if (line && c.year) {
      EXPECT_STREQ(text, c.year);
    }
  }
  // The brief form, for a line too long with the name.
  ASSERT_TRUE(SalesExecYearText(true, 7, "Quenmere Downs", text, sizeof text, true));
  EXPECT_STREQ(text, "Ziel von $100 Mio. erreicht: ein neuer Vertreter in Quenmere Downs.");
  SalesExecTargetText(2, text, sizeof text);
  EXPECT_STREQ(text,
               "F\xFCr einen weiteren Vertreter m\xFCssen Sie dieses Jahr $15 Millionen umsetzen.");
  SalesExecTargetText(kSalesExecThresholds, text, sizeof text);
  EXPECT_STREQ(text, "Sie haben die H\xF6\x63hstzahl an Vertretern erreicht.");
}

TEST(ReportWordsTest, TheClosedYearsFiguresStayWhileWeeksPass) {
  const PlayerSlot saved[2] = {ClientPlayerSlots[0], ClientPlayerSlots[1]};
  ClientPlayerSlots[0].flags = ClientPlayerSlots[1].flags = PlayerSlotFlag::kActive;
  const u32 savedCount = ClientRegionCount;
  ClientRegionCount = 2;
  RegionRevenue52[1][0] = 2329600;
  RegionRevenue52[2][1] = 1000000;
  ClientYearlyScores[0] = 600;
  ClientYearlyScores[1] = 9000;
  CloseYear();
  // The whole year's scores follow the new year at once.
  ByteWriter scores;
  for (u32 s : {1000u, 9000u, 0u, 0u, 0u, 0u, 0u, 0u}) scores.U32(s);
  OnScores(ByteReader(scores.data(), scores.size()));
  u32 income = 0;
  double share = 0;
  YearlyReportFigures(0, &income, &share);
  EXPECT_EQ(income, 2329600u);
  EXPECT_DOUBLE_EQ(share, 10.0);
  // A week on: the rolling sums and the new year's scores move.
  RegionRevenue52[1][0] = 2328800;
  ByteWriter next;
  for (u32 s : {3u, 1u, 0u, 0u, 0u, 0u, 0u, 0u}) next.U32(s);
  OnScores(ByteReader(next.data(), next.size()));
  YearlyReportFigures(0, &income, &share);
  EXPECT_EQ(income, 2329600u);
  EXPECT_DOUBLE_EQ(share, 10.0);
  ForgetClosedYear();
  YearlyReportFigures(0, &income, &share);
  EXPECT_EQ(income, 2328800u) << "before a year closes: the last 52 weeks";
  RegionRevenue52[1][0] = RegionRevenue52[2][1] = 0;
  ClientRegionCount = savedCount;
  for (u32 s = 0; s < 2; ++s) {
    ClientPlayerSlots[s] = saved[s];
    ClientYearlyScores[s] = 0;
  }
}

class ReportScreensTest : public ScreensGameTest {
 protected:
  void UntilNewYear() {
    const u16 year = GameCalendar.year;
    for (int i = 0; i < 60 && ServerActive && GameCalendar.year == year; ++i) RunWeeks(1);
    Frames(2);
  }
};

// Space on a screen that holds the game sets the pause its closing leaves,
// and says so; a screen hidden by another without closing holds no more.
TEST_F(ReportScreensTest, SpaceOnAScreenThatHoldsTheGameSetsThePauseItsClosingLeaves) {
  StartSinglePlayer(1);
  const auto lastLine = [] { return std::string(NewsTicker.lines[NewsTicker.count - 1]); };
  // The yearly report and a card's news, each from a running and a paused
  // game.
  for (const GameWindow screen : {GameWindow::kYearlyReport, GameWindow::kMessageLog}) {
    for (const u32 before : {0u, 1u}) {
      SCOPED_TRACE(static_cast<int>(screen) * 10 + static_cast<int>(before));
      ASSERT_EQ(CorePaused, before);
      Screens().OpenGameWindow(screen);
      ASSERT_NE(ModalWindow, nullptr);
      EXPECT_EQ(CorePaused, 1u);
      Char(' ');
      EXPECT_EQ(CorePaused, 1u) << "the screen still holds the game";
      EXPECT_EQ(UiPaused, 1u - before);
      EXPECT_EQ(lastLine(), before ? "Spiel wird nicht pausiert..." : "Spiel wird pausiert...");
      Key(0x1B);
      ASSERT_EQ(ModalWindow, nullptr);
      EXPECT_EQ(CorePaused, 1u - before);
      Frames(2);
    }
  }
  // The analysis hidden by the help, which then closes: the game runs on as
  // before both, instead of staying held by a screen no longer shown.
  ASSERT_EQ(CorePaused, 0u);
  Screens().OpenGameWindow(GameWindow::kSalesAnalysis);
  SalesAnalysisWindow* sales = TestReportWindows().sales;
  ASSERT_FALSE(sales->hidden());
  Screens().OpenGameWindow(GameWindow::kHelp);
  ASSERT_TRUE(sales->hidden());
  ASSERT_NE(ModalWindow, nullptr);
  EXPECT_EQ(CorePaused, 1u);
  Key(0x1B);
  EXPECT_EQ(ModalWindow, nullptr);
  EXPECT_EQ(CorePaused, 0u);
}

// In a network game a screen does not hold the game: space on it pauses
// the game for everyone as on the main screen, and the Core's answer says
// so; its closing leaves the pause as it is.
TEST_F(ReportScreensTest, SpaceOnAScreenInANetworkGamePausesItAsOnTheMainScreen) {
  StartSinglePlayer(1);
  GameMode = GameModeKind::kHost;
  YearlyReportWindow* report = TestReportWindows().yearly;
  ASSERT_NE(report, nullptr);
  const auto lastLine = [] { return std::string(NewsTicker.lines[NewsTicker.count - 1]); };
  ASSERT_EQ(CorePaused, 0u);
  Screens().OpenGameWindow(GameWindow::kYearlyReport);
  ASSERT_FALSE(report->hidden());
  EXPECT_EQ(CorePaused, 0u) << "a network game runs on under the report";
  Char(' ');
  EXPECT_EQ(CorePaused, 1u);
  EXPECT_EQ(UiPaused, 1u);
  EXPECT_EQ(lastLine(), "Spiel wird pausiert...");
  EXPECT_FALSE(report->hidden());
  ClickButton(report, ReportControl::kClose);
  EXPECT_EQ(CorePaused, 1u);
  Char(' ');  // the main screen's own pause key
  EXPECT_EQ(CorePaused, 0u);
  EXPECT_EQ(UiPaused, 0u);
  GameMode = GameModeKind::kSinglePlayer;
}

TEST_F(ReportScreensTest, TheYearlyReportOpensEachYearUntilSwitchedOff) {
  StartSinglePlayer(1);
  SendSpeedRequest(2, kMaxGameSpeed);
  YearlyReportWindow* report = TestReportWindows().yearly;
  ASSERT_NE(report, nullptr);
  UntilNewYear();
  ASSERT_FALSE(report->hidden()) << "the first new year opens the report";
  EXPECT_EQ(CorePaused, 1u);
  ClickButton(report, ReportControl::kClose);
  EXPECT_TRUE(report->hidden());
  EXPECT_EQ(CorePaused, 0u);
  Char(' ');
  EXPECT_EQ(CorePaused, 1u) << "space after the report";
  Char(' ');
  EXPECT_EQ(CorePaused, 0u);
  UntilNewYear();
  ASSERT_FALSE(report->hidden());
  Frames(3);
  Save("yearly_report");
  EXPECT_TITLE_CENTRED(DisplayCanvas(), report, 20, 200);
  Frames(1);
  // The same year with a new executive the Core grants, as the report shows
  // it then: it stands at the company's office.
  const u16 cameYear = SalesExecCameYear;
  const u32 grants = SalesExecGrants;
  const u32 slot = plrPlayer.index & 7;
  const u32 score = YearlyScores[slot];
  YearlyScores[slot] = ~0u;  // past every target
  GrantYearlyUnits();
  YearlyScores[slot] = score;
  Frames(2);
  u16 year = 0;
  ASSERT_TRUE(DisplayedYear(&year));
  EXPECT_EQ(SalesExecCameYear, year);
  EXPECT_EQ(SalesExecCameRegion, plrPlayer.HomeOfficeRegion());
  Save("yearly_report_new_executive");
  SalesExecCameRegion = 0;
  SalesExecCameYear = cameYear;
  SalesExecGrants = grants;
  Frames(1);
  ClickButton(report, ReportControl::kNoMore);
  EXPECT_TRUE(report->hidden());
  EXPECT_EQ(YearlyReportEnabled, 0u);
  UntilNewYear();
  EXPECT_TRUE(report->hidden()) << "switched off";

  // F3 still opens it.
  HandleHotkey(KEY_F1 + 2);
  EXPECT_FALSE(report->hidden());
  Key(0x1B);
  EXPECT_TRUE(report->hidden());

  // Over the game menu, which stays shown and gets the focus back.
  Key(0x1B);
  ASSERT_EQ(ModalWindow, FrameWindows().gameMenu);
  Screens().OpenGameWindow(GameWindow::kYearlyReport);
  EXPECT_FALSE(report->hidden());
  EXPECT_FALSE(FrameWindows().gameMenu->hidden());
  Key(0x1B);
  EXPECT_TRUE(report->hidden());
  EXPECT_EQ(ModalWindow, FrameWindows().gameMenu);
  EXPECT_EQ(report->under, nullptr);
}

TEST_F(ReportScreensTest, TheSalesAnalysisComparesTheRegionsLeader) {
  StartSinglePlayer(2);
  YearlyReportEnabled = 0;  // its pause would hold the calendar
  SendSpeedRequest(2, kMaxGameSpeed);
  RunWeeks(104);
  // Shares that differ by company, which the next week's changes carry to
  // the client's region table.
  for (u32 r = 1; r < Regions.size(); ++r) {
    for (u32 c = 0; c < kCompanySlots; ++c)
      Regions[r].leadershipShare[c] = static_cast<i32>(100 + 10 * ((r + c) % 8));
    Regions[r].flags |= RegionFlag::kChanged | RegionFlag::kSharesChanged;
  }
  RunWeeks(1);
  ASSERT_TRUE(ServerActive);
  u8 region = kNoneRegion;
  for (u32 r = 1; r < Regions.size() && region == kNoneRegion; ++r)
    if (plrPlayer.offices[r]) region = static_cast<u8>(r);
  ASSERT_NE(region, kNoneRegion);
  SelectedRegion = region;
  const u32 pausedBefore = CorePaused;
  Screens().OpenGameWindow(GameWindow::kSalesAnalysis);
  SalesAnalysisWindow* sales = TestReportWindows().sales;
  ASSERT_FALSE(sales->hidden());
  EXPECT_EQ(ModalWindow, sales);
  Frames(3);
  Save("sales_analysis");
  EXPECT_TITLE_CENTRED(DisplayCanvas(), sales, 21, 250);
  // A region where the analysis finds more than one cause, for review.
  {
    const u8 first = SelectedRegion;
    u32 most = 0;
    for (u32 r = 1; r < Regions.size(); ++r) {
      Region view;
      if (!ClientRegionView(r, plrPlayer.index, view)) continue;
      const u32 n = static_cast<u32>(SalesAdvice(view, r).size());
      if (n > most) {
        most = n;
        SelectedRegion = static_cast<u8>(r);
      }
    }
    EXPECT_GE(most, 2u);
    Frames(2);
    Save("sales_analysis_causes");
    SelectedRegion = first;
  }
  // The advice lines, at their longest, end inside the window's frame.
  {
    Font font(GameSprites);
    font.ActivateFont(&Font1Def, 1);
    for (const char* line :
         {"Nachfrage ist zu hoch. Preis steigern oder mehr Arbeiter einstellen.",
          "Sie verkaufen gleich viele Produkte, aber die der anderen kosten mehr.",
          "Ihre Marktdurchdringung ist zu gering. Man findet Ihr Produkt nicht.",
          "Marktdurchdringung erst 69%: schicken Sie noch einen Vertreter hierher.",
          "Preisbewu\xDFte K\xE4ufer: Preis senken. Sie $999999, Pellarix $99999.",
          "Ihr Lager reicht 9999 Wochen. Preis senken, weniger Arbeiter einsetzen.",
          "Alle erkundeten Regionen f\xFChren Sie. Erkunden Sie neue Regionen.",
          "Ihr Lager reicht 9999 Wochen. Vertreter und Regionen bringen K\xE4ufer."})
      EXPECT_LE(font.QueryStringWidth(line, static_cast<u16>(std::strlen(line))), kSalesAdviceWidth)
          << line;
  }
  // A joined client has no Core records: its own copy of each region shows
  // the figures the host reads from the Core.
  const u32 own = plrPlayer.index;
  for (u32 r = 1; r < Regions.size(); ++r) {
    SCOPED_TRACE(r);
    Region view;
    ASSERT_TRUE(ClientRegionView(r, own, view));
    const Region& core = Regions[r];
    EXPECT_STREQ(view.name, core.name);
    EXPECT_EQ(view.wealthClass, core.wealthClass);
    EXPECT_EQ(view.leader, core.leader);
    EXPECT_EQ(RegionCentreType(view.flags), RegionCentreType(core.flags));
    EXPECT_EQ(view.reach[own], core.reach[own]);
    for (u32 k = 0; k < kDemandComponents; ++k) EXPECT_EQ(view.wishes[k], core.wishes[k]);
    for (u32 c = 0; c < kCompanySlots; ++c)
      EXPECT_EQ(view.leadershipShare[c], core.leadershipShare[c]);
  }
  EXPECT_EQ(HeldSalesExecutives(), Companies[own]->salesExecsGranted);
  Region none;
  EXPECT_FALSE(ClientRegionView(0, own, none));
  EXPECT_FALSE(ClientRegionView(static_cast<u32>(Regions.size()), own, none));
  Frames(1);
  Key(0x1B);
  EXPECT_TRUE(sales->hidden());
  EXPECT_EQ(CorePaused, pausedBefore);

  // The other reports of the two-year game, drawn for review; each closes
  // on Escape (the help on any key) and gives the pause back.
  const std::string news = "Ihr Umsatz steigt im zweiten Jahr.";
  TestReportWindows().log->AddEntry(news.c_str(), news.size() + 1, 3, region);
  struct Shown {
    GameWindow window;
    const char* picture;
  } shown[] = {{GameWindow::kStatistics, "statistics_year_two"},
               {GameWindow::kYearlyReport, "yearly_report_year_two"},
               {GameWindow::kMessageLog, "message_log_year_two"},
               {GameWindow::kHelp, "help_screen_year_two"}};
  for (const Shown& s : shown) {
    SCOPED_TRACE(s.picture);
    Screens().OpenGameWindow(s.window);
    ASSERT_NE(ModalWindow, nullptr);
    MWin* open = ModalWindow;
    Frames(3);
    Save(s.picture);
    Frames(1);
    Key(0x1B);
    EXPECT_TRUE(open->hidden());
    EXPECT_EQ(CorePaused, pausedBefore);
  }
}

}  // namespace

// Every game's windows go with it, their children's children included: the
// count of live windows is back where it was after each of three games.
TEST_F(ScreensGameTest, ThreeGamesInARowLeaveNoWindowBehind) {
  const u32 before = LiveWindowCount();
  for (int game = 0; game < 3; ++game) {
    SCOPED_TRACE(game);
    StartSinglePlayer(2);
    RunWeeks(2);
    ASSERT_GT(LiveWindowCount(), before + 40);
    Key(0x1B);
    ClickButton(FrameWindows().gameMenu, GameMenuButton::kMainMenu);
    ClickButton(FrameWindows().gameMenu, GameMenuButton::kLeaveConfirmed);
    Frames(2);
    ASSERT_EQ(GameUiActive, 0u);
    ASSERT_NE(FrameWindows().results, nullptr);
    ClickButton(FrameWindows().results, 1);
    EXPECT_EQ(LiveWindowCount(), before);
  }
}
