// The sprite blitters: drawing, colour fill, texture and hit test of one
// validated sprite on a canvas of 8 or 16 bits. The sprite manager chooses
// the member by book and canvas; each member walks the rows once through the
// shared walker with a pixel writer for the canvas depth, or on 16-bit
// canvases draws the sprite's display record (sprite_display.h) with the
// colour-row or blend-row loops (sprite_direct.h, sprite_blend.h). A clipped
// draw writes exactly the pixels the unclipped draw writes inside its
// rectangle.
#pragma once

#include "sprite/sprite_record.h"

class Canvas;
class Palette;

// SpriteDrawFlags.
constexpr u32 kSpriteAtHotSpot = 0x01;
constexpr u32 kSpritePlusHotSpot = 0x02;
constexpr u32 kSpriteShadows = 0x04;
constexpr u32 kSpriteRamp = 0x20;
constexpr u32 kSpriteRamp2 = 0x40;

struct SpriteTarget {
  Canvas* canvas = nullptr;
  BookFlags bookFlags = 0;
  u32 bookKind = 0;
  // The book's palette (converted to display pixels when drawn), or null.
  Palette* palette = nullptr;
  u8 shadowIndex = 0;
  u16 shadowColour = 0;
  // The same sprite laid out for 16-bit canvases, drawn instead of it there:
  // an indexed one in display pixels (pair rows, or blend rows for kind 10,
  // made with this palette), a kind-8 one as pair rows; or null.
  const SpriteView* display = nullptr;
};

// Whether rows [top, bottom) of a row table are evenly spaced, as every
// canvas builds its table; the direct rows step a pointer by the pitch and
// leave any other table to the walk.
inline bool EvenlySpaced(const u32* table, int top, int bottom) {
  if (bottom - top < 3) return true;
  const i64 step = i64{table[top + 1]} - table[top];
  return i64{table[bottom - 1]} - table[top] == step * (bottom - 1 - top);
}

// The clip rectangle {left, top, right, bottom} (right and bottom exclusive)
// cut to the canvas; the whole canvas when clip is null.
ClipBox CanvasClip(const Canvas& canvas, const i32* clip);

// Draws the sprite with its top-left corner at (x, y). Unclipped (clipped
// false) is the fast path for a sprite wholly inside the canvas; one that is
// not is clipped at the canvas.
void DrawSprite(const SpriteTarget& t, const SpriteView& s, int x, int y, u32 flags, bool clipped,
                const i32* clip);
// Draws the sprite's shape in the canvas's current colour (ramps 0x20, 0x40).
void FillSprite(const SpriteTarget& t, const SpriteView& s, int x, int y, u32 flags, bool clipped,
                const i32* clip);
// Draws the sprite's shape with pixels of a texture canvas; kind-10 shadow
// runs draw with kSpriteShadows.
void TextureSprite(const SpriteTarget& t, const SpriteView& s, int x, int y, int originX,
                   int originY, int textureX, int textureY, int periodX, int periodY,
                   const Canvas* texture, u32 flags, bool clipped);
// 1 when the sprite's pixel (x, y), relative to its top-left corner, is opaque.
int HitTestSprite(const SpriteView& s, BookFlags bookFlags, int x, int y);
