/*
 * Holds the two generators, each built on first use, and the optional fixed seed, which affects
 * the shared one only when SeedSharedRandom next runs.
 */
#include "random/random.h"

#include "platform/time.h"

namespace {

std::optional<u32> g_fixed_seed;

}  // namespace

RandomGenerator& SharedRandom() {
  static RandomGenerator shared;
  return shared;
}

RandomGenerator& CosmeticRandom() {
  static RandomGenerator cosmetic;
  return cosmetic;
}

void SeedSharedRandom() {
  u32 seed =
      g_fixed_seed ? *g_fixed_seed : static_cast<u32>(platform::WallClockSeconds()) & 0xFFFFu;
  SharedRandom().Seed(seed);
}

void FixSharedRandomSeed(std::optional<u32> seed) {
  g_fixed_seed = seed;
}
