// Legibility measured on the pixels of a frame: a label's glyph pixels
// against what lies behind each of them. The glyphs are found by drawing the
// label again on a blank canvas with the same font; what lies behind a glyph
// pixel is read by the caller's `behind` (a row of the control the label
// does not touch, say).
#pragma once

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>

#include "canvas/canvas.h"
#include "canvas/rgb_format.h"
#include "font/font.h"
#include "shell/shell.h"
#include "sprite/sprite_manager.h"

inline double PixelLuminance565(u16 pixel) {
  auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * lin(((pixel >> 11) & 31) / 31.0) + 0.7152 * lin(((pixel >> 5) & 63) / 63.0) +
         0.0722 * lin((pixel & 31) / 31.0);
}

inline double ContrastOf(u16 a, u16 b) {
  const double la = PixelLuminance565(a), lb = PixelLuminance565(b);
  return la > lb ? (la + 0.05) / (lb + 0.05) : (lb + 0.05) / (la + 0.05);
}

// The lowest contrast of a glyph pixel of `text` drawn at screen (x, y) in
// `def` against behind(x, y), over the display canvas's last frame; 0 when
// the label has no glyph pixels. behind is called while the display is
// locked.
inline double WorstLabelContrast(Canvas* display, const _FontDef* def, i16 x, i16 y,
                                 const char* text, const std::function<u16(i16, i16)>& behind) {
  const u16 w = display->QueryWidth(), h = display->QueryHeight();
  Canvas mask(w, h, 1, kCanvasMemory | kCanvasDepth16);
  mask.AssociatePalette(display->QueryColorPalette());
  mask.Fill(0);
  Font font(ShellSprites());
  Canvas* previous = ShellSprites()->SetCanvas(&mask);
  font.AssociateCanvas(&mask);
  font.ActivateFont(def, 1);
  mask.SetColor(31);
  font.PutString(x, y, text, 1);
  font.DissociateCanvas();
  ShellSprites()->SetCanvas(previous);
  double worst = 0;
  bool any = false;
  if (display->Lock(nullptr) != kOk) return 0;
  for (int py = 0; py < h; ++py)
    for (int px = 0; px < w; ++px) {
      if (reinterpret_cast<const u16*>(mask.Row(py))[px] == 0) continue;
      const u16 got = reinterpret_cast<const u16*>(display->Row(py))[px];
      const double c = ContrastOf(got, behind(static_cast<i16>(px), static_cast<i16>(py)));
      if (!any || c < worst) worst = c;
      any = true;
    }
  display->Unlock();
  return any ? worst : 0;
}

// Where light text lies around a window's title bar on the last frame: the
// bar's bottom line is the lightest row of column `lineX` among the
// window's rows 10..40; text pixels are those of luminance above 0.6 in the
// columns [left, right). Rows are the window's own.
struct TitleBarRows {
  int line = -1;
  int firstAbove = -1;  // the first text row above the line, -1 for none
  int lastAbove = -1;   // the last text row above the line, -1 for none
  int firstBelow = -1;  // the first text row below it, -1 for none
  bool onLine = false;  // text pixels on the line's row
};
inline TitleBarRows FindTitleBarRows(Canvas* display, i16 ox, i16 oy, i16 lineX, i16 left,
                                     i16 right) {
  TitleBarRows r;
  if (display->Lock(nullptr) != kOk) return r;
  auto pixel = [&](int x, int y) {
    return reinterpret_cast<const u16*>(display->Row(oy + y))[ox + x];
  };
  double lightest = -1;
  for (int y = 10; y <= 40; ++y) {
    const double l = PixelLuminance565(pixel(lineX, y));
    if (l > lightest) lightest = l, r.line = y;
  }
  for (int y = 0; y < 60; ++y)
    for (int x = left; x < right; ++x) {
      if (PixelLuminance565(pixel(x, y)) <= 0.6) continue;
      if (y < r.line && r.firstAbove < 0) r.firstAbove = y;
      if (y < r.line) r.lastAbove = y;
      if (y == r.line) r.onLine = true;
      if (y > r.line && r.firstBelow < 0) r.firstBelow = y;
    }
  display->Unlock();
  return r;
}

// A window's title on the last frame stands in its title bar with as much
// room above it as below it, clear of the bar's bottom line; the title's
// pixels are looked for in the window's columns [left, right).
#define EXPECT_TITLE_CENTRED(display, window, left, right)                            \
  do {                                                                                \
    const MWin* w_ = (window);                                                        \
    const TitleBarRows rows_ = FindTitleBarRows(                                      \
        (display), w_->x, w_->y, static_cast<i16>(w_->width - 12), (left), (right));  \
    EXPECT_FALSE(rows_.onLine) << "the title touches the line at row " << rows_.line; \
    ASSERT_GE(rows_.firstAbove, 0) << "no title above the line " << rows_.line;       \
    const int above_ = rows_.firstAbove, below_ = rows_.line - 1 - rows_.lastAbove;   \
    EXPECT_LE(std::abs(above_ - below_), 3)                                           \
        << "rows above the title " << above_ << ", below it " << below_;              \
  } while (0)
