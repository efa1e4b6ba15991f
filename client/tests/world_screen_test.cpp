// The world on the main screen of a headless game on the generated world:
// the map view and its clicks, scrolling, the seven map modes, the region
// panel and a unit's travel icon, with PNGs of each for review.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "canvas/canvas.h"
#include "canvas/rgb_format.h"
#include "client_fixture.h"
#include "controls/button.h"
#include "drawing/region_manager.h"
#include "frame/frame_windows.h"
#include "frame/game_screens.h"
#include "label_contrast.h"
#include "map_points.h"
#include "messages/core_messages.h"
#include "offices/company_windows.h"
#include "offices/office_window.h"
#include "offices/welcome_window.h"
#include "panels/left_panels.h"
#include "panels/panel_common.h"
#include "panels/production/production_panel.h"
#include "panels/side_panel.h"
#include "panels/site_pages.h"
#include "panels/unit_list_page.h"
#include "platform/audio.h"
#include "player/player.h"
#include "screens/main_screen.h"
#include "screens/map_area.h"
#include "screens/map_region_panel.h"
#include "screens/map_travel_icons.h"
#include "screens/map_view.h"
#include "sim/buildings.h"
#include "sim/core_calendar.h"
#include "sim/core_map.h"
#include "sim/units.h"
#include "tables/news_ticker.h"
#include "tables/offices_units.h"
#include "tables/region_table.h"
#include "tables/world_views.h"
#include "widgets/status_displays.h"
#include "widgets/window_text.h"
#include "windows/game_menu.h"
#include "world/office.h"
#include "world/region.h"
#include "world/unit.h"

namespace {

class WorldScreenTest : public ScreensGameTest {
 protected:
  void SetUp() override {
    ScreensGameTest::SetUp();
    // The pointer away from the screen's edges, which would scroll the map.
    Event(platform::InputKind::kMouseMove, 400, 300);
  }

  // A point of the view (view coordinates) in a region that `accept`
  // takes and on no marker, found through the map's own hit test.
  template <typename Accept>
  bool FindRegionPoint(Accept accept, i16* px, i16* py, u8* found) {
    MapHit hit;
    const bool ok = FindViewPoint(
        20, 6,
        [&](const MapHit& h) {
          return !h.marker && h.region != 0 && h.region != 255 && accept(h.region);
        },
        px, py, &hit);
    if (ok) *found = hit.region;
    return ok;
  }

  void ClickView(i16 x, i16 y, platform::MouseButton button) {
    ClickAt(TestMapView(), x, y, button);
  }

  MainScreen* Main() { return FrameWindows().mainScreen; }
};

// The last position the window reports lies on the picture's edge: a
// pointer that leaves the window there stops the scrolling and the map stays
// where it was, and one that comes back scrolls again.
TEST_F(WorldScreenTest, APointerThatLeavesTheWindowStopsTheEdgeScrolling) {
  StartSinglePlayer(1);
  ASSERT_NE(TestMapView(), nullptr);
  ClickButton(TestCompanyWindows().welcome, WelcomeControl::kClose);
  Frames(5);  // the map has gone to the home office
  const auto home = TestMapView()->scrollY;
  Frames(5);
  ASSERT_EQ(TestMapView()->scrollY, home);
  Event(platform::InputKind::kMouseMove, 400, 595);
  EXPECT_EQ(EdgeScrollBits, 8);
  Event(platform::InputKind::kPointerLeft);
  EXPECT_EQ(EdgeScrollBits, 0);
  const auto scrolled = TestMapView()->scrollY;
  Frames(5);
  EXPECT_EQ(TestMapView()->scrollY, scrolled);
  Event(platform::InputKind::kMouseMove, 795, 595);
  EXPECT_EQ(EdgeScrollBits, 2 | 8);
  Frames(1);
  EXPECT_NE(TestMapView()->scrollY, scrolled);
}

TEST_F(WorldScreenTest, TheLeftBarShowsItsButtonsTooltipsAndPanels) {
  StartSinglePlayer(1);
  ASSERT_NE(Main(), nullptr);
  // The funding shows from the first frame, before any weekly cash message.
  ASSERT_NE(FrameWindows().cash, nullptr);
  EXPECT_GT(plrPlayer.money, 0u);
  EXPECT_EQ(FrameWindows().cash->cash, static_cast<i32>(plrPlayer.money));

  // Which buttons a mask shows: map, statistics and office always.
  struct MaskCase {
    u8 mask;
    bool production, marketing, research;
  } masks[] = {
      {0, false, false, false},
      {PanelMask::kProduction, true, false, false},
      {PanelMask::kMarketing, false, true, false},
      {PanelMask::kLaboratory, false, false, true},
      {PanelMask::kProduction | PanelMask::kMarketing | PanelMask::kLaboratory, true, true, true}};
  for (const MaskCase& m : masks) {
    Main()->SetPanelButtons(m.mask);
    const bool shown[6] = {true, m.production, m.marketing, m.research, true, true};
    for (u32 i = 0; i < 6; ++i)
      EXPECT_EQ(!Main()->panelButtons[i]->hidden(), shown[i]) << int(m.mask) << " button " << i;
  }
  Main()->UpdatePanelButtons();
  EXPECT_EQ(!Main()->panelButtons[3]->hidden(), AnyOfficeHas(PanelMask::kLaboratory) != 0);
  EXPECT_EQ(!Main()->panelButtons[1]->hidden(), AnyOfficeHas(PanelMask::kProduction) != 0);

  // The tooltip bands of the left bar, over its buttons as between them.
  struct HoverCase {
    int x, y;
    u32 hovered;
  } hovers[] = {{50, 70, 1}, {50, 470, 0}, {59, 66, 0}, {65, 66, 1}, {75, 100, 0}, {40, 340, 5}};
  for (const HoverCase& h : hovers) {
    Event(platform::InputKind::kMouseMove, h.x, h.y);
    EXPECT_EQ(Main()->hoveredPanelButton, h.hovered) << h.x << ", " << h.y;
  }
  EXPECT_STREQ(PanelButtonTooltip(1), "Hauptkarte");
  EXPECT_EQ(PanelButtonTooltip(4) != nullptr, AnyOfficeHas(PanelMask::kLaboratory) != 0);
  EXPECT_EQ(PanelButtonTooltip(7), nullptr);
  Event(platform::InputKind::kMouseMove, 50, 70);
  Frames(1);
  Save("world_tooltip");
  // The left edge scrolls over the map button as beside it.
  Event(platform::InputKind::kMouseMove, 9, 100);
  EXPECT_EQ(EdgeScrollBits, 1);
  Event(platform::InputKind::kMouseMove, 795, 595);
  EXPECT_EQ(EdgeScrollBits, 2 | 8);
  Event(platform::InputKind::kMouseMove, 400, 300);
  EXPECT_EQ(EdgeScrollBits, 0);

  // The production panel takes the map's place and gives it back.
  ASSERT_FALSE(Main()->panelButtons[MainScreenButton::kProduction]->hidden())
      << "the home office has no production building";
  Click(Main()->panelButtons[MainScreenButton::kProduction]);
  ASSERT_NE(TestLeftPanels().production, nullptr);
  EXPECT_FALSE(TestLeftPanels().production->hidden());
  EXPECT_EQ(TestLeftPanels().production->parent, Main());
  EXPECT_TRUE(TestMapView()->hidden());
  Frames(1);
  Save("world_production_panel");
  ClosePanel(TestLeftPanels().production);
  EXPECT_FALSE(TestMapView()->hidden());

  // The office button leaves the map to come back to.
  Click(Main()->panelButtons[MainScreenButton::kProduction]);
  Click(Main()->panelButtons[MainScreenButton::kOffice]);
  EXPECT_EQ(CurrentScreen, Screen::kOffice);
  Click(TestCompanyWindows().office->side[OfficeControl::kMap]);
  EXPECT_EQ(CurrentScreen, Screen::kMain);
  EXPECT_FALSE(TestMapView()->hidden());

  // The game menu and the message log open from their corner buttons.
  Click(Main()->gameMenuButton);
  ASSERT_NE(FrameWindows().gameMenu, nullptr);
  EXPECT_FALSE(FrameWindows().gameMenu->hidden());
  Save("world_game_menu");
  Key(0x1B);
  EXPECT_TRUE(FrameWindows().gameMenu->hidden());
}

TEST_F(WorldScreenTest, AWorldTableChangeRepaintsTheMapViewAndTheMiniMap) {
  StartSinglePlayer(1);
  Frames(1);
  MWin* views[] = {TestMapView(), TestMiniMap()};
  for (MWin* v : views) {
    ASSERT_NE(v, nullptr);
    v->flags &= ~kWinRepaint;
  }
  InvalidateMapViews();
  for (MWin* v : views) EXPECT_TRUE(v->flags & kWinRepaint);
}

TEST_F(WorldScreenTest, TheMiniMapsFrameFollowsTheViewAndAPressMovesIt) {
  StartSinglePlayer(1);
  ASSERT_NE(TestMiniMap(), nullptr);
  const i16 mx = static_cast<i16>(TestMiniMap()->x), my = static_cast<i16>(TestMiniMap()->y);
  for (auto [sx, sy] : {std::pair<i16, i16>{900, 540}, {0, 0}, {3038, 1747}}) {
    TestMapView()->SetScroll(sx, sy);
    Frames(1);
    const i16 rx = static_cast<i16>(mx + sx / 18), ry = static_cast<i16>(my + sy / 18);
    EXPECT_TRUE(DisplayPixelIs(rx, ry, 163)) << sx << ", " << sy;
    EXPECT_TRUE(DisplayPixelIs(static_cast<i16>(rx + 22), static_cast<i16>(ry + 24), 163))
        << sx << ", " << sy;
  }
  Save("world_minimap_bottom_right");
  // A press in the far corner centres as far as the map allows; a drag
  // outside the mini map keeps scrolling until the button is released.
  Event(platform::InputKind::kMouseMove, mx + 5, my + 5);
  Event(platform::InputKind::kButtonDown, mx + 5, my + 5);
  EXPECT_EQ(TestMapView()->scrollX, 0);
  EXPECT_EQ(TestMapView()->scrollY, 0);
  Event(platform::InputKind::kMouseMove, mx + 193, my + 120);
  EXPECT_EQ(TestMapView()->scrollX, 3038);
  EXPECT_EQ(TestMapView()->scrollY, 1746);
  Event(platform::InputKind::kMouseMove, mx - 100, my + 60);
  EXPECT_EQ(TestMapView()->scrollX, 0);
  Event(platform::InputKind::kButtonUp, mx - 100, my + 60);
  Event(platform::InputKind::kMouseMove, mx + 100, my + 60);
  EXPECT_EQ(TestMapView()->scrollX, 0);
  Frames(1);
}

TEST_F(WorldScreenTest, AnUnrevealedRegionsResearchButtonBlinksUntilTheResearchIsBought) {
  StartSinglePlayer(1);
  const u16 local = plrPlayer.index;
  const auto tickerHas = [](const std::string& line) {
    for (u32 i = 0; i < NewsTicker.count; ++i)
      if (NewsTicker.lines[i] == line) return true;
    return false;
  };
  // While nothing is being explored the ticker names the region offered
  // cheapest, by an explored one beside it, since the map shows no names
  // of unexplored regions.
  RunWeeks(1);
  const OfferedResearch offer = CheapestResearch();
  ASSERT_NE(offer.region, 0u);
  EXPECT_FALSE(RegionRevealedTo(offer.region, local));
  const u32 by = KnownNeighbour(offer.region);
  ASSERT_NE(by, 0u);
  EXPECT_TRUE(RegionRevealedTo(by, local));
  const auto beside = RegionMap->World().Neighbours(static_cast<u8>(offer.region));
  EXPECT_NE(std::find(beside.begin(), beside.end(), by), beside.end());
  const std::string explore = std::string("Erkunden Sie ") + ClientRegionName(offer.region) +
                              " bei " + ClientRegionName(by) + " ($100,000): neue K\xE4ufer.";
  EXPECT_TRUE(tickerHas(explore)) << explore;
  // A click on a region the player has not revealed, beside the home.
  u8 hidden = 0;
  i16 x = 0, y = 0;
  FindRegionPoint([&](u8 r) { return !RegionRevealedTo(r, local); }, &x, &y, &hidden);
  ASSERT_NE(hidden, 0) << "no unrevealed region in view at the start";
  ClickView(x, y, platform::MouseButton::kLeft);
  EXPECT_EQ(SelectedRegion, hidden);
  Button* research = TestCompanyWindows().researchButton;
  ASSERT_NE(research, nullptr);
  ASSERT_FALSE(research->hidden());
  EXPECT_TRUE(TestCompanyWindows().newBuildingButton->hidden());
  // Five paints with sprite 54, four with 53, over and over: the runs
  // between the first change and the last.
  std::vector<std::pair<u16, u32>> runs;
  for (int i = 0; i < 40; ++i) {
    Frames(1);
    if (runs.empty() || runs.back().first != research->upSprite)
      runs.push_back({research->upSprite, 0});
    ++runs.back().second;
  }
  ASSERT_GE(runs.size(), 4u);
  for (std::size_t i = 1; i + 1 < runs.size(); ++i)
    EXPECT_EQ(runs[i].second, runs[i].first == 54 ? 5u : 4u) << "run " << i;
  Save("world_research_button");

  // Bought: the Core's answer reaches the research page and the button goes.
  Click(research);
  EXPECT_EQ(plrPlayer.researchRegion, hidden);
  Frames(3);
  EXPECT_TRUE(research->hidden());
  RunWeeks(1);
  EXPECT_FALSE(tickerHas(explore)) << "an exploration under way ends the line";
  Save("world_research_running");
  // Revealed when the Core says so: the new-building button takes the place.
  for (int week = 0; week < 30 && !RegionRevealedTo(hidden, local); ++week) RunWeeks(1);
  ASSERT_TRUE(RegionRevealedTo(hidden, local));
  Frames(2);
  EXPECT_EQ(plrPlayer.researchRegion, kNoneRegion);
  EXPECT_TRUE(research->hidden());
  EXPECT_FALSE(TestCompanyWindows().newBuildingButton->hidden());
  Save("world_research_done");
}

TEST_F(WorldScreenTest, TheMapShowsEveryModeAndFollowsScrollingWithinItsEdges) {
  StartSinglePlayer(2);
  ASSERT_NE(TestMapView(), nullptr);
  ASSERT_NE(TestMiniMap(), nullptr);
  ASSERT_GT(ClientRegionCount, 0u);
  RunWeeks(12);
  SelectOffice(plrPlayer.HomeOfficeRegion());
  for (u8 mode = 1; mode <= 7; ++mode) {
    ClickButton(MapModeBarWindow(), MapModeButton(mode));
    EXPECT_EQ(MapMode, mode);
    EXPECT_FALSE(TestRegionPanel()->views[mode]->hidden());
    Frames(1);
    Save("world_mode_" + std::to_string(mode));
  }
  // The presence view lists where the executives stand.
  {
    const Unit* exec = plrPlayer.ownUnits;
    while (exec && !(exec->flags & UnitFlag::kSalesExec)) exec = exec->nextInCompany;
    ASSERT_NE(exec, nullptr);
    const auto width = [](const char* t) { return static_cast<u16>(6 * std::strlen(t)); };
    const std::vector<std::string> lines = SalesExecutiveLines(170, width);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find(ClientRegionName(exec->region)), std::string::npos) << lines[0];
    for (const std::string& l : lines) EXPECT_LE(width(l.c_str()), 170) << l;
  }
  // The news lines: the last three under the map, each inside its box (the
  // weeks run may have left a warning of their own).
  const u32 before = NewsTicker.count;
  ASSERT_LE(before, 6u);
  for (const char* text :
       {"Spielgeschwindigkeit ist jetzt Normal.",
        "Pellarix hat in Aldercairn ein Vertriebsb\xFCro er\xF6\x66\x66net und wirbt mit grossen "
        "Plakaten um die Kundschaft der ganzen Region.",
        "Spiel wird pausiert..."})
    AddNoticeLine(text);
  EXPECT_EQ(NewsTicker.count, before + 4);
  Font font(GameSprites);
  font.ActivateFont(&Font2Def, 1);
  for (u32 i = 0; i < NewsTicker.count; ++i)
    EXPECT_LE(font.QueryStringWidth(NewsTicker.lines[i],
                                    static_cast<u16>(std::strlen(NewsTicker.lines[i]))),
              430)
        << NewsTicker.lines[i];
  // The warnings fit one line with large figures.
  plrPlayer.design.stock = 1234567;
  plrPlayer.design.demand = 12345;
  plrPlayer.design.weeklyProduction = 23456;
  const auto fitsOneLine = [&font] {
    for (u32 c = 0; c < static_cast<u32>(WarningCause::kCount); ++c) {
      char text[160];
      WarningText(static_cast<WarningCause>(c), text, sizeof text);
      EXPECT_LE(std::strlen(text), kNewsLineChars) << text;
      EXPECT_LE(font.QueryStringWidth(text, static_cast<u16>(std::strlen(text))), 430) << text;
    }
  };
  fitsOneLine();
  // Idle factories named by the longest region name, alone and with others.
  u32 longest = 1;
  for (u32 r = 2; r <= ClientRegionCount && r < kMirrorRegions; ++r)
    if (std::strlen(ClientRegionName(r)) > std::strlen(ClientRegionName(longest))) longest = r;
  OfficeRecord idle[2];
  for (OfficeRecord& o : idle) o.level[BuildingKind::kProduction] = o.level[BuildingKind::kLab] = 1;
  OfficeRecord* savedOffices[kMirrorRegions];
  std::memcpy(savedOffices, plrPlayer.offices, sizeof savedOffices);
  std::fill(std::begin(plrPlayer.offices), std::end(plrPlayer.offices), nullptr);
  plrPlayer.offices[longest] = &idle[0];
  fitsOneLine();
  plrPlayer.offices[longest == 1 ? 2 : 1] = &idle[1];
  fitsOneLine();
  // A finished building's empty places, named by the longest region name at
  // the level with the most places (without the stock that silences the
  // factory's line).
  plrPlayer.design.stock = 0;
  for (u8 kind : {BuildingKind::kProduction, BuildingKind::kLab, BuildingKind::kMarketing}) {
    OfficeRecord built;
    for (u8 level = 1; level <= kMaxBuildingLevel; ++level)
      if (BuildingTable.staffCapacity[BuildingEntry(kind, level)] >=
          BuildingTable.staffCapacity[BuildingEntry(kind, built.level[kind])])
        built.level[kind] = level;
    for (u16& n : built.staff.count) n = 1;
    plrPlayer.offices[longest] = &built;
    char text[160];
    ASSERT_TRUE(EmptyPlacesText(longest, kind, text, sizeof text)) << static_cast<int>(kind);
    EXPECT_LE(std::strlen(text), kNewsLineChars) << text;
    EXPECT_LE(font.QueryStringWidth(text, static_cast<u16>(std::strlen(text))), 430) << text;
  }
  std::memcpy(plrPlayer.offices, savedOffices, sizeof savedOffices);
  Frames(2);
  Save("world_news");

  // A filter toggled from the sales view's first button.
  ClickButton(MapModeBarWindow(), MapModeButton(MapModeId::kSales));
  ClickButton(TestRegionPanel()->views[MapModeId::kSales], 1);
  EXPECT_EQ(MapFilter[MapModeId::kSales], 0xFE);
  Save("world_sales_filter");

  struct Edge {
    const char* name;
    i16 dx, dy;
    i16 x, y;
  } edges[] = {{"left", -30000, 0, 0, -1},
               {"top", 0, -30000, -1, 0},
               {"right", 30000, 0, static_cast<i16>(kMapWidth - 1 - kMapViewWidth), -1},
               {"bottom", 0, 30000, -1, static_cast<i16>(kMapHeight - 1 - kMapViewHeight)}};
  for (const Edge& e : edges) {
    TestMapView()->ScrollBy(e.dx, e.dy);
    if (e.x >= 0) {
      EXPECT_EQ(TestMapView()->scrollX, e.x) << e.name;
    }
    if (e.y >= 0) {
      EXPECT_EQ(TestMapView()->scrollY, e.y) << e.name;
    }
    Frames(1);
    Save(std::string("world_edge_") + e.name);
  }
  // The arrow keys stop at the edge too, with the pointer away from the
  // screen's edges.
  Event(platform::InputKind::kMouseMove, 400, 300);
  TestMapView()->SetScroll(0, 0);
  Key(0x25);  // left
  Key(0x26);  // up
  EXPECT_EQ(TestMapView()->scrollX, 0);
  EXPECT_EQ(TestMapView()->scrollY, 0);
  Key(0x27);  // right
  EXPECT_EQ(TestMapView()->scrollX, static_cast<i16>(ScrollKeyStep));
  // The pointer at the screen's left edge scrolls the map back.
  Event(platform::InputKind::kMouseMove, 3, 300);
  Frames(2);
  EXPECT_EQ(TestMapView()->scrollX, 0);
  Event(platform::InputKind::kMouseMove, 300, 300);
}

// A ticker line that names a region takes the map there, selects it and
// marks it on the map and the mini map, from a panel over the map and from
// the office window's ticker; a line naming none changes nothing.
TEST_F(WorldScreenTest, ATickerLineThatNamesARegionTakesTheMapThere) {
  StartSinglePlayer(1);
  const u16 local = plrPlayer.index;
  RunWeeks(1);
  const OfferedResearch offer = CheapestResearch();
  ASSERT_NE(offer.region, 0u);
  const u32 by = KnownNeighbour(offer.region);
  ASSERT_NE(by, 0u);
  // The name that comes first in a line counts, a name inside a word does
  // not, and a name the line cut short is found by its start.
  const std::string name = ClientRegionName(offer.region), near = ClientRegionName(by);
  const struct {
    std::string text;
    u32 region;
  } lines[] = {
      {"Erkunden Sie " + name + " bei " + near + " ($100,000): neue K\xE4ufer.", offer.region},
      {"Fabrik in " + near + " ohne Arbeiter: im B\xFCro Personal einstellen.", by},
      {"Spiel wird pausiert...", 0},
      {"Xx" + name + "x ist kein Name.", 0},
      {"Erkunden Sie " + name.substr(0, 18) + " bei " + near.substr(0, 18) + ": neue K\xE4ufer.",
       offer.region},
      {"Reichweite in " + std::string("Abcdefghijklmnopqrstuvwxyz").substr(0, 18) + " sinkt.", 0},
  };
  for (const auto& l : lines) EXPECT_EQ(RegionNamedIn(l.text.c_str()), l.region) << l.text;

  // The map far from the named region, with the production panel over it.
  i16 mx = 0, my = 0;
  ASSERT_TRUE(RegionMarkerPoint(offer.region, &mx, &my));
  const i16 far = 3000;
  TestMapView()->SetScroll(mx > far / 2 ? 0 : far, my > far / 3 ? 0 : far);
  ClickButton(Main(), MainScreenButton::kProduction);
  ASSERT_TRUE(TestMapView()->hidden());
  const u8 before = SelectedRegion;
  u32 row = 3;
  ShownNewsRow rows[3];
  const u32 n = ShownNewsRows(3, rows);
  for (u32 i = 0; i < n; ++i)
    if (std::strncmp(rows[i].text, "Erkunden Sie", 12) == 0) row = i;
  ASSERT_LT(row, 3u) << "the exploration line shows";
  // A row without a region leaves all as it was.
  for (u32 i = 0; i < n; ++i)
    if (RegionOfShownRow(3, i) == 0) {
      ClickButton(Main(), static_cast<u16>(TickerControl::kRow0 + i));
      EXPECT_EQ(SelectedRegion, before);
    }
  ClickButton(Main(), static_cast<u16>(TickerControl::kRow0 + row));
  EXPECT_EQ(SelectedRegion, offer.region);
  EXPECT_EQ(ShownMarkedRegion(), offer.region);
  EXPECT_FALSE(TestMapView()->hidden());
  EXPECT_TRUE(TestLeftPanels().production->hidden());
  const i16 vx = static_cast<i16>(mx - TestMapView()->scrollX),
            vy = static_cast<i16>(my - TestMapView()->scrollY);
  EXPECT_TRUE(vx > 0 && vx < kMapViewWidth && vy > 0 && vy < kMapViewHeight) << vx << "," << vy;
  // The ring around the marker point and the lines across the mini map.
  Frames(1);
  const ScreenPoint view = ScreenOrigin(TestMapView());
  EXPECT_TRUE(DisplayPixelIs(static_cast<i16>(view.x + vx - 17), static_cast<i16>(view.y + vy),
                             palette::kYellowLight));
  const ScreenPoint mini = ScreenOrigin(TestMiniMap());
  EXPECT_TRUE(DisplayPixelIs(static_cast<i16>(mini.x + 1),
                             static_cast<i16>(mini.y + my / static_cast<i16>(kMiniMapScale)),
                             palette::kYellowLight));
  // The pointer over the region names it there.
  ClickAt(TestMapView(), vx, vy);
  Event(platform::InputKind::kMouseMove, view.x + vx + 3, view.y + vy + 3);
  Frames(1);
  EXPECT_EQ(TestMapView()->hoveredRegion(), offer.region);
  Save("world_ticker_region");
  // Another selection ends the mark.
  SelectOffice(static_cast<u8>(by));
  EXPECT_EQ(ShownMarkedRegion(), 0u);
  EXPECT_FALSE(RegionRevealedTo(offer.region, local));

  // The office window's ticker does the same.
  Click(Main()->panelButtons[MainScreenButton::kOffice]);
  ASSERT_EQ(CurrentScreen, Screen::kOffice);
  OfficeWindow* office = TestCompanyWindows().office;
  const u32 n2 = ShownNewsRows(2, rows);
  u32 row2 = 2;
  for (u32 i = 0; i < n2; ++i)
    if (RegionOfShownRow(2, i) == offer.region) row2 = i;
  ASSERT_LT(row2, 2u);
  ClickButton(office, static_cast<u16>(TickerControl::kRow0 + row2));
  EXPECT_EQ(CurrentScreen, Screen::kMain);
  EXPECT_EQ(SelectedRegion, offer.region);
  EXPECT_EQ(ShownMarkedRegion(), offer.region);
}

// The players' case: the ticker's rows change after the picture is drawn (a
// standing line whose cause ended, a new line), so a click must act on the
// row as drawn, not as the ticker stands at the click.
TEST_F(WorldScreenTest, AClickOnEachTickerRowActsOnTheLineDrawnThere) {
  StartSinglePlayer(1);
  RunWeeks(1);
  CorePaused = 1;
  const u32 home = plrPlayer.HomeOfficeRegion();
  const OfferedResearch offer = CheapestResearch();
  ASSERT_NE(offer.region, 0u);
  const u32 a = offer.region;
  std::vector<u32> other;
  for (u32 r = 1; r <= ClientRegionCount && other.size() < 3; ++r)
    if (r != home && r != a && r != KnownNeighbour(a) && ClientRegionName(r)[0]) other.push_back(r);
  ASSERT_EQ(other.size(), 3u);
  const u32 b = other[0], d = other[1], g = other[2];
  const auto news = [](u32 r) {
    AppendNewsText(
        (std::string("Ein Sturm zieht \xFC") + "ber " + ClientRegionName(r) + ".").c_str(),
        kNoticeColour);
  };
  // Two rows, the second a continuation that names nothing by itself.
  const auto longNews = [](u32 r) {
    AppendNewsText((std::string(ClientRegionName(r)) + ": ein Sturm hat die Stra\xDF"
                                                       "en gesperrt, die L\xE4"
                                                       "den bleiben zu und "
                                                       "die K\xE4ufer warten auf besseres Wetter.")
                       .c_str(),
                   kNoticeColour);
  };
  char explore[160];
  const auto copyOfExplore = [&explore] { AppendNewsText(explore, kNoticeColour); };
  struct Case {
    const char* what;
    std::vector<WarningCause> standing;
    std::vector<std::function<void()>> then;
    u32 expected[3];  // the region each row's click selects; 0 none
  } cases[] = {
      {"a standing line above a two-row text, its copy hidden",
       {WarningCause::kExploreIdle},
       {[&] { news(b); }, copyOfExplore, [&] { longNews(d); }},
       {a, d, d}},
      {"the copy newest; the last row left empty",
       {WarningCause::kExploreIdle},
       {[&] { longNews(d); }, [&] { news(b); }, copyOfExplore},
       {a, b, 0}},
      {"no room for the standing line: its newest copy is the ordinary line",
       {WarningCause::kNoMoney, WarningCause::kLowMoney, WarningCause::kExploreIdle},
       {[&] { news(b); }, copyOfExplore},
       {0, 0, a}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (u32 row = 0; row < 3; ++row) {
      ResetNewsTicker();
      plrPlayer.researchRegion = kNoneRegion;
      for (WarningCause w : c.standing) WarnOnce(w);
      WarningText(WarningCause::kExploreIdle, explore, sizeof explore);
      for (const auto& push : c.then) push();
      Frames(1);
      ShownNewsRow drawn[3];
      const u32 n = ShownNewsRows(3, drawn);
      u32 lines = 0;
      for (u32 i = 0; i < n; ++i) lines += std::strncmp(drawn[i].text, "Erkunden Sie", 12) == 0;
      EXPECT_EQ(lines, 1u) << "the exploration line once";
      // After the picture: the exploration begins and a line comes.
      plrPlayer.researchRegion = static_cast<u8>(a);
      ReviewWarningCauses();
      news(g);
      bool moved = false;
      for (u32 i = 0; i < 3; ++i) moved = moved || RegionOfShownRow(3, i) != c.expected[i];
      EXPECT_TRUE(moved) << "the ticker as it stands maps its rows otherwise";
      SelectOffice(static_cast<u8>(home));
      ClickButton(Main(), static_cast<u16>(TickerControl::kRow0 + row));
      EXPECT_EQ(SelectedRegion, c.expected[row] ? c.expected[row] : home) << "row " << row;
    }
  }
  // A laboratory without engineers has its row too.
  ResetNewsTicker();
  plrPlayer.researchRegion = kNoneRegion;
  OfficeRecord* office = plrPlayer.offices[home];
  ASSERT_NE(office, nullptr);
  const u8 lab = office->level[BuildingKind::kLab];
  const u16 engineers = office->staff.count[StaffKind::kEngineers];
  office->level[BuildingKind::kLab] = 1;
  office->staff.count[StaffKind::kEngineers] = 0;
  WarnOnce(WarningCause::kLabIdle);
  WarnOnce(WarningCause::kExploreIdle);
  news(b);
  Frames(1);
  Save("ticker_lab_without_engineers");
  office->level[BuildingKind::kLab] = lab;
  office->staff.count[StaffKind::kEngineers] = engineers;
  CorePaused = 0;
}

TEST_F(WorldScreenTest, AClickSelectsTheRegionUnderItAndARightClickSendsTheSelectedUnits) {
  StartSinglePlayer(1);
  const u8 home = plrPlayer.HomeOfficeRegion();
  ASSERT_LT(home, kMirrorRegions);
  u16 hx = 0, hy = 0;
  ASSERT_EQ(RegionMap->World().GetMarkerPosition(home, 0, &hx, &hy), 0u);
  TestMapView()->CenterOn(static_cast<i16>(hx), static_cast<i16>(hy));
  i16 x = 0, y = 0;
  u8 region = 0;
  ASSERT_TRUE(FindRegionPoint([&](u8 r) { return r == home; }, &x, &y, &region));
  ClickView(x, y, platform::MouseButton::kLeft);
  EXPECT_EQ(SelectedRegion, home);
  {
    // The legends under the share and wishes views fit the panel's width.
    Font font(GameSprites);
    font.ActivateFont(&Font2Def, 1);
    for (const char* text : {RegionView::kShareLegend, RegionView::kWishesLegend})
      EXPECT_LE(font.QueryStringWidth(text, static_cast<u16>(std::strlen(text))), 189) << text;
  }
  for (u8 mode = 1; mode <= 7; ++mode) {
    SetMapMode(mode);
    Frames(1);
    Save("world_selected_view_" + std::to_string(mode));
    if (mode != MapModeId::kWealth) continue;
    // The wealth view's labels read on the pale and the dark bands of their
    // bars alike (the bar's top row lies above the glyphs).
    const RegionView* v = TestRegionPanel()->views[mode];
    ASSERT_NE(v, nullptr);
    const ScreenPoint o = ScreenOrigin(v);
    Font font(ShellSprites());
    font.ActivateFont(&Font2Def, 1);
    Canvas* display = DisplayCanvas();
    for (auto [label, y] : {std::pair{"Reichtum", 37}, std::pair{"Wirtschaft", 61}}) {
      const i16 x = static_cast<i16>(o.x + 40 + (v->width - 40 - TextWidth(font, label)) / 2);
      const i16 barTop = static_cast<i16>(o.y + y - 2);
      const double worst = WorstLabelContrast(
          display, &Font2Def, x, static_cast<i16>(o.y + y), label,
          [&](i16 px, i16) { return reinterpret_cast<const u16*>(display->Row(barTop))[px]; });
      EXPECT_GE(worst, 3.0) << label;
    }
  }

  Unit* unit = plrPlayer.units[home];
  while (unit && !(unit->flags & UnitFlag::kSalesExec)) unit = unit->nextInRegion;
  ASSERT_NE(unit, nullptr) << "the home region has no sales executive";
  TestCompanyWindows().sidePanel->units()->SelectUnit(home, unit, 1);
  const u32 id = unit->id;
  // Another region in view, found the same way.
  u8 target = 0;
  FindRegionPoint([&](u8 r) { return r != home && RegionMap->World().Adjacency(home, r); }, &x, &y,
                  &target);
  ASSERT_NE(target, 0);
  // Units go only where the player has looked: revealed as a region
  // research would.
  RegionRecord(target)[RegionField::kRevealed] |= static_cast<u8>(1u << plrPlayer.index);
  ClickView(x, y, platform::MouseButton::kRight);
  const Unit* travelling = plrPlayer.FindTravellingUnit(id);
  ASSERT_NE(travelling, nullptr) << "no move was sent";
  EXPECT_EQ(travelling->region, target);
  ASSERT_EQ(CountTravelIcons(), 1u);
  Save("world_travel_icon");

  // The icon lands on the frame the Core's day of arrival comes, not before.
  const u16 arrival = travelling->day;
  u16 dayBefore = DayCounter;
  for (int i = 0; i < 20000 && CountTravelIcons() > 0; ++i) {
    dayBefore = DayCounter;
    Frames(1);
  }
  EXPECT_EQ(CountTravelIcons(), 0u);
  EXPECT_EQ(plrPlayer.FindTravellingUnit(id), nullptr);
  EXPECT_LT(dayBefore, arrival);
  EXPECT_GE(DayCounter, arrival);
  bool arrived = false;
  for (const Unit* u = plrPlayer.units[target]; u; u = u->nextInRegion) arrived |= u->id == id;
  EXPECT_TRUE(arrived);
}

TEST_F(WorldScreenTest, ARightClickThatMovesNothingSaysWhyOnceInTheTicker) {
  StartSinglePlayer(1);
  // The calendar stands still, so only the clicks write to the ticker.
  CorePaused = 1;
  MessageSpeed = 255;
  const u16 local = plrPlayer.index;
  const u8 home = plrPlayer.HomeOfficeRegion();
  ASSERT_LT(home, kMirrorRegions);
  Unit* exec = plrPlayer.units[home];
  while (exec && !(exec->flags & UnitFlag::kSalesExec)) exec = exec->nextInRegion;
  ASSERT_NE(exec, nullptr) << "the home region has no sales executive";
  const u32 execId = exec->id;
  UnitListPage* page = TestCompanyWindows().sidePanel->units();
  // Points of one view around the home: the home, a revealed neighbour and
  // a region not yet explored.
  CentreViewOn(home);
  i16 hx = 0, hy = 0, nx = 0, ny = 0, ux = 0, uy = 0;
  u8 found = 0, near = 0, hidden = 0;
  ASSERT_TRUE(FindRegionPoint([&](u8 r) { return r == home; }, &hx, &hy, &found));
  ASSERT_TRUE(FindRegionPoint(
      [&](u8 r) { return r != home && RegionMap->World().Adjacency(home, r); }, &nx, &ny, &near));
  RegionRecord(near)[RegionField::kRevealed] |= static_cast<u8>(1u << local);
  ASSERT_TRUE(
      FindRegionPoint([&](u8 r) { return !RegionRevealedTo(r, local); }, &ux, &uy, &hidden));
  const std::string homeName = ClientRegionName(home), hiddenName = ClientRegionName(hidden);
  const auto select = [&] {
    for (Unit* u = plrPlayer.units[home]; u; u = u->nextInRegion)
      if (u->id == execId) page->SelectUnit(home, u, 1);
  };
  Font font(GameSprites);
  font.ActivateFont(&Font2Def, 1);
  struct Case {
    const char* name;
    bool selected;
    i16 x, y;  // -1: the sea
    std::string says;
  } cases[] = {
      {"nothing selected", false, nx, ny,
       "Nichts gew\xE4hlt: erst Ihren Vertreter oder Ihre Kampagne anklicken."},
      {"its own region", true, hx, hy, "Ihr Vertreter ist schon in " + homeName + "."},
      {"not explored", true, ux, uy,
       hiddenName + " ist noch nicht erkundet: erst die Region erkunden."},
      {"the sea", true, -1, -1, "Dort ist nur Wasser: Einheiten ziehen nur in Regionen an Land."},
  };
  for (const Case& c : cases) {
    ResetNewsTicker();
    page->ClearSelection(home);
    if (c.selected) select();
    i16 x = c.x, y = c.y;
    if (x < 0) {
      // The first stretch of sea found over the map.
      bool sea = false;
      for (u32 sy = 0; sy < kMapHeight && !sea; sy += kMapViewHeight / 2)
        for (u32 sx = 0; sx < kMapWidth && !sea; sx += kMapViewWidth / 2) {
          TestMapView()->SetScroll(static_cast<i16>(sx), static_cast<i16>(sy));
          sea = FindViewPoint(
              20, 8, [](const MapHit& h) { return !h.marker && h.region == 0; }, &x, &y);
        }
      ASSERT_TRUE(sea) << "no sea on the map";
    } else {
      CentreViewOn(home);
    }
    for (int click = 0; click < 2; ++click) ClickView(x, y, platform::MouseButton::kRight);
    EXPECT_EQ(NewestTickerText(), c.says) << c.name;
    EXPECT_EQ(NewsTicker.count, 1u) << c.name << ": one line for two clicks";
    EXPECT_EQ(plrPlayer.FindTravellingUnit(execId), nullptr) << c.name;
    EXPECT_LE(TextWidth(font, c.says.c_str()), 430) << c.says;
  }
  // A move that goes says nothing; sending the traveller on says it is
  // still on the way.
  ResetNewsTicker();
  page->ClearSelection(home);
  select();
  CentreViewOn(home);
  ClickView(nx, ny, platform::MouseButton::kRight);
  ASSERT_NE(plrPlayer.FindTravellingUnit(execId), nullptr);
  EXPECT_EQ(NewsTicker.count, 0u);
  ClickView(hx, hy, platform::MouseButton::kRight);
  EXPECT_EQ(NewestTickerText(),
            "Ihr Vertreter ist schon unterwegs: nach der Ankunft neu anklicken.");
  Frames(1);
  Save("world_move_refused");
}

TEST_F(WorldScreenTest, ARivalsUnitMovedByTheCoreTravelsAsAnIconUntilItsDayOfArrival) {
  StartSinglePlayer(1);
  // A computer player's unit and a neighbouring region, moved the way the
  // Core answers a move request.
  const Unit* rival = nullptr;
  u16 from = 0, to = 0;
  for (u32 r = 1; r <= RegionCount && !rival; ++r)
    for (const Unit* u = Regions[r].units; u && !rival; u = u->nextInRegion) {
      if (u->owner != 1) continue;
      for (u32 t = 1; t <= RegionCount; ++t)
        if (t != r && RegionMap->World().Adjacency(static_cast<u8>(r), static_cast<u8>(t))) {
          rival = u, from = static_cast<u16>(r), to = static_cast<u16>(t);
          break;
        }
    }
  ASSERT_NE(rival, nullptr) << "the computer player has no unit";
  const u32 id = rival->id;
  const u16 arrival =
      static_cast<u16>(GameCalendar.dayCounter + CoreWorldMap->RegionDistance(from, to, 20));
  SendUnitTravelling(from, to, id, arrival);
  SendUnitMoved(from, to, arrival, id);
  Frames(1);
  ASSERT_EQ(CountTravelIcons(), 1u);
  ASSERT_NE(TravelIcons, nullptr);
  EXPECT_EQ(TravelIcons->unitId, id);
  EXPECT_EQ(TravelIcons->colour, CompanyColourTable[ClientPlayerSlots[1].colour & 7]);
  // Without its ground image unless the player knows both ends.
  const bool revealed =
      RegionRevealedTo(from, plrPlayer.index) && RegionRevealedTo(to, plrPlayer.index);
  EXPECT_EQ((TravelIcons->flags & TravelIconFlag::kHidden) != 0, !revealed);
  u16 hx = 0, hy = 0;
  RegionMap->World().GetMarkerPosition(static_cast<u8>(from), 0, &hx, &hy);
  TestMapView()->CenterOn(static_cast<i16>(hx), static_cast<i16>(hy));
  Frames(4);
  Save("world_rival_travel_icon");

  u16 dayBefore = DayCounter;
  for (int i = 0; i < 20000 && CountTravelIcons() > 0; ++i) {
    dayBefore = DayCounter;
    Frames(1);
  }
  EXPECT_EQ(CountTravelIcons(), 0u);
  EXPECT_LT(dayBefore, arrival);
  EXPECT_GE(DayCounter, arrival);
  // The Core has placed the unit by then, and the mirror with it.
  RunWeeks(1);
  bool arrived = false;
  for (const Unit* u = plrPlayer.units[to]; u; u = u->nextInRegion) arrived |= u->id == id;
  EXPECT_TRUE(arrived);
}

// The mirror's move sound reaches the mixer: the recorded output is silent
// until a sales executive is sent off and sounds after it.
class RecordedSoundTest : public WorldScreenTest {
 protected:
  void SetUp() override {
    capture_ = MakeScratchDir("audio") / "out.wav";
    platform::SetAudioCaptureFile(capture_.string());
    MusicEnabled = 0;
    WorldScreenTest::SetUp();
  }
  void TearDown() override {
    WorldScreenTest::TearDown();
    platform::SetAudioCaptureFile("");
    MusicEnabled = 1;
    std::filesystem::remove_all(capture_.parent_path());
  }
  std::filesystem::path capture_;
};

TEST_F(RecordedSoundTest, TheMoveSoundIsInTheRecordedAudio) {
  StartSinglePlayer(1);
  Frames(20);
  const u8 home = plrPlayer.HomeOfficeRegion();
  Unit* unit = plrPlayer.units[home];
  while (unit && !(unit->flags & UnitFlag::kSalesExec)) unit = unit->nextInRegion;
  ASSERT_NE(unit, nullptr);
  u8 target = 0;
  for (u32 r = 1; r <= ClientRegionCount && !target; ++r)
    if (r != home && RegionMap->World().Adjacency(home, static_cast<u8>(r)))
      target = static_cast<u8>(r);
  ASSERT_NE(target, 0);
  // What was written before the move (the file lags by its buffer).
  const auto before = std::filesystem::file_size(capture_);
  ASSERT_NE(plrPlayer.SendMoveUnit(home, target, unit->id, RegionMapWorld(), DayCounter), nullptr);
  Frames(36);
  Event(platform::InputKind::kQuit);
  open_ = false;
  std::ifstream in(capture_, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
  ASSERT_GT(bytes.size(), before + 44);
  constexpr std::size_t kSlack = 16384;
  auto loud = [&](std::size_t from, std::size_t to) {
    u32 n = 0;
    for (std::size_t i = from & ~std::size_t{1}; i + 1 < to && i + 1 < bytes.size(); i += 2) {
      const i16 v =
          static_cast<i16>(static_cast<u8>(bytes[i]) | static_cast<u8>(bytes[i + 1]) << 8);
      if (v > 64 || v < -64) ++n;
    }
    return n;
  };
  ASSERT_GT(before, kSlack + 44) << "too little recorded before the move";
  EXPECT_EQ(loud(44, before - kSlack), 0u) << "sound before the move";
  EXPECT_GT(loud(before - kSlack, bytes.size()), 100u) << "no move sound";
}

}  // namespace
