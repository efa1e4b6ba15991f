// Sprite shapes: the pixels a colour fill of a sprite writes, kept as a
// record of spans a row (and a mask a row for narrow sprites), so that text
// and markers fill from them without walking the sprite's runs. FillShape
// writes exactly the pixels FillSprite with flags 0 writes on a 16-bit
// canvas, clipped as it is.
#pragma once

#include <cstddef>

#include "sprite/sprite_record.h"

class Canvas;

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
// The shape filled in shadow at (x + 1, y + 1) and then in face at (x, y),
// both wholly inside the canvas, in one pass over its rows: exactly the
// pixels of the two fills one after the other. False (nothing written) when
// the shape is not held as row masks (wider than 16 pixels) or the 16-pixel
// rows reaching right from x leave the canvas.
bool FillShapeWithShadow(Canvas& canvas, const u8* shape, int width, int height, int x, int y,
                         u16 face, u16 shadow);
