// Small drawing verbs the client's windows share: where a window lies on the
// screen and shadowed text at a position inside it.
#pragma once

#include <cstddef>

#include "base/types.h"
#include "font/font.h"

class MWin;

// The title's row in the framed windows' title bar (reports, statistics,
// cards), whose bottom line lies at y 26: as much room above as below.
constexpr i16 kFramedTitleY = 6;

struct ScreenPoint {
  i16 x, y;
};
ScreenPoint ScreenOrigin(const MWin* window);

// Activates the font definition on the window's canvas; false without one.
[[nodiscard]] bool PrepareFont(MWin* window, Font& font, const _FontDef* def);
// Text at (x, y) inside the window, its shadow one pixel down and right.
void DrawShadowText(MWin* window, Font& font, const _FontDef* def, i16 x, i16 y, const char* text,
                    u8 colour, u8 shadow);
// Text at (x, y) over a picture of light and dark parts (a bar of colour
// bands): over each run of light columns it is drawn in `dark`, elsewhere in
// `light` with the shadow colour. What lies behind is read from the canvas
// along the text's middle row, so it is drawn after what it labels.
void DrawTextReadingBehind(MWin* window, Font& font, const _FontDef* def, i16 x, i16 y,
                           const char* text, u8 light, u8 dark, u8 shadow);
u16 TextWidth(Font& font, const char* text);
// Shortens text (a buffer of size bytes) wider than width until it fits with
// "..." at its end; the font must be active.
void FitText(Font& font, char* text, std::size_t size, u16 width);
