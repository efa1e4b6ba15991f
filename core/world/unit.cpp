/*
 * Converts units to and from their records, packs campaign choices into the flags word and
 * searches lists linked by nextInRegion. Each setter clears its own bits before writing, and the
 * masks do not overlap, so the setters can be called in any order.
 */
#include "world/unit.h"

void Unit::Write(ByteWriter& w, u32 listPlace) const {
  w.U32(id);
  w.U16(flags);
  w.U16(owner);
  w.U16(region);
  w.U16(day);
  w.U32(listPlace);  // next in region
  w.U32(0);          // next in company
  w.U32(extra);
}

bool Unit::Read(ByteReader& r, u32* listPlace) {
  id = r.U32();
  flags = r.U16();
  owner = r.U16();
  region = r.U16();
  day = r.U16();
  const u32 place = r.U32();
  if (listPlace) *listPlace = place;
  r.Skip(kPointerWord);
  nextInRegion = nullptr;
  nextInCompany = nullptr;
  extra = r.U32();
  return r.ok();
}

// Medium 2 is stored as 0x0800. Larger values keep their low two bits, so they cannot spill into
// the focus field.
void SetUnitMedium(Unit* unit, u32 medium) {
  unit->flags = static_cast<u16>((unit->flags & ~UnitFlag::kMediumMask) |
                                 ((medium & 3) << UnitFlag::kMediumShift));
}

void SetUnitFocus(Unit* unit, u32 focus) {
  unit->flags = static_cast<u16>((unit->flags & ~UnitFlag::kFocusMask) |
                                 ((focus & 7) << UnitFlag::kFocusShift));
}

void SetUnitTargetCompany(Unit* unit, u32 target) {
  unit->flags = static_cast<u16>((unit->flags & ~UnitFlag::kTargetMask) | (target & 15));
}

// The sign is passed as bits already in place, not shifted; 0 clears both.
void SetUnitSign(Unit* unit, u32 sign) {
  unit->flags =
      static_cast<u16>((unit->flags & ~UnitFlag::kSignMask) | (sign & UnitFlag::kSignMask));
}

u32 UnitMedium(const Unit* unit) {
  return (unit->flags & UnitFlag::kMediumMask) >> UnitFlag::kMediumShift;
}

u32 UnitFocus(const Unit* unit) {
  return (unit->flags & UnitFlag::kFocusMask) >> UnitFlag::kFocusShift;
}

u32 UnitTargetCompany(const Unit* unit) {
  return unit->flags & UnitFlag::kTargetMask;
}

// A unit with neither sign bit set counts as negative too.
u32 IsNegativeUnit(const Unit* unit) {
  return (unit->flags & UnitFlag::kPositive) ? 0 : 1;
}

Unit* FindUnit(Unit* list, u32 id) {
  for (Unit* u = list; u; u = u->nextInRegion)
    if (u->id == id) return u;
  return nullptr;
}

Unit* UnlinkUnit(u32 id, Unit** list) {
  // p points at the link that leads to the unit, so removing the head needs no special case.
  for (Unit** p = list; *p; p = &(*p)->nextInRegion) {
    if ((*p)->id == id) {
      Unit* unit = *p;
      *p = unit->nextInRegion;
      // Only this link is cleared; the unit stays on its company's list.
      unit->nextInRegion = nullptr;
      return unit;
    }
  }
  return nullptr;
}
