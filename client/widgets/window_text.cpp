#include "widgets/window_text.h"

#include <cstring>

#include "window/mwin.h"

ScreenPoint ScreenOrigin(const MWin* window) {
  u16 sx = 0, sy = 0;
  window->LocalToScreen(static_cast<u16>(window->x), static_cast<u16>(window->y), &sx, &sy);
  return {static_cast<i16>(sx), static_cast<i16>(sy)};
}

bool PrepareFont(MWin* window, Font& font, const _FontDef* def) {
  if (!window->canvas || !def || !window->spriteManager) return false;
  font.AssociateSpriteManager(window->spriteManager);
  font.AssociateCanvas(window->canvas);
  font.ActivateFont(def, 1);
  return font.active();
}

void DrawShadowText(MWin* window, Font& font, const _FontDef* def, i16 x, i16 y, const char* text,
                    u8 colour, u8 shadow) {
  if (!text || !PrepareFont(window, font, def)) return;
  const ScreenPoint o = ScreenOrigin(window);
  font.PutShadowString(static_cast<i16>(o.x + x), static_cast<i16>(o.y + y), text, colour, shadow,
                       window->canvas, 1);
}

u16 TextWidth(Font& font, const char* text) {
  return text ? font.QueryStringWidth(text, static_cast<u16>(std::strlen(text))) : 0;
}

void FitText(Font& font, char* text, std::size_t size, u16 width) {
  text[size - 1] = 0;
  std::size_t n = std::strlen(text);
  if (TextWidth(font, text) <= width) return;
  const u16 dots = TextWidth(font, "...");
  while (n > 0 && TextWidth(font, text) + dots > width) text[--n] = 0;
  if (n + 4 > size) n = size - 4;
  std::memcpy(text + n, "...", 4);
}
