// A player's copy of one of its offices, in the layout of the office record
// the Core sends (kOfficeRecordSize bytes, see messages/core_records.h).
#pragma once

#include "base/bytes.h"
#include "messages/core_records.h"
#include "world/office.h"

// OfficeRecord::cardEffects bits.
namespace OfficeCardEffect {
constexpr u32 kMoraleCardPlayed = 0x1;
constexpr u32 kOnStrike = 0x2;
}  // namespace OfficeCardEffect

struct OfficeRecord {
  char name[kNameSize] = {};
  u32 region = 0;
  u8 number = 0;  // 1 the home office
  u32 cardEffects = 0;
  u32 costFlags = 0;
  u8 level[kBuildingKinds] = {};
  u8 underConstruction = BuildingKind::kNone;
  u16 weeksBuilt = 0;
  u32 weeklyUpkeep = 0;
  u32 weeklySalaries = 0;
  u8 flags = 0;
  u32 clientWord = 0;
  StaffBlock staff = {};
  u16 morale = 0;
  u16 moraleTarget = 0;

  // The reserved bytes are skipped; false on a short record.
  [[nodiscard]] bool Read(ByteReader& r);
  void Write(ByteWriter& w) const;
};
