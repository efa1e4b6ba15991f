/*
 * Turns file text into trimmed lines and numbers. LineReader walks the bytes it was given and
 * keeps its place between calls; ReadNextValueLine runs each raw line through the strip functions,
 * which edit its buffer in place. The number functions share ParseNumber, which signals "no
 * number" by returning its start pointer.
 */
#include "market/text_lines.h"

#include <climits>
#include <cstring>

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Parses [sign] digits at s; returns the end, or s when there is no number.
const char* ParseNumber(const char* s, bool* negative, unsigned long long* magnitude) {
  const char* p = s;
  *negative = false;
  if (*p == '+' || *p == '-') *negative = *p++ == '-';
  if (!IsDigit(*p)) return s;
  unsigned long long v = 0;
  // Once v reaches the cap it stops growing, so it cannot overflow 64 bits; further digits are
  // still consumed, so the returned end lies past the whole number.
  constexpr unsigned long long kCap = 0xFFFFFFFFFFull;  // far above any field
  while (IsDigit(*p)) {
    if (v < kCap) v = v * 10 + static_cast<unsigned>(*p - '0');
    ++p;
  }
  *magnitude = v;
  return p;
}

}  // namespace

char* StripLeadingBlanks(char* s) {
  while (*s && IsBlank(*s)) ++s;
  return s;
}

char* StripComments(char* s) {
  char* marker = std::strchr(s, ';');
  if (marker) *marker = '\0';
  return s;
}

char* StripTrailingBlanks(char* s) {
  std::size_t n = std::strlen(s);
  while (n > 0 && IsBlank(s[n - 1])) s[--n] = '\0';
  return s;
}

int ParseNumberList(char* s, unsigned long* out, unsigned long count) {
  const char* p = s;
  unsigned long found = 0;
  while (found < count) {
    while (*p && (IsBlank(*p) || *p == ',')) ++p;
    bool negative;
    unsigned long long magnitude;
    const char* end = ParseNumber(p, &negative, &magnitude);
    // No progress means the next word is not a number: "12, 7 x 9" stores 12 and 7 and returns 2.
    if (end == p) break;
    unsigned long value = static_cast<unsigned long>(magnitude);
    out[found++] = negative ? 0ul - value : value;
    p = end;
  }
  return static_cast<int>(found);
}

i32 LeadingNumber(const char* s) {
  while (*s && IsBlank(*s)) ++s;
  bool negative;
  unsigned long long magnitude = 0;
  if (ParseNumber(s, &negative, &magnitude) == s) return 0;
  long long v = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<i32>(v);
}

u32 LineReader::ReadRawLine(char* line) {
  std::size_t n = 0;
  line[0] = '\0';
  while (position_ < text_.size()) {
    char c = static_cast<char>(text_[position_]);
    // The NUL is not consumed, so later calls stop here again and return 2.
    if (c == '\0') break;
    ++position_;
    if (c == '\n') {
      if (n > 0 && line[n - 1] == '\r') --n;
      line[n] = '\0';
      return 1;
    }
    if (n + 1 < kLineSize) line[n++] = c;
  }
  line[n] = '\0';
  return 2;
}

char* LineReader::ReadNextValueLine() {
  while (!ended_) {
    if (ReadRawLine(line_) != 1) {
      ended_ = true;
      break;
    }
    char* s = StripLeadingBlanks(line_);
    // Comments go before trailing blanks: "5 ; x" first becomes "5 ", then "5".
    s = StripComments(s);
    s = StripTrailingBlanks(s);
    if (*s) return s;
  }
  return nullptr;
}
