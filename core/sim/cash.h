// Changes of a company's cash ($100 units) stop at the ends of its 32 bits,
// as the card effects' changes do: a rich company never turns poor by
// overflow, nor a poor one rich.
#pragma once

#include <cstdint>

#include "base/types.h"

inline i32 SaturatedCash(i32 cash, i64 delta) {
  const i64 sum = i64{cash} + delta;
  if (sum > INT32_MAX) return INT32_MAX;
  if (sum < INT32_MIN) return INT32_MIN;
  return static_cast<i32>(sum);
}
