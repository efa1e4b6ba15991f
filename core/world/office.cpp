/*
 * Keeps an office's staff figures, morale and saved bytes. Init, Hire and Fire change the head
 * counts and end in Recompute, so cost and output follow the counts, and WeeklyWages reads only
 * those derived costs. The constructor sets the region leader modifier before it asks UpdateMorale
 * for a target; later calls move morale by one point at most. Write and Read must keep the same
 * field order.
 */
#include "world/office.h"

#include <cstring>

#include "base/numeric.h"
#include "world/region_record.h"

const u32 StaffYearlyWage[kStaffKinds] = {22000, 35000, 35000};
const u32 StaffOutputPerHead[kStaffKinds] = {5, 5, 5};

void StaffBlock::Init() {
  for (u16& c : count) c = 0;
  Recompute();
}

u32 StaffBlock::Hire(u32 kind, u32 cap, u32 n) {
  if (kind >= kStaffKinds || count[kind] >= cap) return 0;
  // Added in 64 bits so that a huge n cannot wrap: 10 + 0xFFFFFFFF would be 9 in 32 bits and
  // shrink the staff.
  u64 wanted = u64{count[kind]} + n;
  count[kind] = static_cast<u16>(wanted < cap ? wanted : cap);
  Recompute();
  return 1;
}

void StaffBlock::Fire(u32 kind, u32 n) {
  if (kind >= kStaffKinds) return;
  count[kind] = n >= count[kind] ? 0 : static_cast<u16>(count[kind] - n);
  Recompute();
}

void StaffBlock::Recompute() {
  for (u32 k = 0; k < kStaffKinds; ++k) {
    yearlyCost[k] = count[k] * StaffYearlyWage[k];
    output[k] = count[k] * StaffOutputPerHead[k];
  }
}

u32 StaffBlock::WeeklyWages() const {
  u32 sum = 0;
  // Rounding down by kind matters: 10 workers and 10 marketing staff cost 4230 + 6730 = 10960 a
  // week, while the 570000 total over 52 would give 10961.
  for (u32 k = 0; k < kStaffKinds; ++k) sum += yearlyCost[k] / 52;
  return sum;
}

void StaffBlock::Write(ByteWriter& w) const {
  for (u16 v : count) w.U16(v);
  for (u32 v : yearlyCost) w.U32(v);
  for (u32 v : output) w.U32(v);
}

bool StaffBlock::Read(ByteReader& r) {
  for (u16& v : count) v = r.U16();
  for (u32& v : yearlyCost) v = r.U32();
  for (u32& v : output) v = r.U32();
  return r.ok();
}

Office::Office(const char* officeName, u32 officeOwner, const Region& officeRegion,
               u8 officeNumber) {
  // The default modifiers, list links, levels and costs all come from this clearing; UpdateMorale
  // below already adds up the modifiers.
  std::memset(static_cast<void*>(this), 0, sizeof *this);
  CopyName(name, sizeof name, officeName);
  number = officeNumber;
  owner = officeOwner;
  region = officeRegion.index;
  underConstruction = BuildingKind::kNone;
  clientWord = 1;
  if (officeRegion.leader != officeOwner && officeRegion.leader != kNoCompany)
    moraleModifier[0] = -30;
  UpdateMorale(&officeRegion);
  // Replaces the single step that UpdateMorale has just taken from 0.
  morale = moraleTarget;
  staff.Init();
}

bool Office::UpdateMorale(const Region* officeRegion) {
  // Single-precision constants in double arithmetic: 0.01 as a single lies
  // just below 0.01, so a whole-number product falls just short of it.
  const Region* r = officeRegion;
  double quality = r ? static_cast<double>(r->staffQuality[3]) : 0.0;
  double cafe = 1.0 + double{0.15f} * level[BuildingKind::kCafe];
  double base = cafe * (quality * double{0.01f}) * double{80.0f};
  // Quality 50 with a level 2 Cafe gives a base of about 52; a leader modifier of -30 brings the
  // target to about 22.
  i32 sum = SaturatingCast<i32>(base);
  for (i16 m : moraleModifier) sum += m;
  // The wrap comes before the clamp: a sum of 40000 becomes -25536 and ends as 0, not 100.
  i32 target = static_cast<i16>(sum);  // the modifiers add in 16 bits
  if (target < 0) target = 0;
  if (target > 100) target = 100;
  moraleTarget = static_cast<u16>(target);
  u16 before = morale;
  // At most one of the two steps acts, since a step down never passes the target.
  if (morale > moraleTarget) --morale;
  if (morale < moraleTarget) ++morale;
  return morale != before;
}

void Office::Write(ByteWriter& w) const {
  w.Bytes(name, kNameSize);
  w.U32(0);  // next in company
  w.U32(0);  // next in region
  w.U8(number);
  w.U32(cardEffects);
  w.U32(costFlags);
  w.U32(owner);
  w.U32(region);
  w.U32(weeklyUpkeep);
  w.U32(weeklySalaries);
  w.Bytes(level, kBuildingKinds);
  w.U8(underConstruction);
  w.U16(weeksBuilt);
  w.U8(flags);
  w.Bytes(unused78, sizeof unused78);
  w.U32(clientWord);
  staff.Write(w);
  w.U16(morale);
  w.U16(moraleTarget);
  for (i16 m : moraleModifier) w.I16(m);
}

bool Office::Read(ByteReader& r) {
  ReadFixedString(r, name, kNameSize);
  r.Skip(2 * kPointerWord);
  // The office is on no list after loading; the caller has to link it again.
  nextInCompany = nullptr;
  nextInRegion = nullptr;
  number = r.U8();
  cardEffects = r.U32();
  costFlags = r.U32();
  owner = r.U32();
  region = r.U32();
  weeklyUpkeep = r.U32();
  weeklySalaries = r.U32();
  r.Bytes(level, kBuildingKinds);
  underConstruction = r.U8();
  weeksBuilt = r.U16();
  flags = r.U8();
  r.Bytes(unused78, sizeof unused78);
  clientWord = r.U32();
  // The reader's failure is sticky: its ok() is checked after the record.
  (void)staff.Read(r);
  morale = r.U16();
  moraleTarget = r.U16();
  for (i16& m : moraleModifier) m = r.I16();
  return r.ok();
}
