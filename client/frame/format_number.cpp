/*
 * Turns numbers into text by building the digits backwards with their commas, then copying them
 * out in reading order.
 */
#include "frame/format_number.h"

void FormatNumber(i32 value, char* out, u16 zeroDigits) {
  // The digit loop writes nothing for 0, and added zeros would give "00".
  if (value == 0) {
    out[0] = '0';
    out[1] = 0;
    return;
  }
  // The magnitude in 64 bits, so the most negative value has one too.
  i64 v = value;
  const bool negative = v < 0;
  u64 magnitude = static_cast<u64>(negative ? -v : v);
  // Ten digits and nine zeros need six commas, 25 characters, which leaves room for the sign, "$"
  // and the end.
  if (zeroDigits > 9) zeroDigits = 9;  // what the buffer holds beside the digits
  char reversed[kFormatNumberSize];
  u32 n = 0, position = 0;
  // Value -1313 with two zeros is stored as "003,131" and comes out as "-131,300".
  auto put = [&](char digit) {
    if (position != 0 && position % 3 == 0) reversed[n++] = ',';
    reversed[n++] = digit;
    ++position;
  };
  for (u16 i = 0; i < zeroDigits; ++i) put('0');
  while (magnitude) {
    put(static_cast<char>('0' + magnitude % 10));
    magnitude /= 10;
  }
  u32 at = 0;
  if (negative) out[at++] = '-';
  while (n) out[at++] = reversed[--n];
  out[at] = 0;
}

void FormatDollars(i32 value, char* out, u16 zeroDigits) {
  char digits[kFormatNumberSize];
  FormatNumber(value, digits, zeroDigits);
  const bool negative = digits[0] == '-';
  u32 at = 0;
  if (negative) out[at++] = '-';
  out[at++] = '$';
  for (const char* d = digits + (negative ? 1 : 0); *d && at + 1 < kFormatNumberSize; ++d)
    out[at++] = *d;
  out[at] = 0;
}
