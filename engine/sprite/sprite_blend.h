// Translucent pixels on 16-bit canvases: the blend of one pixel, and the draw
// of blend rows (kSpriteBlendRows, sprite_display.h). A blend scales each
// five-bit field of the pixel below by the pixel's weight and adds its colour;
// the rows blend lanes of pixels at once and write exactly what BlendPixel
// writes pixel by pixel. A clipped draw writes exactly the pixels the
// unclipped draw writes inside its rectangle.
#pragma once

#include "canvas/rgb_format.h"
#include "sprite/sprite_copy.h"
#include "sprite/sprite_record.h"

// A translucent pixel: each five-bit field c of the pixel below becomes
// (c * w) >> 8, and the colour is added to the scaled fields as a number.
// Red and blue, placed 16 bits apart, share one 32-bit multiplication; the
// products stay below 2^13, so neither reaches the other.
inline u16 BlendPixel(u32 below, u32 w, u16 colour, const RgbFormat& f) {
  const u32 rb =
      ((((below & f.redMask) >> f.redShift) | (((below & f.blueMask) >> f.blueShift) << 16)) * w) >>
      8;
  const u32 g = static_cast<u16>(((below & f.greenMask) >> f.greenShift) * w) >> 8;
  return static_cast<u16>(((rb & 0xFF) << f.redShift) + (g << f.greenShift) +
                          ((rb >> 16) << f.blueShift) + colour);
}

// Where and how blend rows draw.
struct BlendJob {
  u8* base = nullptr;
  const u32* table = nullptr;
  bool shadows = false;
  u16 shadow = 0;
  const RgbFormat* rgb = nullptr;
};

// Draws the blend-row sprite s with its top-left corner at (x, y), clipped at
// box when clipped; unclipped, it lies wholly inside the canvas. One member
// for 16-byte lanes and one for 32-byte lanes, chosen inline by the copy
// width (SpriteCopyWidth).
void DrawBlend16(const BlendJob& j, const SpriteView& s, int x, int y, bool clipped,
                 const ClipBox& box);
void DrawBlend32(const BlendJob& j, const SpriteView& s, int x, int y, bool clipped,
                 const ClipBox& box);
inline void DrawBlend(const BlendJob& j, const SpriteView& s, int x, int y, bool clipped,
                      const ClipBox& box) {
#if defined(__x86_64__)
  if (SpriteCopyWidth() >= 32) return DrawBlend32(j, s, x, y, clipped, box);
#endif
  DrawBlend16(j, s, x, y, clipped, box);
}
