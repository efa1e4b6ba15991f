// Changes of a company's cash ($100 units) wrap around in 32 bits, as all
// the simulation's money does, instead of overflowing a signed integer.
#pragma once

#include "base/types.h"

inline i32 WrappedCash(i32 cash, i32 delta) {
  return static_cast<i32>(static_cast<u32>(cash) + static_cast<u32>(delta));
}
