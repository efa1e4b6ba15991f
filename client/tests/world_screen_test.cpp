// The world on the main screen of a headless game on the generated world:
// the map view and its clicks, scrolling, the seven map modes, the region
// panel and a unit's travel icon, with PNGs of each for review.
#include <string>

#include "client_fixture.h"
#include "frame/game_screens.h"
#include "map/region_manager.h"
#include "offices/company_windows.h"
#include "offices/welcome_window.h"
#include "panels/side_panel.h"
#include "panels/unit_list_page.h"
#include "screens/main_screen.h"
#include "screens/map_area.h"
#include "screens/map_region_panel.h"
#include "screens/map_travel_icons.h"
#include "screens/map_view.h"
#include "tables/news_ticker.h"
#include "tables/offices_units.h"
#include "tables/region_table.h"
#include "world/unit.h"

namespace {

class WorldScreenTest : public ClientGameTest {
 protected:
  void SetUp() override {
    RegisterScreenServices(&screens);
    SetWelcomeShown(true);
    ClientGameTest::SetUp();
  }
  void TearDown() override {
    ClientGameTest::TearDown();
    SetWelcomeShown(false);
    RegisterScreenServices(nullptr);
  }

  // A point of the view (view coordinates) inside region `want` (0: any
  // region) and on no marker, found through the map's own hit test.
  bool FindRegionPoint(u8 want, i16* px, i16* py, u8* found) {
    for (i16 y = 20; y < kMapViewHeight - 20; y += 6)
      for (i16 x = 20; x < kMapViewWidth - 20; x += 6) {
        u8 region = 0, right = 0;
        u32 reserved = 0, slot = 0;
        const u32 marker = RegionMap->HitTest(TheMapView->scrollX, TheMapView->scrollY, x, y,
                                              &region, &reserved, &slot, &right);
        if (marker || region == 0 || (want && region != want)) continue;
        *px = x, *py = y, *found = region;
        return true;
      }
    return false;
  }

  void ClickView(i16 x, i16 y, platform::MouseButton button) { ClickAt(TheMapView, x, y, button); }

  GameScreens screens;
};

TEST_F(WorldScreenTest, TheMapShowsEveryModeAndFollowsScrollingWithinItsEdges) {
  StartSinglePlayer(2);
  ASSERT_NE(TheMapView, nullptr);
  ASSERT_NE(TheMiniMap, nullptr);
  ASSERT_GT(ClientRegionCount, 0u);
  RunWeeks(3);
  SelectOffice(plrPlayer.HomeOfficeRegion());
  for (u8 mode = 1; mode <= 7; ++mode) {
    ClickButton(MapModeBarWindow(), MapModeButton(mode));
    EXPECT_EQ(MapMode, mode);
    EXPECT_FALSE(TheRegionPanel->views[mode]->hidden());
    Frames(1);
    Save("world_mode_" + std::to_string(mode));
  }
  // The news lines: the last three under the map, each inside its box.
  for (const char* text :
       {"Spielgeschwindigkeit ist jetzt Normal.",
        "Pellarix hat in Aldercairn ein Vertriebsb\xFCro er\xF6\x66\x66net und wirbt mit grossen "
        "Plakaten um die Kundschaft der ganzen Region.",
        "Spiel wird pausiert..."})
    AddNoticeLine(text);
  EXPECT_EQ(NewsTicker.count, 4);
  Font font(GameSprites);
  font.ActivateFont(&Font2Def, 1);
  for (u32 i = 0; i < NewsTicker.count; ++i)
    EXPECT_LE(font.QueryStringWidth(NewsTicker.lines[i],
                                    static_cast<u16>(std::strlen(NewsTicker.lines[i]))),
              430)
        << NewsTicker.lines[i];
  Frames(2);
  Save("world_news");

  // A filter toggled from the sales view's first button.
  ClickButton(MapModeBarWindow(), MapModeButton(MapModeId::kSales));
  ClickButton(TheRegionPanel->views[MapModeId::kSales], 1);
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
    TheMapView->ScrollBy(e.dx, e.dy);
    if (e.x >= 0) {
      EXPECT_EQ(TheMapView->scrollX, e.x) << e.name;
    }
    if (e.y >= 0) {
      EXPECT_EQ(TheMapView->scrollY, e.y) << e.name;
    }
    Frames(1);
    Save(std::string("world_edge_") + e.name);
  }
  // The arrow keys stop at the edge too, with the pointer away from the
  // screen's edges.
  Event(platform::InputKind::kMouseMove, 400, 300);
  TheMapView->SetScroll(0, 0);
  Key(0x25);  // left
  Key(0x26);  // up
  EXPECT_EQ(TheMapView->scrollX, 0);
  EXPECT_EQ(TheMapView->scrollY, 0);
  Key(0x27);  // right
  EXPECT_EQ(TheMapView->scrollX, static_cast<i16>(ScrollKeyStep));
  // The pointer at the screen's left edge scrolls the map back.
  Event(platform::InputKind::kMouseMove, 3, 300);
  Frames(2);
  EXPECT_EQ(TheMapView->scrollX, 0);
  Event(platform::InputKind::kMouseMove, 300, 300);
}

TEST_F(WorldScreenTest, AClickSelectsTheRegionUnderItAndARightClickSendsTheSelectedUnits) {
  StartSinglePlayer(1);
  const u8 home = plrPlayer.HomeOfficeRegion();
  ASSERT_LT(home, kMirrorRegions);
  u16 hx = 0, hy = 0;
  ASSERT_EQ(RegionMap->GetMarkerPosition(home, 0, &hx, &hy), 0u);
  TheMapView->CenterOn(static_cast<i16>(hx), static_cast<i16>(hy));
  i16 x = 0, y = 0;
  u8 region = 0;
  ASSERT_TRUE(FindRegionPoint(home, &x, &y, &region));
  ClickView(x, y, platform::MouseButton::kLeft);
  EXPECT_EQ(SelectedRegion, home);
  for (u8 mode = 1; mode <= 7; ++mode) {
    SetMapMode(mode);
    Frames(1);
    Save("world_selected_view_" + std::to_string(mode));
  }

  Unit* unit = plrPlayer.units[home];
  while (unit && !(unit->flags & UnitFlag::kSalesExec)) unit = unit->nextInRegion;
  ASSERT_NE(unit, nullptr) << "the home region has no sales executive";
  CompanyWindows.sidePanel->units()->SelectUnit(home, unit, 1);
  const u32 id = unit->id;
  // Another region in view, found the same way.
  u8 target = 0;
  for (i16 ty = 20; ty < kMapViewHeight - 20 && !target; ty += 10)
    for (i16 tx = 20; tx < kMapViewWidth - 20 && !target; tx += 10) {
      u8 r = 0, right = 0;
      u32 reserved = 0, slot = 0;
      if (!RegionMap->HitTest(TheMapView->scrollX, TheMapView->scrollY, tx, ty, &r, &reserved,
                              &slot, &right) &&
          r != 0 && r != home && RegionMap->Adjacency(home, r)) {
        target = r, x = tx, y = ty;
      }
    }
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

}  // namespace
