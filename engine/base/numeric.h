// Float-to-integer conversions that truncate toward zero and saturate
// instead of invoking undefined behaviour on out-of-range values.
#pragma once

#include <cmath>
#include <limits>

#include "base/types.h"

template <typename Int>
constexpr Int SaturatingCast(double v) {
  if (std::isnan(v)) return 0;
  constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min());
  constexpr double hi = static_cast<double>(std::numeric_limits<Int>::max());
  if (v <= lo) return std::numeric_limits<Int>::min();
  if (v >= hi) return std::numeric_limits<Int>::max();
  return static_cast<Int>(v);
}

inline i32 SaturateToI32(float v) {
  return SaturatingCast<i32>(v);
}
inline u32 SaturateToU32(float v) {
  return SaturatingCast<u32>(v);
}
inline u16 SaturateToU16(float v) {
  return SaturatingCast<u16>(v);
}
inline u8 SaturateToU8(float v) {
  return SaturatingCast<u8>(v);
}
