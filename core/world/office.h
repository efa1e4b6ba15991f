// A company's site in a region: building levels, staff, costs and morale.
//
// An office is owned by its company (Company::offices, linked by
// nextInCompany) and linked into its region (Region::offices, by
// nextInRegion). Saved form: kOfficeSavedSize bytes, the fields in
// declaration order; the two list words are written as 0.
#pragma once

#include "base/bytes.h"
#include "world/world.h"

// BuildingKind
namespace BuildingKind {
constexpr u8 kProduction = 0;
constexpr u8 kQualityOffice = 1;
constexpr u8 kLab = 2;
constexpr u8 kSalesOffice = 3;
constexpr u8 kMarketing = 4;
constexpr u8 kCafe = 5;
constexpr u8 kBranch = 6;
constexpr u8 kTraining = 7;
constexpr u8 kIntelligence = 8;
constexpr u8 kSalesCentre = 9;      // region purchase, not an office building
constexpr u8 kEconomicCentre = 10;  // region purchase, not an office building
constexpr u8 kNone = 255;
}  // namespace BuildingKind
constexpr u32 kBuildingKinds = 9;
constexpr u8 kMaxBuildingLevel = 7;

// StaffKind, and OutputKind by the same numbers.
namespace StaffKind {
constexpr u32 kWorkers = 0;    // production
constexpr u32 kMarketing = 1;  // marketing
constexpr u32 kEngineers = 2;  // research
}  // namespace StaffKind
constexpr u32 kStaffKinds = 3;

// Yearly wage (dollars) and output points per head: fixed, no game
// changes them.
extern const u32 StaffYearlyWage[kStaffKinds];
extern const u32 StaffOutputPerHead[kStaffKinds];

struct StaffBlock {
  u16 count[kStaffKinds];
  u32 yearlyCost[kStaffKinds];  // count x yearly wage
  u32 output[kStaffKinds];      // count x output per head

  void Init();
  // 0 (nothing changes) when the count is at the cap; else count =
  // min(count + n, cap) and 1.
  u32 Hire(u32 kind, u32 cap, u32 n);
  // count - n, not below 0.
  void Fire(u32 kind, u32 n);
  u32 Output(u32 kind) const { return kind < kStaffKinds ? output[kind] : 0; }
  void Recompute();
  // Sum over the kinds of yearly cost / 52, each divided on its own.
  u32 WeeklyWages() const;

  void Write(ByteWriter& w) const;
  [[nodiscard]] bool Read(ByteReader& r);
};
constexpr std::size_t kStaffBlockSize = 2 * kStaffKinds + 4 * kStaffKinds * 2;
static_assert(kStaffBlockSize == 30);

// Office::costFlags
constexpr u32 kSalariesHalved = 0x1;
constexpr u32 kUpkeepHalved = 0x2;
// Office::flags
constexpr u8 kOfficeAwarenessApplied = 0x1;

constexpr u32 kMoraleModifiers = 4;

struct Region;

struct Office {
  char name[kNameSize];
  Office* nextInCompany;
  Office* nextInRegion;
  u8 number;        // the company's offices-built count at creation; 1 home office
  u32 cardEffects;  // bits of card effects
  u32 costFlags;    // kSalariesHalved, kUpkeepHalved
  u32 owner;
  u32 region;
  u32 weeklyUpkeep;    // last value paid
  u32 weeklySalaries;  // last value paid
  u8 level[kBuildingKinds];
  u8 underConstruction;  // BuildingKind, 255 none
  u16 weeksBuilt;
  u8 flags;
  u8 unused78[4];  // carried, never interpreted
  u32 clientWord;  // 1 from the constructor; carried to clients
  StaffBlock staff;
  u16 morale;
  u16 moraleTarget;
  i16 moraleModifier[kMoraleModifiers];  // [0] region leader, [1] cash, [2..3] cards

  // Sets nothing: the loader reads the whole record over it.
  Office() {}
  // A new office in that region (its record's index); another company
  // leading the region costs it 30 points, and morale starts at its target.
  Office(const char* officeName, u32 officeOwner, const Region& officeRegion, u8 officeNumber);

  // Moves morale one point toward the target from the office's region's
  // morale quality (0 for none), the Cafe level and the modifiers. Returns
  // whether it changed.
  bool UpdateMorale(const Region* officeRegion);

  void Write(ByteWriter& w) const;
  // Reads the saved form; the list words are cleared.
  [[nodiscard]] bool Read(ByteReader& r);
};
constexpr std::size_t kOfficeSavedSize = kNameSize + 2 * kPointerWord + 1 + 4 * 6 + kBuildingKinds +
                                         1 + 2 + 1 + 4 + 4 + kStaffBlockSize + 2 + 2 +
                                         2 * kMoraleModifiers;
static_assert(kOfficeSavedSize == 128);
