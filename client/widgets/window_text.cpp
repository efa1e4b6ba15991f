/*
 * Places, measures and draws text for the client's windows. The drawing functions first bind the
 * caller's Font to the window through PrepareFont, then turn window offsets into screen positions
 * with ScreenOrigin. The binding outlasts the call, so TextWidth and FitText measure in whichever
 * definition was activated last. Text over a mixed background is split into runs by comparing
 * contrasts, and falls back to plain shadowed text where it does not lie wholly on the canvas.
 */
#include "widgets/window_text.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "canvas/canvas.h"
#include "palette/palette.h"
#include "window/mwin.h"

ScreenPoint ScreenOrigin(const MWin* window) {
  u16 sx = 0, sy = 0;
  // Positions pass through unsigned parameters: -5 travels as 65531 and the casts below make it
  // signed again.
  window->LocalToScreen(static_cast<u16>(window->x), static_cast<u16>(window->y), &sx, &sy);
  return {static_cast<i16>(sx), static_cast<i16>(sy)};
}

bool PrepareFont(MWin* window, Font& font, const _FontDef* def) {
  // Checked before the font is touched, so a refusal leaves its earlier binding as it was.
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
  // Text may stand outside the window that paints it: the present is told
  // of it, its shadow and the glyphs' offsets with it.
  const int left = o.x + x - 2, top = o.y + y - 2 - std::abs(def->yOffset);
  // The offset counts on both sides because it may have either sign. For y 20, a yOffset of -3 and
  // a height of 12, the rows 15 to 39 are reported.
  MWin::HintPainted(left, top, left + TextWidth(font, text) + 5,
                    top + font.QueryCharHeight(127) + 6 + 2 * std::abs(def->yOffset));
}

namespace {

// Relative luminance, 0 for black and 1 for white. The channels are made linear before they are
// weighted, since stored sRGB values are not proportional to light.
double Luminance(u32 r, u32 g, u32 b) {
  auto lin = [](u32 c) {
    const double v = c / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}

double PaletteLuminance(u8 colour) {
  Palette* palette = DisplayPalette();
  u8 r = 0, g = 0, b = 0;
  // Without a display palette both text colours count as black; their contrasts then tie, and
  // DarkReadsBetter chooses the light one on a tie.
  if (palette) palette->QueryRGB(colour, &r, &g, &b, 0);
  return Luminance(r, g, b);
}

double Contrast(double a, double b) {
  // The lighter value goes on top, so the argument order does not matter: black and white give
  // 1.05 / 0.05 = 21.
  return a > b ? (a + 0.05) / (b + 0.05) : (b + 0.05) / (a + 0.05);
}

// Whether the dark colour reads better than the light one on the pixel.
bool DarkReadsBetter(const Canvas* canvas, i32 x, i32 y, double light, double dark) {
  const u32 rgb = canvas->GetPixel(static_cast<i16>(x), static_cast<i16>(y));
  const double l = Luminance((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
  return Contrast(dark, l) > Contrast(light, l);
}

}  // namespace

void DrawTextReadingBehind(MWin* window, Font& font, const _FontDef* def, i16 x, i16 y,
                           const char* text, u8 light, u8 dark, u8 shadow) {
  if (!text || !*text || !PrepareFont(window, font, def)) return;
  Canvas* canvas = window->canvas;
  const ScreenPoint o = ScreenOrigin(window);
  const i32 left = o.x + x, top = o.y + y + def->yOffset;
  const i32 width = TextWidth(font, text) + 1, height = font.QueryCharHeight(127) + 1;
  const i32 middle = top + height / 2;
  if (left < 0 || top < 0 || left + width > canvas->QueryWidth() ||
      top + height > canvas->QueryHeight() || middle >= canvas->QueryHeight()) {
    DrawShadowText(window, font, def, x, y, text, light, shadow);
    return;
  }
  // Runs of columns with the same lightness behind, read before any is drawn.
  bool lit[1024];
  // Bounds the samples to the array; no more than 1024 columns are read and drawn.
  const i32 n = width < 1024 ? width : 1024;
  const double lightL = PaletteLuminance(light), darkL = PaletteLuminance(dark);
  for (i32 i = 0; i < n; ++i) lit[i] = DarkReadsBetter(canvas, left + i, middle, lightL, darkL);
  i32 start = 0;
  // Runs to n inclusive so that the last run is drawn too, with i < n guarding the read. For the
  // flags 0 0 1 1 1, columns 0 to 1 are drawn at i = 2 and columns 2 to 4 at i = 5.
  for (i32 i = 1; i <= n; ++i) {
    if (i < n && lit[i] == lit[start]) continue;
    Canvas view;
    view.CreateSubCanvas(static_cast<u16>(left + start), static_cast<u16>(top),
                         static_cast<u16>(i - start), static_cast<u16>(height), canvas, 0);
    if (view.QueryStatus() == 0 && view.Lock(nullptr) == kOk) {
      view.AssociatePalette(canvas->QueryColorPalette());
      font.AssociateCanvas(&view);
      // Each view clips the whole string to its run, so the string starts left of the view: with
      // left 100 and start 40 the view begins at 140 and the text at -40, which is 100 again. top
      // already contains yOffset, so vy comes to -yOffset.
      const i16 vx = static_cast<i16>(-start), vy = static_cast<i16>(o.y + y - top);
      if (lit[start]) {
        view.SetColor(dark);
        font.PutString(vx, vy, text, 1);
      } else {
        font.PutShadowString(vx, vy, text, light, shadow, &view, 1);
      }
      view.Unlock();
      // The view dies at the end of this pass, so the font must not stay bound to it.
      font.AssociateCanvas(canvas);
    }
    start = i;
  }
}

u16 TextWidth(Font& font, const char* text) {
  return text ? font.QueryStringWidth(text, static_cast<u16>(std::strlen(text))) : 0;
}

// size must be at least 4, room for the dots and their terminator. If even the dots are wider than
// width, only "..." remains.
void FitText(Font& font, char* text, std::size_t size, u16 width) {
  text[size - 1] = 0;
  std::size_t n = std::strlen(text);
  if (TextWidth(font, text) <= width) return;
  const u16 dots = TextWidth(font, "...");
  while (n > 0 && TextWidth(font, text) + dots > width) text[--n] = 0;
  // Dots need four bytes with the terminator: for size 8 and n 6, n drops to 4.
  if (n + 4 > size) n = size - 4;
  std::memcpy(text + n, "...", 4);
}
