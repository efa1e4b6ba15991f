// Colour rows drawn with their own colours on a 16-bit canvas: kind-8 rows,
// and pair rows (kSpriteDirectPairs, sprite_display.h) made from kind-8
// sprites and from the display copies of indexed ones. Both write exactly
// what the row walker with the plain pixel writer writes, in loops kept as
// short as they go, and a clipped draw writes exactly the pixels the
// unclipped draw writes inside its rectangle. The sprite must have its row
// starts, and the canvas rows it covers must be evenly spaced.
#pragma once

#include <cstddef>

#include "sprite/sprite_copy.h"
#include "sprite/sprite_record.h"

// Where and how colour rows draw.
struct DirectJob {
  u8* base = nullptr;
  const u32* table = nullptr;
  bool shadows = false;
  u16 shadow = 0;
  // From canvas row py to the next, over rows that are evenly spaced.
  std::ptrdiff_t Pitch(int py, int rows) const {
    return rows > 1 ? static_cast<std::ptrdiff_t>(i64{table[py + 1]} - table[py]) : 0;
  }
};

// Draws the kind-8 or pair-row sprite s with its top-left corner at (x, y),
// clipped at box when clipped; unclipped, it lies wholly inside the canvas.
// One member for each copy width (SpriteCopyWidth), the widest that the
// processor has chosen inline, since small sprites are drawn by the thousand.
void DrawDirect16(const DirectJob& j, const SpriteView& s, int x, int y, bool clipped,
                  const ClipBox& box);
void DrawDirect32(const DirectJob& j, const SpriteView& s, int x, int y, bool clipped,
                  const ClipBox& box);
void DrawDirect64(const DirectJob& j, const SpriteView& s, int x, int y, bool clipped,
                  const ClipBox& box);
// Draws the copies of an unclipped pair record (SpriteView::pairCopies) with
// the sprite's top-left corner at origin, its rows pitch bytes apart: the
// common draw of a sprite wholly inside, with nothing left to find or cut.
void DrawPairCopies16(u8* origin, std::ptrdiff_t pitch, const u8* rows, const PairCopy* copies,
                      u32 count, bool shadows, u16 shadow);
void DrawPairCopies32(u8* origin, std::ptrdiff_t pitch, const u8* rows, const PairCopy* copies,
                      u32 count, bool shadows, u16 shadow);
void DrawPairCopies64(u8* origin, std::ptrdiff_t pitch, const u8* rows, const PairCopy* copies,
                      u32 count, bool shadows, u16 shadow);
inline void DrawPairCopies(u8* origin, std::ptrdiff_t pitch, const u8* rows, const PairCopy* copies,
                           u32 count, bool shadows, u16 shadow) {
#if defined(__x86_64__)
  const int width = SpriteCopyWidth();
  if (width == 64) return DrawPairCopies64(origin, pitch, rows, copies, count, shadows, shadow);
  if (width == 32) return DrawPairCopies32(origin, pitch, rows, copies, count, shadows, shadow);
#endif
  DrawPairCopies16(origin, pitch, rows, copies, count, shadows, shadow);
}
inline void DrawDirect(const DirectJob& j, const SpriteView& s, int x, int y, bool clipped,
                       const ClipBox& box) {
#if defined(__x86_64__)
  const int width = SpriteCopyWidth();
  if (width == 64) return DrawDirect64(j, s, x, y, clipped, box);
  if (width == 32) return DrawDirect32(j, s, x, y, clipped, box);
#endif
  DrawDirect16(j, s, x, y, clipped, box);
}
