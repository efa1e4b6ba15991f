/*
 * Greets the player in a modal window that holds a single-player pause until it is closed.
 * OpenWelcomeOnce checks the run's flag and calls Open, which composes the texts, shows the window
 * modally and takes the pause; Close undoes the last two. Paint composes the texts again on each
 * frame, so a changed company count or name shows at once. OnMessage closes the window on its
 * button or on Escape.
 */
#include "offices/welcome_window.h"

#include <cstdio>
#include <cstring>
#include "canvas/canvas.h"
#include "sprite/sprite_manager.h"

#include "controls/button.h"
#include "font/wrap_text.h"
#include "frame/client_state.h"
#include "market/market.h"
#include "player/player.h"
#include "save/ui_state.h"
#include "seams/client.h"
#include "sim/calendar.h"
#include "widgets/control_table.h"
#include "window/keys.h"
#include "window/messages.h"

namespace {

// Lasts for the process, not for the window: a rebuilt window stays closed unless
// SetWelcomeShown(false) arms it again.
bool welcomeShown = false;

WrapText* MakeText(MWin* parent, MemManager* memory, SpriteManager* sprites, i16 y) {
  auto* t = new WrapText(parent, memory, sprites, 100, kWrapShadow);
  t->canvas = parent->canvas;
  t->SetPosition(16, y);
  t->SetSize(270, 150);
  t->SetForegroundColor(palette::kWhite);
  t->SetShadowColor(palette::kBrightWhite);
  t->SetFont(&Font1Def);
  t->SetSpacing(17);
  t->backgroundMode = 0;
  t->SetText("");
  return t;
}

}  // namespace

void SetWelcomeShown(bool shown) {
  welcomeShown = shown;
}

void OpenWelcomeOnce(WelcomeWindow* window) {
  // A null window returns before the flag is set, so a later call with a real window can still
  // open it.
  if (welcomeShown || !window) return;
  welcomeShown = true;
  window->Open();
}

WelcomeWindow::WelcomeWindow(MWin* parentWindow, Canvas* target, MemManager* memory,
                             SpriteManager* sprites)
    : MWin(parentWindow), font(sprites) {
  canvas = target;
  spriteManager = sprites;
  hotSpot.id = 7;
  SetPosition(139, 59);
  SetSize(375, 286);
  backgroundMode = kBackSprite;
  backgroundBook = Books.overlays;
  backgroundSprite = sprites::overlays::kWelcome;
  // Drawn every frame, like the map view under it.
  flags |= kWinAlwaysPaint;
  paint = &WelcomeWindow::Paint;
  callback = &WelcomeWindow::OnMessage;
  const ButtonSpec close[] = {{WelcomeControl::kClose, "", 353, 3, 16, 16, &Books.buttons20,
                               sprites::buttons20::kSmallClose,
                               sprites::buttons20::kSmallClosePressed, &Font1Def, palette::kInk,
                               palette::kInk, palette::kBlack}};
  MakeButtons(this, sprites, close);
  // Lower than the box's top, so the first line (and an umlaut's dots) stays
  // clear of the title bar's bottom line at y 29.
  goalText = MakeText(this, memory, sprites, 36);
  marketText = MakeText(this, memory, sprites, 140);
  Hide(0);
}

WelcomeWindow::~WelcomeWindow() {
  DeleteChildren();
}

void WelcomeWindow::Open() {
  // An open window is left alone, so pause_ is held one time for each showing and Close releases
  // it one time.
  if (!hidden()) return;
  ComposeTexts();
  // Over the main screen, which was built before it.
  SetZOrder(1);
  OpenModalWindow(this);
  pause_.Hold(this);
}

void WelcomeWindow::Close() {
  if (hidden()) return;
  CloseModalWindow(this);
  pause_.Release();
}

void WelcomeWindow::ComposeTexts() {
  u32 n = 0;
  for (const PlayerSlot& s : ClientPlayerSlots)
    if (s.flags & 0x1) ++n;
  // An index outside the table falls back to slot 0, which keeps the name lookup below inside
  // ClientPlayerSlots.
  const u32 local = plrPlayer.index < kCompanySlots ? plrPlayer.index : 0;
  char text[512];
  // A loaded game goes on from where it stood, not from the start.
  const char* start =
      LoadedUiState() ? "" : " Sie beginnen mit einem Vertreter und einem Standort.";
  // A name that ends in its own full stop ("A.C.M.E.Inc.") ends the sentence.
  const char* name = ClientPlayerSlots[local].companyName;
  // strnlen stops at the field's size and the %.*s below prints just that length, so a name that
  // fills the field without a terminator is not overrun.
  const std::size_t length = strnlen(name, sizeof ClientPlayerSlots[local].companyName);
  const char* stop = length && name[length - 1] == '.' ? "" : ".";
  // The octal \374 ends after three digits; a hex escape would take the b and e that follow as
  // further digits. The share is picked by the number of active companies: 3 read entry 3, while 9
  // or more read entry 8.
  std::snprintf(text, sizeof text, "%s %s %.*s%s%s %s %u%% %s", "Willkommen zu Vendaria.",
                "Sie \374bernehmen das Steuer von", static_cast<int>(length), name, stop, start,
                "Um zu gewinnen, m\xFCssen Sie", kVictoryShare[n < 9 ? n : 8],
                "des Weltmarkts erlangen (die Tortengrafik in Ihrer Farbe links unten zeigt Ihren "
                "Marktanteil an).");
  goalText->SetText(text);
  marketText->SetText(MarketIntroText);
}

void WelcomeWindow::Paint(MWin* window) {
  auto* w = static_cast<WelcomeWindow*>(window);
  MWin::DefaultPaint(w);
  w->ComposeTexts();
  w->InvalidateTree(0);
}

u32 WelcomeWindow::OnMessage(void* window, u32 message, WinParam p1, WinParam) {
  auto* w = static_cast<WelcomeWindow*>(window);
  switch (MessageType(message)) {
    case MWM_BUTTON_CLICKED:
      if (MessageId(message) == WelcomeControl::kClose) {
        w->Close();
        FirstVisitHints &= static_cast<u16>(~2u);
      }
      return 1;
    case MWM_CHAR:
      if ((p1 & 0xFFFF) == KEY_ESCAPE) w->Close();
      return 1;
    default:
      return 0;
  }
}
