/*
 * Turns region, office and unit records into the counts, distances and ranks that steer the
 * computer players. Ranking by potential runs in stages: ComputeRegionPotentials must have filled
 * the shared table, PotentialScores or FilteredScores copies it and marks the unwanted regions,
 * and RankAscending or RankDescending counts the researched regions that come before the one asked
 * about. The mark has to suit the direction, a huge score for ascending and 0 for descending. The
 * random pickers draw from the shared generator, so a change in their number of draws shifts what
 * later callers get.
 */
#include "queries.h"

#include <algorithm>

#include "market/market.h"
#include "player/player.h"
#include "random/random.h"
#include "sim/buildings.h"
#include "sim/core_calendar.h"
#include "sim/core_map.h"
#include "world/company.h"
#include "world/office.h"
#include "world/region.h"
#include "world/unit.h"

namespace {

// Null for region 0, for numbers above RegionCount and for numbers beyond the Regions table.
// Callers have to test the result.
const Region* At(u32 region) {
  return region >= 1 && region <= RegionCount && region < Regions.size() ? &Regions[region]
                                                                         : nullptr;
}

// The map takes u8 numbers, so without the range test 257 would be read as region 1. The 255
// equals kFar and fails every nearness test.
u8 Steps(const CoreMap& map, u32 a, u32 b) {
  return a < 256 && b < 256 ? map.Adjacency(static_cast<u8>(a), static_cast<u8>(b)) : 255;
}

// Draws up to 29 regions with repetition and returns the first that holds a matching unit of the
// company. A 0 therefore does not prove that the company has none.
u8 RandomRegionWithUnit(u32 company, u16 kindFlag) {
  if (RegionCount == 0) return 0;
  for (u32 draw = 0; draw < 29; ++draw) {
    u32 r = SharedRandom().Next() % RegionCount + 1;
    const Region* region = At(r);
    if (!region) continue;
    for (const Unit* u = region->units; u; u = u->nextInRegion)
      if ((u->flags & kindFlag) && u->owner == company) return static_cast<u8>(r);
  }
  return 0;
}

// Ranks the region by how many researched regions have a larger value, then turns the rank into a
// figure where higher is better. With 6 researched regions the top one gets 100 - 100 / 10 = 90
// and the lowest 100 - 600 / 10 = 40. The region asked about need not be researched, so its rank
// can reach count + 1; the 4 added to the divisor still keeps the result above 0.
template <typename Value>
u16 Percentile(const Player& player, u32 region, Value value) {
  const Region* asked = At(region);
  u32 count = 0;
  u32 rank = 1;
  for (u32 r = 1; r <= RegionCount; ++r) {
    if (!IsRegionResearched(player, r)) continue;
    ++count;
    if (asked && value(Regions[r]) > value(*asked)) ++rank;
  }
  if (count == 0) return 0;
  return static_cast<u16>(100 - rank * 100 / (count + 4));
}

}  // namespace

u16 OfficeStaffCount(const Player& player, u32 staffKind, u32 region) {
  if (region >= kMirrorRegions || staffKind >= kStaffKinds || !player.offices[region]) return 0;
  return player.offices[region]->staff.count[staffKind];
}

u16 NthOfficeRegion(const Player& player, u32 n) {
  u32 seen = 0;
  // The && advances seen only for regions with an office. An n of 0 never matches and gives 0.
  for (u32 r = 1; r <= RegionCount && r < kMirrorRegions; ++r)
    if (player.offices[r] && ++seen == n) return static_cast<u16>(r);
  return 0;
}

u8 OfficeLevel(const Player& player, u32 region, u32 buildingKind) {
  if (region >= kMirrorRegions || buildingKind >= kBuildingKinds || !player.offices[region])
    return 0;
  return player.offices[region]->level[buildingKind];
}

i16 TotalOfficeLevel(const Player& player, u32 buildingKind) {
  i32 sum = 0;
  for (u32 r = 1; r < kMirrorRegions; ++r)
    if (player.offices[r]) sum += OfficeLevel(player, r, buildingKind);
  return static_cast<i16>(sum);
}

u32 UpgradeCost(u32 level, u32 buildingKind) {
  if (level >= kBuildingLevels || buildingKind >= kBuildingKinds) return 0;
  return BuildingTable.cost[BuildingEntry(buildingKind, level)];
}

// Collects in ascending region order and stops at 7, the size of the array. Later offices play no
// part in distances measured from the result.
OwnOffices FirstOffices(const Player& player) {
  OwnOffices own;
  for (u32 r = 1; r <= RegionCount && r < kMirrorRegions && own.count < 7; ++r)
    if (player.offices[r]) own.region[own.count++] = static_cast<u8>(r);
  return own;
}

u8 MinDistance(const OwnOffices& own, u32 region, const CoreMap& map) {
  // Without offices the result stays kFar, so "nearer than" tests fail and "farther than" tests
  // exclude the region.
  u8 best = kFar;
  for (u32 i = 0; i < own.count; ++i) best = std::min(best, Steps(map, region, own.region[i]));
  return best;
}

u8 MinDistanceToOwnOffices(const Player& player, u32 region, const CoreMap& map) {
  return MinDistance(FirstOffices(player), region, map);
}

u16 RegionLeader(u32 region) {
  const Region* r = At(region);
  return r ? r->leader : static_cast<u16>(kNoCompany);
}

u16 RegionsPerSalesExec(const Player& player, u8 a, u8 b, const CoreMap& map) {
  u32 reachable = 0;
  for (u32 r = 1; r < RegionCount; ++r)
    if (Steps(map, b, r) < 100) ++reachable;
  u16 execs = player.CountSalesExecsNear(a, b, &map);
  // The division rounds down: 17 reachable regions and 5 executives give 3. A 0 means either no
  // executives or fewer regions than executives.
  return execs == 0 ? 0 : static_cast<u16>(reachable / execs);
}

bool IsRegionResearched(const Player& player, u32 region) {
  const Region* r = At(region);
  // researchedBy holds one bit per company slot: slot 2 is tested with 17 >> 2 & 1 = 0 for a value
  // of 17. The index test keeps the shift within the slots.
  return r && player.index < kCompanySlots && (r->researchedBy >> player.index & 1) != 0;
}

u16 RegionPopulationPercentile(const Player& player, u32 region) {
  return Percentile(player, region, [](const Region& r) { return r.population; });
}

u16 RegionWealthPercentile(const Player& player, u32 region) {
  return Percentile(player, region, [](const Region& r) { return r.wealthClass; });
}

// Low is good here, the reverse of Percentile. The rank counts researched regions only but is
// divided by all regions: with 30 regions and 5 researched ones above, 6 * 100 / 30 gives 20.
u32 RegionPotentialPercentile(const Player& player, const AIShared& shared, u32 region) {
  if (RegionCount == 0) return 0;
  const u32 own = region < kPotentialEntries ? shared.regionPotential[region] : 0;
  u32 rank = 1;
  for (u32 r = 1; r <= RegionCount && r < kPotentialEntries; ++r)
    if (IsRegionResearched(player, r) && shared.regionPotential[r] > own) ++rank;
  return rank * 100 / RegionCount;
}

// The count runs over offices, not regions, so a region with two matching offices uses up two
// values of n. The player's own offices are skipped even when company names the player.
u8 NthRivalOfficeRegion(const Player& player, u32 company, u32 n) {
  u32 seen = 0;
  for (u32 r = 1; r < RegionCount; ++r) {
    for (const Office* o = Regions[r].offices; o; o = o->nextInRegion) {
      if (o->owner == player.index || (company != kNoCompany && o->owner != company)) continue;
      if (++seen == n) return static_cast<u8>(r);
    }
  }
  return 0;
}

bool HasOwnOffice(const Player& player, u32 region) {
  return HasCompanyOffice(region, player.index);
}

// The first rival in the order of the region's office list, or kNoCompany when there is none.
u8 FirstRivalInRegion(const Player& player, u32 region) {
  const Region* r = At(region);
  for (const Office* o = r ? r->offices : nullptr; o; o = o->nextInRegion)
    if (o->owner != player.index) return static_cast<u8>(o->owner);
  return kNoCompany;
}

bool HasCompanyOffice(u32 region, u32 company) {
  const Region* r = At(region);
  for (const Office* o = r ? r->offices : nullptr; o; o = o->nextInRegion)
    if (o->owner == company) return true;
  return false;
}

u8 CountRivalOffices(const Player& player, u32 region) {
  const Region* r = At(region);
  u32 n = 0;
  for (const Office* o = r ? r->offices : nullptr; o; o = o->nextInRegion)
    if (o->owner != player.index) ++n;
  // Capped because a count of 256 would become 0 in a u8.
  return static_cast<u8>(std::min<u32>(n, 255));
}

u8 CountRivalSalesExecs(const Player& player, u32 region) {
  const Region* r = At(region);
  u32 n = 0;
  for (const Unit* u = r ? r->units : nullptr; u; u = u->nextInRegion)
    if ((u->flags & UnitFlag::kSalesExec) && u->owner != player.index) ++n;
  return static_cast<u8>(std::min<u32>(n, 255));
}

u8 RandomRegionWithSalesExec(u32 company) {
  return RandomRegionWithUnit(company, UnitFlag::kSalesExec);
}

u8 RandomRegionWithCampaign(u32 company) {
  return RandomRegionWithUnit(company, UnitFlag::kCampaign);
}

u32 TraitCount() {
  // The test also keeps the subtraction below from wrapping for a count of 0 or 1.
  if (!Market || Market->attributeCount < 3) return 0;
  // The cap at kWishCount keeps callers that use the result as a loop bound inside a region's
  // wishes.
  return std::min<u32>(Market->attributeCount - 2u, kWishCount);
}

u32 StrongestRegionDesire(u32 region) {
  const Region* r = At(region);
  const u32 n = TraitCount();
  u32 best = 0;
  for (u32 t = 1; r && t < n; ++t)
    if (r->wishes[t] > r->wishes[best]) best = t;
  return best;
}

// b is an amount on top of a, so the result is roughly 100 * b / a: 100 and 50 give 15000 / 101 -
// 100 = 48. The added 1 avoids a division by zero and pulls results down a little; 100 and 0 give
// -1, and two zeros give -100. The u64 holds the largest product, and the clamp catches a huge b
// over a small a.
i32 PercentChange(u32 a, u32 b) {
  const u64 change = (u64{a} + b) * 100 / (u64{a} + 1);
  const i64 result = static_cast<i64>(change) - 100;
  return result > INT32_MAX ? INT32_MAX : static_cast<i32>(result);
}

u8 CountNeighbours(const CoreMap& map, u8 region, u32 count) {
  u32 n = 0;
  for (u32 r = 1; r < count && r < 100; ++r)
    if (Steps(map, region, r) == 1) ++n;
  return static_cast<u8>(n);
}

u8 CountReachable(const CoreMap& map, u8 region, u32 count) {
  u32 n = 0;
  for (u32 r = 1; r < count && r < 100; ++r)
    if (Steps(map, region, r) < 100) ++n;
  return static_cast<u8>(n);
}

i32 AICashFlow(const AIShared& shared, u32 slot) {
  const u32 i = shared.cashHistoryIndex;
  // The comparison reaches back four entries, so a short history gives 0.
  if (i < 5 || i >= kCashHistoryEntries || slot >= kCompanySlots) return 0;
  // Entries count in hundreds of dollars: a rise from 1,200 to 1,500 gives 30,000, and a fall from
  // 1,500 to 1,200 comes out of the cast as -30,000.
  return static_cast<i32>((shared.cashHistory[slot][i] - shared.cashHistory[slot][i - 4]) * 100u);
}

void ComputeRegionPotentials(AIShared& shared, const CoreMap& map) {
  // The table is rebuilt only when the year differs from the stored one. Changes of wealth or
  // population during a year show up after the next change of year.
  if (shared.regionPotentialYear == GameCalendar.year) return;
  shared.regionPotentialYear = GameCalendar.year;
  for (u32 r = 1; r <= RegionCount && r < kPotentialEntries; ++r) {
    const u32 market = u32{Regions[r].wealthClass} * Regions[r].population * 2;
    u32 sum = 0;
    for (u32 s = 1; s <= RegionCount; ++s) {
      const u32 d = Steps(map, r, s);
      // The amount added is a share of region r's own market, so near regions raise the sum by
      // their closeness, not their wealth. With a market of 600, a region 1 step away adds 300,
      // one 2 steps away adds 200 and one 3 steps away nothing.
      if (d < 3) sum += market / (d + 1);
    }
    shared.regionPotential[r] = sum;
  }
}

void PotentialScores(const Player& player, const AIShared& shared, u8 kind, u32 maxDistance,
                     const CoreMap& map, RegionScores& score) {
  score.fill(0);
  // Keeps the index inside the score table on a map with more regions than it has entries.
  const u32 last = std::min<u32>(RegionCount, kPotentialEntries - 1);
  const OwnOffices own = FirstOffices(player);
  for (u32 r = 1; r <= last; ++r) {
    score[r] = shared.regionPotential[r];
    const u32 flags = Regions[r].flags;
    const bool centre = kind == kRankWithoutCentres &&
                        (flags & (RegionFlag::kSalesCentre | RegionFlag::kEconomicCentre)) != 0;
    // An excluded region gets a huge score because this table is ranked in ascending order, where
    // it falls behind the real potentials. Regions led by another company or by nobody are
    // excluded as well.
    if (centre || MinDistance(own, r, map) > maxDistance || RegionLeader(r) != player.index)
      score[r] = kExcludedScore;
  }
}

// Excludes with 0, which suits a descending rank. codeB selects at most one of its two filters and
// codeA works independently, so both can strike regions from the same table. Other code values
// filter nothing.
void FilteredScores(const Player& player, const AIShared& shared, const CoreMap& map, u8 codeA,
                    u8 codeB, u32 exceptedRegion, u32 limit, RegionScores& score) {
  score.fill(0);
  const u32 last = std::min<u32>(RegionCount, kPotentialEntries - 1);
  for (u32 r = 1; r <= last; ++r) score[r] = shared.regionPotential[r];
  if (codeB == kCodeNearOffices) {
    const OwnOffices own = FirstOffices(player);
    for (u32 r = 1; r <= last; ++r)
      if (MinDistance(own, r, map) > limit) score[r] = 0;
  } else if (codeB == kCodeNoRivalSalesExecs) {
    for (u32 r = 1; r <= last; ++r)
      if (CountRivalSalesExecs(player, r) != 0) score[r] = 0;
  }
  if (codeA == kCodeNearOwnSalesExecs) {
    // The executives are counted once per region here, not once per pair in the nested loop below.
    bool holds[kPotentialEntries] = {};
    for (u32 s = 1; s <= last; ++s) holds[s] = player.CountSalesExecs(static_cast<u8>(s)) > 0;
    for (u32 r = 1; r <= last; ++r) {
      // The excepted region escapes this filter only; a 0 from the codeB filter stays.
      if (r == exceptedRegion) continue;
      for (u32 s = 1; s <= last; ++s) {
        if (holds[s] && Steps(map, s, r) < 3) {
          score[r] = 0;
          break;
        }
      }
    }
  }
}

// Equal scores share a rank: 10, 10 and 30 rank 1, 1 and 3. Only researched regions push the rank
// up, though the region asked about need not be researched itself.
u8 RankAscending(const Player& player, const RegionScores& score, u32 region) {
  const u32 own = region < kPotentialEntries ? score[region] : 0;
  const u32 last = std::min<u32>(RegionCount, kPotentialEntries - 1);
  u32 rank = 1;
  for (u32 r = 1; r <= last; ++r)
    if (IsRegionResearched(player, r) && score[r] < own) ++rank;
  return static_cast<u8>(std::min<u32>(rank, 255));
}

u8 RankDescending(const Player& player, const RegionScores& score, u32 region) {
  const u32 own = region < kPotentialEntries ? score[region] : 0;
  const u32 last = std::min<u32>(RegionCount, kPotentialEntries - 1);
  u32 rank = 1;
  for (u32 r = 1; r <= last; ++r)
    if (IsRegionResearched(player, r) && score[r] > own) ++rank;
  return static_cast<u8>(std::min<u32>(rank, 255));
}

u8 RankRegionByPotential(const Player& player, const AIShared& shared, u8 kind, u32 region,
                         u32 maxDistance, const CoreMap& map) {
  RegionScores score;
  PotentialScores(player, shared, kind, maxDistance, map, score);
  return RankAscending(player, score, region);
}

u8 RankRegionFiltered(const Player& player, const AIShared& shared, const CoreMap& map, u8 codeA,
                      u8 codeB, u32 exceptedRegion, u32 region, u32 limit) {
  RegionScores score;
  FilteredScores(player, shared, map, codeA, codeB, exceptedRegion, limit, score);
  return RankDescending(player, score, region);
}

// Each rival rolls between 0 and its yearly score, so a high score makes a high roll likely but
// not certain. A roll of 0 drops out, which means a company with a score of 0 is never picked.
u16 PickRivalByScore(const Player& player, u32 mode) {
  u32 roll[kCompanySlots] = {};
  for (u32 c = 0; c < kCompanySlots; ++c) {
    if (c == player.index) continue;
    // The u64 keeps the largest u32 score from wrapping to a divisor of 0. Empty slots draw too
    // and are cleared afterwards, so the number of draws does not depend on which companies exist.
    roll[c] = static_cast<u32>(SharedRandom().Next() % (u64{YearlyScores[c]} + 1));
    if (!Companies[c]) roll[c] = 0;
  }
  u16 pick = kNoRival;
  for (u32 c = 0; c < kCompanySlots; ++c) {
    if (roll[c] == 0) continue;
    // The kNoRival test must come first, since it is no valid index into roll. Rolls of 40, 0 and
    // 15 pick slot 0 in mode 1 and slot 2 otherwise; ties keep the lower slot.
    if (pick == kNoRival || (mode == 1 ? roll[c] > roll[pick] : roll[c] < roll[pick]))
      pick = static_cast<u16>(c);
  }
  return pick;
}
