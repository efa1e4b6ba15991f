// The Core's draws from the shared random generator. Every draw of the world
// goes through here so that one seed replays a whole game.
#pragma once

#include "base/types.h"

// A draw 0..32767.
u32 CoreRand();
// Seeds the shared generator.
void CoreSeedRandom(u32 seed);
// Seeds it from the wall clock's seconds, low 16 bits, or from the seed a
// test fixed (game and Core start, before the region wishes).
void CoreSeedRandomFromClock();
