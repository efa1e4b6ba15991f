/*
 * Fills in a product type's attribute ranges, directions and ratios, and moves the whole record to
 * and from bytes. SetRatio reads ranges that SetAttribute stores, so both attributes must be set
 * first. Write and Read must keep the same field order.
 */
#include "product/product_type.h"

#include <cstdio>

ProductType* ProductTypes[kMaxProductTypes] = {};

ProductType::ProductType(u16 typeIndex) : index(typeIndex) {
  std::snprintf(name, sizeof name, "Type %u", static_cast<unsigned>(typeIndex));
}

void ProductType::SetAttribute(bool inverted, u16 attribute, u16 min, u16 baseValue, u16 max) {
  if (attribute >= kAttributes) return;
  minimum[attribute] = min;
  base[attribute] = baseValue;
  maximum[attribute] = max;
  // Cleared first, so setting an attribute again drops its old range and direction bits.
  flags[attribute] = 0;
  if (min < max) flags[attribute] |= kAttributeRanged;
  if (inverted) flags[attribute] |= kAttributeInverted;
}

void ProductType::SetRatio(u16 a, u16 b, u16 scale) {
  if (a >= kAttributes || b >= kAttributes) return;
  i32 rangeA = i32{maximum[a]} - i32{minimum[a]};
  i32 rangeB = i32{maximum[b]} - i32{minimum[b]};
  // With ranges 50 for a and 200 for b, scale 10 gives 40. The product is taken in 64 bits because
  // 65535 x 65535 exceeds an i32.
  i64 value = rangeA == 0 ? i64{scale} : i64{rangeB} * scale / rangeA;
  u16 stored = static_cast<u16>(value);
  ratio[a][b] = stored == 0 ? 4 : stored;
}

void ProductType::ResetWeights() {
  for (u16& w : weight) w = 100;
}

void ProductType::Write(ByteWriter& w) const {
  w.Bytes(name, kNameSize);
  w.U16(index);
  for (u16 v : minimum) w.U16(v);
  for (u16 v : maximum) w.U16(v);
  for (u16 v : base) w.U16(v);
  for (u16 v : weight) w.U16(v);
  for (u16 v : flags) w.U16(v);
  for (const auto& row : ratio)
    for (u16 v : row) w.U16(v);
  w.U32(setting);
  for (u16 v : parameter) w.U16(v);
}

bool ProductType::Read(ByteReader& r) {
  ReadFixedString(r, name, kNameSize);
  index = r.U16();
  for (u16& v : minimum) v = r.U16();
  for (u16& v : maximum) v = r.U16();
  for (u16& v : base) v = r.U16();
  for (u16& v : weight) v = r.U16();
  for (u16& v : flags) v = r.U16();
  for (auto& row : ratio)
    for (u16& v : row) v = r.U16();
  setting = r.U32();
  for (u16& v : parameter) v = r.U16();
  return r.ok();
}
