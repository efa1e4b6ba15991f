/*
 * Forwards to the one shared generator, which holds the state.
 */
#include "sim/core_random.h"

#include "random/random.h"

u32 CoreRand() {
  return SharedRandom().Next();
}

void CoreSeedRandom(u32 seed) {
  SharedRandom().Seed(seed);
}

void CoreSeedRandomFromClock() {
  SeedSharedRandom();
}
