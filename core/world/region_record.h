// One region's record: what the Core keeps of a region, and the view the
// screens fill from the client's tables. A region only links the offices and
// units that stand in it: offices are owned by their company, units by the
// unit lists.
//
// Saved form of one region: kRegionSavedSize bytes, the fields in declaration
// order, packed little-endian; the office- and unit-list words are written as
// 0 and cleared on loading.
#pragma once

#include "base/bytes.h"
#include "world/world.h"

struct Office;
struct Unit;

// RegionFlags bits.
namespace RegionFlag {
constexpr u32 kChanged = 0x1;
constexpr u32 kSalesCentre = 0x2;
constexpr u32 kEconomicCentre = 0x4;
constexpr u32 kReachChanged = 0x10;
constexpr u32 kLeaderChanged = 0x20;
constexpr u32 kWishesChanged = 0x40;
constexpr u32 kSharesChanged = 0x80;
constexpr u32 kResearchedChanged = 0x100;
constexpr u32 kSalesBlockChanged = 0x200;
constexpr u32 kQualityChanged = 0x400;
constexpr u32 kPopulationChanged = 0x800;
constexpr u32 kOfficeOfPlayer0 = 0x10000;    // << player
constexpr u32 kResourceCentre0 = 0x1000000;  // << ResourceType
constexpr u32 kResourceCentreMask = 0x1F000000;
}  // namespace RegionFlag

constexpr u32 kWishCount = 6;
constexpr u32 kStaffQualityCount = 5;
constexpr u32 kWeeksPerYear = 52;
constexpr u32 kHistoryWeeks = 13;

// The market attribute rated by demand components 0..3 (4 is quality).
constexpr u16 DesireTraitAttribute[4] = {3, 5, 4, 6};

// Shares start at 100 and move in steps of 10 or 30 per leader change; a
// saved share outside 0..kMaxLeadershipShare is refused.
constexpr i32 kMaxLeadershipShare = 100000;

struct Region {
  char name[kNameSize];
  u32 index;
  u32 flags;  // RegionFlags
  u32 wishes[kWishCount];
  u32 staffQuality[kStaffQualityCount];  // production, research, cost level, morale, marketing
  u16 wealthClass;
  u32 population;
  u16 regionsInRange;
  u8 researchedBy;  // bit p: revealed to player p
  u16 leader;       // kNoCompany for none
  u32 unitsWanted[kCompanySlots];
  u32 demandWeight[kCompanySlots];
  u32 priceRating[kCompanySlots];
  float campaignFactor[kCompanySlots][kDemandComponents];
  u16 awareness[kCompanySlots];
  u16 coverage[kCompanySlots];
  float desireFactor[kCompanySlots];
  u8 salesBlock;      // bit p: company p sells nothing here
  u8 standardSetter;  // 255 none
  // The histories are held week by week, all companies of a week together
  // (the weekly step touches one week of every company); saved company by
  // company.
  u32 revenueByWeek[kWeeksPerYear][kCompanySlots];
  u32 revenue52[kCompanySlots];
  u32 revenueByHistory[kHistoryWeeks][kCompanySlots];  // ring by HistorySlot
  u16 unitsByHistory[kHistoryWeeks][kCompanySlots];
  u16 unitsWantedCopy[kCompanySlots];
  i32 leadershipShare[kCompanySlots];
  u8 reach[kCompanySlots];
  Office* offices;  // linked by Office::nextInRegion
  Unit* units;      // linked by Unit::nextInRegion

  // Fills the record as a new region; campaign factors and reach are left as
  // they are (a fresh table is zero-filled).
  void Init(const char* regionName, u32 regionIndex, const u32 regionWishes[kWishCount],
            const u32 quality[kStaffQualityCount], u16 wealth, u32 people);
  // Puts the office at the head of the region's list. Returns 1 (and links
  // nothing) when the owner already has an office here, else 0.
  u32 AddOffice(u32 owner, Office* office);
  // The owner's office in this region, or null.
  Office* FindOffice(u32 owner) const;

  void Write(ByteWriter& w) const;
  // Reads the saved form; the list words are read and dropped (lists empty).
  // Refuses a share outside 0..kMaxLeadershipShare and a 52-week revenue
  // that is not the sum of the weekly entries (the stream stays good then).
  [[nodiscard]] bool Read(ByteReader& r);
};

constexpr std::size_t kRegionSavedSize =
    kNameSize + 4 + 4 + 4 * kWishCount + 4 * kStaffQualityCount + 2 + 4 + 2 + 1 + 2 +
    4 * kCompanySlots * 3 + 4 * kCompanySlots * kDemandComponents + 2 * kCompanySlots * 2 +
    4 * kCompanySlots + 1 + 1 + 4 * kCompanySlots * kWeeksPerYear + 4 * kCompanySlots +
    4 * kCompanySlots * kHistoryWeeks + 2 * kCompanySlots * kHistoryWeeks + 2 * kCompanySlots +
    4 * kCompanySlots + kCompanySlots + 2 * kPointerWord;
static_assert(kRegionSavedSize == 2801);

// The five resource-centre bits as a ResourceType 0..4; 5 for none or for
// more than one bit.
u8 RegionCentreType(u32 flags);
