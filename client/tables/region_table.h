// The client's copy of the world's regions as the Core sends them, the
// weekly sales history the Core does not keep for it, and the map's
// per-region shading for the current map mode.
//
// Every count and index in the Core's messages is checked against the table
// before it is used: a joined client reads them from the network. Revenue
// (units x price) and its sums are kept in 64 bits, so a year of sales at a
// high price cannot wrap.
#pragma once

#include <algorithm>
#include <iterator>

#include "base/types.h"
#include "content/sprite_names.h"
#include "world/world.h"

constexpr u32 kClientRegionSize = 128;
constexpr u32 kClientRegionSlots = 100;
constexpr u32 kRevenueWeeks = 52;
constexpr u32 kStatSlots = 50;
constexpr u32 kMapModes = 8;  // index 1..7

// Byte offsets in a client region record.
namespace RegionField {
constexpr u32 kName = 0;
constexpr u32 kFlags = 32;
constexpr u32 kIndex = 36;
constexpr u32 kLeader = 40;
constexpr u32 kPreferences = 42;   // u32[6]
constexpr u32 kStaffQuality = 66;  // u32[5]
constexpr u32 kShares = 86;        // u32[8]
constexpr u32 kWealthClass = 118;
constexpr u32 kPopulation = 120;
constexpr u32 kRevealed = 124;
constexpr u32 kByte125 = 125;
constexpr u32 kStandard = 126;
constexpr u32 kReach = 127;
}  // namespace RegionField

// RegionFlags bits.
namespace RegionFlagBit {
constexpr u32 kSalesCentre = 0x2;
constexpr u32 kEconomicCentre = 0x4;
constexpr u32 kOfficeShift = 16;
constexpr u32 kResourceShift = 24;
constexpr u32 kResourceMask = 0x1F000000;
}  // namespace RegionFlagBit

// Map modes.
namespace MapModeId {
constexpr u8 kWorkerQuality = 1;
constexpr u8 kMarketShare = 2;
constexpr u8 kSales = 3;
constexpr u8 kLeaders = 4;
constexpr u8 kWealth = 5;
constexpr u8 kPenetration = 6;
constexpr u8 kWishes = 7;
}  // namespace MapModeId

// Shade byte of a region the local player has not revealed.
constexpr u8 kUnrevealedShade = palette::kSlate;

// The campaigns' and the actions' factors of a region by company (1 none).
// Only a process that runs the Core knows them, and only a single player's
// screens show them: the frame copies them after each step of the Core; a
// joiner's stay 1.
struct RegionFactors {
  float campaign[8][kDemandComponents];
  float desire[8];

  RegionFactors() {
    for (auto& company : campaign) std::fill(std::begin(company), std::end(company), 1.0f);
    std::fill(std::begin(desire), std::end(desire), 1.0f);
  }
};

// A ring of 50 slots per player with its own slot index.
struct StatSeries {
  u64 value[kStatSlots][8] = {};
  u8 slot = 0;
  void Push(u32 player, u64 v) { value[slot][player] = v; }
  void Advance() { slot = static_cast<u8>((slot + 1) % kStatSlots); }
};

// The client's tables of the regions and its statistics as a game starts
// them (ResetRegionTables: the game's reset and the tests'): no regions,
// no figures, each map mode's filter as the main screen first shows it.
struct ClientRegionTablesState {
  u8* ClientRegions = nullptr;  // ClientRegionCount + 1 records, record 0 the water
  u32 ClientRegionCount = 0;
  u8 LeaderShadingActive = 0;
  // The main screen's filter word per map mode (bit n: the n-th filter
  // button): every quality, every sales band, the two upper wealth classes
  // and every wish.
  u16 MapFilter[kMapModes] = {0, 0x1F, 0, 0xFF, 0, 3, 0, 0x1F};

  u16 RegionUnitsSold[kClientRegionSlots][8] = {};
  u16 RegionDemand[kClientRegionSlots][8] = {};
  RegionFactors LocalRegionFactors[kClientRegionSlots];
  u64 RegionRevenueHistory[kClientRegionSlots][kRevenueWeeks][8] = {};
  u8 RevenueHistoryWeek = 0;
  u64 RegionRevenue52[kClientRegionSlots][8] = {};

  StatSeries StatWeeklyRevenue, StatMonthRevenue, StatMonthProduction, StatMonthResearch,
      StatMonthMarketing, StatMonthOutputFactor, StatYearRevenue;
  u32 StatWeekCounter = 0;
  u64 StatMonthAccum[8] = {};
  u64 StatYearAccum[8] = {};
};
static_assert(kMapModes == 8 && MapModeId::kWorkerQuality == 1 && MapModeId::kSales == 3 &&
              MapModeId::kWealth == 5 && MapModeId::kWishes == 7);
extern ClientRegionTablesState ClientRegionTables;

extern u8*& ClientRegions;
extern u32& ClientRegionCount;
extern u8& LeaderShadingActive;
extern u16 (&MapFilter)[kMapModes];
extern u16 (&RegionUnitsSold)[kClientRegionSlots][8];
extern u16 (&RegionDemand)[kClientRegionSlots][8];
extern RegionFactors (&LocalRegionFactors)[kClientRegionSlots];
extern u64 (&RegionRevenueHistory)[kClientRegionSlots][kRevenueWeeks][8];
extern u8& RevenueHistoryWeek;
extern u64 (&RegionRevenue52)[kClientRegionSlots][8];
extern StatSeries &StatWeeklyRevenue, &StatMonthRevenue, &StatMonthProduction, &StatMonthResearch,
    &StatMonthMarketing, &StatMonthOutputFactor, &StatYearRevenue;
extern u32& StatWeekCounter;
extern u64 (&StatMonthAccum)[8];
extern u64 (&StatYearAccum)[8];

// Field access of region r (0..ClientRegionCount); null / 0 outside.
u8* RegionRecord(u32 r);
bool RegionKnown(u32 r);
u32 RegionFlagsOf(u32 r);
u16 ClientRegionLeader(u32 r);
u32 RegionPreference(u32 r, u32 i);
u32 RegionShareOf(u32 r, u32 company);
u32 RegionStaffQualityOf(u32 r, u32 i);
u16 RegionWealthClass(u32 r);
u32 RegionPopulation(u32 r);
u8 RegionReach(u32 r);
u8 RegionStandardSetter(u32 r);
const char* ClientRegionName(u32 r);
bool RegionRevealedTo(u32 r, u32 player);
// Research cost (dollars) and weeks of a region from the nearest own office.
void RegionResearchFigures(u8 region, u32* cost, u32* weeks);
// The region the research page offers cheapest to the local player (the
// nearest to its offices, the most populous of those), with its cost;
// region 0 when every region with buyers is explored.
struct OfferedResearch {
  u32 region = 0;
  u32 cost = 0;
};
OfferedResearch CheapestResearch();
// The regions with buyers that `player` has not explored yet.
u32 UnexploredRegionCount(u32 player);
// An explored region next to `region` by which a player finds it on the map:
// one with an own office first, else the most populous; 0 when none.
u32 KnownNeighbour(u32 region);

// The per-game reset: the table freed, the history and series zeroed, the
// filter words back to their start values.
void ResetRegionTables();
void FreeRegionTable();
// A company's revenue over the last 52 weeks in all regions, in dollars
// (at most 0xFFFFFFFF).
u32 ClientGrossIncome(u32 player);
// A company that left the game: its sales history and statistics are zeroed.
void ForgetCompanyHistory(u32 player);

// Handlers of the Core's messages (fields after the id). False when the
// message did not fit the table; what was read before the fault stays.
[[nodiscard]] bool OnRegionTable(const u8* fields, u32 size);
[[nodiscard]] bool OnRegionChanges(const u8* fields, u32 size);
[[nodiscard]] bool OnRegionSales(const u8* fields, u32 size);
[[nodiscard]] bool OnRegionRevealed(const u8* fields, u32 size);
// A region research the Core accepted (u8 region, u32 cost, u32 weeks): the
// mirror holds the research; the map redraws its region buttons.
[[nodiscard]] bool OnRegionResearch(const u8* fields, u32 size);
[[nodiscard]] bool OnProductStandard(const u8* fields, u32 size);

// The shade bytes of regions 1..ClientRegionCount for a map mode and its
// filter word, into shade[]; what UpdateMapOverlay writes into the map.
void ComputeMapOverlay(u8 mode, u16 filter, u8 shade[256]);
// Writes the current mode's shading into the map object and refreshes the
// panels and the map views.
void UpdateMapOverlay();
// Bits 7..11 of the region's slot-0 marker: the local office's buildings.
void UpdateRegionIcon(u8 region);
// Flips a filter bit of a mode and recomputes the overlay; whether it is
// now set. A mode outside 1..7 or a bit above 15 changes nothing.
bool ToggleMapFilter(u8 mode, u8 bit);
