#include "shared/front_windows.h"

#include "common/front_end_hooks.h"

#include "image/bitmap.h"
#include "memory/debug_log.h"
#include "sprite/sprite_manager.h"
#include "window/keys.h"
#include "window/messages.h"

FrontEndWindowSet FrontEndWindows;

std::unique_ptr<BitmapPainter> LoadWindowPicture(MWin* window, const char* name, int clearIndex) {
  auto picture = std::make_unique<BitmapPainter>();
  if (clearIndex >= 0) {
    picture->transparentFlag = 1;
    picture->transparentIndex = static_cast<u8>(clearIndex);
  }
  if (picture->LoadFile(name) != kOk) {
    ReportFrontEndFailure(FormatDebugText(
        "The picture %s cannot be read: its window is drawn without it. Rebuild the game data.",
        name));
    return picture;
  }
  window->bitmapPainter = picture.get();
  window->backgroundMode |= kBackBitmap;
  return picture;
}

void SetSpriteBackground(MWin* window, u16 book, u16 sprite) {
  if (book == kNoSprite) return;
  window->backgroundBook = book;
  window->backgroundSprite = sprite;
  window->backgroundMode |= kBackSprite;
}

bool IsEscape(u32 message, WinParam p1) {
  return MessageType(message) == MWM_CHAR && (p1 & 0xFFFF) == KEY_ESCAPE;
}
