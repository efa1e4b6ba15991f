/*
 * Builds the map's part of the main screen and keeps its pieces on the same map mode. BuildMapArea
 * creates the button strip, the region panel, the map view and the mini map as children of the
 * main screen. A click on the strip is turned from a button id into a mode through kButtonModes
 * and handed to SetMapMode, which updates the global, the buttons, the region panel, the overlay
 * and both maps. ModeBar and ModeButtons are filled by the strip's constructor and cleared by its
 * destructor, so SetMapMode can run without a strip.
 */
#include "screens/map_area.h"

#include "canvas/canvas.h"
#include "controls/button.h"
#include "frame/client_state.h"
#include "screens/map_region_panel.h"
#include "screens/map_view.h"
#include "tables/region_table.h"
#include "widgets/control_table.h"

namespace {

// Left to right: leaders, penetration, wealth, market share, sales,
// wishes, worker quality.
constexpr u8 kButtonModes[7] = {4, 6, 5, 2, 3, 7, 1};

Button* ModeButtons[7] = {};
MWin* ModeBar = nullptr;

// The ids run from 6 to 12 in the order of kButtonModes, so id - 6 is the index into both tables
// and into ModeButtons. A changed order has to be changed in kButtonModes too.
const ButtonSpec kModeButtons[] = {
    {6, "", 0, 0, 66, 33, &Books.buttons20, sprites::buttons20::kMapModeLeaders,
     sprites::buttons20::kMapModeLeadersPressed, &Font2Def, palette::kWhite, palette::kWhite,
     palette::kInk},
    {7, "", 66, 0, 66, 33, &Books.buttons20, sprites::buttons20::kMapModePresence,
     sprites::buttons20::kMapModePresencePressed, &Font2Def, palette::kWhite, palette::kWhite,
     palette::kInk},
    {8, "", 132, 0, 66, 33, &Books.buttons20, sprites::buttons20::kMapModeWealth,
     sprites::buttons20::kMapModeWealthPressed, &Font2Def, palette::kWhite, palette::kWhite,
     palette::kInk},
    {9, "", 198, 0, 66, 33, &Books.buttons20, sprites::buttons20::kMapModeShare,
     sprites::buttons20::kMapModeSharePressed, &Font2Def, palette::kWhite, palette::kWhite,
     palette::kInk},
    {10, "", 264, 0, 66, 33, &Books.buttons20, sprites::buttons20::kMapModeSales,
     sprites::buttons20::kMapModeSalesPressed, &Font2Def, palette::kWhite, palette::kWhite,
     palette::kInk},
    {11, "", 330, 0, 66, 33, &Books.buttons20, sprites::buttons20::kMapModeWishes,
     sprites::buttons20::kMapModeWishesPressed, &Font2Def, palette::kWhite, palette::kWhite,
     palette::kInk},
    {12, "", 396, 0, 66, 33, &Books.buttons20, sprites::buttons20::kMapModeQuality,
     sprites::buttons20::kMapModeQualityPressed, &Font2Def, palette::kWhite, palette::kWhite,
     palette::kInk},
};

// The strip that holds the mode buttons; it draws nothing of its own.
class MapModeBar : public MWin {
 public:
  MapModeBar(MWin* parent, Canvas* target, SpriteManager* sprites) : MWin(parent) {
    canvas = target;
    spriteManager = sprites;
    SetPosition(110, 484);
    SetSize(66 * 7, 33);
    backgroundMode = 0;
    callback = &MapModeBar::OnMessage;
    MakeButtons(this, sprites, kModeButtons, ModeButtons);
    ModeBar = this;
  }
  ~MapModeBar() override {
    ModeBar = nullptr;
    for (Button*& b : ModeButtons) b = nullptr;
  }
  static u32 OnMessage(void*, u32 message, WinParam, WinParam) {
    if (MessageType(message) != MWM_BUTTON_CLICKED) return 0;
    const u8 mode = ButtonMapMode(MessageId(message));
    if (mode) SetMapMode(mode);
    return 1;
  }
};

}  // namespace

MWin* MapModeBarWindow() {
  return ModeBar;
}

// Mode 2 stands at index 3 of kButtonModes and so gives the id 9, which ButtonMapMode turns back
// into 2. An unknown mode gives 0, which is no button's id.
u16 MapModeButton(u8 mode) {
  for (u16 i = 0; i < 7; ++i)
    if (kButtonModes[i] == mode) return static_cast<u16>(6 + i);
  return 0;
}

u8 ButtonMapMode(u16 id) {
  return id >= 6 && id <= 12 ? kButtonModes[id - 6] : 0;
}

u8 EdgeScrollBitsAt(i32 x, i32 y) {
  // Left is 1, right 2, top 4 and bottom 8, and a corner combines two of them: (795, 5) gives 2 +
  // 4 = 6.
  u8 bits = x > 790 ? 2 : x < 10 ? 1 : 0;
  if (y > 590)
    bits |= 8;
  else if (y < 10)
    bits |= 4;
  return bits;
}

void BuildMapArea(MWin* mainScreen, Canvas* canvas, MemManager* memory, SpriteManager* sprites) {
  new MapModeBar(mainScreen, canvas, sprites);
  new RegionInfoPanel(mainScreen, canvas, memory, sprites);
  auto* view = new MapView(mainScreen, canvas, memory, sprites);
  // Placed before it is sized, so its drawing canvas keeps 195 x 122.
  auto* mini = new MiniMap(mainScreen, canvas, memory, sprites, 0);
  mini->flags |= kWinAlwaysPaint;
  mini->SetPosition(565, 19);
  mini->SetSize(194, 121);
  view->flags |= kWinAlwaysPaint;
}

void SetMapMode(u8 mode) {
  if (mode < 1 || mode > 7) return;
  // Set before the calls below, because ShowRegionModeView picks the panel's view and title from
  // MapMode. The loop then leaves just the button of this mode down.
  MapMode = mode;
  const u16 id = MapModeButton(mode);
  for (u16 i = 0; i < 7; ++i)
    if (ModeButtons[i]) ModeButtons[i]->SetDown(6 + i == id);
  ShowRegionModeView();
  UpdateMapOverlay();
  InvalidateMapView();
  InvalidateMiniMap();
}

void ScrollMap(i16 dx, i16 dy) {
  ScrollMapView(dx, dy);
}
