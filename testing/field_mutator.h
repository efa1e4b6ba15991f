// A libFuzzer mutation that changes a file field by field: it picks a kind of
// section (a part of the file the caller found), one section of that kind, an
// offset in it and a value (one of the edge values readers compare with, a
// step from the old value, libFuzzer's own choice for those bytes, or a run of
// one byte), so a sound file stays sound everywhere but in the field it
// changes. The caller's LLVMFuzzerCustomMutator finds the sections and hands
// them over; without any it leaves the input to libFuzzer's byte mutations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

struct FieldSection {
  std::size_t at = 0;
  std::size_t size = 0;
  std::uint32_t kind = 0;  // sections of one kind are picked together
};

inline std::size_t MutateFields(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                const std::vector<FieldSection>& sections, unsigned seed) {
  std::vector<std::uint32_t> kinds;
  for (const FieldSection& s : sections) {
    if (s.size == 0 || s.at + s.size > size) continue;
    bool known = false;
    for (std::uint32_t k : kinds) known |= k == s.kind;
    if (!known) kinds.push_back(s.kind);
  }
  if (kinds.empty()) return LLVMFuzzerMutate(data, size, maxSize);
  std::minstd_rand rng(seed);
  auto below = [&](std::size_t n) { return n ? static_cast<std::size_t>(rng() % n) : 0; };
  const int edits = 1 + static_cast<int>(below(3));
  for (int e = 0; e < edits; ++e) {
    const std::uint32_t kind = kinds[below(kinds.size())];
    std::vector<const FieldSection*> ofKind;
    for (const FieldSection& s : sections)
      if (s.kind == kind && s.size && s.at + s.size <= size) ofKind.push_back(&s);
    const FieldSection& s = *ofKind[below(ofKind.size())];
    static constexpr std::size_t kWidths[] = {1, 2, 4};
    std::size_t width = kWidths[below(3)];
    while (width > s.size) width /= 2;
    std::uint8_t* field = data + s.at + below(s.size - width + 1);
    std::uint32_t old = 0;
    std::memcpy(&old, field, width);
    std::uint32_t value = old;
    switch (below(4)) {
      case 0: {
        static constexpr std::uint32_t kEdges[] = {
            0,   1,      2,      3,      7,          8,          12,        13,  49,
            50,  51,     98,     99,     100,        101,        179,       180, 255,
            256, 0x7FFF, 0x8000, 0xFFFF, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
        value = kEdges[below(sizeof kEdges / sizeof kEdges[0])];
        break;
      }
      case 1: {
        const std::uint32_t step = 1 + static_cast<std::uint32_t>(below(16));
        value = below(2) ? old + step : old - step;
        break;
      }
      case 2:
        // libFuzzer's choice keeps the values its comparisons saw.
        LLVMFuzzerMutate(field, width, width);
        continue;
      default: {
        // A run of one byte value (a row of a table, a name filled up).
        const std::size_t room = static_cast<std::size_t>(data + s.at + s.size - field);
        const std::size_t run = 1 + below(room < 24 ? room : 24);
        static constexpr std::uint8_t kRunBytes[] = {0, 1, 0x20, 0x41, 0xFF};
        std::memset(field, kRunBytes[below(sizeof kRunBytes)], run);
        continue;
      }
    }
    std::memcpy(field, &value, width);
  }
  return size;
}
