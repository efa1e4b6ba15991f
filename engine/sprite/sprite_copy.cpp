/*
 * Detects the processor's widest copy block at start-up and lets callers change the width within
 * it.
 */
#include "sprite/sprite_copy.h"

#include <algorithm>

namespace {

#if defined(__x86_64__)
int WidestCopy() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") ? 64 : __builtin_cpu_supports("avx2") ? 32 : 16;
}
#else
int WidestCopy() {
  return 16;
}
#endif
}  // namespace

int spriteCopyWidth = WidestCopy();

void SetSpriteCopyWidth(int bytes) {
  // Rounds down before capping: 48 gives 32, or 16 without AVX2.
  spriteCopyWidth = std::min(bytes >= 64 ? 64 : bytes >= 32 ? 32 : 16, WidestCopy());
}
