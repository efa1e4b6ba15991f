// The static building table (per building kind and level), the prices of new
// offices and region centres, and the staff wages. Filled once at start-up;
// filling again does no harm.
#pragma once

#include "base/types.h"
#include "world/office.h"

constexpr u32 kBuildingLevels = 8;
constexpr u32 kBuildingEntries = kBuildingKinds * kBuildingLevels;

// Parallel tables indexed kind * 8 + level. Level 0 holds the kind's
// description; levels a kind lacks hold "None" and zeros.
struct BuildingTableData {
  const char* name[kBuildingEntries];
  u32 cost[kBuildingEntries];  // dollars
  u8 buildWeeks[kBuildingEntries];
  u16 staffCapacity[kBuildingEntries];
  u16 outputFactor[kBuildingEntries];  // per cent
  u16 pictureFrame[kBuildingEntries];
  u32 yearlyUpkeep[kBuildingEntries];  // dollars
};
extern BuildingTableData BuildingTable;

constexpr u32 BuildingEntry(u32 kind, u32 level) {
  return kind * kBuildingLevels + level;
}

void InitBuildingTable();
// The most staff of one kind any building level holds.
u32 MaxStaffCapacity();
void InitPriceTables();
// The building and price tables, as start-up does.
void InitCoreTables();

// Dollars: the table entry at min(n & 0xFF, 12).
u32 NewOfficePrice(u32 n);
u32 SalesCentrePrice(u32 n);
u32 EconomicCentrePrice(u32 n);

// The building kind and the region department bound to each staff kind.
constexpr u8 kStaffBuilding[kStaffKinds] = {BuildingKind::kProduction, BuildingKind::kMarketing,
                                            BuildingKind::kLab};
constexpr u8 kStaffDepartment[kStaffKinds] = {0, 4, 1};
