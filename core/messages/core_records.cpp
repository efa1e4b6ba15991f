/*
 * Turns world, result and market state into packed wire bytes, field by field, through a caller's
 * ByteWriter. The order of the write calls is itself the layout, so a field moved, added or
 * resized here shifts everything after it for the reader. Only the player results are also read
 * back here; the market writer also draws on the shared ProductTypes table.
 */
#include "messages/core_records.h"

#include <cstring>

#include "market/market.h"
#include "product/product_type.h"

#include "world/office.h"
#include "world/region_record.h"

void WriteOfficeRecord(ByteWriter& w, const Office& o) {
  w.Bytes(o.name, kNameSize);
  w.U32(o.region);
  w.U8(o.number);
  w.U32(o.cardEffects);
  w.U32(o.costFlags);
  w.Bytes(o.level, kBuildingKinds);
  w.U8(o.underConstruction);
  w.U16(o.weeksBuilt);
  w.U32(o.weeklyUpkeep);
  w.U32(o.weeklySalaries);
  w.U8(o.flags);
  w.U32(o.clientWord);
  // Holds offsets 70 to 77, so that the staff block starts at 78.
  w.Zeros(8);
  o.staff.Write(w);
  w.U16(o.morale);
  w.U16(o.moraleTarget);
}

void WriteRegionRecord(ByteWriter& w, const Region& r, u32 receiverSlot, bool full) {
  w.FixedString(r.name, kNameSize);
  w.U32(r.flags);
  w.U32(r.index);
  w.U16(r.leader);
  for (u32 v : r.wishes) w.U32(v);
  for (u32 v : r.staffQuality) w.U32(v);
  for (i32 v : r.leadershipShare) w.I32(v);
  w.U16(r.wealthClass);
  w.U32(r.population);
  w.U8(r.researchedBy);
  w.U8(r.salesBlock);
  // Leaving this byte out moves the reach from offset 127 to 126, so `full` must match what the
  // receiver expects.
  if (full) w.U8(r.standardSetter);
  // A slot outside 0..7 gets reach 0 instead of an index past the array.
  w.U8(receiverSlot < kCompanySlots ? r.reach[receiverSlot] : 0);
}

void PlayerResults::Write(ByteWriter& w) const {
  w.Bytes(companyName, sizeof companyName);
  w.I32(cash);
  w.U32(finalScore);
  w.U32(unitsSold);
  w.U32(grossIncome);
  w.U32(yearlyScore);
  w.U8(units);
  w.U8(offices);
  w.U8(colour);
  w.U8(strength);
}

// Mirrors Write call for call. The fields are overwritten before the check, so on false their
// values must not be used.
bool PlayerResults::Read(ByteReader& r) {
  ReadFixedString(r, companyName, sizeof companyName);
  cash = r.I32();
  finalScore = r.U32();
  unitsSold = r.U32();
  grossIncome = r.U32();
  yearlyScore = r.U32();
  units = r.U8();
  offices = r.U8();
  colour = r.U8();
  strength = r.U8();
  return r.ok();
}

void WriteMarketRecord(ByteWriter& w, const MarketDescription& m) {
  w.Bytes(m.name, kNameSize);
  w.U16(m.typeCount);
  w.Bytes(m.typeName, kTypeNameSize);
  for (const auto& name : m.attributeName) w.Bytes(name, kNameSize);
  for (const auto& unit : m.attributeUnit) w.Bytes(unit, kUnitTextSize);
  w.U16(m.attributeCount);
  w.U16(m.maximumQuality);
  w.U32(m.baseSum);
  w.U32(m.marketBaseValue);
  const u32 types = m.typeCount < kMaxProductTypes ? m.typeCount : kMaxProductTypes;
  for (u32 t = 0; t < types; ++t) {
    ProductType empty;
    // A missing type is written from a default ProductType, which keeps the following types at
    // their offsets.
    const ProductType& p = ProductTypes[t] ? *ProductTypes[t] : empty;
    // The four settings in the order of the market file's line.
    w.U16(p.parameter[0]);
    w.U16(p.parameter[2]);
    w.U16(p.parameter[1]);
    w.U16(p.parameter[3]);
    w.U32(p.setting);
    for (u16 v : p.flags) w.U16(v);
    for (u16 v : p.minimum) w.U16(v);
    for (u16 v : p.maximum) w.U16(v);
    for (u16 v : p.base) w.U16(v);
    for (u16 v : p.weight) w.U16(v);
    for (const auto& row : p.ratio)
      for (u16 v : row) w.U16(v);
  }
  w.Bytes(m.reserved, 16);
  char head[4] = {};
  // Without templates the four bytes stay zero and the record keeps its length.
  if (m.templates) std::memcpy(head, m.templates->name, sizeof head);
  w.Bytes(head, sizeof head);
}
