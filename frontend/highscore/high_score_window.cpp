/*
 * Draws one of two score tables, the local one or the one held by the lobby client, and lets the
 * player page through it. Open picks the source by mode, resets the scroll position and shows the
 * window. After that OnMessage turns scroll, button and key messages into calls of Scroll, Close
 * or the local table's Clear. Paint keeps no copy of the rows: it reads the table from
 * scrollOffset on at each paint, so a changed table or offset shows with the next one.
 */
#include "highscore/high_score_window.h"

#include <cstdio>
#include <cstring>

#include "canvas/canvas.h"
#include "common/front_end_hooks.h"
#include "controls/button.h"
#include "controls/scroll_bar.h"
#include "controls/text_entry.h"
#include "frame/client_state.h"
#include "highscore/high_score_list.h"
#include "image/bitmap.h"
#include "lobby/lobby_client.h"
#include "shared/front_end_moves.h"
#include "shared/front_windows.h"
#include "widgets/control_table.h"
#include "window/keys.h"
#include "windows/modal.h"

namespace {

// The constructor takes the made buttons by position, row 0 as done and row 1 as clear, so a new
// order here needs the same change there.
const ButtonSpec kButtons[] = {
    {HighScoreIds::kDone, "Fertig", 370, 265, 102, 25, &Books.buttons20,
     sprites::buttons20::kMedium, sprites::buttons20::kMediumPressed, &Font1Def, palette::kInk,
     palette::kWhite, palette::kWarmGrey},
    {HighScoreIds::kClear, "L\xF6schen", 241, 265, 102, 25, &Books.buttons20,
     sprites::buttons20::kMedium, sprites::buttons20::kMediumPressed, &Font1Def, palette::kInk,
     palette::kWhite, palette::kWarmGrey},
};

constexpr u8 kText = palette::kWhite;
constexpr u8 kShadow = palette::kInk;

}  // namespace

// A comma goes before digit i when the digits left, n - i, are a multiple of 3, but not before the
// first. 1234567 has n = 7, so commas fall at i = 1 and i = 4: "1,234,567". The largest u32 takes
// 10 digits, 3 commas and the terminator, 14 bytes.
void FormatScore(u32 value, char* out) {
  char digits[16];
  const int n = std::snprintf(digits, sizeof digits, "%u", value);
  int at = 0;
  for (int i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out[at++] = ',';
    out[at++] = digits[i];
  }
  out[at] = 0;
}

HighScoreWindow::HighScoreWindow(MWin* parent, Canvas* target, MemManager*, SpriteManager* sprites)
    : MWin(parent), font(sprites) {
  canvas = target;
  spriteManager = sprites;
  hotSpot.id = 1;
  SetPosition(70, 150);
  SetSize(500, 295);
  picture_ = LoadWindowPicture(this, "high.tga", 255);
  flags |= kWinAlwaysPaint;
  paint = &HighScoreWindow::Paint;
  callback = &HighScoreWindow::OnMessage;
  Button* made[2] = {};
  MakeButtons(this, sprites, kButtons, made);
  done = made[0];
  clear = made[1];
  scrollBar = new ScrollBar(this, sprites, HighScoreIds::kScroll);
  scrollBar->canvas = target;
  scrollBar->SetPosition(469, 58);
  scrollBar->SetSize(16, 183);
  // With 0xFFFF here the bar gets no sprites and keeps just the colours set below.
  if (FrontEndFlow.buttons02 != 0xFFFF)
    scrollBar->SetSprites(static_cast<u8>(FrontEndFlow.buttons02), sprites::buttons02::kListUp,
                          sprites::buttons02::kListUpPressed, sprites::buttons02::kListDown,
                          sprites::buttons02::kListDownPressed, sprites::buttons02::kListThumb);
  scrollBar->SetColors(palette::kLightGrey, palette::kMidGrey, palette::kGreyRamp + 10,
                       palette::kBlueRamp);
  scrollBar->SetTextColors(palette::kInk, palette::kInk, palette::kDarkText, palette::kBlack);
  // Positions run from 0 to 85. At 85 the fifteen rows are entries 86 to 100, so the last page is
  // full.
  scrollBar->SetCount(kHighScoreLastOffset + 1);
  scrollBar->SetCanvas(target);
  Hide(0);
}

HighScoreWindow::~HighScoreWindow() {
  // picture_ is destroyed with the members, before the MWin destructor runs, so the base must not
  // be left with a pointer to it.
  bitmapPainter = nullptr;
  DeleteChildren();
}

void HighScoreWindow::Open() {
  if (mode == 1) {
    // The request blanks the client's table first, so empty rows show until the answer has been
    // polled in.
    lobby::Lobby.RequestHighScores();
    clear->Hide(0);
  } else {
    clear->Show();
  }
  scrollOffset = 0;
  scrollBar->SetPos(0);
  OpenModalWindow(this);
}

void HighScoreWindow::Close() {
  CloseFrontEndWindow(this);
  if (mode == 0 && FrontEndFlow.openMainMenu) FrontEndFlow.openMainMenu();
  // Back in the lobby, typing goes to the chat again.
  if (mode == 1) Moves().FocusLobbyChat();
}

// Each known code becomes a wanted offset, which is then limited to 0..85. From 3 a page up gives
// -2 and ends at 0; from 83 a page down gives 88 and ends at 85.
void HighScoreWindow::Scroll(u32 code, u32 position) {
  // Signed and wider than the u32 member, so a step up from 0 gives -1 and not a huge row number.
  i64 offset = scrollOffset;
  switch (code) {
    case SCROLL_LINE_UP:
      offset -= 1;
      break;
    case SCROLL_LINE_DOWN:
      offset += 1;
      break;
    case SCROLL_PAGE_UP:
      offset -= 5;
      break;
    case SCROLL_PAGE_DOWN:
      offset += 5;
      break;
    case SCROLL_THUMB_MOVED:
    case SCROLL_THUMB_RELEASED:
      offset = position;
      break;
    default:
      return;
  }
  // The bar sends no position past its count, but the last row shown stays
  // entry 100 whatever arrives.
  if (offset < 0) offset = 0;
  if (offset > kHighScoreLastOffset) offset = kHighScoreLastOffset;
  scrollOffset = static_cast<u32>(offset);
  // The bar gets the limited value back, so its thumb and the rows shown agree.
  scrollBar->SetPos(scrollOffset);
}

void HighScoreWindow::Paint(MWin* window) {
  auto* w = static_cast<HighScoreWindow*>(window);
  MWin::DefaultPaint(w);
  Canvas* c = w->canvas;
  u16 sx = 0, sy = 0;
  w->LocalToScreen(static_cast<u16>(w->x), static_cast<u16>(w->y), &sx, &sy);
  const i16 x0 = static_cast<i16>(sx), y0 = static_cast<i16>(sy);
  Font& f = w->font;
  auto put = [&](i16 x, i16 y, const char* text, u8 colour) {
    f.PutShadowString(static_cast<i16>(x0 + x), static_cast<i16>(y0 + y), text, colour, kShadow, c,
                      1);
  };
  // Measures in the font that is active at the call, so a text must be measured after the
  // ActivateFont it is drawn with.
  auto width = [&](const char* text) {
    return static_cast<i16>(f.QueryStringWidth(text, static_cast<u16>(std::strlen(text))));
  };
  if (c && FrontEndFlow.font1) {
    f.AssociateCanvas(c);
    f.ActivateFont(FrontEndFlow.font1, 1);
    const char* title = "High Scores";
    put(static_cast<i16>((w->width - width(title)) / 2), 10, title, kText);
    put(42, 42, "Spieler", kText);
    // Over their columns: the scores end at 281, the difficulties centre on 355.
    put(static_cast<i16>(281 - width("Punkte")), 42, "Punkte", kText);
    put(static_cast<i16>(355 - width("Schwierigkeit") / 2), 42, "Schwierigkeit", kText);
    put(429, 42, "Jahre", kText);
  }
  if (c && FrontEndFlow.font2) {
    f.ActivateFont(FrontEndFlow.font2, 1);
    const lobby::HighScoreTable& table =
        w->mode == 1 ? lobby::Lobby.HighScores() : LocalHighScores.entries();
    for (u32 r = 0; r < kHighScoreRowsShown; ++r) {
      const u32 n = w->scrollOffset + r;
      // A table shorter than the page ends the rows early.
      if (n >= table.size()) break;
      const lobby::HighScoreEntry& e = table[n];
      const i16 y = static_cast<i16>(61 + 12 * r);
      char text[32];
      std::snprintf(text, sizeof text, "%u.", n + 1);
      // Ranks end at x = 35, so the dots of "9." and "100." stand under each other.
      put(static_cast<i16>(35 - width(text)), y, text, kText);
      put(42, y, e.name, kText);
      FormatScore(e.score, text);
      put(static_cast<i16>(281 - width(text)), y, text, kText);
      // A difficulty read from the file indexes the tables only when valid.
      if (e.difficulty <= lobby::kMaxDifficulty) {
        const char* name = DifficultyNames[e.difficulty];
        put(static_cast<i16>(355 - width(name) / 2), y, name, DifficultyColours[e.difficulty]);
      }
      std::snprintf(text, sizeof text, "%u", e.year);
      put(static_cast<i16>(464 - width(text)), y, text, kText);
    }
  }
  w->InvalidateTree(0);
}

u32 HighScoreWindow::OnMessage(void* window, u32 message, WinParam p1, WinParam p2) {
  auto* w = static_cast<HighScoreWindow*>(window);
  switch (MessageType(message)) {
    case MWM_SCROLL:
      // For a scroll message p1 carries the code and p2 the position.
      if (MessageId(message) == HighScoreIds::kScroll)
        w->Scroll(static_cast<u32>(p1), static_cast<u32>(p2));
      return 1;
    case MWM_BUTTON_CLICKED:
      if (MessageId(message) == HighScoreIds::kDone) w->Close();
      if (MessageId(message) == HighScoreIds::kClear) LocalHighScores.Clear();
      return 1;
    case MWM_CHAR:
      if ((p1 & 0xFFFF) == KEY_ESCAPE) w->Close();
      return 1;
    default:
      return 0;
  }
}
