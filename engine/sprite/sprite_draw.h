// The sprite blitters: drawing, colour fill, texture and hit test of one
// validated sprite on a canvas of 8 or 16 bits. The sprite manager chooses
// the member by book and canvas; each member walks the rows once through the
// shared walker with a pixel writer for the canvas depth. A clipped draw
// writes exactly the pixels the unclipped draw writes inside its rectangle.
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
  // The same indexed sprite already in display pixels (kind-8 rows, made
  // with this palette), drawn instead of it on 16-bit canvases; or null.
  const SpriteView* display = nullptr;
};

// The palette's display pixels (converting it to them), or null.
const u16* PaletteDisplayPixels(Palette* palette);

// Writes the validated indexed (kind 6 or 7) sprite s as a kind-8 record in
// the display pixels pal to out, which holds DisplayRecordBytes(s); returns
// the bytes written (with out null, only counts them), or 0 when a row would
// need more runs than a row holds.
std::size_t DisplayRecordBytes(const SpriteView& s);
std::size_t WriteDisplayRecord(const SpriteView& s, const u16* pal, u8* out);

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
// The widest block, in bytes, that kind-8 rows on 16-bit canvases copy in:
// 64, 32 or 16 by what the processor has. Tests set it lower (it never goes
// above what the processor has) to draw with each of the copies.
int SpriteCopyWidth();
void SetSpriteCopyWidth(int bytes);
// 1 when the sprite's pixel (x, y), relative to its top-left corner, is opaque.
int HitTestSprite(const SpriteView& s, BookFlags bookFlags, int x, int y);
