// Sales executives and campaigns: movable records standing in a region or
// travelling to one.
//
// A unit is on two lists at once: its company's (nextInCompany) and either
// its region's or the travel list (nextInRegion). Its saved and wire form is
// kUnitSize bytes; the wire writes both list words as 0, a saved game puts
// the unit's place in its region's or the travel list (1 the head) into the
// first, so that a loaded game walks its units in the order it played them.
// The Core's travel list and unit ids are the host's (world/core_units.h).
#pragma once

#include "base/bytes.h"
#include "world/world.h"

// UnitFlags bits.
namespace UnitFlag {
constexpr u16 kTargetMask = 0x000F;  // target company of a negative campaign
constexpr u16 kSalesExec = 0x0010;
constexpr u16 kCampaign = 0x0020;
constexpr u16 kTravelling = 0x0040;
constexpr u16 kSelected = 0x0080;  // client side only
constexpr u16 kPositive = 0x0100;
constexpr u16 kNegative = 0x0200;
constexpr u16 kSignMask = 0x0300;
constexpr u16 kMediumShift = 10;  // 0 print, 1 radio, 2 television
constexpr u16 kMediumMask = 0x0C00;
constexpr u16 kFocusShift = 12;  // demand component 0..4
constexpr u16 kFocusMask = 0x7000;
}  // namespace UnitFlag

// Yearly scores a company's score must pass for each further sales executive.
constexpr u32 kSalesExecThresholds = 18;
inline constexpr u32 kSalesExecThreshold[kSalesExecThresholds] = {
    1000,   5000,   15000,  25000,  50000,  70000,  100000, 150000, 170000,
    210000, 250000, 310000, 350000, 400000, 450000, 500000, 550000, 700000};

struct Unit {
  u32 id = 0;
  u16 flags = 0;  // UnitFlags
  u16 owner = 0;
  u16 region = 0;  // where it stands; the destination while travelling
  u16 day = 0;     // creation day; the arrival day while travelling
  Unit* nextInRegion = nullptr;
  Unit* nextInCompany = nullptr;
  u32 extra = 0;  // 0 at creation

  // listPlace goes into the next-in-region word.
  void Write(ByteWriter& w, u32 listPlace = 0) const;
  // Reads the record; the list words are cleared, the first one's value is
  // given back in listPlace when asked (0: the writer kept no place).
  [[nodiscard]] bool Read(ByteReader& r, u32* listPlace = nullptr);
};
constexpr std::size_t kUnitSize = 4 + 2 * 4 + 2 * kPointerWord + 4;
static_assert(kUnitSize == 24);

void SetUnitMedium(Unit* unit, u32 medium);
void SetUnitFocus(Unit* unit, u32 focus);
void SetUnitTargetCompany(Unit* unit, u32 target);
// sign is UnitFlag::kPositive or UnitFlag::kNegative.
void SetUnitSign(Unit* unit, u32 sign);
u32 UnitMedium(const Unit* unit);
u32 UnitFocus(const Unit* unit);
u32 UnitTargetCompany(const Unit* unit);
// 1 when the positive bit is clear (only asked of campaigns).
u32 IsNegativeUnit(const Unit* unit);

// The list helpers of the Core and of every player's mirror (a joined
// player's process has no Core).
// The first unit of that id on a list linked by nextInRegion, or null.
Unit* FindUnit(Unit* list, u32 id);
// Removes the first unit of that id from a list linked by nextInRegion.
Unit* UnlinkUnit(u32 id, Unit** list);
