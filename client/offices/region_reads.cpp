/*
 * Answers questions about a region by its number, reading the server's region table directly.
 * Lookups go through Known, and a neutral value is returned when it gives null or an index is out
 * of range.
 */
#include "offices/region_reads.h"

#include "map/region_manager.h"
#include "player/player.h"
#include "server/server.h"
#include "sim/calendar.h"
#include "world/region.h"

namespace {

// Number 0 is refused and RegionCount itself is allowed. The size test keeps the index inside the
// table even if the count is larger.
const Region* Known(u8 region) {
  if (!ServerActive || region == 0 || region >= Regions.size() || region > RegionCount)
    return nullptr;
  return &Regions[region];
}

}  // namespace

const char* RegionNameOf(u8 region) {
  const Region* r = Known(region);
  return r ? r->name : "";
}

bool RegionRevealed(u8 region) {
  const Region* r = Known(region);
  // One bit per player: index 3 tests mask 8.
  return r && plrPlayer.index < 8 && (r->researchedBy & (1u << plrPlayer.index));
}

u32 RegionFlagsOf(u8 region) {
  const Region* r = Known(region);
  return r ? r->flags : 0;
}

u32 RegionQuality(u8 region, u32 index) {
  const Region* r = Known(region);
  return r && index < kStaffQualityCount ? r->staffQuality[index] : 100;
}

i32 RegionShareOf(u8 region, u32 company) {
  const Region* r = Known(region);
  return r && company < kCompanySlots ? r->leadershipShare[company] : 0;
}

u8 RegionStandardSetter(u8 region) {
  const Region* r = Known(region);
  return r ? r->standardSetter : 255;
}

u32 RegionAdjacency(u8 a, u8 b) {
  if (!RegionMap || !Known(a) || !Known(b)) return 100;
  return RegionMap->Adjacency(a, b);
}

u32 RegionUnitsSoldOf(u8 region, u32 company) {
  const Region* r = Known(region);
  if (!r || company >= kCompanySlots) return 0;
  // Reads the entry before HistorySlot; adding kHistoryWeeks first makes slot 0 wrap to the last
  // entry.
  return r->units13[company][(HistorySlot + kHistoryWeeks - 1) % kHistoryWeeks];
}

u32 RegionDemandOf(u8 region, u32 company) {
  const Region* r = Known(region);
  return r && company < kCompanySlots ? r->unitsWantedCopy[company] : 0;
}
