// Writers of the picture files the decoders read: 8-bit PCX with its
// palette, and 32-bit TGA, plain or run-length coded. The content build
// makes every picture of the game with them.
#pragma once

#include <vector>

#include "base/types.h"

// An 8-bit PCX: width x height indexes (row by row), 768 palette bytes R, G, B.
// Empty when the size is 0 or above 65535.
std::vector<u8> EncodePcx8(u32 width, u32 height, const u8* indexes, const u8* paletteRgb);
// A 32-bit TGA: width x height pixels R, G, B, A (top row first), stored
// bottom row first as B, G, R, A; type 10 with rle, else type 2.
std::vector<u8> EncodeTga32(u32 width, u32 height, const u8* rgba, bool rle);
