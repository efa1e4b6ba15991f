#include "sim/core_random.h"

#include "sim/core_clock.h"

namespace {
u32 state = 0;
}

u32 CoreRand() {
  state = state * 214013u + 2531011u;
  return (state >> 16) & 0x7FFF;
}

void CoreSeedRandom(u32 seed) {
  state = seed;
}

void CoreSeedRandomFromClock() {
  CoreSeedRandom(CoreQuerySeconds() & 0xFFFF);
}
