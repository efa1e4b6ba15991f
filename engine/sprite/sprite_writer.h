// Encoders of sprite records and "SPR1" sprite-book blocks, the inverse of
// the blitters: the content build packs the game's art with them.
#pragma once

#include <string>
#include <vector>

#include "base/types.h"
#include "sprite/sprite_record.h"

class Palette;

// A picture to encode, width x height pixels, row by row.
struct SpriteSource {
  u16 width = 0;
  u16 height = 0;
  i16 hotX = 0;
  i16 hotY = 0;
  // Kinds 6 and 10: one palette index per pixel.
  std::vector<u8> indexes;
  // Kinds 8: one stored colour per pixel (red 11-15, green 6-10, blue 1-5).
  std::vector<u16> colours;
  // Per pixel: 0 transparent, 255 opaque, between (kind 10 only) translucent,
  // the pixel below keeping 255 - alpha of itself. Empty: every pixel opaque.
  std::vector<u8> alpha;
  // Per pixel, non-zero: a shadow pixel (kinds 8 and 10). May be empty.
  std::vector<u8> shadow;
};

// The sprite record of kind 6, 8 or 10; empty when the source does not fit
// its size or the kind is another.
std::vector<u8> EncodeSprite(u16 kind, const SpriteSource& source);

// A new-form "SPR1" block. An empty record is an empty sprite. With a
// palette the block carries it (flag 0x04) in the stored 16-bit form.
std::vector<u8> BuildSpriteBook(u32 kind, BookFlags flags,
                                const std::vector<std::vector<u8>>& records, const Palette* palette,
                                const std::string& tileName = "", u32 headerValue = 0);

// A stored 16-bit colour from 8-bit channels.
inline u16 StoredColour(u8 r, u8 g, u8 b) {
  return static_cast<u16>(((r >> 3) << 11) | ((g >> 3) << 6) | ((b >> 3) << 1));
}
