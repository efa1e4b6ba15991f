/*
 * Provides two layers that lie over the game and go away at the first mouse press or key: a help
 * picture and the pointer callouts of the current screen. HelpLayer holds the shared part, which
 * is opening as a modal window, pausing, and closing from OnMessage. The derived classes add size,
 * painting and the initial hiding. The callouts come from one table, which both the decision to
 * open and the painting go through.
 */
#include "windows/help_windows.h"

#include "frame/client_state.h"
#include "image/bitmap.h"
#include "memory/debug_log.h"
#include "sprite/sprite_manager.h"

namespace {

// The flag overlays picks the sprite book: Books.overlays when true, Books.backgrounds when false.
// The position is used as it stands, with no window origin added, which fits a layer placed at 0,
// 0.
struct Callout {
  u32 screen;
  bool overlays;
  u16 sprite;
  i16 x, y;
};
// A screen gets its tips by having rows here; HasCallouts and Paint need no change for a new one.
// Rows are drawn in table order.
const Callout kCallouts[] = {
    {Screen::kMain, true, sprites::overlays::kMainTips, 0, 0},
    {Screen::kResearch, false, sprites::backgrounds::kResearchTip0, 15, 100},
    {Screen::kResearch, false, sprites::backgrounds::kResearchTip1, 370, 20},
    {Screen::kResearch, false, sprites::backgrounds::kResearchTip2, 270, 130},
    {Screen::kResearch, false, sprites::backgrounds::kResearchTip3, 270, 230},
    {Screen::kResearch, false, sprites::backgrounds::kResearchTip4, 190, 375},
    {Screen::kOffice, false, sprites::backgrounds::kOfficeTip0, 55, 140},
    {Screen::kOffice, false, sprites::backgrounds::kOfficeTip1, 310, 72},
    {Screen::kOffice, false, sprites::backgrounds::kOfficeTip2, 355, 200},
    {Screen::kOffice, false, sprites::backgrounds::kOfficeTip3, 175, 355},
    {Screen::kMarketing, false, sprites::backgrounds::kMarketingTip0, 110, 100},
    {Screen::kMarketing, false, sprites::backgrounds::kMarketingTip1, 110, 325},
    {Screen::kMarketing, false, sprites::backgrounds::kMarketingTip2, 110, 225},
};

}  // namespace

HelpLayer::HelpLayer(MWin* parentWindow, Canvas* target, SpriteManager* sprites)
    : MWin(parentWindow), font(sprites) {
  canvas = target;
  spriteManager = sprites;
  SetPosition(0, 0);
  flags |= kWinAlwaysPaint;
  callback = &HelpLayer::OnMessage;
}

HelpLayer::~HelpLayer() {
  // The base class still holds a plain pointer to the picture, and picture_ is freed before the
  // base destructor runs. Clearing the pointer keeps it from dangling there.
  bitmapPainter = nullptr;
}

void HelpLayer::Open() {
  // A second call while open does nothing, so the pause is taken once for each release in Close.
  if (!hidden()) return;
  OpenModalWindow(this);
  pause_.Hold(this, false);
}

void HelpLayer::Close() {
  if (hidden()) return;
  CloseModalWindow(this);
  pause_.Release();
}

u32 HelpLayer::OnMessage(void* window, u32 message, WinParam, WinParam) {
  const u16 type = MessageType(message);
  if (type != MWM_LBUTTON_DOWN && type != MWM_RBUTTON_DOWN && type != MWM_CHAR) return 0;
  static_cast<HelpLayer*>(window)->Close();
  return 1;
}

HelpWindow::HelpWindow(MWin* parentWindow, Canvas* target, MemManager*, SpriteManager* sprites)
    : HelpLayer(parentWindow, target, sprites) {
  SetSize(800, 600);
  picture_ = std::make_unique<BitmapPainter>();
  // The bitmap background is switched on only after a successful load. Without the file the window
  // still opens and closes as usual.
  if (picture_->LoadFile("help.tga") == kOk) {
    bitmapPainter = picture_.get();
    backgroundMode |= kBackBitmap;
  } else {
    DebugMessage("Unable to load help.tga: the help screen is drawn without it.");
  }
  paint = &MWin::DefaultPaint;
  Hide(0);
}

TipOverlay::TipOverlay(MWin* parentWindow, Canvas* target, MemManager*, SpriteManager* sprites)
    : HelpLayer(parentWindow, target, sprites) {
  SetSize(640, 480);
  backgroundMode = 0;
  paint = &TipOverlay::Paint;
  Hide(0);
}

bool TipOverlay::HasCallouts(u32 screen) {
  for (const Callout& c : kCallouts)
    if (c.screen == screen) return true;
  return false;
}

void TipOverlay::Open() {
  // The qualified name is needed: a plain Open() would call this method again.
  if (HasCallouts(CurrentScreen)) HelpLayer::Open();
}

void TipOverlay::Paint(MWin* window) {
  auto* w = static_cast<TipOverlay*>(window);
  if (!w->spriteManager) return;
  for (const Callout& c : kCallouts) {
    const u16 book = c.overlays ? Books.overlays : Books.backgrounds;
    // CurrentScreen is read at each paint, so the callouts follow a change of screen. A missing
    // book skips its own rows and leaves the others.
    if (c.screen != CurrentScreen || book == kNoSprite) continue;
    MWin::PutSpriteHinted(w->spriteManager, c.x, c.y, book, c.sprite);
  }
  w->InvalidateTree(0);
}
