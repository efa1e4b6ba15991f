#include "messages/core_records.h"

#include "world/office.h"
#include "world/region.h"

PlayerResults Results[kCompanySlots];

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
  if (full) w.U8(r.standardSetter);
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
  w.U8(paletteColour);
  w.U8(strength);
}

bool PlayerResults::Read(ByteReader& r) {
  ReadFixedString(r, companyName, sizeof companyName);
  cash = r.I32();
  finalScore = r.U32();
  unitsSold = r.U32();
  grossIncome = r.U32();
  yearlyScore = r.U32();
  units = r.U8();
  offices = r.U8();
  paletteColour = r.U8();
  strength = r.U8();
  return r.ok();
}

void WriteResultsBlock(ByteWriter& w) {
  for (const PlayerResults& p : Results) p.Write(w);
}
