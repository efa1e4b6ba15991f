// Small pieces the front-end windows share: a button from one table row and
// a window's background picture.
#pragma once

#include <memory>

#include "base/types.h"

class BitmapPainter;
class Button;
class MWin;
class SpriteManager;
struct _FontDef;

struct FrontEndButtonRow {
  u16 id;
  const char* label;
  i16 x, y, width, height;
  u16 upSprite, downSprite;  // of the book Buttons20
  u8 colour, hoverColour, shadowColour;
};

// A Button of Buttons20 with Font1Def, a shadowed label and the click sound,
// posting to `parent`.
Button* MakeFrontEndButton(MWin* parent, SpriteManager* sprites, const FrontEndButtonRow& row);

// Loads a picture file of the data folder as the window's background
// (colour index 255 transparent). A picture that cannot be read leaves the
// window without one and is reported; the window keeps the painter.
std::unique_ptr<BitmapPainter> LoadBackgroundPicture(MWin* window, const char* name);
