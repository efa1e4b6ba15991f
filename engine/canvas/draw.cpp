// The drawing primitives of a canvas.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "canvas/canvas.h"
#include "canvas/pixels.h"
#include "palette/palette.h"

namespace {

// The fills, lines and rectangles all write through this. n counts pixels, not bytes, p is the
// leftmost one, and the bounds are the caller's task.
void FillRun(u8* p, u16 bits, u32 pixel, int n) {
  if (n <= 0) return;
  switch (bits) {
    case 8:
      std::memset(p, static_cast<u8>(pixel), static_cast<std::size_t>(n));
      break;
    case 16:
      std::fill_n(As16(p), n, static_cast<u16>(pixel));
      break;
    case 32:
      std::fill_n(As32(p), n, pixel);
      break;
    default:
      break;
  }
}

}  // namespace

// At 8 and 16 bits the colour is a palette index, at 32 bits a colour word. At 16 bits the index
// is looked up in the canvas's own palette, or else the display's, and an entry of 255, 128, 0 is
// kept as 0xFF800000 with its packed 16-bit pixel beside it. With no palette at all the previous
// colour stays.
void Canvas::SetColor(u32 colour) {
  switch (bits_) {
    case 8:
      colour_ = colour;
      break;
    case 16: {
      Palette* pal = colourPalette_ ? colourPalette_ : DisplayPalette();
      if (!pal) break;
      u8 r = 0, g = 0, b = 0;
      pal->QueryRGB(colour & 0xFF, &r, &g, &b, 0);
      colour_ = (u32{r} << 24) | (u32{g} << 16) | (u32{b} << 8);
      packed_ = PackRgb(colour_);
      break;
    }
    case 32:
      colour_ = colour;
      packed_ = PackRgb(colour);
      break;
    default:
      break;
  }
}

// Only the pointer is stored, and the colour already set is not looked up again: at 16 bits
// SetColor has to be called after a palette change for the new entry to show.
Palette* Canvas::AssociatePalette(Palette* palette) {
  Palette* old = colourPalette_;
  colourPalette_ = palette;
  return old;
}

void Canvas::Clear() {
  if (bits_ == 16)
    FillPacked16(packed_);
  else
    Fill(colour_);
}

// Writes pixel over the whole canvas, one run when its rows are contiguous.
void Canvas::FillRows(u32 pixel) {
  if (!rows_ || !pixelBase_) return;
  // A view's rows have other parent pixels between them, and every-other-row canvases leave gaps,
  // so one long run would write over those. The pitch is negative for bottom-up canvases, whose
  // rows still fill one block from pixelBase_, hence the abs.
  bool contiguous = !(flags_ & (kCanvasView | kCanvasEveryOtherRow)) &&
                    static_cast<u32>(std::abs(pitch_)) == rowBytes_;
  if (contiguous) {
    FillRun(pixelBase_, bits_, pixel, static_cast<int>(pixelCount_));
    return;
  }
  for (int y = 0; y < height_; ++y) FillRun(Row(y), bits_, pixel, width_);
}

// At 16 bits this takes a colour word, unlike SetColor, which takes a palette index there.
void Canvas::Fill(u32 colour) {
  switch (bits_) {
    case 8:
      FillRows(colour & 0xFF);
      break;
    case 16:
      FillRows(PackRgb(colour));
      break;
    case 32:
      FillRows(colour);
      break;
    default:
      break;
  }
}

void Canvas::FillPacked16(u16 value) {
  if (bits_ == 16)
    FillRows(value);
  else if (bits_ == 8)
    FillRows(value & 0xFF);
}

namespace {

// The pixel the primitives write at each depth.
u32 DrawPixel(u16 bits, u32 colour, u16 packed) {
  return bits == 16 ? packed : bits == 8 ? (colour & 0xFF) : colour;
}

}  // namespace

void Canvas::PutPixel(i16 x, i16 y) {
  if (!rows_ || !Inside(x, y)) return;
  FillRun(Row(y) + x * (bits_ / 8), bits_, DrawPixel(bits_, colour_, packed_), 1);
}

// The form of the result follows the depth: a palette index at 8 bits, an unpacked colour at 16,
// the raw pixel at 32. Outside the canvas it is 0, which a real pixel may also be.
u32 Canvas::GetPixel(i16 x, i16 y) const {
  if (!rows_ || !pixelBase_ || !Inside(x, y)) return 0;
  const u8* p = Row(y);
  switch (bits_) {
    case 8:
      return p[x];
    case 16:
      return UnpackRgb(As16(p)[x]);
    case 32:
      return As32(p)[x];
    default:
      return 0;
  }
}

// Both ends are drawn and may come in either order. On a canvas 100 wide, x1 = 120 and x2 = 90
// give columns 90 to 99, 10 pixels; a line wholly to one side ends with right < left and draws
// nothing.
void Canvas::HLine(i16 x1, i16 x2, i16 y) {
  int left = std::max(0, static_cast<int>(std::min(x1, x2)));
  int right = std::min(static_cast<int>(width_) - 1, static_cast<int>(std::max(x1, x2)));
  if (!rows_ || y < 0 || y >= height_ || right < left) return;
  FillRun(Row(y) + left * (bits_ / 8), bits_, DrawPixel(bits_, colour_, packed_), right - left + 1);
}

void Canvas::VLine(i16 x, i16 y1, i16 y2) {
  int top = std::max(0, static_cast<int>(std::min(y1, y2)));
  int bottom = std::min(static_cast<int>(height_) - 1, static_cast<int>(std::max(y1, y2)));
  if (!rows_ || x < 0 || x >= width_ || bottom < top) return;
  u32 pixel = DrawPixel(bits_, colour_, packed_);
  for (int y = top; y <= bottom; ++y) FillRun(Row(y) + x * (bits_ / 8), bits_, pixel, 1);
}

void Canvas::Rectangle(i16 x1, i16 y1, i16 x2, i16 y2) {
  if (x1 == x2 || y1 == y2) return;
  HLine(x1, x2, y1);
  HLine(x1, x2, y2);
  VLine(x1, static_cast<i16>(y1 + 1), static_cast<i16>(y2 - 1));
  VLine(x2, static_cast<i16>(y1 + 1), static_cast<i16>(y2 - 1));
}

// The NoClip forms clip at the canvas all the same: callers pass game data, and
// a release build must never write outside the buffer. Inside the canvas they
// cost one test more than trusting the caller.
void Canvas::HLineNoClip(i16 x1, i16 x2, i16 y) {
  if (!rows_) return;
  int left = std::min(x1, x2), right = std::max(x1, x2);
  if (!Inside(left, y) || !Inside(right, y)) [[unlikely]]
    return HLine(x1, x2, y);
  FillRun(Row(y) + left * (bits_ / 8), bits_, DrawPixel(bits_, colour_, packed_), right - left + 1);
}

void Canvas::VLineNoClip(i16 x, i16 y1, i16 y2) {
  if (!rows_ || (bits_ != 8 && bits_ != 16)) return;
  int top = std::min(y1, y2), bottom = std::max(y1, y2);
  if (!Inside(x, top) || !Inside(x, bottom)) [[unlikely]]
    return VLine(x, y1, y2);
  u32 pixel = DrawPixel(bits_, colour_, packed_);
  for (int y = top; y <= bottom; ++y) FillRun(Row(y) + x * (bits_ / 8), bits_, pixel, 1);
}

void Canvas::FillRectNoClip(i16 x1, i16 y1, i16 x2, i16 y2) {
  if (!rows_) return;
  int left = std::min(x1, x2), right = std::max(x1, x2);
  int top = std::min(y1, y2), bottom = std::max(y1, y2);
  if (!Inside(left, top) || !Inside(right, bottom)) [[unlikely]]
    return FillRect(x1, y1, x2, y2);
  u32 pixel = DrawPixel(bits_, colour_, packed_);
  for (int y = top; y <= bottom; ++y)
    FillRun(Row(y) + left * (bits_ / 8), bits_, pixel, right - left + 1);
}

void Canvas::FillRect(i16 x1, i16 y1, i16 x2, i16 y2) {
  int left = std::min(x1, x2), right = std::max(x1, x2);
  int top = std::min(y1, y2), bottom = std::max(y1, y2);
  if (!rows_ || right < 0 || bottom < 0 || left >= width_ || top >= height_) return;
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, width_ - 1);
  bottom = std::min(bottom, height_ - 1);
  u32 pixel = DrawPixel(bits_, colour_, packed_);
  for (int y = top; y <= bottom; ++y)
    FillRun(Row(y) + left * (bits_ / 8), bits_, pixel, right - left + 1);
}

// Draws the line as runs, a run-length form of Bresenham's algorithm: minor + 1 straight runs
// along the longer axis, with one step across between them. From (0, 0) to (10, 3), whole is 3,
// adjUp 2, adjDown 6 and error enters the loop at -2; the runs are 2, 3, 4 and 2 pixels, 11 in
// all, which is dx + 1.
void Canvas::Line(i16 x1, i16 y1, i16 x2, i16 y2) {
  if (!rows_ || (bits_ != 8 && bits_ != 16 && bits_ != 32)) return;
  // Both ends inside keep every pixel inside; a line leaving the canvas is refused.
  if (!Inside(x1, y1) || !Inside(x2, y2)) [[unlikely]]
    return;
  int x0 = x1, y0 = y1, xe = x2, ye = y2;
  // Ordering the ends by y leaves only x with a direction, and makes a line and its reverse cover
  // the same pixels.
  if (y0 > ye) {
    std::swap(x0, xe);
    std::swap(y0, ye);
  }
  const u32 pixel = DrawPixel(bits_, colour_, packed_);
  const int bpp = bits_ / 8;
  const int dy = ye - y0;
  const int dx = std::abs(xe - x0);
  const int xstep = xe >= x0 ? 1 : -1;
  int x = x0, y = y0;
  auto horizontal = [&](int n) {
    int left = xstep > 0 ? x : x - n + 1;
    FillRun(Row(y) + left * bpp, bits_, pixel, n);
    x += xstep * n;
    ++y;
  };
  auto vertical = [&](int n) {
    for (int i = 0; i < n; ++i) FillRun(Row(y + i) + x * bpp, bits_, pixel, 1);
    y += n;
    x += xstep;
  };
  // This case and dy == 0 must be dealt with before the division by minor below, which would be 0.
  if (dx == 0) {
    vertical(dy + 1);
    return;
  }
  if (dy == 0) {
    horizontal(dx + 1);
    return;
  }
  if (dx == dy) {
    for (int i = 0; i <= dx; ++i) FillRun(Row(y0 + i) + (x0 + i * xstep) * bpp, bits_, pixel, 1);
    return;
  }
  const int major = std::max(dx, dy), minor = std::min(dx, dy);
  const int whole = major / minor;
  const int adjUp = (major % minor) * 2;
  const int adjDown = minor * 2;
  int error = (major % minor) - minor * 2;
  int initial = whole / 2 + 1;
  const int final = initial;
  // With an even whole and no remainder, two end runs of whole / 2 + 1 would be one pixel too
  // many: (0, 0) to (4, 2) needs runs of 1, 2 and 2 for its 5 pixels.
  if (adjUp == 0 && (whole & 1) == 0) --initial;
  if (whole & 1) error += minor;
  auto run = [&](int n) {
    if (dx > dy)
      horizontal(n);
    else
      vertical(n);
  };
  run(initial);
  for (int i = 0; i < minor - 1; ++i) {
    error += adjUp;
    int n = whole;
    if (error > 0) {
      ++n;
      error -= adjDown;
    }
    run(n);
  }
  run(final);
}

void Canvas::Blit(i16 srcX, i16 srcY, i16 dstX, i16 dstY, i16 width, i16 height,
                  Canvas* destination, u32 flags) {
  if (!destination) return;
  int sx = srcX, sy = srcY, dx = dstX, dy = dstY, w = width, h = height;
  // Cutting the start off one rectangle must shift the other by the same amount: srcX = 0 and dstX
  // = -5 with width 20 give dx 0, sx 5 and w 15.
  auto clip = [](int& a, int& b, int& size, int limit) {
    // Clips the span at a against [0, limit), moving b along with it.
    if (a >= limit || a + size < 0) {
      size = 0;
      return;
    }
    if (a < 0) {
      size += a;
      b -= a;
      a = 0;
    }
    if (a + size > limit) size = limit - a;
  };
  if (flags & kBlitClipSource) {
    clip(sx, dx, w, width_);
    clip(sy, dy, h, height_);
  }
  // Clipping to the destination second only moves the source start inwards and shortens the size,
  // so a source already clipped stays within its canvas.
  if (flags & kBlitClipDest) {
    clip(dx, sx, w, destination->width_);
    clip(dy, sy, h, destination->height_);
  }
  if (w <= 0 || h <= 0) return;
  // Surfaces are copied unlocked, as a hardware blit would: lock them for the copy.
  auto surface = [](const Canvas* c) {
    // A view is not locked here; the caller must have done so, since its pixel base and row table
    // come from Lock.
    return (c->flags_ & (kCanvasDisplay | kCanvasOffscreen)) && !(c->flags_ & kCanvasLocked);
  };
  const bool lockSource = surface(this);
  // A surface copied onto itself is locked once, through lockSource, and unlocked once.
  const bool lockDest = destination != this && surface(destination);
  if (lockSource && Lock(nullptr) != kOk) return;
  if (lockDest && destination->Lock(nullptr) != kOk) {
    if (lockSource) Unlock();
    return;
  }
  CopyRect(sx, sy, dx, dy, w, h, destination);
  if (lockDest) destination->Unlock();
  if (lockSource) Unlock();
}

void Canvas::CopyRect(int sx, int sy, int dx, int dy, int w, int h, Canvas* destination) {
  if (!rows_ || !pixelBase_ || !destination->rows_ || !destination->pixelBase_) return;
  // Blit without clip flags trusts its caller; a rectangle outside either canvas is refused.
  if (w <= 0 || h <= 0 || !Inside(sx, sy) || !Inside(sx + w - 1, sy + h - 1) ||
      !destination->Inside(dx, dy) || !destination->Inside(dx + w - 1, dy + h - 1))
    return;
  // Each source index becomes a 16-bit pixel through the source's palette, not the destination's;
  // without one nothing is copied.
  if (bits_ == 8 && destination->bits_ == 16) {
    Palette* pal = colourPalette_;
    if (!pal) return;
    pal->Convert(kPaletteDisplay);
    for (int row = 0; row < h; ++row) {
      const u8* s = Row(sy + row) + sx;
      Pixel16* d = As16(destination->Row(dy + row)) + dx;
      for (int i = 0; i < w; ++i) d[i] = pal->Entry16(s[i]);
    }
    return;
  }
  if (bits_ != destination->bits_ && bits_ != 8) return;
  int bpp = bits_ / 8;
  if (bits_ == 8 && destination->bits_ != 8) return;
  if (bpp != 1 && bpp != 2 && bpp != 4) return;
  // Whole rows of two canvases that lie one after the other in memory, in
  // blocks that do not overlap, are one copy: a whole-screen picture then
  // copies as one block rather than row by row.
  const std::size_t bytes = static_cast<std::size_t>(w) * bpp;
  const u8* from = Row(sy) + sx * bpp;
  u8* to = destination->Row(dy) + dx * bpp;
  const std::size_t total = bytes * static_cast<std::size_t>(h);
  // A last row that starts where a packed block would have it, and pitches equal to the bytes of
  // one copied row, show that there are no gaps. A bottom-up canvas has a negative pitch, which is
  // huge as a size_t, so it goes row by row.
  if (h > 1 && Row(sy + h - 1) + sx * bpp == from + total - bytes &&
      destination->Row(dy + h - 1) + dx * bpp == to + total - bytes &&
      static_cast<std::size_t>(pitch_) == bytes &&
      static_cast<std::size_t>(destination->pitch_) == bytes &&
      (to + total <= from || from + total <= to)) {
    std::memcpy(to, from, total);
    return;
  }
  // This uses memmove because a copy within one canvas that shifts sideways makes a row overlap
  // itself.
  for (int row = 0; row < h; ++row)
    std::memmove(destination->Row(dy + row) + dx * bpp, Row(sy + row) + sx * bpp,
                 static_cast<std::size_t>(w * bpp));
}
