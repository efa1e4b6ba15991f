#include "credits/credits_window.h"

#include <cstring>

#include "common/front_end_hooks.h"
#include "controls/button.h"
#include "frame/client_state.h"
#include "image/bitmap.h"
#include "shared/front_windows.h"
#include "widgets/control_table.h"
#include "window/keys.h"
#include "windows/modal.h"

namespace {

const ButtonSpec kDoneButton[] = {{1, "Fertig", 370, 245, 116, 32, &Books.buttons20,
                                   sprites::buttons20::kMenu, sprites::buttons20::kMenuPressed,
                                   &Font1Def, palette::kInk, palette::kWhite, palette::kWarmGrey}};
constexpr u8 kShadow = palette::kInk;

// The colour of line i at the half step h: the top two fade out, the bottom
// two fade in.
u8 LineColour(u32 i, u32 h) {
  switch (i) {
    case 0:
      return static_cast<u8>(24 - h);
    case 1:
      return static_cast<u8>(31 - h);
    case 11:
      return static_cast<u8>(24 + h);
    case 12:
      return static_cast<u8>(17 + h);
    default:
      return 31;
  }
}

}  // namespace

CreditsWindow::CreditsWindow(MWin* parent, Canvas* target, MemManager*, SpriteManager* sprites)
    : MWin(parent), font(sprites) {
  canvas = target;
  spriteManager = sprites;
  hotSpot.id = 1;
  SetPosition(70, 150);
  SetSize(500, 295);
  // The picture's body is open, and nothing under it repaints while the
  // lines scroll: a fill under the picture keeps them from smearing.
  backgroundMode = kBackFill;
  backgroundColor = kShadow;
  picture_ = LoadWindowPicture(this, "credit.tga", 255);
  flags |= kWinAlwaysPaint;
  paint = &CreditsWindow::Paint;
  callback = &CreditsWindow::OnMessage;
  MakeButtons(this, sprites, kDoneButton, &done);
  Hide(0);
}

CreditsWindow::~CreditsWindow() {
  bitmapPainter = nullptr;
  DeleteChildren();
}

void CreditsWindow::Open() {
  if (!hidden()) return;
  scrollCounter = 0;
  std::memset(lines, 0, sizeof lines);
  if (!reader.Open())
    ReportFrontEndFailure(
        "The credits file base.qrg cannot be read: the credits show no lines. Rebuild the game "
        "data.");
  OpenModalWindow(this);
}

void CreditsWindow::Close() {
  if (hidden()) return;
  reader.Close();
  CloseFrontEndWindow(this);
}

void CreditsWindow::NextLine() {
  std::memmove(lines[0], lines[1], sizeof lines - sizeof lines[0]);
  // After the last line (or while the file is missing) the next read fails,
  // leaving one empty line, and the file starts again.
  if (!reader.ReadLine(lines[kCreditLinesShown - 1])) {
    reader.Close();
    // A file that cannot be read shows empty lines, as it did above.
    (void)reader.Open();
  }
}

void CreditsWindow::Paint(MWin* window) {
  auto* w = static_cast<CreditsWindow*>(window);
  MWin::DefaultPaint(w);
  const u32 f = w->scrollCounter % kCreditLineHeight;
  const u32 h = f / 2;
  u16 sx = 0, sy = 0;
  w->LocalToScreen(static_cast<u16>(w->x), static_cast<u16>(w->y), &sx, &sy);
  Font& font = w->font;
  const bool text = w->canvas && FrontEndFlow.font1;
  if (text) {
    font.AssociateCanvas(w->canvas);
    font.ActivateFont(FrontEndFlow.font1, 1);
    font.PutShadowString(static_cast<i16>(sx + 15), static_cast<i16>(sy + 255), "Vendaria Credits",
                         31, kShadow, w->canvas, 1);
  }
  if (f == 0) w->NextLine();
  if (text) {
    for (u32 i = 0; i < kCreditLinesShown; ++i) {
      const char* line = w->lines[i];
      const i16 width =
          static_cast<i16>(font.QueryStringWidth(line, static_cast<u16>(std::strlen(line))));
      const i16 x = static_cast<i16>(sx + (w->width - width) / 2);
      const i16 y = static_cast<i16>(sy + 37 + kCreditLineHeight * i - f);
      font.PutShadowString(x, y, line, LineColour(i, h), kShadow, w->canvas, 1);
    }
  }
  ++w->scrollCounter;
  w->InvalidateTree(0);
}

u32 CreditsWindow::OnMessage(void* window, u32 message, WinParam p1, WinParam) {
  auto* w = static_cast<CreditsWindow*>(window);
  const u16 type = MessageType(message);
  const bool close = (type == MWM_BUTTON_CLICKED && MessageId(message) == 1) ||
                     (type == MWM_CHAR && (p1 & 0xFFFF) == KEY_ESCAPE);
  if (close) {
    w->Close();
    if (FrontEndFlow.openMainMenu) FrontEndFlow.openMainMenu();
    return 1;
  }
  return type == MWM_BUTTON_CLICKED || type == MWM_CHAR ? 1 : 0;
}
