// Helpers for the layout tests: a little-endian field read from written bytes.
#pragma once

#include <cstring>
#include <span>
#include <string>

#include "base/types.h"

inline u64 LeAt(std::span<const u8> bytes, std::size_t offset, std::size_t width) {
  u64 v = 0;
  for (std::size_t i = width; i-- > 0;) v = (v << 8) | bytes[offset + i];
  return v;
}

inline std::string TextAt(std::span<const u8> bytes, std::size_t offset, std::size_t width) {
  std::string s(reinterpret_cast<const char*>(bytes.data() + offset), width);
  return s.substr(0, s.find('\0'));
}

inline u32 FloatBits(float f) {
  u32 bits;
  std::memcpy(&bits, &f, 4);
  return bits;
}

// One field expected at an offset of a written record.
struct FieldAt {
  const char* field;
  std::size_t offset;
  std::size_t width;
  u64 value;
};
