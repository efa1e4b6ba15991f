/*
 * Converts an office record between wire bytes and the struct. Read and Write walk the fields in
 * one shared order, so a field added to one needs the same place in the other.
 */
#include "player/office_record.h"

namespace {
constexpr std::size_t kReservedBytes = 8;
}

bool OfficeRecord::Read(ByteReader& r) {
  ReadFixedString(r, name, kNameSize);
  region = r.U32();
  number = r.U8();
  cardEffects = r.U32();
  costFlags = r.U32();
  r.Bytes(level, kBuildingKinds);
  underConstruction = r.U8();
  weeksBuilt = r.U16();
  weeklyUpkeep = r.U32();
  weeklySalaries = r.U32();
  flags = r.U8();
  clientWord = r.U32();
  r.Skip(kReservedBytes);
  // The reader's failure is sticky: its ok() is checked after the record.
  (void)staff.Read(r);
  morale = r.U16();
  moraleTarget = r.U16();
  return r.ok();
}

void OfficeRecord::Write(ByteWriter& w) const {
  w.Bytes(name, kNameSize);
  w.U32(region);
  w.U8(number);
  w.U32(cardEffects);
  w.U32(costFlags);
  w.Bytes(level, kBuildingKinds);
  w.U8(underConstruction);
  w.U16(weeksBuilt);
  w.U32(weeklyUpkeep);
  w.U32(weeklySalaries);
  w.U8(flags);
  w.U32(clientWord);
  w.Zeros(kReservedBytes);
  staff.Write(w);
  w.U16(morale);
  w.U16(moraleTarget);
}

// Adds up the field widths in wire order, the 8 standing for kReservedBytes, so a changed width
// that misses kOfficeRecordSize stops the build.
static_assert(kNameSize + 4 + 1 + 4 + 4 + kBuildingKinds + 1 + 2 + 4 + 4 + 1 + 4 + 8 +
                  kStaffBlockSize + 2 + 2 ==
              kOfficeRecordSize);
