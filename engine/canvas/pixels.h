// Typed access to pixel memory. Canvas buffers are byte arrays that hold
// 16- and 32-bit pixels; these aliases let the drawing code store whole pixels.
#pragma once

#include "base/types.h"

using Pixel16 = u16 __attribute__((may_alias));
using Pixel32 = u32 __attribute__((may_alias));

inline Pixel16* As16(u8* p) {
  return reinterpret_cast<Pixel16*>(p);
}
inline Pixel32* As32(u8* p) {
  return reinterpret_cast<Pixel32*>(p);
}
inline const Pixel16* As16(const u8* p) {
  return reinterpret_cast<const Pixel16*>(p);
}
inline const Pixel32* As32(const u8* p) {
  return reinterpret_cast<const Pixel32*>(p);
}
