// The client's rules that need no screen: the number format, the date
// bookkeeping and its warnings, the main screen's music rule, the command
// line, the file lists, the player colours and the link pump.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "frame/client_state.h"
#include "frame/format_number.h"
#include "frame/game_frame.h"
#include "frame/game_init.h"
#include "frame/screen_switch.h"
#include "link/date_scores.h"
#include "link/dispatch.h"
#include "link/game_start.h"
#include "link/player_client.h"
#include "messages/core_messages.h"
#include "net/net_link.h"
#include "offices/purchase.h"
#include "panels/production/production_panel.h"
#include "panels/side_panel.h"
#include "platform/path.h"
#include "platform/time.h"
#include "platform/window.h"
#include "player/player.h"
#include "player/player_hooks.h"
#include "scratch_dir.h"
#include "shell/shell.h"
#include "sim/buildings.h"
#include "sim/units.h"
#include "tables/news_ticker.h"
#include "tables/offices_units.h"
#include "tables/region_table.h"
#include "testing/client_reset.h"
#include "testing/screen_stand_ins.h"
#include "testing/seam_stand_ins.h"
#include "world/office.h"
#include "world/player_slot.h"

namespace {

TEST(FormatNumberTest, GroupsThousandsAndAddsZeroDigits) {
  struct Case {
    i32 value;
    u16 zeros;
    const char* text;
  };
  const Case cases[] = {
      {1234567, 0, "1,234,567"},
      {-5000, 0, "-5,000"},
      {12, 2, "1,200"},
      {5, 3, "5,000"},
      {999, 0, "999"},
      {1000, 0, "1,000"},
      {100, 1, "1,000"},
      {0, 3, "0"},
      {-1, 2, "-100"},
      {INT_MIN, 0, "-2,147,483,648"},
      {INT_MAX, 2, "214,748,364,700"},
  };
  for (const Case& c : cases) {
    char out[kFormatNumberSize];
    FormatNumber(c.value, out, c.zeros);
    EXPECT_STREQ(out, c.text) << c.value << " with " << c.zeros;
  }
}

// day 1, weekday 0, the month, year 0, the day counter.
std::array<u8, 10> DateFields(u16 month, u16 dayCounter) {
  return {1,
          0,
          0,
          0,
          static_cast<u8>(month),
          0,
          0,
          0,
          static_cast<u8>(dayCounter),
          static_cast<u8>(dayCounter >> 8)};
}

class DateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallScreenStandIns();
    ResetUiGameState();
    plrPlayer.money = 1000000;
  }
  void TearDown() override {
    if (!usesRegions_) return;
    ClientRegions = savedRegions_;
    ClientRegionCount = savedCount_;
  }
  void Date(u16 dayCounter) {
    const std::array<u8, 10> f = DateFields(0, dayCounter);
    OnDate(ByteReader(f.data(), f.size()));
  }
  void Days(int n) {
    for (int d = 0; d < n; ++d) Date(static_cast<u16>(DayCounter + 1));
  }
  // The test's region records stand in for the client's table until it ends.
  void UseRegions(u8* records, u32 count) {
    if (!usesRegions_) {
      savedRegions_ = ClientRegions;
      savedCount_ = ClientRegionCount;
      usesRegions_ = true;
    }
    ClientRegions = records;
    ClientRegionCount = count;
  }

 private:
  bool usesRegions_ = false;
  u8* savedRegions_ = nullptr;
  u32 savedCount_ = 0;
};

TEST_F(DateTest, TheLengthOfADayComesFromTheTicksBetweenDates) {
  DayCounter = 7;
  TicksSinceDate = 36;
  Date(9);
  EXPECT_EQ(TicksPerGameDay, 18);
  EXPECT_EQ(TicksSinceDate, 0u);
  EXPECT_EQ(DayCounter, 9);
  Date(10);
  EXPECT_EQ(TicksPerGameDay, 1) << "no ticks gives one";
  // The same counter again changes neither, but the countdowns still run.
  LowMoneyCountdown = 5;
  TicksSinceDate = 99;
  Date(10);
  EXPECT_EQ(DayCounter, 10);
  EXPECT_EQ(TicksPerGameDay, 1);
  EXPECT_EQ(LowMoneyCountdown, 4);
}

TEST_F(DateTest, AnHourOfPauseDoesNotWrapTheTickCount) {
  DayCounter = 100;
  TicksSinceDate = 18 * 7200;  // two hours: more than a u16 holds
  Date(102);
  EXPECT_EQ(TicksPerGameDay, 18 * 3600);
}

TEST_F(DateTest, TheLowMoneyThresholdGrowsFromTheSeventhYear) {
  EXPECT_EQ(LowMoneyThreshold(2189), 0);
  EXPECT_EQ(LowMoneyThreshold(2190), 10000);
  EXPECT_EQ(LowMoneyThreshold(2555), 20000);
}

TEST_F(DateTest, TheNoMoneyWarningRepeatsEvery28Dates) {
  plrPlayer.money = 0;
  NoMoneyCountdown = 0;
  int warnings = 0;
  for (u16 d = 1; d <= 60; ++d) {
    const u16 before = NoMoneyCountdown;
    Date(d);
    if (NoMoneyCountdown == 28 && before != 28) ++warnings;
    EXPECT_NE(LowMoneyCountdown, 0) << "the low-money warning is silenced while broke";
  }
  EXPECT_EQ(warnings, 3);  // dates 1, 29 and 57
}

// Ticker lines that begin with `start`.
int TickerLines(const char* start) {
  int n = 0;
  for (u32 i = 0; i < NewsTicker.count; ++i)
    if (std::strncmp(NewsTicker.lines[i], start, std::strlen(start)) == 0) ++n;
  return n;
}

// Low cash in a late year: the line shows, ends while the cash grows from
// one check to the next, and comes back when it falls again.
TEST_F(DateTest, TheLowMoneyLineEndsWhileTheCashGrowsAgain) {
  InstallPlayerClientHooks();
  ResetNewsTicker();
  MessageSpeed = 255;
  DayCounter = 365 * 11;  // a threshold of $6,000,000
  LowMoneyCountdown = 0;
  struct Step {
    u32 money;
    bool showing;
    const char* line;
  } steps[] = {
      {40000, true, "Die Kasse wird knapp: noch $4,000,000."},
      {45000, false, "Die Kasse wird knapp"},
      {52000, false, "Die Kasse wird knapp"},
      {42000, true, "Die Kasse wird knapp: noch $4,200,000."},
      {90000, false, "Die Kasse wird knapp"},  // above the threshold: forgotten
      {50000, true, "Die Kasse wird knapp: noch $5,000,000."},
      // Above the threshold the line holds until the cash passes it by a
      // quarter, so cash wavering at the edge does not bring it back.
      {74999, true, "Die Kasse wird knapp: noch $7,499,900."},
      {75000, false, "Die Kasse wird knapp"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.money);
    plrPlayer.money = s.money;
    Days(29);
    EXPECT_EQ(WarningShowing(WarningCause::kLowMoney), s.showing);
    EXPECT_EQ(TickerLines(s.line), s.showing ? 1 : 0);
  }
}

TEST_F(DateTest, EachWarningSoundAlsoShowsOneTickerLineUntilItsCauseEnds) {
  InstallPlayerClientHooks();
  ResetNewsTicker();
  MessageSpeed = 255;  // no line ages out while the test looks
  // Figures as the Core sends them each week; the sound repeats whenever
  // its countdown has run out.
  const auto week = [](u32 stock, u32 production, u32 demand) {
    StockWarningCountdown = 0;
    u8 f[12];
    ByteWriter w(f, sizeof f);
    w.U32(stock);
    w.U32(production);
    w.U32(demand);
    plrPlayer.HandleCoreMessage(CoreMsgId::kProductFigures, f, sizeof f, nullptr);
  };
  struct Case {
    const char* start;
    WarningCause cause;
    u32 stock, production, demand;
  } cases[] = {{"\xDC"
                "berproduktion: Das Lager reicht 40 Wochen.",
                WarningCause::kOverproduction, 11093, 427, 277},
               {"Lager knapp: Nachfrage 170/W, Produktion 0/W. Mehr Arbeiter",
                WarningCause::kLowStock, 0, 0, 170}};
  for (const Case& c : cases) {
    for (int i = 0; i < 3; ++i) week(c.stock, c.production, c.demand);
    Date(static_cast<u16>(DayCounter + 7));
    week(c.stock, c.production, c.demand);
    EXPECT_EQ(TickerLines(c.start), 1) << c.start << ": once while the cause lasts";
    EXPECT_TRUE(WarningShowing(c.cause)) << c.start;
    // Stock to demand ends the cause and takes its line away; when the
    // cause comes back, so does the line.
    week(c.demand * 2, c.demand, c.demand);
    Date(static_cast<u16>(DayCounter + 7));
    EXPECT_FALSE(WarningShowing(c.cause)) << c.start;
    EXPECT_EQ(TickerLines(c.start), 0) << c.start;
    week(c.stock, c.production, c.demand);
    EXPECT_EQ(TickerLines(c.start), 1) << c.start;
  }
  // While the stock lasts, the line names the weeks the production panel
  // names, not those of the week it began.
  week(11093, 427, 277);
  week(8310, 427, 277);
  Date(static_cast<u16>(DayCounter + 7));
  EXPECT_EQ(TickerLines("\xDC"
                        "berproduktion: Das Lager reicht 40 Wochen."),
            0);
  EXPECT_EQ(TickerLines("\xDC"
                        "berproduktion: Das Lager reicht 30 Wochen."),
            1);
  week(277, 277, 277);
  Date(static_cast<u16>(DayCounter + 7));
  // Short of stock with every factory place filled: more workers cannot
  // help, so the line says what can.
  InitBuildingTable();
  OfficeRecord full;
  full.level[BuildingKind::kProduction] = 1;
  full.staff.count[StaffKind::kWorkers] =
      BuildingTable.staffCapacity[BuildingEntry(BuildingKind::kProduction, 1)];
  plrPlayer.offices[4] = &full;
  for (int i = 0; i < 4; ++i) week(0, 50, 170);
  EXPECT_EQ(TickerLines("Lager knapp: Nachfrage 170/W, Produktion 50/W. Fabrik ausbauen, Preis "
                        "erh\xF6hen."),
            1);
  plrPlayer.offices[4] = nullptr;
  week(340, 170, 170);
  Date(static_cast<u16>(DayCounter + 7));
  // No money: the sound every 28 dates, the line once, again after a
  // return to credit.
  plrPlayer.money = static_cast<u32>(-1044);
  NoMoneyCountdown = 0;
  for (int d = 0; d < 60; ++d) Date(static_cast<u16>(DayCounter + 1));
  EXPECT_EQ(TickerLines("Kein Geld mehr: Kasse $-104,400."), 1);
  EXPECT_TRUE(WarningShowing(WarningCause::kNoMoney));
  plrPlayer.money = 500;
  Date(static_cast<u16>(DayCounter + 1));
  EXPECT_FALSE(WarningShowing(WarningCause::kNoMoney));
  plrPlayer.money = static_cast<u32>(-10);
  NoMoneyCountdown = 0;
  Date(static_cast<u16>(DayCounter + 1));
  EXPECT_EQ(TickerLines("Kein Geld mehr: Kasse $-1,000."), 1);
  // Engineers without a project: the reminder every 35 dates, one line
  // until a project runs.
  plrPlayer.money = 500;
  OfficeRecord lab;
  lab.staff.count[StaffKind::kEngineers] = 4;
  plrPlayer.offices[3] = &lab;
  ResearchReminderCountdown = 2;
  for (int d = 0; d < 80; ++d) Date(static_cast<u16>(DayCounter + 1));
  EXPECT_EQ(TickerLines("Forschung ruht:"), 1);
  // A project chosen ends the idleness: the line goes, even in a pause.
  ResearchProject project;
  project.cost = 1000;
  ASSERT_TRUE(plrPlayer.QueueResearch(&project));
  ReviewWarningCauses();
  EXPECT_EQ(TickerLines("Forschung ruht:"), 0);
  plrPlayer.offices[3] = nullptr;
  plrPlayer.Clear();
  RegisterPlayerClientHooks(&TestPlayerHooks());
  ResetNewsTicker();
}

// The stock warnings come from the figures each week, also while the sound
// waits out its countdown, and stay while their cause lasts: the cases the
// players met, week by week.
TEST_F(DateTest, AStockWarningStaysWhileItsCauseLasts) {
  MessageSpeed = 255;
  DayCounter = 400;
  struct Week {
    u32 stock, production, demand;
    bool showing;
  };
  struct Case {
    const char* what;
    WarningCause cause;
    const char* start;
    std::vector<Week> weeks;
  } cases[] = {
      {"5.7 weeks of stock growing by 180 a week",
       WarningCause::kOverproduction,
       "\xDC"
       "berproduktion: Das Lager reicht 5 Wochen.",
       {{4000, 1180, 1000, false}, {5700, 1180, 1000, true}}},
      {"9.9 weeks growing by 160",
       WarningCause::kOverproduction,
       "\xDC"
       "berproduktion: Das Lager reicht 9 Wochen.",
       {{9900, 1160, 1000, true}}},
      {"a price nobody pays: no buyers, the stock grows",
       WarningCause::kOverproduction,
       "\xDC"
       "berproduktion: niemand kauft, das Lager w\xE4\x63hst um 1429/W.",
       {{60000, 1429, 0, true}, {61429, 1429, 0, true}}},
      {"the stock stays while it lasts four weeks, then ends",
       WarningCause::kOverproduction,
       "\xDC"
       "berproduktion:",
       {{6000, 1200, 1000, true}, {4500, 1200, 1000, true}, {3500, 1200, 1000, false}}},
      {"four weeks of stock still hold it, less ends it",
       WarningCause::kOverproduction,
       "\xDC"
       "berproduktion:",
       {{6000, 1200, 1000, true}, {4000, 1200, 1000, true}, {3999, 1200, 1000, false}}},
      {"an output down to the demand still holds it, less ends it",
       WarningCause::kOverproduction,
       "\xDC"
       "berproduktion:",
       {{6000, 1200, 1000, true}, {6000, 1000, 1000, true}, {6000, 999, 1000, false}}},
      {"three weeks of stock is a cushion",
       WarningCause::kOverproduction,
       "\xDC"
       "berproduktion:",
       {{3000, 1200, 1000, false}}},
      {"demand 191 against an output of 124, the stock runs down and up",
       WarningCause::kLowStock,
       "Lager knapp: Nachfrage 191/W, Produktion 124/W.",
       {{115, 124, 191, true},
        {300, 124, 191, true},
        {700, 124, 191, true},
        {800, 124, 191, false}}},
      {"a strike: 828 wanted, 635 made",
       WarningCause::kLowStock,
       "Lager knapp: Nachfrage 828/W, Produktion 635/W.",
       {{600, 635, 828, true}, {900, 635, 828, true}}},
      {"the output meets demand again",
       WarningCause::kLowStock,
       "Lager knapp:",
       {{0, 100, 191, true}, {200, 200, 191, false}}},
      {"the output meets demand, the stock ends it once it covers a week",
       WarningCause::kLowStock,
       "Lager knapp:",
       {{0, 100, 191, true}, {190, 191, 191, true}, {191, 191, 191, false}}},
      {"the output stays short, the stock ends it once it covers four weeks",
       WarningCause::kLowStock,
       "Lager knapp:",
       {{115, 124, 191, true}, {763, 124, 191, true}, {764, 124, 191, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetNewsTicker();
    for (const Week& w : c.weeks) {
      SCOPED_TRACE(w.stock);
      // The sound's countdown still runs: the line does not wait for it.
      StockWarningCountdown = 40;
      u8 f[12];
      ByteWriter out(f, sizeof f);
      out.U32(w.stock);
      out.U32(w.production);
      out.U32(w.demand);
      plrPlayer.HandleCoreMessage(CoreMsgId::kProductFigures, f, sizeof f, nullptr);
      Date(static_cast<u16>(DayCounter + 7));
      EXPECT_EQ(WarningShowing(c.cause), w.showing);
      EXPECT_EQ(TickerLines(c.start), w.showing ? 1 : 0);
    }
  }
  plrPlayer.Clear();
  ResetNewsTicker();
  DayCounter = 0;
}

// A strike at an own office: one line while it lasts, and a line of the
// same kind when it is over.
TEST_F(DateTest, AStrikeShowsALineWhileItLastsAndSaysWhenItEnds) {
  ResetNewsTicker();
  MessageSpeed = 255;
  u8 regions[3 * kClientRegionSize] = {};
  std::strcpy(reinterpret_cast<char*>(regions + 2 * kClientRegionSize), "Quenmere Downs");
  UseRegions(regions, 2);
  OfficeRecord site;
  site.level[BuildingKind::kProduction] = 1;
  site.staff.count[StaffKind::kWorkers] = 10;
  plrPlayer.offices[2] = &site;
  Days(3);
  EXPECT_EQ(TickerLines("Streik"), 0);
  site.cardEffects = OfficeCardEffect::kOnStrike;
  Days(14);
  EXPECT_EQ(TickerLines("Streik in Quenmere Downs: dort ruht die Arbeit, bis er endet."), 1);
  EXPECT_TRUE(WarningShowing(WarningCause::kStrike));
  // Short of stock meanwhile: the line names the strike, not more workers.
  plrPlayer.design.stock = 600;
  plrPlayer.design.weeklyProduction = 635;
  plrPlayer.design.demand = 828;
  Days(1);
  EXPECT_EQ(
      TickerLines("Lager knapp: Nachfrage 828/W, Produktion 635/W. Streik in Quenmere Downs."), 1);
  plrPlayer.design = {};
  Days(1);
  site.cardEffects = 0;
  Days(1);
  EXPECT_FALSE(WarningShowing(WarningCause::kStrike));
  EXPECT_EQ(TickerLines("Streik in Quenmere Downs: dort ruht"), 0);
  EXPECT_EQ(TickerLines("Streik in Quenmere Downs beendet: dort wird wieder gearbeitet."), 1);
  Days(7);
  EXPECT_EQ(TickerLines("Streik"), 1) << "the end is told once";
  plrPlayer.offices[2] = nullptr;
  plrPlayer.Clear();
  ResetNewsTicker();
}

// A finished factory with no workers produces nothing: one line names the
// region until workers are hired; a factory still being built names none.
// A region left without an executive loses its reach: one line while it
// runs down, none for a region never well reached or with an own office.
TEST_F(DateTest, AReachThatRunsDownWithoutAnExecutiveShowsOneLine) {
  ResetNewsTicker();
  MessageSpeed = 255;
  plrPlayer.index = 0;
  u8 regions[4 * kClientRegionSize] = {};
  const char* const names[4] = {"", "Kaldmoor", "Vellichor", "Tidemarrow Reach and Grisholm"};
  for (u32 r = 1; r < 4; ++r) {
    u8* p = regions + r * kClientRegionSize;
    std::strcpy(reinterpret_cast<char*>(p), names[r]);
    p[RegionField::kRevealed] = 1;
  }
  const auto reach = [&](u32 r, u8 v) { regions[r * kClientRegionSize + RegionField::kReach] = v; };
  UseRegions(regions, 3);
  OfficeRecord site;
  plrPlayer.offices[2] = &site;
  reach(1, 90);
  reach(2, 95);
  reach(3, 60);
  Days(7);
  reach(1, 45);
  reach(2, 10);  // its office reaches the buyers again
  reach(3, 20);  // never well reached
  Days(7);
  EXPECT_TRUE(WarningShowing(WarningCause::kReachFalling));
  EXPECT_EQ(TickerLines("Reichweite"), 1);
  EXPECT_EQ(TickerLines("Reichweite in Kaldmoor sinkt: 45%. Vertreter hinschicken."), 1);
  reach(1, 55);  // back over where it began, not yet over where it ends
  Days(7);
  EXPECT_EQ(TickerLines("Reichweite in Kaldmoor sinkt: 55%."), 1);
  reach(1, 65);
  Days(2);
  EXPECT_FALSE(WarningShowing(WarningCause::kReachFalling));
  EXPECT_EQ(TickerLines("Reichweite"), 0);
  // The longest name is cut so that the line stays one ticker line.
  reach(3, 80);
  Days(1);
  reach(3, 5);
  Days(1);
  ASSERT_EQ(NewsTicker.count > 0, true);
  EXPECT_EQ(TickerLines("Reichweite in Tidemarrow Reach and Gri sinkt: 5%."), 1);
  for (u32 i = 0; i < NewsTicker.count; ++i)
    EXPECT_LE(std::strlen(NewsTicker.lines[i]), kNewsLineChars) << NewsTicker.lines[i];
  plrPlayer.offices[2] = nullptr;
  plrPlayer.Clear();
  ResetNewsTicker();
}

TEST_F(DateTest, WhileNoRegionIsExploredTheNextOfferedIsNamedOnce) {
  ResetNewsTicker();
  MessageSpeed = 255;
  plrPlayer.index = 0;
  u8 regions[5 * kClientRegionSize] = {};
  const char* const names[5] = {"", "Kaldmoor", "Vellichor", "Tidemarrow Reach and Grisholm",
                                "Stillwater"};
  const u32 people[5] = {0, 50000, 100000, 300000, 0};
  for (u32 r = 1; r < 5; ++r) {
    u8* p = regions + r * kClientRegionSize;
    std::strcpy(reinterpret_cast<char*>(p), names[r]);
    for (u32 b = 0; b < 4; ++b)
      p[RegionField::kPopulation + b] = static_cast<u8>(people[r] >> 8 * b);
  }
  regions[kClientRegionSize + RegionField::kRevealed] = 1;
  UseRegions(regions, 4);
  OfficeRecord home;
  plrPlayer.offices[1] = &home;
  // Each exploration costs $750,000 here: the line waits for twice that.
  plrPlayer.money = 10000;
  Days(3);
  EXPECT_FALSE(WarningShowing(WarningCause::kExploreIdle));
  plrPlayer.money = 20000;
  Days(30);
  EXPECT_EQ(TickerLines("Erkunden"), 1) << "once, not every day";
  EXPECT_EQ(TickerLines("Erkunden Sie Tidemarrow Reach and Gri ($750,000): dort warten neue "
                        "K\xE4ufer."),
            1)
      << "the most populous of the cheapest; the name cut to one line";
  for (u32 i = 0; i < NewsTicker.count; ++i)
    EXPECT_LE(std::strlen(NewsTicker.lines[i]), kNewsLineChars) << NewsTicker.lines[i];
  // An exploration under way ends it; once done, the next region is named.
  plrPlayer.researchRegion = 3;
  Days(1);
  EXPECT_EQ(TickerLines("Erkunden"), 0);
  regions[3 * kClientRegionSize + RegionField::kRevealed] = 1;
  plrPlayer.researchRegion = kNoneRegion;
  Days(1);
  EXPECT_EQ(TickerLines("Erkunden Sie Vellichor ($750,000)"), 1);
  // Cash below the price ends it; the region without people is never offered.
  plrPlayer.money = 7000;
  Days(1);
  EXPECT_FALSE(WarningShowing(WarningCause::kExploreIdle));
  plrPlayer.money = 20000;
  regions[2 * kClientRegionSize + RegionField::kRevealed] = 1;
  Days(7);
  EXPECT_EQ(TickerLines("Erkunden"), 0);
  plrPlayer.offices[1] = nullptr;
  plrPlayer.Clear();
  ResetNewsTicker();
}

TEST_F(DateTest, AFactoryWithoutWorkersShowsOneLineUntilWorkersAreHired) {
  ResetNewsTicker();
  MessageSpeed = 255;
  u8 regions[3 * kClientRegionSize] = {};
  std::strcpy(reinterpret_cast<char*>(regions + kClientRegionSize), "Kaldmoor");
  std::strcpy(reinterpret_cast<char*>(regions + 2 * kClientRegionSize), "Quenmere Downs");
  UseRegions(regions, 2);
  const char* const quenmere =
      "Fabrik in Quenmere Downs ohne Arbeiter: im B\xFCro Personal einstellen.";
  OfficeRecord site, home;
  site.underConstruction = BuildingKind::kProduction;
  plrPlayer.offices[2] = &site;
  Days(30);
  EXPECT_EQ(TickerLines("Fabrik"), 0) << "still being built";
  EXPECT_FALSE(WarningShowing(WarningCause::kFactoryIdle));
  site.level[BuildingKind::kProduction] = 1;
  site.underConstruction = BuildingKind::kNone;
  Days(60);
  EXPECT_EQ(TickerLines(quenmere), 1) << "once, not every week";
  EXPECT_TRUE(WarningShowing(WarningCause::kFactoryIdle));
  // A second idle factory: the same line counts both.
  home.level[BuildingKind::kProduction] = 2;
  plrPlayer.offices[1] = &home;
  Days(7);
  EXPECT_EQ(TickerLines("Fabrik"), 0);
  EXPECT_EQ(TickerLines("2 Fabriken ohne Arbeiter, u.a. in Kaldmoor: Personal einstellen."), 1);
  // Workers in one leave the other named; in both, the line goes.
  home.staff.count[StaffKind::kWorkers] = 5;
  Days(1);
  EXPECT_EQ(TickerLines("2 Fabriken"), 0);
  EXPECT_EQ(TickerLines(quenmere), 1);
  site.staff.count[StaffKind::kWorkers] = 3;
  Days(1);
  EXPECT_EQ(TickerLines("Fabrik"), 0);
  EXPECT_FALSE(WarningShowing(WarningCause::kFactoryIdle));
  // An enlargement under way keeps the factory working: workers fired
  // there bring the line back, once.
  site.underConstruction = BuildingKind::kProduction;
  site.staff.count[StaffKind::kWorkers] = 0;
  Days(14);
  EXPECT_EQ(TickerLines(quenmere), 1);
  plrPlayer.offices[1] = plrPlayer.offices[2] = nullptr;
  plrPlayer.Clear();
  ResetNewsTicker();
}

TEST_F(DateTest, ALaboratoryWithoutEngineersStandsBelowAnIdleFactoryUntilEngineersAreHired) {
  ResetNewsTicker();
  MessageSpeed = 255;
  u8 regions[2 * kClientRegionSize] = {};
  std::strcpy(reinterpret_cast<char*>(regions + kClientRegionSize), "Kaldmoor");
  UseRegions(regions, 1);
  const std::string lab = "Labor in Kaldmoor ohne Ingenieure: im B\xFCro Personal einstellen.",
                    factory = "Fabrik in Kaldmoor ohne Arbeiter: im B\xFCro Personal einstellen.";
  OfficeRecord home;
  home.underConstruction = BuildingKind::kLab;
  plrPlayer.offices[1] = &home;
  Days(30);
  EXPECT_FALSE(WarningShowing(WarningCause::kLabIdle)) << "still being built";
  home.level[BuildingKind::kLab] = 1;
  home.underConstruction = BuildingKind::kNone;
  Days(60);
  EXPECT_EQ(TickerLines(lab.c_str()), 1) << "once, not every week";
  // An idle factory is the weightier of the two, though it came later.
  home.level[BuildingKind::kProduction] = 1;
  AppendNewsText("news", 1);
  Days(1);
  ShownNewsRow rows[3];
  ASSERT_EQ(ShownNewsRows(3, rows), 3u);
  EXPECT_EQ(rows[0].text, factory);
  EXPECT_EQ(rows[1].text, lab);
  home.staff.count[StaffKind::kEngineers] = 4;
  home.staff.count[StaffKind::kWorkers] = 4;
  Days(1);
  EXPECT_EQ(TickerLines("Labor"), 0);
  EXPECT_FALSE(WarningShowing(WarningCause::kLabIdle));
  plrPlayer.offices[1] = nullptr;
  plrPlayer.Clear();
  ResetNewsTicker();
}

TEST_F(DateTest, AFinishedBuildingWithEmptyPlacesSaysHowFewAreFilled) {
  ResetNewsTicker();
  InitBuildingTable();
  u8 regions[2 * kClientRegionSize] = {};
  std::strcpy(reinterpret_cast<char*>(regions + kClientRegionSize), "Kaldmoor");
  UseRegions(regions, 1);
  const auto places = [](u8 kind, u8 level) {
    return BuildingTable.staffCapacity[BuildingEntry(kind, level)];
  };
  struct Case {
    u8 kind;
    u8 level;
    u32 staffKind;
    int filled;      // -1: every place
    u32 stockWeeks;  // the stock in weeks of demand
    const char* says;
  };
  const Case cases[] = {
      {BuildingKind::kLab, 2, StaffKind::kEngineers, 10, 1,
       "Labor in Kaldmoor fertig: erst 10 von"},
      {BuildingKind::kMarketing, 1, StaffKind::kMarketing, 0, 1,
       "Marketing in Kaldmoor fertig: erst 0"},
      {BuildingKind::kProduction, 3, StaffKind::kWorkers, 5, 1,
       "Fabrik in Kaldmoor fertig: erst 5 von"},
      {BuildingKind::kLab, 2, StaffKind::kEngineers, -1, 1, nullptr},
      {BuildingKind::kProduction, 1, StaffKind::kWorkers, 0, 1, nullptr},  // its own warning
      {BuildingKind::kLab, 1, StaffKind::kEngineers, 0, 1, nullptr},       // the same
      {BuildingKind::kCafe, 1, StaffKind::kWorkers, 0, 1, nullptr},        // no staff of its own
      // Stock enough for four weeks: more workers would only add to it.
      {BuildingKind::kProduction, 3, StaffKind::kWorkers, 5, 4, nullptr},
      {BuildingKind::kLab, 2, StaffKind::kEngineers, 10, 4,
       "Labor in Kaldmoor fertig: erst 10 von"},
  };
  for (const Case& c : cases) {
    plrPlayer.design.demand = 100;
    plrPlayer.design.stock = 100 * c.stockWeeks;
    OfficeRecord office;
    office.level[c.kind] = c.level;
    const u16 all = places(c.kind, c.level);
    ASSERT_TRUE(!c.says || all > 10u) << c.says;
    office.staff.count[c.staffKind] = static_cast<u16>(c.filled < 0 ? all : c.filled);
    plrPlayer.offices[1] = &office;
    plrPlayer.flags |= PlayerFlag::kConstructionDone;
    plrPlayer.lastFinishedKind = c.kind;
    u8 fields[4] = {1, 0, 0, 0};
    // A storm that ends the build leaves the level: nothing was finished.
    plrPlayer.lastFinishedGrew = false;
    OnConstruction(fields, sizeof fields);
    EXPECT_EQ(NewsTicker.count, 0u) << "a build ended by a storm";
    plrPlayer.lastFinishedGrew = true;
    OnConstruction(fields, sizeof fields);
    if (c.says) {
      ASSERT_EQ(NewsTicker.count, 1u) << c.says;
      EXPECT_EQ(std::string(NewsTicker.lines[0]).rfind(c.says, 0), 0u) << NewsTicker.lines[0];
      EXPECT_NE(std::strstr(NewsTicker.lines[0], ("von " + std::to_string(all) + " Pl").c_str()),
                nullptr)
          << NewsTicker.lines[0];
    } else {
      EXPECT_EQ(NewsTicker.count, 0u) << static_cast<int>(c.kind);
    }
    ResetNewsTicker();
  }
  plrPlayer.offices[1] = nullptr;
  plrPlayer.Clear();
}

TEST_F(DateTest, ARefusedPurchaseSaysWhatItCostsAndWhatTheCashHolds) {
  ResetNewsTicker();
  MessageSpeed = 255;
  plrPlayer.money = 11000;  // $1,100,000
  const u32 refused = RefusedPurchases;
  EXPECT_FALSE(TakePayment(20000000, "Der Ausbau"));
  EXPECT_FALSE(TakePayment(20000000, "Der Ausbau"));
  EXPECT_EQ(RefusedPurchases, refused + 2) << "each refusal still plays its sound";
  ASSERT_EQ(NewsTicker.count, 1u) << "the same refusal twice shows one line";
  EXPECT_STREQ(NewsTicker.lines[0],
               "Abgelehnt: Der Ausbau kostet $20,000,000, in der Kasse sind $1,100,000.");
  EXPECT_TRUE(TakePayment(1000000, "Der Ausbau"));
  EXPECT_EQ(NewsTicker.count, 1u) << "a purchase paid for says nothing";
  ResetNewsTicker();
}

TEST_F(DateTest, ARegionResearchCountsItsDays) {
  plrPlayer.researchRegion = 4;
  plrPlayer.researchDays = 35;
  RegionResearchDaysDone = 3;
  DayCounter = 14;
  Date(21);
  EXPECT_EQ(RegionResearchDaysDone, 10u);
  EXPECT_EQ(plrPlayer.researchDays, 35u) << "the research's length stays";
  plrPlayer.researchRegion = 255;
  Date(22);
  EXPECT_EQ(RegionResearchDaysDone, 0u) << "no research, no days";
}

class MusicMoodTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetClientForTests();
    plrPlayer.SetIndex(0);
  }
  void Scores(std::initializer_list<u32> scores) {
    u32 p = 0;
    for (u32 s : scores) {
      ClientPlayerSlots[p].flags = PlayerSlotFlag::kActive;
      ClientYearlyScores[p++] = s;
    }
  }
};

TEST_F(MusicMoodTest, TheLeadersShareChoosesTheTrack) {
  Scores({990, 0});
  UpdateMusicMood();
  EXPECT_EQ(MusicMood, 11) << "the local player leads";
  Scores({0, 990});
  UpdateMusicMood();
  EXPECT_EQ(MusicMood, 10) << "another company leads";
  Scores({500, 500, 500});
  UpdateMusicMood();
  EXPECT_EQ(MusicMood, 1);
}

TEST_F(MusicMoodTest, NoActivePlayerChoosesNothing) {
  MusicMood = 10;
  UpdateMusicMood();
  EXPECT_EQ(MusicMood, 10);
}

TEST(PlayerColoursTest, TheLocalSlotIsLeftOut) {
  for (u32 s = 0; s < kCompanySlots; ++s) ClientPlayerSlots[s].colour = static_cast<u8>(s);
  plrPlayer.SetIndex(3);
  UpdatePlayerColours();
  const u8 expected[7] = {160, 161, 162, 167, 22, 166, 169};
  for (u32 i = 0; i < 7; ++i) EXPECT_EQ(RivalColours[i], expected[i]) << i;
  plrPlayer.SetIndex(0);
}

TEST(CommandLineTest, OptionsAreWordPrefixesWithoutAMinus) {
  struct Case {
    const char* line;
    u32 mode;
    const char* address;
  };
  const Case cases[] = {
      {"connect 10.0.0.1", 2, "10.0.0.1"},
      {"-connect 10.0.0.1", 0, ""},
      {"SERVER CONNECT somehost", 1, ""},  // the server's number takes the next word
      {"server 7", 1, ""},
      {"mouse", 0, ""},
  };
  for (const Case& c : cases) {
    CommandLineMode = 0;
    ServerAddress[0] = 0;
    std::string line = c.line;
    ParseCommandLine(line.data());
    EXPECT_EQ(CommandLineMode, c.mode) << c.line;
    EXPECT_STREQ(ServerAddress, c.address) << c.line;
  }
  CommandLineMode = 0;
  ServerAddress[0] = 0;
}

TEST(FileListTest, WorldsAndMarketsAreListedUpperCasedWithoutTheirExtension) {
  ResetClientForTests();
  const std::filesystem::path dir = MakeScratchDir("lists");
  const std::string saved = platform::DataFolder();
  platform::SetDataFolder(dir.string());
  // The lists of an earlier scan, not those a process starts with: a
  // folder without such files leaves them as they were.
  MapFileCount = MarketFileCount = 1;
  std::snprintf(MapFileNames[0], sizeof MapFileNames[0], "%s", "EARLIER");
  std::snprintf(MarketFileNames[0], sizeof MarketFileNames[0], "%s", "EARLIER");
  ScanMapFiles();
  ScanMarketFiles();
  EXPECT_EQ(MapFileCount, 1u) << "an empty folder leaves the list";
  EXPECT_STREQ(MapFileNames[0], "EARLIER");
  EXPECT_EQ(MarketFileCount, 1u);
  EXPECT_STREQ(MarketFileNames[0], "EARLIER");
  for (const char* f : {"world1.qmp", "mymarket.qmr", "a b.qmp", "toolongname.qmp"})
    std::ofstream(dir / f) << "x";
  ScanMapFiles();
  ScanMarketFiles();
  EXPECT_EQ(MapFileCount, 1u);
  EXPECT_STREQ(MapFileNames[0], "WORLD1");
  EXPECT_EQ(MapFileNames[1][0], 0);
  EXPECT_EQ(MarketFileCount, 1u);
  EXPECT_STREQ(MarketFileNames[0], "MYMARKET");
  platform::SetDataFolder(saved);
  RemoveScratchDir(dir);
  MapFileCount = MarketFileCount = 0;
}

TEST(DataNameTest, NamesThatCouldLeaveTheDataFolderAreRefused) {
  struct Case {
    const char* name;
    bool safe;
  };
  const Case cases[] = {{"SOLVARD", true},     {"Bicycles", true}, {"my-wld_2", true},
                        {"", false},           {"..", false},      {"a\\b", false},
                        {"a/b", false},        {"C:x", false},     {"a.b", false},
                        {"LONGERTHAN9", false}};
  for (const Case& c : cases) {
    char field[12] = {};
    std::memcpy(field, c.name, std::strlen(c.name));
    EXPECT_EQ(IsSafeDataName(field, sizeof field, 9), c.safe) << c.name;
  }
  char full[12];
  std::memset(full, 'A', sizeof full);
  EXPECT_FALSE(IsSafeDataName(full, sizeof full, 11)) << "a name without its end";
}

// A transport link whose every poll brings the Core's exit message.
class ExitingLink : public NetLink {
 public:
  ExitingLink() : NetLink(NetLinkFlag::kTcp | NetLinkFlag::kClient) {}
  u32 Receive(u8* buffer, u32, u32* received) override {
    const u8 frame[4] = {4, 0, 1, 0};
    std::memcpy(buffer, frame, sizeof frame);
    *received = sizeof frame;
    return 0;
  }
};

TEST(PumpTest, AMessageThatStopsThePumpGivesItsBufferBack) {
  ExitingLink link;
  link.AssociateMsgBuffers(&UiSendBuffers, &UiReceiveBuffers);
  UiLink = &link;
  u8 scratch[kUiScratchSize];
  // The pool has three buffers: a kept one would end the program here.
  for (int i = 0; i < 5; ++i) PumpUIMessages(scratch);
  for (u32 b = 0; b < kMsgBufferCount; ++b) EXPECT_FALSE(UiReceiveBuffers.QueryClaimed(b));
  UiLink = nullptr;
}

}  // namespace

namespace {

TEST(GameStartTest, WithoutItsMarketFileTheProgramEndsAndSaysWhy) {
  InstallScreenStandIns();
  // Only the cursors, which the shell needs before the game starts.
  const std::filesystem::path dir = MakeScratchDir("nodata");
  std::filesystem::copy_file(std::filesystem::path(VENDARIA_DATA_DIR) / "Cursors.kvl",
                             dir / "Cursors.kvl");
  const std::string saved = platform::DataFolder();
  platform::SetDataFolder(dir.string());
  platform::UseDrivenClock(true);
  ShellSetGame({nullptr, &GameFrame, &GameFrameUninitialize, &GameCloseRequested});
  ASSERT_EQ(ShellInit(), 0);
  ShellRunFrame();
  const char* why = GameStartFailure();
  ASSERT_NE(why, nullptr);
  EXPECT_NE(std::strstr(why, "comp.mar"), nullptr) << why;
  EXPECT_NE(std::strstr(why, dir.string().c_str()), nullptr) << why;
  platform::InputEvent e;
  EXPECT_FALSE(ShellHandleEvent(e)) << "the program did not close";
  ShellSetGame({});
  platform::SetDataFolder(saved);
  RemoveScratchDir(dir);
}

}  // namespace

namespace {

// The built data linked into a folder of its own, one file changed: the
// program ends naming that one file and what is wrong with it, and the
// player's "debug.err" holds that one line.
TEST(GameStartTest, ADamagedLibraryOrSoundIsNamedAloneOnce) {
  InstallScreenStandIns();
  namespace fs = std::filesystem;
  const fs::path data(VENDARIA_DATA_DIR);
  if (!fs::exists(data / "qor2.kvl")) GTEST_SKIP() << "the data folder has not been built";
  auto cut = [](const fs::path& from, const fs::path& to, std::uintmax_t size) {
    std::ifstream in(from, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    std::ofstream(to, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
  };
  // A second of silence as a PCM wave file.
  auto wave = [](const fs::path& to, u32 rate, u16 channels, u16 bits) {
    const u16 block = static_cast<u16>(channels * bits / 8);
    ByteWriter w;
    w.Bytes("RIFF", 4);
    w.U32(36 + rate * block);
    w.Bytes("WAVEfmt ", 8);
    w.U32(16);
    w.U16(1);
    w.U16(channels);
    w.U32(rate);
    w.U32(rate * block);
    w.U16(block);
    w.U16(bits);
    w.Bytes("data", 4);
    w.U32(rate * block);
    const std::vector<u8> silence(rate * block);
    w.Bytes(silence.data(), silence.size());
    std::ofstream(to, std::ios::binary)
        .write(reinterpret_cast<const char*>(w.data()), static_cast<std::streamsize>(w.size()));
  };
  struct Case {
    const char* file;  // in the data folder
    const char* reason;
    // Writes the changed file; nothing leaves it out.
    std::function<void(const fs::path& from, const fs::path& to)> write;
  } cases[] = {
      {"fonts1.kvl", "damaged (not a resource library)",
       [](const fs::path&, const fs::path& to) {
         std::string noise(4096, '\0');
         for (std::size_t i = 0; i < noise.size(); ++i)
           noise[i] = static_cast<char>((i * 7919u + 13u) & 0xFF);
         std::ofstream(to, std::ios::binary) << noise;
       }},
      {"fonts1.kvl", "damaged (",
       [&](const fs::path& from, const fs::path& to) { cut(from, to, fs::file_size(from) / 2); }},
      {"qor2.kvl", "damaged (",
       [&](const fs::path& from, const fs::path& to) { cut(from, to, fs::file_size(from) - 100); }},
      {"sfx/click.sfx", "not found", nullptr},
      {"music/mainmus.wav", "not found", nullptr},
      {"music/mainmus.wav", "is not a wave file",
       [](const fs::path&, const fs::path& to) {
         std::string noise(4096, '\0');
         for (std::size_t i = 0; i < noise.size(); ++i)
           noise[i] = static_cast<char>((i * 131u + 7u) & 0xFF);
         std::ofstream(to, std::ios::binary) << noise;
       }},
      {"music/mainmus.wav", "is cut short or damaged",
       [&](const fs::path& from, const fs::path& to) { cut(from, to, fs::file_size(from) / 2); }},
      // Whole wave files of a format the mixer would play at the wrong speed.
      {"music/mainmus.wav", "is a wave file of 44100 Hz, 2 channel(s), 16 bits, not the game's",
       [&](const fs::path&, const fs::path& to) { wave(to, 44100, 2, 16); }},
      {"sfx/click.sfx", "is a wave file of 22050 Hz, 1 channel(s), 8 bits, not the game's",
       [&](const fs::path&, const fs::path& to) { wave(to, 22050, 1, 8); }},
  };
  const std::string savedFolder = platform::DataFolder();
  for (const Case& c : cases) {
    const fs::path dir = MakeScratchDir("damaged");
    const fs::path player = MakeScratchDir("player");
    setenv("VENDARIA_PLAYER_DIR", player.c_str(), 1);
    for (const fs::directory_entry& e : fs::directory_iterator(data)) {
      const std::string name = e.path().filename().string();
      if (name == "debug.err") continue;
      if (e.is_directory()) {
        fs::create_directory(dir / name);
        for (const fs::directory_entry& f : fs::directory_iterator(e.path()))
          if (name + "/" + f.path().filename().string() != c.file)
            fs::create_symlink(f.path(), dir / name / f.path().filename());
      } else if (name != c.file) {
        fs::create_symlink(e.path(), dir / name);
      }
    }
    if (c.write) c.write(data / c.file, dir / c.file);
    platform::SetDataFolder(dir.string());
    platform::UseDrivenClock(true);
    ShellSetGame({nullptr, &GameFrame, &GameFrameUninitialize, &GameCloseRequested});
    ASSERT_EQ(ShellInit(), 0) << ShellFailure();
    ShellRunFrame();
    platform::InputEvent e;
    EXPECT_FALSE(ShellHandleEvent(e)) << c.file << ": the program did not close";
    ShellSetGame({});
    const std::string message = ShellFailureMessage();
    const std::string base = fs::path(c.file).filename().string();
    EXPECT_NE(message.find("data file " + std::string(c.file) + " from"), std::string::npos)
        << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    for (const char* other : {"fonts1.kvl", "qor2.kvl"}) {
      if (base == other) continue;
      EXPECT_EQ(message.find(other), std::string::npos) << message;
    }
    std::ifstream log(player / "debug.err");
    std::string line, lines;
    int count = 0;
    while (std::getline(log, line)) ++count, lines += line + "\n";
    EXPECT_EQ(count, 1) << lines;
    EXPECT_FALSE(fs::exists(dir / "debug.err")) << "the data folder stays as it was";
    unsetenv("VENDARIA_PLAYER_DIR");
    platform::SetDataFolder(savedFolder);
    RemoveScratchDir(dir);
    RemoveScratchDir(player);
  }
}

}  // namespace

namespace {

// Region records of the test's own in the client's table, with the sales
// and rivals of a game in which slot 0 plays against slots 1 and 2.
class RivalPricesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetClientForTests();
    savedRegions_ = ClientRegions;
    savedCount_ = ClientRegionCount;
    ClientRegions = records_;
    ClientRegionCount = 4;
    for (u32 s = 0; s < 3; ++s) ClientPlayerSlots[s].flags |= PlayerSlotFlag::kActive;
    plrPlayer.index = 0;
  }
  void TearDown() override {
    ClientRegions = savedRegions_;
    ClientRegionCount = savedCount_;
    ResetClientForTests();
  }
  void Set(u32 r, bool revealed, u8 reach, u16 wealthClass) {
    u8* p = records_ + r * kClientRegionSize;
    p[RegionField::kRevealed] = revealed ? 1 : 0;
    p[RegionField::kReach] = reach;
    std::memcpy(p + RegionField::kWealthClass, &wealthClass, sizeof wealthClass);
  }

 private:
  u8 records_[5 * kClientRegionSize] = {};
  u8* savedRegions_ = nullptr;
  u32 savedCount_ = 0;
};

TEST_F(RivalPricesTest, ThePricesAreTheRivalsWhereTheProductSellsAndALossOnPriceIsNamed) {
  plrPlayer.rivalDesigns[1].price = 1200;
  plrPlayer.rivalDesigns[2].price = 900;
  // 1: price-conscious, the dearer rival sells far more; 2: rich buyers;
  // 3: unexplored, where the cheaper rival sells; 4: explored but the
  // product neither reaches the buyers nor sells there.
  Set(1, true, 80, 2);
  Set(2, true, 80, 8);
  Set(3, false, 80, 2);
  Set(4, true, 10, 2);
  const auto sales = [](u32 r, u16 own, u16 demand, u16 first, u16 second) {
    RegionUnitsSold[r][0] = own;
    RegionDemand[r][0] = demand;
    RegionUnitsSold[r][1] = first;
    RegionUnitsSold[r][2] = second;
  };
  sales(2, 5, 5, 0, 100);
  sales(3, 0, 0, 0, 300);
  sales(4, 0, 0, 40, 0);
  const struct {
    const char* what;
    u32 ownPrice;
    u16 sold, demand, rival;
    bool lost;
  } cases[] = {
      {"dearer by far, the rival sells more", 3000, 5, 5, 150, true},
      {"within a tenth of the rival's price", 1250, 5, 5, 150, false},
      {"buyers left unserved: the price is not the cause", 3000, 5, 20, 150, false},
      {"the rival sells less", 3000, 5, 5, 4, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    plrPlayer.design.price = c.ownPrice;
    sales(1, c.sold, c.demand, c.rival, 0);
    const RivalPrices prices = RivalPricesWhereSold();
    EXPECT_EQ(prices.lowest, 900u);
    EXPECT_EQ(prices.highest, 1200u);
    EXPECT_EQ(prices.lostOnPrice, c.lost ? std::vector<u32>{1} : std::vector<u32>{});
  }
  // No rival sells where the product does.
  sales(1, 5, 5, 0, 0);
  sales(2, 5, 5, 0, 0);
  EXPECT_EQ(RivalPricesWhereSold().highest, 0u);
}

// The next executive's target follows the executives the company was given:
// the start's one at least, one more with each the Core announces.
TEST(SalesExecTargetTest, TheTargetFollowsTheExecutivesGiven) {
  ResetClientForTests();
  EXPECT_EQ(SalesExecsGranted(), 1u);
  EXPECT_EQ(NextSalesExecTarget(), kSalesExecThreshold[1]);
  EXPECT_EQ(SalesExecHint().rfind(
                "Vertreter: 0. Der n\xE4\x63hste kommt mit $5 Mio. Umsatz im Jahr. ", 0),
            0u);
  NoteSalesExecGranted();
  EXPECT_EQ(SalesExecsGranted(), 2u);
  EXPECT_EQ(NextSalesExecTarget(), kSalesExecThreshold[2]);
  char count[64];
  SalesExecCountText(count, sizeof count);
  EXPECT_STREQ(count, "Vertreter: 0, neuer ab $15M");
  SalesExecGrants = kSalesExecThresholds;
  EXPECT_EQ(NextSalesExecTarget(), 0u) << "no target after the last";
  SalesExecCountText(count, sizeof count);
  EXPECT_STREQ(count, "Vertreter: 0, die H\xF6\x63hstzahl");
  ResetClientForTests();
}

}  // namespace
