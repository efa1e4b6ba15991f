// A colour sprite's look kept as the pixels it writes. A button's face is
// many short runs, and walking them costs several times copying its pixels:
// the first draw is made once onto two memory canvases of opposite
// backgrounds, the pixels both show are the sprite's own and the rest it
// leaves, and every later draw copies those pixels, a run of a row at a time.
// Only kind-8 sprites on a 16-bit canvas are kept; a sprite that blends with
// what lies beneath draws as before.
#pragma once

#include <cstddef>

#include "base/types.h"

class SpriteManager;

// Draws what sm->PutSprite(x, y, book, sprite, 0, 0, nullptr) draws, pixel
// for pixel, with the same result.
int PutKeptSprite(SpriteManager* sm, i16 x, i16 y, u16 book, u16 sprite);

// How many looks are kept, and dropping them all (for tests).
std::size_t KeptSpriteLooks();
void ForgetKeptSprites();
