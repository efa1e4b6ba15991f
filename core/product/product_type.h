// A component category of the product: per attribute its range, direction
// and the ratios between attributes. Wire form: kProductTypeSize bytes in
// field order.
#pragma once

#include "base/bytes.h"
#include "world/world.h"

// ProductType::flags per attribute
constexpr u16 kAttributeRanged = 0x1;    // minimum < maximum
constexpr u16 kAttributeInverted = 0x2;  // lower is better

struct ProductType {
  char name[kNameSize] = {};
  u16 index = 0;
  u16 minimum[kAttributes] = {};
  u16 maximum[kAttributes] = {};
  u16 base[kAttributes] = {};
  u16 weight[kAttributes] = {};
  u16 flags[kAttributes] = {};
  u16 ratio[kAttributes][kAttributes] = {};
  u32 setting = 0;
  u16 parameter[4] = {};

  ProductType() = default;
  // Named "Type %d"; ranges, weights, flags and ratios cleared.
  explicit ProductType(u16 typeIndex);

  // Out-of-range attributes are ignored.
  void SetAttribute(bool inverted, u16 attribute, u16 min, u16 baseValue, u16 max);
  // ratio[a][b] = range(b) x scale / range(a), 0 stored as 4. An attribute
  // a without a range (minimum = maximum) gives scale itself, so a file can
  // never divide by zero here.
  void SetRatio(u16 a, u16 b, u16 scale);
  void ResetWeights();
  bool IsInverted(u32 attribute) const {
    return attribute < kAttributes && (flags[attribute] & kAttributeInverted) != 0;
  }

  void Write(ByteWriter& w) const;
  [[nodiscard]] bool Read(ByteReader& r);
};
constexpr std::size_t kProductTypeSize =
    kNameSize + 2 + 2 * kAttributes * 5 + 2 * kAttributes * kAttributes + 4 + 2 * 4;
static_assert(kProductTypeSize == 254);

// The market's product types; entry 0 is the one used.
constexpr u32 kMaxProductTypes = 1;
extern ProductType* ProductTypes[kMaxProductTypes];
