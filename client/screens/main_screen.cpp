/*
 * Runs the window that a game in progress stands on: the full-screen picture, the left bar and
 * corner buttons, the news lines and the tooltip. The constructor decodes the picture once,
 * creates the buttons and ticker controls as children, and then publishes the window in
 * TheMainScreen, through which the hook and the functions outside the class reach it. Pointer
 * messages update the tooltip and EdgeScrollBits, either in OnMessage or, over the left bar, in
 * LeftBarButtonCallback. Paint refills ticker_, and the ticker controls read the same rows on a
 * click, so a click acts on the lines last drawn.
 */
#include "screens/main_screen.h"

#include <algorithm>

#include "canvas/canvas.h"
#include "controls/button.h"
#include "frame/client_state.h"
#include "frame/client_windows.h"
#include "frame/screen_seams.h"
#include "image/bitmap.h"
#include "memory/debug_log.h"
#include "panels/left_panels.h"
#include "screens/map_area.h"
#include "screens/map_view.h"
#include "tables/news_ticker.h"
#include "tables/offices_units.h"
#include "tables/region_table.h"
#include "tables/world_views.h"
#include "widgets/control_table.h"
#include "widgets/window_text.h"
#include "window/hotspot.h"

namespace {

MainScreen* TheMainScreen = nullptr;

// The order is the index into panelButtons, which SetPanelButtons pairs with its own list of six:
// map, production, marketing, research, statistics, office. The map button has the pressed sprite
// in both places, so it looks held down while it is up too.
const ButtonSpec kLeftBar[] = {
    {MainScreenButton::kMap, "", 8, 57, 65, 71, &Books.buttons20, sprites::buttons20::kMapPressed,
     sprites::buttons20::kMapPressed, &Font2Def, palette::kWhite, palette::kWhite, palette::kInk},
    {MainScreenButton::kProduction, "", 21, 128, 56, 63, &Books.buttons20,
     sprites::buttons20::kProduction, sprites::buttons20::kProductionPressed, &Font2Def,
     palette::kWhite, palette::kWhite, palette::kInk},
    {MainScreenButton::kMarketing, "", 21, 191, 56, 63, &Books.buttons20,
     sprites::buttons20::kMarketing, sprites::buttons20::kMarketingPressed, &Font2Def,
     palette::kWhite, palette::kWhite, palette::kInk},
    {MainScreenButton::kResearch, "", 21, 254, 56, 63, &Books.buttons20,
     sprites::buttons20::kResearch, sprites::buttons20::kResearchPressed, &Font2Def,
     palette::kWhite, palette::kWhite, palette::kInk},
    {MainScreenButton::kStatistics, "", 21, 317, 56, 63, &Books.buttons20,
     sprites::buttons20::kStatistics, sprites::buttons20::kStatisticsPressed, &Font2Def,
     palette::kWhite, palette::kWhite, palette::kInk},
    {MainScreenButton::kOffice, "", 11, 380, 62, 68, &Books.buttons20, sprites::buttons20::kOffice,
     sprites::buttons20::kOfficePressed, &Font2Def, palette::kWhite, palette::kWhite,
     palette::kInk},
};
const ButtonSpec kCorner[] = {
    {MainScreenButton::kGameMenu, "", 33, 443, 68, 35, &Books.buttons20,
     sprites::buttons20::kGameMenu, sprites::buttons20::kGameMenuPressed, &Font2Def,
     palette::kWhite, palette::kWhite, palette::kInk},
    {MainScreenButton::kMessageLog, "", 551, 538, 22, 26, &Books.buttons20,
     sprites::buttons20::kMessageLog, sprites::buttons20::kMessageLogPressed, &Font2Def,
     palette::kWhite, palette::kWhite, palette::kInk},
};

bool IsPointerMessage(u16 type) {
  return (type >= kFirstMouseType && type <= kLastMouseType) || type == MWM_MOUSE_ENTER ||
         type == MWM_MOUSE_LEAVE;
}

// The left bar's buttons take the pointer's messages before the screen
// sees them: the tooltip follows the pointer through them as well.
u32 LeftBarButtonCallback(void* window, u32 message, WinParam p1, WinParam p2) {
  const u16 type = MessageType(message);
  // The test for null is needed because the buttons get this callback before the constructor sets
  // TheMainScreen.
  if (TheMainScreen && IsPointerMessage(type)) TheMainScreen->TrackPointer();
  // The map button reaches into the left edge's scrolling band.
  if (type == MWM_MOUSE_MOVE && GameUiActive == 1) {
    u16 px = 0, py = 0;
    QueryStoredMousePosition(&px, &py);
    EdgeScrollBits = EdgeScrollBitsAt(px, py);
  }
  return Button::Callback(window, message, p1, p2);
}

void UpdateMainPanelButtons() {
  if (TheMainScreen) TheMainScreen->UpdatePanelButtons();
}

// A left-bar panel takes the map's place on the main screen.
void OpenPanel(MainScreen* screen, u32 panel) {
  Screens().ShowLeftPanel(panel, screen);
  HideMapView();
}

}  // namespace

TickerRow::TickerRow(MWin* parentWindow, const DrawnTickerRows* drawn, u32 row, i16 top)
    : MWin(parentWindow), drawn_(drawn), row_(row) {
  canvas = parentWindow ? parentWindow->canvas : nullptr;
  // Row 2 under a top of 532 gets the id 612 and stands at y 556, 24 pixels below row 0.
  hotSpot.id = static_cast<u16>(TickerControl::kRow0 + row);
  SetPosition(TickerControl::kLeft, static_cast<i16>(top + TickerControl::kRowHeight * row));
  SetSize(TickerControl::kWidth, TickerControl::kRowHeight);
  // The parent draws the line; the control only takes the click.
  backgroundMode = 0;
  paint = nullptr;
  callback = &TickerRow::OnMessage;
}

// Takes a left press and answers the rest with 0. The press counts as handled even when
// GoToNamedRegion turns the region down.
u32 TickerRow::OnMessage(void* window, u32 message, WinParam, WinParam) {
  auto* r = static_cast<TickerRow*>(window);
  if (MessageType(message) != MWM_LBUTTON_DOWN) return 0;
  // drawn_ points into the parent's paint state and is read at the moment of the click, so that
  // state must outlive this control.
  if (r->drawn_) GoToNamedRegion(RegionOfRows(r->drawn_->rows, r->drawn_->count, r->row_));
  return 1;
}

void MakeTickerRows(MWin* parent, const DrawnTickerRows* drawn, u32 rows, i16 top) {
  for (u32 i = 0; i < rows; ++i) new TickerRow(parent, drawn, i, top);
}

void GoToNamedRegion(u32 region) {
  // These tests come before the number is narrowed to u8 below: region 0, numbers past
  // ClientRegionCount and numbers from kNoneRegion up change nothing.
  if (region == 0 || region > ClientRegionCount || region >= kNoneRegion) return;
  // A panel over the map gives way to it.
  if (TheMainScreen) HideBarPanelsIn(TheMainScreen);
  Screens().GotoOffice(static_cast<u8>(region));
  Screens().ShowMapArea();
  MarkedRegion = static_cast<u8>(region);
  Screens().FollowMapClick(static_cast<u8>(region), true, 0, 0);
  InvalidateMapViews();
}

// Divides the bar into rows of 66 pixels, shifted down by one left of x 60. The point (30, 200)
// gives 199 / 66 = 3, the marketing button. Row 0 means none, as do rows past 6.
u32 HoveredPanelButtonAt(i32 x, i32 y) {
  if (x >= 70) return 0;
  const i32 row = (x < 60 ? y - 1 : y) / 66;
  return row >= 0 && row <= 6 ? static_cast<u32>(row) : 0;
}

const char* PanelButtonTooltip(u32 hovered) {
  switch (hovered) {
    case 1:
      return "Hauptkarte";
    case 2:
      // Only over a button that shows.
      return AnyOfficeHas(PanelMask::kProduction) ? "Produktion" : nullptr;
    case 3:
      return AnyOfficeHas(PanelMask::kMarketing) ? "Marketing" : nullptr;
    case 4:
      return AnyOfficeHas(PanelMask::kLaboratory) ? "Forschung" : nullptr;
    case 5:
      return "Geheimdienst";
    case 6:
      return "Standorte";
    default:
      return nullptr;
  }
}

MainScreen::MainScreen(MWin* parentWindow, Canvas* target, MemManager*, SpriteManager* sprites)
    : MWin(parentWindow),
      font_(sprites),
      tickerChanged_(Notice::kNewsTicker, this, [](MainScreen& s) { s.Invalidate(); }),
      paceChanged_(Notice::kGamePace, this, [](MainScreen& s) { s.Invalidate(); }),
      screenHiding_(Notice::kScreenHiding, this,
                    [](MainScreen& s) {
                      // Acts only while CurrentScreen names the main screen; a notice that comes
                      // under another screen leaves this window as it is.
                      if (CurrentScreen == Screen::kMain) s.Hide(1);
                    }),
      screenShowing_(Notice::kScreenShowing, this, [](MainScreen& s) {
        if (CurrentScreen == Screen::kMain) s.Open();
      }) {
  canvas = target;
  spriteManager = sprites;
  SetPosition(0, 0);
  SetSize(800, 600);
  backgroundColor = palette::kBlack;
  // The picture is decoded once and copied at every repaint: decoding it
  // each time would cost most of a frame.
  BitmapPainter file;
  // No target gives 0 bits, which skips the loading and leaves picture_ null. Depths other than 8
  // and 32 are treated as 16.
  const u16 bits = target ? target->QueryBits() : 0;
  const u32 depth = bits == 8 ? kCanvasDepth8 : bits == 32 ? kCanvasDepth32 : kCanvasDepth16;
  if (bits && file.LoadFile("mainscreen.tga") == kOk) {
    picture_ = std::make_unique<Canvas>(800, 600, 1, kCanvasMemory | depth);
    file.target = picture_.get();
    // The copy has to have the target's own depth. Another depth or a failed decode drops it, so
    // picture_ is either complete or null.
    if (picture_->QueryBits() != bits || file.Decode(0, 0) != kOk) picture_.reset();
  }
  if (picture_) {
    // Drawn by the paint; the screen's own invalidation stays its own.
    backgroundMode = 0;
    flags |= kWinKeepParent;
  } else {
    DebugMessage(
        "Unable to load or decode mainscreen.tga from the data folder: the main screen is drawn "
        "without its picture. Reinstall the game's data to get it back.");
    backgroundMode = kBackFill;
  }
  paint = &MainScreen::Paint;
  callback = &MainScreen::OnMessage;
  MakeButtons(this, sprites, kLeftBar, panelButtons);
  for (Button* b : panelButtons)
    if (b) b->callback = &LeftBarButtonCallback;
  Button* corner[2] = {};
  MakeButtons(this, sprites, kCorner, corner);
  gameMenuButton = corner[0];
  messageLogButton = corner[1];
  for (Button* b : corner)
    if (b) b->flags |= kWinAlwaysPaint;
  // The rows the paint draws.
  MakeTickerRows(this, &ticker_, TickerControl::kMainScreenRows, 532);
  // Published after the buttons and ticker rows exist, because from here on the hook and the
  // button callback call into this window.
  TheMainScreen = this;
  UpdatePanelButtonsHook = &UpdateMainPanelButtons;
  UpdatePanelButtons();
  Hide(0);
}

MainScreen::~MainScreen() {
  // A newer main screen would have put itself into TheMainScreen, so the pointer and the hook are
  // cleared only by the window they still belong to.
  if (TheMainScreen == this) {
    TheMainScreen = nullptr;
    UpdatePanelButtonsHook = nullptr;
  }
  // Done in the destructor's body, while the members still exist: the ticker rows hold a pointer
  // to ticker_.
  DeleteChildren();
}

void MainScreen::Open() {
  Show();
  // A panel the office window took along leaves the map area to the map.
  if (!LeftPanelShownIn(this)) Screens().ShowMapArea();
}

void MainScreen::TrackPointer() {
  u16 px = 0, py = 0;
  QueryStoredMousePosition(&px, &py);
  // A hidden screen counts as hovering nothing, so the first pointer message after hiding clears
  // the old tip.
  const u32 hovered = hidden() ? 0 : HoveredPanelButtonAt(px, py);
  // Repainted only when the tooltip changes: the picture is the screen.
  if (hovered == hoveredPanelButton) return;
  hoveredPanelButton = hovered;
  Invalidate();
}

void MainScreen::UpdatePanelButtons() {
  u8 mask = 0;
  if (AnyOfficeHas(PanelMask::kProduction)) mask |= PanelMask::kProduction;
  if (AnyOfficeHas(PanelMask::kMarketing)) mask |= PanelMask::kMarketing;
  if (AnyOfficeHas(PanelMask::kLaboratory)) mask |= PanelMask::kLaboratory;
  SetPanelButtons(mask);
}

// Pairs the flags with panelButtons by index. A mask of kMarketing alone shows the buttons 0, 2, 4
// and 5 and hides 1 and 3.
void MainScreen::SetPanelButtons(u8 mask) {
  const bool shown[6] = {true,
                         (mask & PanelMask::kProduction) != 0,
                         (mask & PanelMask::kMarketing) != 0,
                         (mask & PanelMask::kLaboratory) != 0,
                         true,
                         true};
  for (u32 i = 0; i < 6; ++i) {
    Button* b = panelButtons[i];
    if (!b) continue;
    if (shown[i] && b->hidden())
      b->MWin::Show();
    else if (!shown[i] && !b->hidden())
      b->Hide(1);
  }
}

void MainScreen::Paint(MWin* window) {
  auto* s = static_cast<MainScreen*>(window);
  MWin::DefaultPaint(s);
  // The map, painted right after as a child, writes every pixel of its view
  // when its ground covers it whole: the picture is copied around it.
  const Canvas* view = MapViewCoveredCanvas(s);
  // The view's canvas must be a direct child of this window's canvas, since its position is
  // compared with the window's own below. Otherwise the whole picture is copied.
  if (s->picture_ && s->canvas && view && view->QueryParent() == s->canvas) {
    const i32 x0 = s->x, y0 = s->y, x1 = s->x + 800, y1 = s->y + 600;
    // Cuts the view's rectangle to the window. A view of 400 x 300 at (100, 20) in a window at (0,
    // 0) gives l 100, t 20, r 500 and b 320, so the bands are 800 x 20 above, 100 x 300 left, 300
    // x 300 right and 800 x 280 below. Because r and b are clamped from l and t, a view wholly
    // outside leaves an empty hole and the bands cover the whole picture.
    const i32 l = std::clamp<i32>(view->QueryX(), x0, x1),
              t = std::clamp<i32>(view->QueryY(), y0, y1);
    const i32 r = std::clamp<i32>(view->QueryX() + view->QueryWidth(), l, x1);
    const i32 b = std::clamp<i32>(view->QueryY() + view->QueryHeight(), t, y1);
    auto band = [s](i32 x0, i32 y0, i32 x1, i32 y1) {
      if (x1 > x0 && y1 > y0)
        s->picture_->Blit(static_cast<i16>(x0 - s->x), static_cast<i16>(y0 - s->y),
                          static_cast<i16>(x0), static_cast<i16>(y0), static_cast<i16>(x1 - x0),
                          static_cast<i16>(y1 - y0), s->canvas, kBlitClipDest);
    };
    band(x0, y0, x1, t);
    band(x0, t, l, b);
    band(r, t, x1, b);
    band(x0, b, x1, y1);
    s->flags |= kWinBackgroundDrawn;
  } else {
    s->DrawPictureFor(s);
  }
  // The ticker rows, raised so the third stays inside the box.
  const ShownNewsRow* rows = s->ticker_.rows;
  const u32 n = s->ticker_.Take(TickerControl::kMainScreenRows);
  // 532 and 12 have to match the top given to MakeTickerRows and kRowHeight, or a click would hit
  // another line than the one drawn.
  for (u32 row = 0; row < n; ++row)
    DrawShadowText(s, s->font_, &Font2Def, 113, static_cast<i16>(532 + 12 * row), rows[row].text,
                   rows[row].colour, palette::kInk);
  if (const char* tip = PanelButtonTooltip(s->hoveredPanelButton))
    DrawShadowText(s, s->font_, &Font2Def, 593, 480, tip, palette::kBarTextLight, palette::kInk);
}

// Draws on the canvas of the window passed in, not on this screen's. It returns false with nothing
// drawn when the picture, the window or its canvas is missing, so the caller can paint a ground of
// its own.
bool MainScreen::DrawPictureFor(MWin* window) const {
  if (!picture_ || !window || !window->canvas) return false;
  picture_->Blit(0, 0, static_cast<i16>(window->x), static_cast<i16>(window->y), 800, 600,
                 window->canvas, kBlitClipDest);
  // The children stand on the picture: they are drawn again after it.
  window->flags |= kWinBackgroundDrawn;
  return true;
}

u32 MainScreen::OnMessage(void* window, u32 message, WinParam, WinParam p2) {
  auto* s = static_cast<MainScreen*>(window);
  const u16 type = MessageType(message);
  if (IsPointerMessage(type)) s->TrackPointer();
  // Without this the last edge bits would stay set after the pointer has left the window.
  if (type == MWM_MOUSE_LEAVE) EdgeScrollBits = 0;
  if (type == MWM_MOUSE_MOVE && GameUiActive == 1)
    EdgeScrollBits = EdgeScrollBitsAt(PointX(p2), PointY(p2));
  // Pointer messages have had their effect above and still return 0; button clicks return 1 even
  // for an id with no case below.
  if (type != MWM_BUTTON_CLICKED) return 0;
  switch (MessageId(message)) {
    case MainScreenButton::kProduction:
      OpenPanel(s, LeftPanel::kProduction);
      break;
    case MainScreenButton::kMarketing:
      OpenPanel(s, LeftPanel::kMarketing);
      break;
    case MainScreenButton::kResearch:
      OpenPanel(s, LeftPanel::kResearch);
      break;
    case MainScreenButton::kStatistics:
      Screens().OpenGameWindow(GameWindow::kStatistics);
      break;
    case MainScreenButton::kOffice:
      // The office window takes over the left bar; back on the main screen
      // the map shows.
      HideBarPanelsIn(s);
      Screens().ShowMapArea();
      Screens().OpenOfficeWindow(Screen::kOffice);
      break;
    case MainScreenButton::kGameMenu:
      OpenGameMenu();
      break;
    case MainScreenButton::kMessageLog:
      Screens().OpenGameWindow(GameWindow::kMessageLog);
      break;
    default:
      break;
  }
  return 1;
}
