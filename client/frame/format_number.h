// The number format of every screen: thousands separated by ",", a leading
// "-" for negative values, and zeroDigits extra "0" digits at the right (2
// turns a count of $100 into dollars). 0 gives "0". `out` holds at least
// kFormatNumberSize bytes.
#pragma once

#include "base/types.h"

constexpr u32 kFormatNumberSize = 32;

void FormatNumber(i32 value, char* out, u16 zeroDigits);

// An amount of money in that format after a "$", the sign in front of it:
// "$1,000", "-$131,300". zeroDigits as for FormatNumber. `out` holds at
// least kFormatNumberSize bytes.
void FormatDollars(i32 value, char* out, u16 zeroDigits);
