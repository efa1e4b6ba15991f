/*
 * Builds the parts that front-end windows have in common, taking fonts and other shared resources
 * from FrontEndFlow, which has to be filled before these functions are called.
 */
#include "common/window_parts.h"

#include "common/front_end_hooks.h"
#include "controls/button.h"
#include "image/bitmap.h"
#include "memory/debug_log.h"
#include "window/mwin.h"

Button* MakeFrontEndButton(MWin* parent, SpriteManager* sprites, const FrontEndButtonRow& row) {
  auto* b = new Button(parent, sprites, row.id);
  // The parent's canvas is read here, so it must be set before its buttons are made.
  b->canvas = parent->canvas;
  b->SetPosition(row.x, row.y);
  b->SetSize(row.width, row.height);
  if (FrontEndFlow.buttons20 != 0xFFFF)
    b->SetSprites(FrontEndFlow.buttons20, row.upSprite, row.downSprite);
  b->SetFont(FrontEndFlow.font1);
  b->SetTextColors(row.colour, row.hoverColour, row.shadowColour);
  b->flags |= kButtonLabelShadow;
  b->SetText(row.label);
  if (FrontEndFlow.clickSound != 0xFFFFFFFF)
    b->SetClickSound(FrontEndFlow.clickSound, 0xFFFF, 0xFFFF);
  return b;
}

std::unique_ptr<BitmapPainter> LoadBackgroundPicture(MWin* window, const char* name) {
  auto picture = std::make_unique<BitmapPainter>();
  picture->transparentFlag = 1;
  picture->transparentIndex = 255;
  if (picture->LoadFile(name) != kOk) {
    ReportFrontEndFailure(FormatDebugText(
        "The picture %s cannot be read: its window is drawn without it. Rebuild the game data.",
        name));
    // The painter returned here is not null, but it is not attached: the window's painter and
    // background mode stay as they were.
    return picture;
  }
  // The window gets a plain pointer while the caller receives ownership, so the result must be
  // kept for as long as the window paints.
  window->bitmapPainter = picture.get();
  window->backgroundMode |= kBackBitmap;
  return picture;
}
