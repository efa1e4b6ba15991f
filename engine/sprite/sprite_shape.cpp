/*
 * Reduces a sprite to the pixels a one-colour fill touches, then paints from that record.
 * WriteShapeRecord has WalkSprite drive a SpanPainter, which hands over each finished row to be
 * written as spans and, for a narrow sprite, also as a mask ahead of all the spans. FillShape
 * takes one of three paths, masks, unclipped spans or clipped spans, depending on where the sprite
 * lies. FillShapeWithShadow works from masks alone. Neither fill is told the record's size, so
 * width and height must be those it was written with.
 */
#include "sprite/sprite_shape.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "canvas/canvas.h"
#include "sprite/sprite_copy.h"
#include "sprite/sprite_display.h"
#include "sprite/sprite_draw.h"

namespace {

// Sprites at most this wide keep a mask of each row's filled pixels.
constexpr int kShapeMaskWidth = 16;

// Collects the pixels each row of a walked sprite fills, as merged spans.
template <class Emit>
struct SpanPainter {
  Emit& emit;
  std::vector<std::pair<int, int>> spans;  // start, end
  bool begun = false;
  void BeginRow(int) {
    // A row is complete only when the next one begins, so the spans are handed over here; begun
    // keeps the first call from emitting a row that does not exist. Finish hands over the last
    // row.
    if (begun) emit(spans);
    begun = true;
    spans.clear();
  }
  void Finish() {
    if (begun) emit(spans);
  }
  void Add(int px, int n) {
    if (n <= 0) return;
    // A run starting where the last span ended extends it: Add(2, 3) and then Add(5, 1) leave one
    // span from 2 up to, not including, 6. This relies on runs arriving from left to right.
    if (!spans.empty() && spans.back().second == px)
      spans.back().second += n;
    else
      spans.push_back({px, px + n});
  }
  void SetRow(int) {}
  void SolidIndex(int px, int n, u8) { Add(px, n); }
  void Pattern(int px, int n, u8, u8, int) { Add(px, n); }
  void Indexes(int px, int n, const u8*) { Add(px, n); }
  void SolidColour(int px, int n, u16) { Add(px, n); }
  void Colours(int px, int n, const u8*) { Add(px, n); }
  // Shadow and translucent runs add nothing, so they leave a gap between the spans on either side.
  void Shadow(int, int) {}
  void Translucent(int, int, const u8*) {}
};

}  // namespace

std::size_t ShapeRecordBytes(const SpriteView& s, BookFlags bookFlags) {
  return WriteShapeRecord(s, bookFlags, nullptr);
}

std::size_t WriteShapeRecord(const SpriteView& s, BookFlags bookFlags, u8* out) {
  RecordWriter w{out};
  std::size_t& bytes = w.bytes;
  auto put8 = [&](u8 v) { w.U8(v); };
  // A narrow sprite's rows first as masks.
  const bool masks = s.width <= kShapeMaskWidth;
  // Counts the masks' room before any span is put, so the spans of a sprite 10 pixels high start
  // at byte 20.
  if (masks) bytes += 2 * static_cast<std::size_t>(s.height);
  int r = 0;
  auto emit = [&](const std::vector<std::pair<int, int>>& spans) {
    put8(static_cast<u8>(spans.size()));  // never more than the row's runs
    u32 mask = 0;
    for (auto [a, b] : spans) {
      put8(static_cast<u8>(a)), put8(static_cast<u8>(a >> 8));
      put8(static_cast<u8>(b - a)), put8(static_cast<u8>((b - a) >> 8));
      // A span from 3 to 6 gives (1 << 3) - 1 = 7, moved up by 3 to 0x38. A full span of 16 also
      // fits, as the shift is done in 32 bits.
      if (masks) mask |= ((1u << (b - a)) - 1) << a;
    }
    if (masks && out)
      out[2 * r] = static_cast<u8>(mask), out[2 * r + 1] = static_cast<u8>(mask >> 8);
    ++r;
  };
  SpanPainter<decltype(emit)> spans{emit, {}};
  WalkSprite<false>(s, bookFlags, 0, 0, ClipBox{}, spans);
  spans.Finish();
  return bytes;
}

void FillShape(Canvas& canvas, const u8* shape, int width, int height, int x, int y, u16 value,
               bool clipped, const i32* clip) {
  if (!canvas.QueryRowTable() || !canvas.QueryPixelBase()) return;
  u8* const base = canvas.QueryPixelBase();
  const u32* const table = canvas.QueryRowTable();
  const u8* p = shape;
  const bool masks = width <= kShapeMaskWidth;
  if (masks) p += 2 * static_cast<std::size_t>(height);
  const bool inside = !clipped && x >= 0 && y >= 0 && x + width <= canvas.QueryWidth() &&
                      y + height <= canvas.QueryHeight();
  // The mask loop touches 16 pixels a row even for a shape 5 wide, so all 16 must fit on the
  // canvas; closer to the right edge the spans take over.
  if (inside && masks && x + kShapeMaskWidth <= canvas.QueryWidth()) {
    // A row is one read of its 16 pixels, the mask's lanes taking the value,
    // and one write back: pixels outside the shape are written as they were.
    const U16x8 bits = {1, 2, 4, 8, 16, 32, 64, 128};
    const U16x8 fill = U16x8{} + value;
    for (int r = 0; r < height; ++r) {
      const u16 m = LoadU16(shape + 2 * r);
      if (!m) continue;
      u8* d = base + table[y + r] + 2 * x;
      for (int half = 0; half < 2; ++half, d += 16) {
        const u16 eight = static_cast<u16>((m >> (8 * half)) & 0xFF);
        if (!eight) continue;
        // The comparison turns each lane into all ones or all zeros: eight = 5 matches bits 1 and
        // 4, so only lanes 0 and 2 take the value.
        const U16x8 lanes = reinterpret_cast<U16x8>(((U16x8{} + eight) & bits) != 0);
        U16x8 below;
        __builtin_memcpy(&below, d, 16);
        below = (below & ~lanes) | (fill & lanes);
        __builtin_memcpy(d, &below, 16);
      }
    }
    return;
  }
  if (inside) {
    // The spans lie inside the sprite, which lies inside the canvas.
    for (int r = 0; r < height; ++r) {
      u8* row = base + table[y + r] + 2 * x;
      for (int n = *p++; n > 0; --n, p += 4)
        FillPixels<u16>(row + 2 * LoadU16(p), LoadU16(p + 2), value);
    }
    return;
  }
  const ClipBox box = CanvasClip(canvas, clip);
  // Rows below the box are not visited at all, while rows above it must still be stepped over,
  // because the length of a row is known only from its span count.
  const int end = std::min(height, box.bottom - y);
  for (int r = 0; r < end; ++r) {
    const int spans = *p++;
    if (y + r < box.top) {
      p += 4 * spans;
      continue;
    }
    u8* row = base + table[y + r];
    for (int n = spans; n > 0; --n, p += 4) {
      // With x = -3 and a box starting at 0, a span at 1 of length 5 covers -2 to 3 and is cut to
      // 0 to 3. A span wholly outside ends up with b <= a and is dropped.
      const int a = std::max(x + LoadU16(p), box.left),
                b = std::min(x + LoadU16(p) + LoadU16(p + 2), box.right);
      if (b > a) FillPixels<u16>(row + 2 * a, b - a, value);
    }
  }
}

bool FillShapeWithShadow(Canvas& canvas, const u8* shape, int width, int height, int x, int y,
                         u16 face, u16 shadow) {
  if (!canvas.QueryRowTable() || !canvas.QueryPixelBase() || width > kShapeMaskWidth) return false;
  // The face needs room for its 16 lanes, the shadow for one more column and row than the shape
  // has.
  if (x < 0 || y < 0 || x + kShapeMaskWidth > canvas.QueryWidth() ||
      x + 1 + width > canvas.QueryWidth() || y + 1 + height > canvas.QueryHeight())
    return false;
  u8* const base = canvas.QueryPixelBase();
  const u32* const table = canvas.QueryRowTable();
  const U16x8 bits = {1, 2, 4, 8, 16, 32, 64, 128};
  const U16x8 faces = U16x8{} + face, shadows = U16x8{} + shadow;
  // Row r holds the face of the shape's row r and the shadow of its row
  // r - 1, one pixel to the right (up to pixel 16, beyond the 16 lanes).
  u32 above = 0;
  // The extra turn at r == height has no mask of its own and draws only the shadow of the last
  // row.
  for (int r = 0; r <= height; ++r) {
    const u32 m = r < height ? LoadU16(shape + 2 * r) : 0;
    // The face wins where both fall: with above and m both 0b0011 the shadow is 0b0110 less
    // 0b0011, which leaves 0b0100. So fl and sl below never share a lane.
    const u32 sh = (above << 1) & ~m;
    above = m;
    if (!(m | sh)) continue;
    u8* d = base + table[y + r] + 2 * x;
    for (int half = 0; half < 2; ++half, d += 16) {
      const u16 f8 = static_cast<u16>((m >> (8 * half)) & 0xFF),
                s8 = static_cast<u16>((sh >> (8 * half)) & 0xFF);
      if (!(f8 | s8)) continue;
      const U16x8 fl = reinterpret_cast<U16x8>(((U16x8{} + f8) & bits) != 0),
                  sl = reinterpret_cast<U16x8>(((U16x8{} + s8) & bits) != 0);
      U16x8 below;
      __builtin_memcpy(&below, d, 16);
      below = (below & ~(fl | sl)) | (faces & fl) | (shadows & sl);
      __builtin_memcpy(d, &below, 16);
    }
    // Bit 16 is set only when the row above fills pixel 15, so the shape is 16 wide and the bounds
    // check covered x + 16. After both halves d points at that pixel.
    if (sh & 0x10000) __builtin_memcpy(d, &shadow, 2);  // pixel 16
  }
  return true;
}
