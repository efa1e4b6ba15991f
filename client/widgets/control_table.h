// A window's buttons as one table: each row names the control's id, label,
// place, sprites, font and label colours, so a screen's layout reads in one
// place and tests can measure every label against its control.
#pragma once

#include <span>

#include "base/types.h"
#include "font/font.h"

class Button;
class MWin;
class SpriteManager;

struct ButtonSpec {
  u16 id;
  const char* label;
  i16 x, y, width, height;
  const u16* book;  // the book's global index, read when the button is made
  u16 upSprite, downSprite;
  const _FontDef* font;
  u8 colour, hoverColour, shadowColour;
  const u16* tiledBook = nullptr;  // a tiled face under the sprites, or none
  u16 tiledSprite = 0xFFFF;
};

// Pixels a label keeps free inside its control.
constexpr u32 kLabelMargin = 8;

// The row's font, or the smaller second font when the label would not fit
// the control's width in it.
const _FontDef* FittingFont(SpriteManager* sprites, const _FontDef* font, const char* label,
                            i16 width);

// Makes one Button per row, each posting to `parent`, shadowed label and the
// click sound.
void MakeButtons(MWin* parent, SpriteManager* sprites, std::span<const ButtonSpec> table,
                 Button** out = nullptr);
// The child of `window` with that id, or null.
MWin* FindChild(MWin* window, u16 id);
