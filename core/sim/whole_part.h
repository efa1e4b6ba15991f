// The integer part, toward zero, of n x f without rounding the product
// first, held to Int's range (NaN gives 0). The demand figures are defined by
// this exact product; it is taken in a double where that holds it exactly,
// else in integers, since the weekly demand takes it a few thousand times and
// a long double truncation stalls the floating-point unit on every call.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <type_traits>

#include "base/types.h"

static_assert(std::numeric_limits<long double>::digits >= 56);

// The exact product in a long double (exact while |n| < 2^40 and f is a
// float), truncated and held to the range. Serves as the reference and for
// the rare products too wide for 64 bits.
template <typename Int>
[[gnu::noinline]] Int WholePartReference(i64 n, float f) {
  long double v = std::trunc(static_cast<long double>(n) * f);
  if (std::isnan(v)) return 0;
  if (v <= static_cast<long double>(std::numeric_limits<Int>::min()))
    return std::numeric_limits<Int>::min();
  if (v >= static_cast<long double>(std::numeric_limits<Int>::max()))
    return std::numeric_limits<Int>::max();
  return static_cast<Int>(v);
}

// n held to Int's range: the whole part of n x 1, which most demand terms
// take (no campaign, no card).
template <typename Int>
[[gnu::always_inline]] inline Int HeldToRange(i64 n) {
  static_assert(sizeof(Int) <= 4);
  return static_cast<Int>(
      std::clamp<i64>(n, std::numeric_limits<Int>::min(), std::numeric_limits<Int>::max()));
}

template <typename Int>
[[gnu::always_inline]] inline Int WholePart(i64 n, float f) {
  static_assert(sizeof(Int) <= 4);
  const u64 magnitude = n < 0 ? 0 - static_cast<u64>(n) : static_cast<u64>(n);
  if (magnitude < (u64{1} << 29)) {
    // 29 bits times a float's 24 fit a double's 53: this product is exact.
    const double v = static_cast<double>(n) * static_cast<double>(f);
    if (std::isnan(v)) return 0;
    if (v <= static_cast<double>(std::numeric_limits<Int>::min()))
      return std::numeric_limits<Int>::min();
    if (v >= static_cast<double>(std::numeric_limits<Int>::max()))
      return std::numeric_limits<Int>::max();
    return static_cast<Int>(static_cast<i64>(v));
  }
  const u32 bits = std::bit_cast<u32>(f);
  const u32 exponent = (bits >> 23) & 0xFF;
  if (magnitude >= (u64{1} << 40) || exponent == 0xFF) return WholePartReference<Int>(n, f);
  // f = mantissa x 2^scale; the product of magnitude and mantissa fits 64 bits.
  u64 mantissa = bits & 0x7FFFFF;
  int scale = -149;
  if (exponent != 0) mantissa |= 0x800000, scale = static_cast<int>(exponent) - 150;
  const u64 product = magnitude * mantissa;
  if (product == 0) return 0;
  const bool negative = (n < 0) != ((bits >> 31) != 0);
  constexpr u64 kMax = static_cast<u64>(std::numeric_limits<Int>::max());
  // Past kMax in either direction the result is held at an end of the range.
  u64 whole = ~u64{0};
  if (scale < 0)
    whole = scale <= -64 ? 0 : product >> -scale;
  else if (scale < 32 && product <= (kMax >> scale))
    whole = product << scale;
  if (whole == 0) return 0;
  if (!negative) return whole >= kMax ? std::numeric_limits<Int>::max() : static_cast<Int>(whole);
  if constexpr (std::is_unsigned_v<Int>) {
    return 0;
  } else {
    return whole >= kMax + 1 ? std::numeric_limits<Int>::min()
                             : static_cast<Int>(-static_cast<i64>(whole));
  }
}
