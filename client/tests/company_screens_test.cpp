// The company screens on a running single-player game: the welcome window,
// the side panel's pages and the first year's purchases made with clicks,
// each checked in the Core's own records.
#include <cstdio>
#include <cstring>

#include "canvas/canvas.h"
#include "client_fixture.h"
#include "controls/button.h"
#include "controls/scroll_bar.h"
#include "drawing/region_manager.h"
#include "font/wrap_text.h"
#include "frame/game_screens.h"
#include "label_contrast.h"
#include "map_points.h"
#include "offices/company_windows.h"
#include "offices/new_building_window.h"
#include "offices/office_panels.h"
#include "offices/office_window.h"
#include "offices/purchase.h"
#include "offices/welcome_window.h"
#include "panels/side_panel.h"
#include "panels/site_pages.h"
#include "panels/unit_list_page.h"
#include "screens/main_screen.h"
#include "screens/map_view.h"
#include "shell/shell.h"
#include "sim/buildings.h"
#include "sim/core_calendar.h"
#include "tables/news_ticker.h"
#include "tables/region_table.h"
#include "testing/screen_stand_ins.h"
#include "widgets/control_table.h"
#include "widgets/progress_bar.h"
#include "widgets/status_displays.h"
#include "window/keys.h"
#include "windows/game_menu.h"
#include "windows/modal.h"
#include "world/company.h"
#include "world/office.h"
#include "world/region.h"

namespace {

class CompanyScreensTest : public ClientGameTest {
 protected:
  void SetUp() override {
    RegisterGameScreens(&screens);
    ClientGameTest::SetUp();
  }
  void TearDown() override {
    ClientGameTest::TearDown();
    InstallScreenStandIns();
  }
  void Select(u8 region) {
    SelectedRegion = region;
    RefreshSidePanel();
    Frames(1);
  }
  static u8 Home() { return plrPlayer.HomeOfficeRegion(); }
  // A region one step from the home office that the player has not seen.
  static u8 UnrevealedNeighbour() {
    for (u8 r : RegionMap->World().Neighbours(Home()))
      if (r != 0 && !RegionRevealedTo(r, plrPlayer.index)) return r;
    return kNoneRegion;
  }
  static Office* CoreOffice(u8 region) {
    for (Office* o = Companies[0]->offices; o; o = o->nextInCompany)
      if (o->region == region) return o;
    return nullptr;
  }
  static bool CoreHasOffice(u8 region) { return CoreOffice(region) != nullptr; }
  SidePanel* Panel() { return TestCompanyWindows().sidePanel; }

  static constexpr int kBesideMarkers = -1, kOfficeMarker = 0, kOwnSalesMarker = 1;
  // Centres the map on the region's office spot and finds a point of the
  // view in the region (0: the water) by the map's own hit test: on the
  // marker of `slot`, or beside every marker.
  static bool MapPoint(u8 region, int slot, i16* px, i16* py) {
    CentreViewOn(region);
    // Away from the view's edges, where other windows lie over it.
    return FindViewPoint(
        60, 2,
        [&](const MapHit& h) {
          if (h.region != region) return false;
          return slot == kBesideMarkers ? h.marker == 0
                                        : h.marker && h.slot == static_cast<u32>(slot);
        },
        px, py);
  }
  // A click on the picture of a building slot in the office window.
  void ClickSlot(OfficeWindow* office, u8 slot) {
    OfficeInfoPanel* info = office->info;
    for (i32 py = 0; py < info->height; py += 2)
      for (i32 px = 0; px < info->width; px += 2) {
        if (info->SlotAt(px, py) != slot) continue;
        ClickAt(info, px, py);
        return;
      }
    ADD_FAILURE() << "no picture of slot " << int{slot};
  }
  void ClickMap(i16 vx, i16 vy, platform::MouseButton button = platform::MouseButton::kLeft) {
    ClickAt(TestMapView(), vx, vy, button);
  }

  GameScreens screens;
};

TEST_F(CompanyScreensTest, TheWelcomeWindowPausesOnceAndGivesBackThePause) {
  StartSinglePlayer(1);
  WelcomeWindow* w = TestCompanyWindows().welcome;
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->hidden());
  EXPECT_EQ(ModalWindow, w);
  EXPECT_EQ(CorePaused, 1u);
  EXPECT_NE(std::strstr(w->goalText->text(), "Kesselwerk Nord"), nullptr);
  EXPECT_NE(std::strstr(w->goalText->text(), " 70% "), nullptr) << w->goalText->text();
  Save("welcome_window");
  {
    // A name with its own full stop gets no second one.
    PlayerSlot& slot = ClientPlayerSlots[plrPlayer.index];
    char kept[sizeof slot.companyName];
    std::memcpy(kept, slot.companyName, sizeof kept);
    std::snprintf(slot.companyName, sizeof slot.companyName, "%s", "A.C.M.E.Inc.");
    w->ComposeTexts();
    EXPECT_NE(std::strstr(w->goalText->text(), "von A.C.M.E.Inc. Sie beginnen"), nullptr)
        << w->goalText->text();
    std::memcpy(slot.companyName, kept, sizeof kept);
    w->ComposeTexts();
  }
  {
    // The text's first line keeps clear of the title bar's bottom line, with
    // room above its capitals for an umlaut's dots.
    u16 sx = 0, sy = 0;
    w->LocalToScreen(static_cast<u16>(w->x), static_cast<u16>(w->y), &sx, &sy);
    const TitleBarRows rows =
        FindTitleBarRows(DisplayCanvas(), static_cast<i16>(sx), static_cast<i16>(sy),
                         static_cast<i16>(w->width - 50), 10, static_cast<i16>(w->width - 60));
    EXPECT_FALSE(rows.onLine);
    EXPECT_EQ(rows.lastAbove, -1);
    EXPECT_GE(rows.firstBelow, rows.line + 8) << "the line at " << rows.line;
  }
  // It stays drawn while the map under it repaints every frame.
  auto inside = [] {
    Canvas* display = DisplayCanvas();
    if (display->Lock(nullptr) != kOk) return 0u;
    const u32 pixel = display->GetPixel(139 + 180, 59 + 270);
    display->Unlock();
    return pixel;
  };
  const u32 drawn = inside();
  Frames(30);
  EXPECT_EQ(inside(), drawn);
  Char('x');  // swallowed
  EXPECT_FALSE(w->hidden());
  FirstVisitHints = 0xFFFF;  // as the setup window's start sets them
  ClickButton(w, WelcomeControl::kClose);
  EXPECT_TRUE(w->hidden());
  EXPECT_EQ(CorePaused, 0u);
  EXPECT_EQ(FirstVisitHints, 0xFFFF & ~2) << "the welcome hint is seen";

  // A pause the player set survives the window; later openings in the run
  // do not happen.
  Char(' ');
  ASSERT_EQ(CorePaused, 1u);
  w->Open();
  Key(0x1B);
  EXPECT_TRUE(w->hidden());
  EXPECT_EQ(CorePaused, 1u);
  OpenWelcomeOnce(w);
  EXPECT_TRUE(w->hidden());
  // Opened over another modal window, it hides that one.
  TestCompanyWindows().newBuilding->Open();
  ASSERT_EQ(ModalWindow, TestCompanyWindows().newBuilding);
  w->Open();
  EXPECT_EQ(ModalWindow, w);
  EXPECT_TRUE(TestCompanyWindows().newBuilding->hidden());
  w->Close();
  // A network game's flag is left alone.
  Char(' ');
  GameMode = GameModeKind::kHost;
  w->Open();
  EXPECT_EQ(CorePaused, 0u);
  w->Close();
  EXPECT_EQ(CorePaused, 0u);
  GameMode = GameModeKind::kSinglePlayer;
}

TEST_F(CompanyScreensTest, TheFirstYearByClicks) {
  StartSinglePlayer(1);
  ClickButton(TestCompanyWindows().welcome, WelcomeControl::kClose);
  // Enough money for every step of the year.
  Companies[0]->cash += 200000;
  RunWeeks(1);
  const u8 home = Home();
  ASSERT_NE(home, kNoneRegion);
  ASSERT_NE(TestMapView(), nullptr);
  i16 x = 0, y = 0;

  // Staff in the home office, reached through its office marker.
  ASSERT_TRUE(MapPoint(home, kOfficeMarker, &x, &y));
  ClickMap(x, y);
  OfficeWindow* office = TestCompanyWindows().office;
  ASSERT_EQ(CurrentScreen, Screen::kOffice);
  Office* coreHome = CoreOffice(home);
  ASSERT_NE(coreHome, nullptr);
  const u16 workers = coreHome->staff.count[StaffKind::kWorkers];
  ClickSlot(office, BuildingKind::kProduction);
  ASSERT_EQ(office->selectedSlot, BuildingKind::kProduction);
  Click(office->staff->slider->arrow1);
  Click(office->staff->slider->arrow1);
  RunWeeks(1);
  EXPECT_EQ(coreHome->staff.count[StaffKind::kWorkers], workers + 2);
  Save("office_window_staff");
  Click(office->side[OfficeControl::kMap]);
  ASSERT_EQ(CurrentScreen, Screen::kMain);

  // The water: no region, the blank page, and the unit list's page number.
  ASSERT_TRUE(MapPoint(0, kBesideMarkers, &x, &y));
  ClickMap(x, y);
  EXPECT_EQ(SelectedRegion, kNoneRegion);
  EXPECT_EQ(Panel()->page, SidePage::kUnits);
  EXPECT_FALSE(Panel()->info()->hidden());
  Save("side_panel_none");

  // A neighbour the player has not seen: the research page, bought with
  // the main screen's research button.
  const u8 target = UnrevealedNeighbour();
  ASSERT_NE(target, kNoneRegion);
  ASSERT_TRUE(MapPoint(target, kBesideMarkers, &x, &y));
  ClickMap(x, y);
  ASSERT_EQ(SelectedRegion, target);
  ResearchRegionPage* research = Panel()->research();
  EXPECT_FALSE(research->hidden());
  EXPECT_EQ(research->researchCost, 100000u);
  EXPECT_EQ(research->researchWeeks, 3u);
  Save("side_panel_research");
  ClickButton(FrameWindows().mainScreen, MainScreenControl::kResearchRegion);
  Frames(2);
  EXPECT_EQ(Companies[0]->regionUnderResearch, target);
  EXPECT_FALSE(research->bar->hidden());
  Save("side_panel_research_running");
  // Another unexplored region meanwhile: no button, and the page says that
  // one exploration runs at a time.
  for (u8 r = 1; r <= ClientRegionCount; ++r) {
    if (r == target || RegionRevealedTo(r, plrPlayer.index) || RegionPopulation(r) == 0) continue;
    Select(r);
    Frames(1);
    Save("side_panel_research_one_at_a_time");
    EXPECT_FALSE(research->Buy());
    EXPECT_EQ(Companies[0]->regionUnderResearch, target);
    bool told = false;
    for (u32 i = 0; i < NewsTicker.count; ++i)
      told = told || std::strstr(NewsTicker.lines[i], "nur eine Erkundung zur Zeit") != nullptr;
    EXPECT_TRUE(told) << "the refusal names no reason";
    break;
  }
  ASSERT_TRUE(MapPoint(target, kBesideMarkers, &x, &y));
  ClickMap(x, y);
  ASSERT_EQ(SelectedRegion, target);
  RunWeeks(4);
  ASSERT_TRUE(Regions[target].researchedBy & 1u) << "the research revealed the region";
  // Revealed now, a plain click on it while a unit list's number is
  // stored shows its sales figures.
  ClickMap(x, y);
  EXPECT_EQ(Panel()->page, SidePage::kSalesData);
  EXPECT_FALSE(Panel()->salesData()->hidden());
  Save("side_panel_page_3");

  // The build-site page (the page a restored game can show) buys an office.
  Panel()->SetPage(SidePage::kBuildSite);
  BuildSitePage* site = Panel()->buildSite();
  ASSERT_FALSE(site->hidden());
  Frames(1);
  Save("side_panel_build_site");
  ClickButton(site, SitePageControl::kBuild);
  RunWeeks(1);
  EXPECT_TRUE(CoreHasOffice(target));
  Frames(1);
  EXPECT_EQ(Find(site, SitePageControl::kBuild), nullptr) << "no button where the office stands";

  for (u16 page : {SidePage::kAdjacency, SidePage::kButtonsA, SidePage::kHint}) {
    Panel()->SetPage(page);
    Frames(1);
    Save("side_panel_page_" + std::to_string(page));
  }

  // The new building window: only the office in the first year.
  ClickButton(FrameWindows().mainScreen, MainScreenControl::kNewBuilding);
  NewBuildingWindow* nb = TestCompanyWindows().newBuilding;
  ASSERT_EQ(ModalWindow, nb);
  Frames(1);
  EXPECT_EQ(Find(nb, NewBuildingControl::kSalesCentre), nullptr);
  EXPECT_EQ(Find(nb, NewBuildingControl::kEconomicCentre), nullptr);
  // Where the own office stands, the office's line says why no button.
  EXPECT_EQ(Find(nb, NewBuildingControl::kOffice), nullptr);
  char line[64];
  NewBuildingWindow::OfficeLine(line, sizeof line);
  EXPECT_STREQ(line, "Ihr B\xFCro steht schon hier");
  Save("new_building_window");
  {
    // The title and its umlauts' dots stand inside the title bar.
    u16 sx = 0, sy = 0;
    nb->LocalToScreen(static_cast<u16>(nb->x), static_cast<u16>(nb->y), &sx, &sy);
    const TitleBarRows rows =
        FindTitleBarRows(DisplayCanvas(), static_cast<i16>(sx), static_cast<i16>(sy),
                         static_cast<i16>(nb->width / 2 + 40), 10, static_cast<i16>(nb->width / 2));
    EXPECT_FALSE(rows.onLine);
    EXPECT_GE(rows.lastAbove, 0) << "no title above the line " << rows.line;
    EXPECT_LT(rows.lastAbove, rows.line - 1);
  }
  Key(0x1B);
  EXPECT_TRUE(nb->hidden());

  // The sales executive at home: its marker lists it, selected, on page 6;
  // a right click on the new office's region sends it there.
  ASSERT_TRUE(MapPoint(home, kOwnSalesMarker, &x, &y));
  ClickMap(x, y);
  ASSERT_EQ(SelectedRegion, home);
  UnitListPage* units = Panel()->units();
  EXPECT_EQ(Panel()->page, SidePage::kUnits);
  ASSERT_FALSE(units->hidden());
  ASSERT_EQ(units->kindMask, UnitFlag::kSalesExec);
  Unit* exec = units->RowUnit(0);
  ASSERT_NE(exec, nullptr);
  const u32 execId = exec->id;
  EXPECT_TRUE(exec->flags & UnitFlag::kSelected);
  // Its check column deselects and selects it again.
  for (int i = 0; i < 2; ++i) {
    ClickAt(units, 30, 14);
    EXPECT_EQ((exec->flags & UnitFlag::kSelected) != 0, i == 1);
  }
  EXPECT_EQ(units->selectionRegion, home);
  Save("side_panel_units");
  i16 tx = 0, ty = 0;
  // Nobody goes where the player has not looked.
  const u8 unseen = UnrevealedNeighbour();
  ASSERT_NE(unseen, kNoneRegion);
  ASSERT_TRUE(MapPoint(unseen, kBesideMarkers, &tx, &ty));
  ClickMap(tx, ty, platform::MouseButton::kRight);
  EXPECT_EQ(plrPlayer.FindTravellingUnit(execId), nullptr) << "a move into the unknown was sent";
  EXPECT_TRUE(exec->flags & UnitFlag::kSelected);
  ASSERT_TRUE(MapPoint(target, kBesideMarkers, &tx, &ty));
  ClickMap(tx, ty, platform::MouseButton::kRight);
  EXPECT_EQ(SelectedRegion, home) << "a right click selects nothing";
  RunWeeks(3);
  bool arrived = false;
  for (Unit* u = Regions[target].units; u; u = u->nextInRegion) arrived |= u->id == execId;
  EXPECT_TRUE(arrived) << "the sales executive stands in the new region";

  // An upgrade in the office window, with the score chart and the mini
  // map beside it.
  ASSERT_TRUE(MapPoint(home, kOfficeMarker, &x, &y));
  ClickMap(x, y);
  ASSERT_EQ(CurrentScreen, Screen::kOffice);
  EXPECT_EQ(FrameWindows().scoreChart->parent, office);
  EXPECT_FALSE(office->miniMap->hidden());
  ClickSlot(office, BuildingKind::kProduction);
  ClickButton(office->upgrade, UpgradeControl::kBuild);
  Frames(2);
  EXPECT_EQ(coreHome->underConstruction, BuildingKind::kProduction);
  Save("office_window_first_year");
  // A press on its mini map goes back to the map, and the chart with it.
  Click(office->miniMap);
  EXPECT_EQ(CurrentScreen, Screen::kMain);
  EXPECT_EQ(FrameWindows().scoreChart->parent, FrameWindows().mainScreen);
}

TEST_F(CompanyScreensTest, PurchasesInUnrevealedRegionsAreRefused) {
  StartSinglePlayer(1);
  ClickButton(TestCompanyWindows().welcome, WelcomeControl::kClose);
  const u8 target = UnrevealedNeighbour();
  ASSERT_NE(target, kNoneRegion);
  Select(target);
  const i32 cash = FrameWindows().cash->cash;
  const u32 refused = RefusedPurchases;
  // The build-site page and the new office button are hidden there; a
  // click that still arrives buys nothing.
  BuildSitePage::OnMessage(Panel()->buildSite(),
                           MakeMessage(MWM_BUTTON_CLICKED, SitePageControl::kBuild), 0, 0);
  TestCompanyWindows().newBuilding->Open();
  EXPECT_TRUE(TestCompanyWindows().newBuilding->buttons[NewBuildingControl::kOffice]->hidden());
  char line[64];
  NewBuildingWindow::OfficeLine(line, sizeof line);
  EXPECT_STREQ(line, "Erst die Region erkunden");
  NewBuildingWindow::OnMessage(TestCompanyWindows().newBuilding,
                               MakeMessage(MWM_BUTTON_CLICKED, NewBuildingControl::kOffice), 0, 0);
  TestCompanyWindows().newBuilding->Close();
  // With debts the research is refused.
  plrPlayer.money = static_cast<u32>(-1000);
  ClickButton(FrameWindows().mainScreen, MainScreenControl::kResearchRegion);
  RunWeeks(1);
  EXPECT_EQ(RefusedPurchases, refused + 3);
  EXPECT_EQ(FrameWindows().cash->cash == cash || FrameWindows().cash->cash == Companies[0]->cash,
            true);
  EXPECT_FALSE(CoreHasOffice(target));
  EXPECT_EQ(Companies[0]->regionUnderResearch, kNoRegion);
}

// Which page shows for each kind of selected region and page number: the
// blank page without a region, the research page on an unrevealed one
// whatever the number, the number's page on a revealed one, none for a
// number outside the table (as a saved game might hold).
TEST_F(CompanyScreensTest, ThePageFollowsTheRegionAndTheNumber) {
  StartSinglePlayer(1);
  ClickButton(TestCompanyWindows().welcome, WelcomeControl::kClose);
  const u8 home = Home(), unseen = UnrevealedNeighbour();
  ASSERT_NE(unseen, kNoneRegion);
  SidePanel* panel = Panel();
  MWin* const none = nullptr;
  const struct {
    u8 region;
    u16 page;
    MWin* shown;
  } cases[] = {
      {kNoneRegion, SidePage::kBuildSite, panel->info()},
      {kNoneRegion, SidePage::kHint, panel->info()},
      {unseen, SidePage::kBuildSite, panel->research()},
      {unseen, SidePage::kOwnUnits, panel->research()},
      {unseen, 0, panel->research()},
      {home, SidePage::kBuildSite, panel->buildSite()},
      {home, SidePage::kAdjacency, panel->adjacency()},
      {home, SidePage::kSalesData, panel->salesData()},
      {home, SidePage::kOwnUnits, panel->units()},
      {home, SidePage::kUnits, panel->units()},
      {home, SidePage::kButtonsA, panel->pages[6]},
      {home, SidePage::kButtonsB, panel->pages[7]},
      {home, SidePage::kHint, panel->pages[8]},
      {home, 0, none},
      {home, 10, none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "region " << int{c.region} << " page " << c.page);
    panel->page = c.page;
    Select(c.region);
    for (MWin* p : panel->pages) EXPECT_EQ(!p->hidden(), p == c.shown);
    EXPECT_EQ(panel->page, c.page) << "the number survives";
  }
  // The two button pages' commands change nothing; clicks on the panel
  // are consumed, pointer moves are not.
  panel->SetPage(SidePage::kButtonsA);
  for (u16 id : {0, 1}) ClickButton(panel->pages[6], id);
  EXPECT_EQ(panel->page, SidePage::kButtonsA);
  EXPECT_EQ(SidePanel::OnMessage(panel, MakeMessage(MWM_LBUTTON_CLICK, 0), 0, 0), 1u);
  EXPECT_EQ(SidePanel::OnMessage(panel, MakeMessage(MWM_MOUSE_MOVE, 0), 0, 0), 0u);
}

TEST_F(CompanyScreensTest, PageFiveOpensTheMenuOnlyOnTheClick) {
  StartSinglePlayer(1);
  ClickButton(TestCompanyWindows().welcome, WelcomeControl::kClose);
  Select(Home());
  Panel()->SetPage(SidePage::kGameMenu);
  EXPECT_EQ(ModalWindow, FrameWindows().gameMenu);
  FrameWindows().gameMenu->Close();
  RefreshSidePanel();  // a re-evaluation, as after a region change
  EXPECT_TRUE(FrameWindows().gameMenu->hidden());
  for (MWin* p : Panel()->pages) EXPECT_TRUE(p->hidden());
}

TEST_F(CompanyScreensTest, LabelsFitTheirControls) {
  StartSinglePlayer(1);
  auto width = [](const _FontDef& def, const char* text) {
    Font font(ShellSprites());
    font.ActivateFont(&def, 1);
    return static_cast<u32>(font.QueryStringWidth(text, static_cast<u16>(std::strlen(text))));
  };
  // Buttons with labels: the build, the campaign end and the build-site
  // button at the dearest office.
  EXPECT_LE(width(Font1Def, "Ausbau") + kLabelMargin, 81u);
  EXPECT_LE(width(Font2Def, "Ende") + kLabelMargin, 52u);
  EXPECT_LE(width(Font1Def, "Build Site:  $99,000,000") + kLabelMargin, 176u);
  // Texts drawn into a page or panel of fixed width.
  const struct {
    const _FontDef* font;
    const char* text;
    u32 room;
  } texts[] = {
      {&Font2Def, "Regional Adjacency Modifiers", 193},
      {&Font2Def, "Regionale Vertriebsdaten", 193},
      {&Font2Def, "Brechen Sie eine Marketing-", 160},
      {&Font2Def, "Keine weiteren Aufr\xFCstungen.", 215 - 7},
      {&Font1Def, "None Selected", 193},
      {&Font2Def, "Neues Geb\xE4ude f\xFCr Region", 264 - 16},
      {&Font2Def, "Schon 1 in der Region", 264 - 86},
      {&Font2Def, "Wirtschaftszentrum $99M", 264 - 86},
      {&Font2Def, "Wirtschaftszentrum: Nicht bis Jahr 2", 264 - 86},
      {&Font2Def, "Personal: 9999, Aussto\xDF bis ca. 99,999,999/W", 215 - 7},
      {&Font2Def, ResearchRegionPage::kOneExplorationText, 193},
  };
  for (const auto& t : texts) EXPECT_LE(width(*t.font, t.text), t.room) << t.text;
}

}  // namespace
