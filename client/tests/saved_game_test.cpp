// Saved games: the client's part and its checks, the file written beside
// the old one and renamed over it, and a game saved from the save window,
// loaded from the load window and run on.
#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>

#include "client_fixture.h"
#include "controls/list_box.h"
#include "controls/text_entry.h"
#include "controls/text_label.h"
#include "frame/game_screens.h"
#include "label_contrast.h"
#include "link/date_scores.h"
#include "link/dispatch.h"
#include "market/market.h"
#include "messages/core_messages.h"
#include "offices/company_windows.h"
#include "offices/office_controls.h"
#include "offices/office_panels.h"
#include "offices/office_window.h"
#include "offices/welcome_window.h"
#include "panels/side_panel.h"
#include "save/core_save.h"
#include "save/live_tables.h"
#include "save/saved_game.h"
#include "save/ui_state.h"
#include "screens/map_travel_icons.h"
#include "screens/map_view.h"
#include "screens/results_window.h"
#include "server/server.h"
#include "sim/core_calendar.h"
#include "sim/core_step.h"
#include "tables/news_ticker.h"
#include "tables/region_table.h"
#include "testing/screen_stand_ins.h"
#include "testing/seam_stand_ins.h"
#include "widgets/progress_bar.h"
#include "widgets/status_displays.h"
#include "window/keys.h"
#include "windows/game_menu.h"
#include "windows/report_windows.h"
#include "windows/save_windows.h"
#include "world/company.h"
#include "world/office.h"
#include "world/player_slot.h"
#include "world/region.h"

namespace {

std::vector<u8> Bytes(const UiState& s) {
  ByteWriter w;
  WriteUiState(w, s);
  return w.Take();
}

std::vector<u8> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

UiState Sample() {
  UiState s;
  s.mapMode = 5;
  s.selectedRegion = 7;
  s.sidePanelPage = 3;
  s.tickerCount = 2;
  std::strcpy(s.tickerLines[0], "Neue Filiale in Ostmark");
  s.tickerAges[0] = 40;
  s.tickerColours[0] = 31;
  s.statMonthRevenue[4][1] = 123456789;
  s.regionRevenueHistory[99][51][7] = 42;
  TravelIconRecord a, b;
  a.unitId = 11;
  a.region = 3;
  b.unitId = 12;
  b.region = 98;
  b.flags = 7;
  s.icons = {a, b};
  return s;
}

TEST(UiStateTest, WritesTheLayoutAndReadsItBackUnchanged) {
  UiState none;
  EXPECT_EQ(Bytes(none).size(), 7u + 1 + kUiTablesSize);
  EXPECT_EQ(Bytes(none)[7], 0) << "no icons: the list is the single byte 0";
  const std::vector<u8> bytes = Bytes(Sample());
  ASSERT_EQ(bytes.size(), 7u + 2 * 39 + 1 + kUiTablesSize);
  UiState back;
  ByteReader r(bytes);
  const Outcome parsed = ParseUiState(r, &back);
  ASSERT_TRUE(parsed.ok()) << parsed.why();
  EXPECT_EQ(r.remaining(), 0u);
  EXPECT_EQ(Bytes(back), bytes);
  ASSERT_EQ(back.icons.size(), 2u);
  EXPECT_EQ(back.icons[0].unitId, 11u) << "the icons keep their order";
  EXPECT_EQ(back.statMonthRevenue[4][1], 123456789u);
}

TEST(UiStateTest, TheLiveTablesTakeAPartAndGiveItBack) {
  UiState part = Sample();
  part.regionRevenue52[5][2] = 0xFFFFFFFFu;
  part.weekSlot = 17;
  InstallScreenStandIns();
  WarnOnce(WarningCause::kResearchIdle);  // of the game before
  ApplyLiveTables(part);
  EXPECT_EQ(CountTravelIcons(), 2u);
  EXPECT_EQ(StatWeeklyRevenue.slot, 17);
  EXPECT_EQ(NewsTicker.count, 2);
  EXPECT_FALSE(WarningShowing(WarningCause::kResearchIdle));
  ShownNewsRow rows[3];
  ASSERT_EQ(ShownNewsRows(3, rows), 2u) << "the loaded lines alone";
  EXPECT_STREQ(rows[0].text, NewsTicker.lines[0]);
  // The statistics window reads the same series.
  u8 index = 99;
  const u32* ring = LiveStatisticsHistory(StatHistory::kMonthlyRevenue, &index);
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(index, part.monthSlot);
  EXPECT_EQ(ring[4 * 8 + 1], 123456789u);
  ring = LiveStatisticsHistory(StatHistory::kWeeklyRevenue, &index);
  EXPECT_EQ(index, 17);
  UiState back;
  back.sidePanelPage = part.sidePanelPage;  // no side panel without a game
  back.mapMode = part.mapMode;
  back.selectedRegion = part.selectedRegion;
  CollectLiveTables(&back);
  EXPECT_EQ(Bytes(back), Bytes(part));
  // A 64-bit sum beyond the file's u32 is held at its largest value.
  RegionRevenue52[5][2] = u64{1} << 40;
  CollectLiveTables(&back);
  EXPECT_EQ(back.regionRevenue52[5][2], 0xFFFFFFFFu);
  FreeTravelIcons(&TravelIcons);
  ResetRegionTables();
  ResetNewsTicker();
}

// The part of a loaded game is saved again with the pause as it is then: a
// game saved while paused and saved again running loads running.
TEST(UiStateTest, EachSaveKeepsThePauseOfItsMoment) {
  ResetClientForTests();
  InstallScreenStandIns();
  auto paused = std::make_unique<UiState>();
  paused->reserved |= kUiPausedBit;
  ApplyUiState(std::move(paused));
  for (u32 pause : {0u, 1u, 0u}) {
    UiPaused = pause;
    EXPECT_EQ(CollectUiState()->reserved, pause ? 3500000u | kUiPausedBit : 3500000u) << pause;
  }
  ForgetLoadedUiState();
  ResetClientForTests();
}

TEST(UiStateTest, RefusesEveryFieldOutsideItsRange) {
  // Offsets after a list of no icons (7 bytes, then the 0 marker).
  constexpr std::size_t kTables = 8;
  struct Case {
    const char* what;
    std::size_t offset;
    u8 value;
  } cases[] = {
      {"screen 2", 2, 2},
      {"map mode 0", 6, 0},
      {"map mode 8", 6, 8},
      {"icon marker 2", 7, 2},
      {"history week 52", kTables + 171236, 52},
      {"year slot 50", kTables + 172837, 50},
      {"week slot 50", kTables + 182439, 50},
      {"ticker count 11", kTables + 184109, 11},
      {"region 100", kTables + 185080, 100},
      {"page 0", kTables + 185085, 0},
      {"page 10", kTables + 185085, 10},
      {"scroll x past the map", kTables + 185082, 0x0E},
      {"speed 7", kTables + 185111, 7},
      {"message speed 9", kTables + 185099, 9},
      {"message speed 401", kTables + 185100, 0x02},  // 240 + 512
      {"arrow step 1", kTables + 185103, 1},
      {"arrow step 81", kTables + 185103, 81},
      {"arrow step 0x80000028", kTables + 185106, 0x80},
      {"edge step 0", kTables + 185107, 0},
      {"edge step 200", kTables + 185107, 200},
  };
  const std::vector<u8> good = Bytes(UiState{});
  for (const Case& c : cases) {
    std::vector<u8> bytes = good;
    bytes[c.offset] = c.value;
    UiState s;
    ByteReader r(bytes);
    const Outcome parsed = ParseUiState(r, &s);
    EXPECT_TRUE(parsed.failed()) << c.what;
    EXPECT_FALSE(parsed.why().empty()) << c.what;
  }
  std::vector<u8> unended = good;
  std::memset(unended.data() + kTables + 184110, 'x', kTickerLineSize);
  std::vector<u8> shortPart(good.begin(), good.end() - 1);
  for (const std::vector<u8>* bad : {&unended, &shortPart}) {
    UiState s;
    ByteReader r(*bad);
    EXPECT_TRUE(ParseUiState(r, &s).failed());
  }
  std::vector<u8> noRegion = good;
  noRegion[kTables + 185080] = 255;
  UiState s;
  ByteReader r(noRegion);
  EXPECT_TRUE(ParseUiState(r, &s).ok()) << "255 is no selection";

  // Regions are the saved world's: in one of 55, region 55 and no further.
  UiState icon;
  icon.icons.resize(1);
  for (u8 region : {55, 56}) {
    SCOPED_TRACE(region);
    std::vector<u8> selected = good;
    selected[kTables + 185080] = region;
    icon.icons[0].region = region;
    for (const std::vector<u8>& bytes : {selected, Bytes(icon)}) {
      ByteReader part(bytes);
      const Outcome parsed = ParseUiState(part, &s, 55);
      EXPECT_EQ(parsed.ok(), region == 55) << parsed.why();
    }
  }
}

// The real screens, counting the rewrites of the region table.
struct CountingScreens : GameScreens {
  int regionRewrites = 0;
  void RewriteClientRegions(std::span<const u8> table) override {
    ++regionRewrites;
    GameScreens::RewriteClientRegions(table);
  }
};

class SavedGameTest : public ClientGameTest {
 protected:
  void SetUp() override {
    RegisterGameScreens(&screens);
    SetWelcomeShown(true);
    ClientGameTest::SetUp();
  }
  void TearDown() override {
    DeleteLoadWindow();
    ClientGameTest::TearDown();
    InstallScreenStandIns();
  }
  void ClickLine(ListBox* list, u32 line) {
    u16 sx = 0, sy = 0;
    list->LocalToScreen(static_cast<u16>(list->x), static_cast<u16>(list->y), &sx, &sy);
    const int x = sx + 20, y = sy + list->lineHeight() * static_cast<int>(line) + 9;
    Event(platform::InputKind::kMouseMove, x, y);
    Event(platform::InputKind::kButtonDown, x, y);
    Event(platform::InputKind::kButtonUp, x, y);
    Frames(1);
  }
  SaveGameWindow* OpenSaveWindow() {
    Key(0x1B);
    EXPECT_FALSE(FrameWindows().gameMenu->hidden());
    ClickButton(FrameWindows().gameMenu, GameMenuButton::kSave);
    EXPECT_NE(TestReportWindows().save, nullptr);
    return TestReportWindows().save && !TestReportWindows().save->hidden()
               ? TestReportWindows().save
               : nullptr;
  }
  CountingScreens screens;
};

TEST_F(SavedGameTest, SavedFromTheSaveWindowLoadedFromTheLoadWindowAndRunOn) {
  StartSinglePlayer(1);
  YearlyReportEnabled = 0;  // its pause would hold the calendar
  SendSpeedRequest(2, kMaxGameSpeed);
  // Week 30 of the second year.
  for (int i = 0; i < 120 && ServerActive && (GameCalendar.year < 1 || WeekOfYear < 30); ++i)
    RunWeeks(1);
  ASSERT_TRUE(ServerActive);
  const u8 home = plrPlayer.HomeOfficeRegion();
  ASSERT_NE(home, kNoneRegion);
  Screens().SelectOffice(home);
  Screens().SetMapMode(6);
  ASSERT_NE(TestCompanyWindows().sidePanel, nullptr);
  TestCompanyWindows().sidePanel->SetPage(SidePage::kSalesData);
  ASSERT_NE(TestMapView(), nullptr);
  TestMapView()->SetScroll(700, 400);
  for (u32 id : {77u, 78u})
    ASSERT_EQ(
        AddTravelIcon(100, 100, 2000, 1500, 1, TravelIconFlag::kRaised, id, 0, 23, 23, 3, home),
        0u);
  AddNoticeLine("Gespeichert wird in Woche 30");
  // Sales of the headless companies are small; marks in the histories.
  StatMonthRevenue.value[3][1] = 4242;
  RegionRevenue52[home][0] = 99;
  ASSERT_GT(StatWeekCounter, 52u);
  const u32 pausedBefore = CorePaused;

  SaveGameWindow* save = OpenSaveWindow();
  ASSERT_NE(save, nullptr);
  EXPECT_EQ(CorePaused, 1u) << "the save window pauses";
  const std::string proposal = save->name->GetText();
  EXPECT_NE(proposal.find(", Jahr "), std::string::npos) << proposal;
  // Space is the name's, not the pause key.
  const u32 uiPaused = UiPaused;
  Click(save->name);
  Char(' ');
  EXPECT_EQ(UiPaused, uiPaused);
  EXPECT_EQ(std::string(save->name->GetText()).size(), proposal.size() + 1);
  Key(0x08);
  ASSERT_EQ(std::string(save->name->GetText()), proposal);
  ClickLine(save->slots, 2);
  ASSERT_EQ(save->SelectedSlot(), 3u);
  Save("save_window");
  {
    // The title stands inside the title bar, clear of its bottom line.
    const TitleBarRows rows =
        FindTitleBarRows(DisplayCanvas(), save->x, save->y, 30, 100, save->width - 100);
    EXPECT_FALSE(rows.onLine);
    EXPECT_GE(rows.lastAbove, 0) << "no title above the line " << rows.line;
  }
  Frames(1);
  ClickButton(save, SaveWindowControl::kConfirm);
  EXPECT_TRUE(save->hidden());
  // The window just closes: a line says the game was written.
  EXPECT_EQ(std::string(NewsTicker.lines[NewsTicker.count - 1]).rfind("Spiel gespeichert: \"", 0),
            0u);
  EXPECT_EQ(CorePaused, pausedBefore) << "closing restores the pause";
  const std::vector<u8> first = ReadFile(playerDir_ / "sg3.sav");
  ASSERT_GT(first.size(), kSaveHeaderSize);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(first.data())), proposal);
  EXPECT_FALSE(std::filesystem::exists(playerDir_ / "sg3.sav.new"));
  const u16 year = GameCalendar.year;
  const u32 week = WeekOfYear;

  // The client's part as written: the live tables at the moment of saving.
  std::unique_ptr<UiState> saved;
  const Outcome check = CheckSavedGame(first, &saved);
  ASSERT_TRUE(check.ok()) << check.why();
  EXPECT_EQ(saved->mapMode, 6);
  EXPECT_EQ(saved->selectedRegion, home);
  EXPECT_EQ(saved->sidePanelPage, SidePage::kSalesData);
  EXPECT_EQ(saved->scrollX, 700);
  EXPECT_EQ(saved->scrollY, 400);
  ASSERT_EQ(saved->icons.size(), 2u);
  EXPECT_EQ(saved->icons[0].unitId, 78u) << "the newest icon heads the list";
  EXPECT_EQ(saved->statMonthRevenue[3][1], 4242u);
  EXPECT_EQ(saved->regionRevenue52[home][0], 99u);
  EXPECT_STREQ(saved->tickerLines[saved->tickerCount - 1], "Gespeichert wird in Woche 30");

  // Back to the menu; the tables are those of no game.
  LeaveToTheTitle();
  EXPECT_EQ(TravelIcons, nullptr);
  EXPECT_EQ(StatWeekCounter, 0u);

  BuildLoadWindow(&RootWindow);
  OpenLoadWindow();
  LoadGameWindow* load = TestReportWindows().load;
  ASSERT_FALSE(load->hidden());
  ClickButton(load, SaveWindowControl::kConfirm);
  EXPECT_FALSE(load->hidden()) << "slot 1 is free: nothing happens";
  ClickLine(load->slots, 2);
  ASSERT_EQ(load->SelectedSlot(), 3u);
  Save("load_window");
  Frames(1);
  // The click without a frame, then only the client's messages: the Core
  // has not stepped when the game is saved again.
  {
    MWin* button = Find(load, SaveWindowControl::kConfirm);
    u16 sx = 0, sy = 0;
    button->LocalToScreen(static_cast<u16>(button->x), static_cast<u16>(button->y), &sx, &sy);
    const int x = sx + button->width / 2, y = sy + button->height / 2;
    Event(platform::InputKind::kMouseMove, x, y);
    Event(platform::InputKind::kButtonDown, x, y);
    Event(platform::InputKind::kButtonUp, x, y);
  }
  EXPECT_TRUE(load->hidden());
  for (int i = 0; i < 10 && !GameUiActive; ++i) PumpUIMessages(UiScratch);
  ASSERT_EQ(GameUiActive, 1u);
  EXPECT_EQ(screens.regionRewrites, 1);
  EXPECT_EQ(GameCalendar.year, year);
  EXPECT_EQ(WeekOfYear, week);
  EXPECT_EQ(CurrentScreen, Screen::kMain);
  EXPECT_EQ(MapMode, 6);
  EXPECT_EQ(SelectedRegion, home);
  ASSERT_NE(TestCompanyWindows().sidePanel, nullptr);
  EXPECT_EQ(TestCompanyWindows().sidePanel->page, SidePage::kSalesData);
  ASSERT_NE(TestMapView(), nullptr);
  EXPECT_EQ(TestMapView()->scrollX, 700);
  EXPECT_EQ(TestMapView()->scrollY, 400);
  ASSERT_EQ(CountTravelIcons(), 2u);
  EXPECT_EQ(TravelIcons->unitId, 78u) << "the icons keep their order";
  EXPECT_EQ(TravelIcons->next->unitId, 77u);
  EXPECT_EQ(TravelIcons->x, saved->icons[0].x);
  EXPECT_EQ(TravelIcons->targetX, 2000);
  for (u32 k = 0; k < kStatSlots; ++k)
    for (u32 p = 0; p < 8; ++p) {
      ASSERT_EQ(StatMonthRevenue.value[k][p], saved->statMonthRevenue[k][p]) << k << " " << p;
      ASSERT_EQ(StatWeeklyRevenue.value[k][p], saved->statWeeklyRevenue[k][p]) << k << " " << p;
      ASSERT_EQ(RegionRevenue52[k][p], saved->regionRevenue52[k][p]) << k << " " << p;
    }
  EXPECT_EQ(StatWeeklyRevenue.slot, saved->weekSlot);
  EXPECT_EQ(StatWeekCounter, saved->statWeekCounter);
  EXPECT_EQ(NewsTicker.count, saved->tickerCount);
  EXPECT_EQ(std::memcmp(NewsTicker.lines, saved->tickerLines, sizeof NewsTicker.lines), 0);
  ASSERT_NE(RegionRecord(home), nullptr);
  EXPECT_STREQ(ClientRegionName(home), Regions[home].name);

  // Saved again at once: the same file.
  ASSERT_TRUE(WriteSavedGame("sg4.sav", proposal.c_str()).ok());
  const std::vector<u8> again = ReadFile(playerDir_ / "sg4.sav");
  ASSERT_EQ(again.size(), first.size());
  std::size_t firstDiff = 0;
  while (firstDiff < first.size() && first[firstDiff] == again[firstDiff]) ++firstDiff;
  EXPECT_EQ(firstDiff, first.size()) << "the files part at byte " << firstDiff;
  const u32 weeks = StatWeekCounter;
  RunWeeks(3);
  EXPECT_TRUE(ServerActive);
  EXPECT_GT(WeekOfYear, week) << "the loaded game runs on";
  EXPECT_GE(StatWeekCounter, weeks + 3) << "and its histories with it";
}

TEST(SaveWindowTest, MoneyInDebtShowsItsMinus) {
  const struct {
    i32 money;
    const char* shown;
  } cases[] = {{-50101, "Geld: -5,010,100"}, {50101, "Geld: 5,010,100"}, {0, "Geld: 0"}};
  for (const auto& c : cases) {
    char text[64];
    MoneyText(static_cast<u32>(c.money), text, sizeof text);
    EXPECT_STREQ(text, c.shown) << c.money;
  }
}

// Saved while the office window showed the second office: the loaded game
// shows that office whole, its label, its plots' panel and its own build
// button, not the first office's upgrade bar.
TEST_F(SavedGameTest, AGameSavedOnItsSecondOfficeLoadsShowingThatOfficeWhole) {
  StartSinglePlayer(1);
  YearlyReportEnabled = 0;
  ClickButton(TestCompanyWindows().welcome, WelcomeControl::kClose);
  const u8 home = plrPlayer.HomeOfficeRegion();
  // Above the home office's region: a game start goes to the office of the
  // lowest region, which must not be the one saved.
  u8 second = kNoneRegion;
  for (u8 r : RegionMap->World().Neighbours(home))
    if (r > home && second == kNoneRegion) second = r;
  for (u8 r : RegionMap->World().Neighbours(home))
    for (u8 n : RegionMap->World().Neighbours(r))
      if (n > home && second == kNoneRegion) second = n;
  ASSERT_NE(second, kNoneRegion);
  // As a bought office is made: numbered by the offices built.
  ++Companies[0]->officesBuilt;
  ASSERT_NE(Companies[0]->AddOffice("Zweitsitz", &Regions[second]), nullptr);
  SendOfficeInfo(0);
  RunWeeks(1);
  ASSERT_EQ(plrPlayer.siteCount, 2);

  Key(0x75);  // F6: the office window, on the home office
  ASSERT_EQ(CurrentScreen, Screen::kOffice);
  OfficeWindow* w = TestCompanyWindows().office;
  ASSERT_NE(w, nullptr);
  Screens().SelectOffice(home);
  ASSERT_EQ(SelectedRegion, home);
  w->selectedSlot = BuildingKind::kProduction;
  w->Refresh();
  ClickButton(w->upgrade, UpgradeControl::kBuild);
  Frames(2);
  w->Refresh();
  ASSERT_FALSE(w->upgrade->bar->hidden()) << "the home office builds";
  ClickButton(w, OfficeControl::kNext);
  ASSERT_EQ(SelectedRegion, second);
  ASSERT_STREQ(w->title->text(), "B\xFCro 2 von 2");
  ASSERT_NE(Find(w->upgrade, UpgradeControl::kBuild), nullptr);
  ASSERT_TRUE(WriteSavedGame("sg1.sav", "Zweitsitz").ok());

  LeaveToTheTitle();
  const Outcome loaded = LoadSavedGame("sg1.sav");
  ASSERT_TRUE(loaded.ok()) << loaded.why();
  for (int i = 0; i < 10 && !GameUiActive; ++i) PumpUIMessages(UiScratch);
  ASSERT_EQ(GameUiActive, 1u);
  ASSERT_EQ(CurrentScreen, Screen::kOffice);
  w = TestCompanyWindows().office;
  ASSERT_NE(w, nullptr);
  ASSERT_FALSE(w->hidden());
  EXPECT_EQ(SelectedRegion, second);
  ASSERT_NE(SelectedOffice(), nullptr);
  EXPECT_EQ(SelectedOffice()->number, 2);
  EXPECT_STREQ(w->title->text(), "B\xFCro 2 von 2");
  EXPECT_TRUE(w->upgrade->bar->hidden()) << "the first office's upgrade bar";
  EXPECT_NE(Find(w->upgrade, UpgradeControl::kBuild), nullptr) << "the second office's button";
  Frames(1);
  Save("office_window_after_load");
}

// A purchase while paused shows on the main screen at once; the save
// window's "Geld" shows that figure, not the mirror's older one.
TEST_F(SavedGameTest, TheSaveWindowShowsTheMoneyOfTheMainScreen) {
  StartSinglePlayer(1);
  ClickButton(TestCompanyWindows().welcome, WelcomeControl::kClose);
  ASSERT_NE(FrameWindows().cash, nullptr);
  FrameWindows().cash->AddAmount(100000000);  // $1,000,000 spent, seen at once
  ASSERT_NE(static_cast<u32>(FrameWindows().cash->cash), plrPlayer.money);
  SaveGameWindow* save = OpenSaveWindow();
  ASSERT_NE(save, nullptr);
  EXPECT_EQ(SaveWindowMoney(), static_cast<u32>(FrameWindows().cash->cash));
  Frames(1);
  Save("save_window_after_purchase");
}

TEST_F(SavedGameTest, TheLoadWindowShowsTheGamesNameWholeWhereItFits) {
  Font font(ShellSprites());
  font.ActivateFont(&Font1Def, 1);
  const struct {
    const char* name;
    const char* shown;
  } cases[] = {
      {"Kesselwerk Nord, Jahr 3", "Spiel: Kesselwerk Nord, Jahr 3"},
      {"Kurz", "Spiel: Kurz"},
      {"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", nullptr},  // cut, with "..."
  };
  for (const auto& c : cases) {
    char line[64];
    GameLine(font, c.name, line, sizeof line);
    EXPECT_LE(font.QueryStringWidth(line, static_cast<u16>(std::strlen(line))), kGameLineWidth)
        << c.name;
    if (c.shown) {
      EXPECT_STREQ(line, c.shown);
    } else {
      const std::string s = line;
      EXPECT_EQ(s.rfind("Spiel: WWW", 0), 0u) << s;
      EXPECT_EQ(s.substr(s.size() - 3), "...") << s;
    }
  }
}

TEST_F(SavedGameTest, AFailedSaveKeepsTheEarlierFileAndADamagedLoadKeepsTheGame) {
  StartSinglePlayer(1);
  RunWeeks(2);
  ASSERT_TRUE(WriteSavedGame("sg1.sav", std::string(40, 'N').c_str()).ok());
  const std::vector<u8> earlier = ReadFile(playerDir_ / "sg1.sav");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(earlier.data())), std::string(31, 'N'));

  // The new file cannot be made: the old one stays whole.
  std::filesystem::create_directory(playerDir_ / "sg1.sav.new");
  std::string error;
  RunWeeks(1);
  error = WriteSavedGame("sg1.sav", "Zweiter").why();
  EXPECT_FALSE(error.empty());
  EXPECT_NE(error.find("sg1.sav in " + playerDir_.string()), std::string::npos) << error;
  EXPECT_NE(error.find("Der alte Spielstand bleibt"), std::string::npos) << error;
  EXPECT_EQ(ReadFile(playerDir_ / "sg1.sav"), earlier);
  // No earlier save to keep: none is promised.
  std::filesystem::create_directory(playerDir_ / "sg5.sav.new");
  error = WriteSavedGame("sg5.sav", "Dritter").why();
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(error.find("alte Spielstand"), std::string::npos) << error;
  // A save the player made read only is not replaced, and the player is told.
  std::filesystem::permissions(playerDir_ / "sg1.sav", std::filesystem::perms::owner_read);
  error = WriteSavedGame("sg1.sav", "Zweiter").why();
  EXPECT_FALSE(error.empty());
  std::filesystem::permissions(playerDir_ / "sg1.sav", std::filesystem::perms::owner_all);
  EXPECT_NE(error.find("sg1.sav in " + playerDir_.string() + " ist schreibgesch"),
            std::string::npos)
      << error;
  EXPECT_EQ(ReadFile(playerDir_ / "sg1.sav"), earlier);
  // A player folder that cannot be used says so, not that the folder is full.
  const std::filesystem::path plain = playerDir_ / "plain";
  std::ofstream(plain).put('x');
  setenv("VENDARIA_PLAYER_DIR", plain.c_str(), 1);
  error = WriteSavedGame("sg1.sav", "Zweiter").why();
  EXPECT_FALSE(error.empty());
  setenv("VENDARIA_PLAYER_DIR", playerDir_.c_str(), 1);
  EXPECT_NE(error.find("kein nutzbarer Spielerordner"), std::string::npos) << error;
  EXPECT_EQ(ReadFile(playerDir_ / "sg1.sav"), earlier);

  // A bad map mode in the client's part refuses the whole file.
  std::vector<u8> damaged = earlier;
  ASSERT_GT(damaged.size(), 7 + 1 + kUiTablesSize);
  const std::size_t clientPart = damaged.size() - (7 + 1 + kUiTablesSize);
  damaged.at(clientPart + 6) = 9;
  std::ofstream(playerDir_ / "sg2.sav", std::ios::binary)
      .write(reinterpret_cast<const char*>(damaged.data()), static_cast<long>(damaged.size()));
  const u16 day = GameCalendar.dayCounter;
  const u32 money = plrPlayer.money;
  MapMode = 2;
  const Outcome mapModeLoad = LoadSavedGame("sg2.sav");
  EXPECT_TRUE(mapModeLoad.failed());
  error = RefusedLoadSentence("sg2.sav", mapModeLoad.why());
  EXPECT_NE(error.find("sg2.sav"), std::string::npos) << error;
  EXPECT_NE(error.find("map mode"), std::string::npos) << error;
  EXPECT_TRUE(ServerActive);
  EXPECT_EQ(GameCalendar.dayCounter, day);
  EXPECT_EQ(plrPlayer.money, money);
  EXPECT_EQ(MapMode, 2);
  EXPECT_EQ(screens.regionRewrites, 0);

  // A world file the data folder lacks is named.
  std::vector<u8> elsewhere = earlier;
  const std::size_t world = kSaveHeaderSize + kCompanySlots * kPlayerSlotSize;
  ASSERT_GT(elsewhere.size(), world + kWorldNameSize);
  std::memset(elsewhere.data() + world, 0, kWorldNameSize);
  std::memcpy(elsewhere.data() + world, "NOWORLD", 7);
  std::ofstream(playerDir_ / "sg6.sav", std::ios::binary)
      .write(reinterpret_cast<const char*>(elsewhere.data()), static_cast<long>(elsewhere.size()));
  EXPECT_EQ(MissingWorldFile("sg6.sav"), "NOWORLD.QMP");
  EXPECT_EQ(MissingWorldFile("sg1.sav"), "");
  const Outcome worldLoad = LoadSavedGame("sg6.sav");
  EXPECT_TRUE(worldLoad.failed());
  error = worldLoad.why();
  EXPECT_NE(error.find("world file NOWORLD.QMP is not in the data folder"), std::string::npos)
      << error;
  EXPECT_TRUE(ServerActive);
  // The load window's line names it too.
  BuildLoadWindow(&RootWindow);
  OpenLoadWindow();
  LoadGameWindow* load = TestReportWindows().load;
  ASSERT_NE(load, nullptr);
  ClickLine(load->slots, 5);
  ASSERT_EQ(load->SelectedSlot(), 6u);
  ClickButton(load, SaveWindowControl::kConfirm);
  EXPECT_FALSE(load->hidden());
  EXPECT_EQ(load->failureLine, "Fehlt: NOWORLD.QMP");
  Save("load_window_world_missing");
  load->Close();

  ReadSaveSlots();
  EXPECT_EQ(SaveSlotTable[0].used, 1);
  EXPECT_EQ(SaveSlotTable[2].used, 0);
  EXPECT_STREQ(SaveSlotTable[2].name, "- Unbenutzt -");
}

// A computer players' part that the players' own check refuses, as theirs
// refuses a damaged one.
class RefusingComputers : public StandInComputerPlayers {
 public:
  Outcome CheckState(std::span<const u8>) override {
    return Outcome::Failed("the computer players' part has an unknown mark");
  }
};

// Every refusal the loader names reaches the load window's line and, once,
// standard error and the player's debug.err; the game goes on as it was.
TEST_F(SavedGameTest, EachRefusalIsNamedInTheLoadWindowAndOnStandardError) {
  StartSinglePlayer(1);
  RunWeeks(1);
  const u16 weekday = GameCalendar.weekday;
  const auto save = [&] {
    EXPECT_TRUE(WriteSavedGame("sg2.sav", "Kaputt").ok());
    return ReadFile(playerDir_ / "sg2.sav");
  };
  const std::vector<u8> good = save();
  std::size_t core = 0;
  ASSERT_TRUE(CoreCheckSaveGame(std::span<const u8>(good).subspan(kSaveHeaderSize), &core).ok());
  const std::size_t table = kSaveHeaderSize + core - kSavedGeneratorSize - 100 * kTechRecordSize;
  RefusingComputers refusing;
  struct Case {
    const char* reason;
    std::function<std::vector<u8>()> file;
  };
  const std::vector<Case> cases = {
      {"a technology's prerequisite is out of range",
       [&] {
         std::vector<u8> f = good;
         f[table + 10 * kTechRecordSize + kNameSize + 512] = 200;
         return f;
       }},
      {"the calendar is out of range",
       [&] {
         GameCalendar.weekday = 7;
         std::vector<u8> f = save();
         GameCalendar.weekday = weekday;
         return f;
       }},
      {"a company record is damaged",
       [&] {
         Office* o = Companies[0]->offices;
         o->owner = 5;
         std::vector<u8> f = save();
         o->owner = 0;
         return f;
       }},
      {"the computer players' part has an unknown mark",
       [&] {
         std::vector<u8> f = good;
         for (u8 b : {1, 2, 3, 4}) f.push_back(b);
         RegisterComputerPlayerServices(&refusing);
         return f;
       }},
      {"the file is cut short",
       [&] { return std::vector<u8>(good.begin(), good.begin() + static_cast<long>(table)); }},
      {"the selected region is not a region of the world",
       [&] {
         std::vector<u8> f = good;
         // No travel icons: the client's part is the file's last bytes.
         f.at(f.size() - kUiTablesSize + 185080) = static_cast<u8>(RegionCount + 1);
         return f;
       }},
  };
  BuildLoadWindow(&RootWindow);
  int shown = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    const std::vector<u8> file = c.file();
    std::ofstream(playerDir_ / "sg2.sav", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<long>(file.size()));
    std::filesystem::remove(playerDir_ / "debug.err");
    const u16 day = GameCalendar.dayCounter;
    OpenLoadWindow();
    LoadGameWindow* load = TestReportWindows().load;
    ASSERT_NE(load, nullptr);
    ClickLine(load->slots, 1);
    ASSERT_EQ(load->SelectedSlot(), 2u);
    testing::internal::CaptureStderr();
    ClickButton(load, SaveWindowControl::kConfirm);
    const std::string err = testing::internal::GetCapturedStderr();
    RegisterComputerPlayerServices(&TestComputerPlayers());
    EXPECT_FALSE(load->hidden());
    EXPECT_EQ(load->failureLine, std::string("Nicht ladbar: ") + c.reason);
    const std::string line = "The saved game sg2.sav in " + playerDir_.string() +
                             " was not loaded: " + c.reason + ". Choose another slot.";
    EXPECT_EQ(err, "vendaria: " + line + "\n");
    std::ifstream log(playerDir_ / "debug.err");
    const std::string logged{std::istreambuf_iterator<char>(log), {}};
    EXPECT_EQ(logged, line + "\n");
    EXPECT_TRUE(ServerActive);
    EXPECT_EQ(GameCalendar.dayCounter, day);
    Save("load_window_refused_" + std::to_string(++shown));
    load->Close();
  }
}

// A save whose regions are not the world's as its files give it now (here
// region 1 under another name) is refused with words the player can act on.
TEST_F(SavedGameTest, ASaveOfAnotherVersionOfTheWorldSaysSo) {
  StartSinglePlayer(1);
  RunWeeks(1);
  ASSERT_TRUE(WriteSavedGame("sg1.sav", "Alte Welt").ok());
  std::vector<u8> other = ReadFile(playerDir_ / "sg1.sav");
  const std::string first = Regions[1].name;
  ASSERT_FALSE(first.empty());
  const auto at = std::search(other.begin(), other.end(), first.begin(), first.end());
  ASSERT_NE(at, other.end());
  *at ^= 0x20;  // the name's first letter in the other case
  std::ofstream(playerDir_ / "sg2.sav", std::ios::binary)
      .write(reinterpret_cast<const char*>(other.data()), static_cast<long>(other.size()));
  const u16 day = GameCalendar.dayCounter;
  const Outcome load = LoadSavedGame("sg2.sav");
  EXPECT_TRUE(load.failed());
  const std::string error = RefusedLoadSentence("sg2.sav", load.why());
  EXPECT_NE(error.find("sg2.sav"), std::string::npos) << error;
  EXPECT_NE(error.find("another version of the world \"" + std::string(ChosenWorldName) +
                       "\", whose regions differ from this one's, and cannot continue on it. "
                       "Choose another slot."),
            std::string::npos)
      << error;
  EXPECT_TRUE(ServerActive);
  EXPECT_EQ(GameCalendar.dayCounter, day);
  std::unique_ptr<UiState> ui;
  const std::vector<u8> good = ReadFile(playerDir_ / "sg1.sav");
  const Outcome check = CheckSavedGame(good, &ui);
  EXPECT_TRUE(check.ok()) << check.why();
}

}  // namespace
