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
  // The same sprite laid out for 16-bit canvases, drawn instead of it there:
  // an indexed one in display pixels (pair rows, or blend rows for kind 10,
  // made with this palette), a kind-8 one as pair rows; or null.
  const SpriteView* display = nullptr;
};

// The palette's display pixels (converting it to them), or null.
const u16* PaletteDisplayPixels(Palette* palette);

// Writes the validated indexed (kind 6 or 7) sprite s as a pair record
// (kSpriteDirectPairs, below) in the display pixels pal to out, which holds
// DisplayRecordBytes(s), and each row's start to rowStarts (s.height values)
// when not null; returns the bytes written (with out null, only counts them),
// or 0 when a row would need more pairs than a row holds.
std::size_t DisplayRecordBytes(const SpriteView& s);
std::size_t WriteDisplayRecord(const SpriteView& s, const u16* pal, u8* out, u32* rowStarts);

// A kind-10 sprite in display pixels for 16-bit canvases: a record of kind
// kSpriteBlendRows (a kind no book holds), plain rows (u8 run count, runs)
// whose code byte's top two bits are 3: skip n, 1: a shadow run of n, 0: n u16
// colours, 2: a blend of n pixels, n u16 colours and then n u16 weights. An
// opaque pixel in a blend has the weight 0, which draws exactly its colour, so
// that short opaque stretches between translucent pixels join the blend
// rather than cutting it into runs. Data records are gone.
constexpr u16 kSpriteBlendRows = 0x20A;
// Writes the validated kind-10 sprite s of a book with bookFlags in the
// display pixels pal to out (which holds BlendRecordBytes(s, bookFlags)), and
// each row's start (from the rows) to rowStarts (s.height values) when not
// null; returns the bytes written (with out null, only counts them), or 0
// when a row would need more runs than a row holds.
std::size_t BlendRecordBytes(const SpriteView& s, BookFlags bookFlags);
std::size_t WriteBlendRecord(const SpriteView& s, BookFlags bookFlags, const u16* pal, u8* out,
                             u32* rowStarts);

// A kind-8 sprite laid out for drawing on 16-bit canvases: a record of kind
// kSpriteDirectPairs (a kind no book holds), plain rows (u8 pair count, pairs)
// in which each pair is a u8 skip and a code byte whose top two bits are 0: n
// u16 colours follow; 1: a solid run of n of the u16 colour that follows; 2:
// a shadow run of n (n = the low six bits). A row is one pass over its pairs,
// where the stored row takes a skip and a colour run as two runs. Colour runs
// next to each other are joined (up to 63 pixels), and so are solid runs of
// one or two pixels.
constexpr u16 kSpriteDirectPairs = 0x208;
// Writes the validated kind-8 sprite s as such a record to out (which holds
// PairRecordBytes(s)), and each row's start (from the rows) to rowStarts
// (s.height values) when not null; returns the bytes written (with out null,
// only counts them), or 0 when a row would need more pairs than a row holds.
std::size_t PairRecordBytes(const SpriteView& s);
std::size_t WritePairRecord(const SpriteView& s, u8* out, u32* rowStarts);

// The pixels a colour fill of a validated sprite writes when it draws no
// shadows and no ramps (FillSprite with flags 0), row by row: u8 span count,
// then each span as u16 start (from the sprite's left edge) and u16 length;
// before them, for a sprite at most 16 pixels wide, each row's pixels as a
// u16 mask (bit i: pixel i).
// Returns the bytes written to out (with out null, only counts them).
std::size_t ShapeRecordBytes(const SpriteView& s, BookFlags bookFlags);
std::size_t WriteShapeRecord(const SpriteView& s, BookFlags bookFlags, u8* out);
// Fills the shape of a sprite of width x height pixels with its top-left
// corner at (x, y) in value, as FillSprite with flags 0 fills the sprite on a
// 16-bit canvas; clipped as FillSprite is.
void FillShape(Canvas& canvas, const u8* shape, int width, int height, int x, int y, u16 value,
               bool clipped, const i32* clip);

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
