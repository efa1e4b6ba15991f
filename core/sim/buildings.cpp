/*
 * Turns constant rows and price ladders into the tables that the rest of the program reads.
 * InitCoreTables runs both fills, which share no data, so their order is free. The building fill
 * lays defaults over every entry before it places the rows, and the three price functions share
 * one lookup that caps the index. Until the price fill has run, those lookups read zeros, so it
 * has to come before the first price query.
 */
#include "sim/buildings.h"

BuildingTableData BuildingTable;

namespace {

// The rows are written positionally, so a field moved here must move in every row. The u8 weeks
// field holds at most 255; the longest time used is 102.
struct Row {
  u8 kind, level;
  // Points at a literal that lives as long as the process, so BuildingTable can keep the bare
  // pointer. A hex escape takes in any hex digit after it, which is why the text of kind 6, level
  // 0 is split before "fte".
  const char* name;
  u32 cost;
  u8 weeks;
  u16 capacity, factor, frame;
  u32 upkeep;
};

// clang-format off
constexpr Row kRows[] = {
  {0, 0, "In Produktionsgeb\xE4uden wie diesem werden Ihre Produkte hergestellt.", 0, 0, 0, 100, 1, 0},
  {0, 1, "Garage", 750000, 10, 50, 100, 3, 300000},
  {0, 2, "Werkstatt", 3000000, 10, 75, 120, 5, 300000},
  {0, 3, "Betrieb", 7000000, 12, 150, 120, 7, 500000},
  {0, 4, "Betriebskomplex", 20000000, 30, 200, 130, 9, 1500000},
  {0, 5, "Fabrik", 30000000, 50, 400, 140, 100, 5000000},
  {0, 6, "Fabrikkomplex", 60000000, 50, 600, 150, 102, 7000000},
  {0, 7, "Super-Fabrik", 150000000, 60, 1000, 200, 102, 7000000},
  {1, 0, " Quality Office", 0, 0, 0, 0, 0, 0},
  {2, 0, "In Entwicklungslabors werden neue Technologien entwickelt.", 0, 0, 0, 0, 20, 0},
  {2, 1, "Labor", 6000000, 25, 10, 100, 22, 100000},
  {2, 2, "Institut", 12000000, 25, 30, 105, 24, 1000000},
  {2, 3, "Laborkomplex", 20000000, 30, 50, 110, 26, 2000000},
  {2, 4, "Forschungszentrum", 40000000, 40, 100, 115, 28, 4000000},
  {2, 5, "Superlabor", 80000000, 60, 150, 180, 30, 8000000},
  {3, 0, " ", 0, 0, 0, 0, 3, 0},
  {3, 1, "B\xFCro", 2000000, 2, 0, 0, 12, 500000},
  {3, 2, "Verkaufsb\xFCro", 12000000, 14, 0, 0, 14, 500000},
  {3, 3, "Sales-HQ", 75000000, 16, 0, 0, 12, 1000000},
  {4, 0, "In Marketingb\xFCros werden die Marketingkampagnen f\xFCr Ihre Produkte entwickelt.", 0, 0, 0, 0, 32, 0},
  {4, 1, "Marketingb\xFCro", 4000000, 24, 100, 100, 34, 1000000},
  {4, 2, "Marktforschung", 20000000, 20, 200, 115, 36, 1500000},
  {4, 3, "Marketing-Center", 50000000, 30, 300, 120, 38, 2000000},
  {4, 4, "Marketingkomplex", 80000000, 35, 450, 130, 40, 2500000},
  {5, 0, "Bauen Sie ein Caf\xE9 zur Steigerung der Moral Ihrer Mitarbeiter.", 0, 0, 0, 0, 60, 0},
  {5, 1, "Caf\xE9", 2000000, 20, 0, 0, 62, 1000000},
  {5, 2, "Fun-World", 5000000, 52, 0, 0, 64, 2000000},
  {5, 3, "PlanetFun", 20000000, 102, 0, 0, 66, 2000000},
  {6, 0, "Bauen Sie Filialgesch\xE4" "fte, um 15% Gehaltskosten je Level einzusparen.", 0, 0, 0, 0, 70, 0},
  {6, 1, "Firmenfiliale", 10000000, 20, 0, 0, 72, 0},
  {6, 2, "Firmen-Mall", 20000000, 20, 0, 0, 74, 0},
  {7, 0, "Bauen Sie Ausbildungszentren, um das K\xF6nnen Ihrer Mitarbeiter um 15% je Level zu steigern.", 0, 0, 0, 0, 80, 0},
  {7, 1, "Grundausbildung", 10000000, 20, 0, 0, 82, 0},
  {7, 2, "Weiterbildung", 12000000, 20, 0, 0, 84, 0},
  {7, 3, "Ultra-Training", 20000000, 20, 0, 0, 86, 0},
  {8, 0, "Bauen Sie Geheimdienstgeb\xE4ude. Jedes davon steigert die Anzahl der verf\xFCgbaren Diagramme.", 0, 0, 0, 0, 44, 0},
  {8, 1, "Geheimdienst", 1000000, 30, 0, 0, 46, 0},
  {8, 2, "Spionageb\xFCro", 2000000, 40, 0, 0, 48, 0},
  {8, 3, "Spionagezentrum", 3000000, 80, 0, 0, 50, 0},
};

constexpr u32 kNewOffice[13] = {0, 5000000, 12000000, 20000000, 35000000, 50000000, 70000000,
                                75000000, 80000000, 100000000, 250000000, 300000000, 350000000};
// Unlike the office ladder, whose entry 0 costs nothing, this one and the next charge from entry 0
// on.
constexpr u32 kSalesCentre[13] = {10000000, 12000000, 15000000, 20000000, 30000000,
                                  40000000, 50000000, 60000000, 70000000, 80000000,
                                  90000000, 100000000, 150000000};
constexpr u32 kEconomicCentre[13] = {20000000, 22000000, 24000000, 30000000, 40000000,
                                     50000000, 60000000, 70000000, 80000000, 90000000,
                                     100000000, 110000000, 150000000};
// clang-format on

u32 NewOfficeTable[13];
u32 SalesCentreTable[13];
u32 EconomicCentreTable[13];

// The mask comes before the cap: 13 reads entry 12, 300 becomes 44 and also reads entry 12, but
// 256 becomes 0 and reads entry 0.
u32 Step(const u32* table, u32 n) {
  u32 i = n & 0xFF;
  return table[i > 12 ? 12 : i];
}

}  // namespace

// Scans the constant rows, not BuildingTable, so it gives its answer, now 1000 from kind 0, level
// 7, even before the tables are filled.
u32 MaxStaffCapacity() {
  u32 most = 0;
  for (const Row& r : kRows)
    if (r.capacity > most) most = r.capacity;
  return most;
}

void InitBuildingTable() {
  // Clears every entry first because the rows leave gaps: kind 1 has only level 0, so its levels 1
  // to 7 keep "None" and zeros.
  for (u32 i = 0; i < kBuildingEntries; ++i) {
    BuildingTable.name[i] = "None";
    BuildingTable.cost[i] = 0;
    BuildingTable.buildWeeks[i] = 0;
    BuildingTable.staffCapacity[i] = 0;
    BuildingTable.outputFactor[i] = 0;
    BuildingTable.pictureFrame[i] = 0;
    BuildingTable.yearlyUpkeep[i] = 0;
  }
  for (const Row& r : kRows) {
    // Kind 2, level 3 goes to entry 2 * 8 + 3 = 19. A level of 8 would land on level 0 of the next
    // kind, so rows must stay below it.
    u32 e = BuildingEntry(r.kind, r.level);
    BuildingTable.name[e] = r.name;
    BuildingTable.cost[e] = r.cost;
    BuildingTable.buildWeeks[e] = r.weeks;
    BuildingTable.staffCapacity[e] = r.capacity;
    BuildingTable.outputFactor[e] = r.factor;
    BuildingTable.pictureFrame[e] = r.frame;
    BuildingTable.yearlyUpkeep[e] = r.upkeep;
  }
}

void InitPriceTables() {
  // The 13 here, the array sizes and the cap of 12 in Step belong together; change them as one.
  for (u32 i = 0; i < 13; ++i) {
    NewOfficeTable[i] = kNewOffice[i];
    SalesCentreTable[i] = kSalesCentre[i];
    EconomicCentreTable[i] = kEconomicCentre[i];
  }
}

void InitCoreTables() {
  InitBuildingTable();
  InitPriceTables();
}

u32 NewOfficePrice(u32 n) {
  return Step(NewOfficeTable, n);
}
u32 SalesCentrePrice(u32 n) {
  return Step(SalesCentreTable, n);
}
u32 EconomicCentrePrice(u32 n) {
  return Step(EconomicCentreTable, n);
}
