// The questions every computer player asks about the world: where its
// offices are, how far a region lies, who else is in it, how a region ranks,
// how the cash moves, which rival to pick. They read the player's mirror
// and the Core's records; only ComputeRegionPotentials writes (the shared
// potential table).
//
// Regions are 1..RegionCount; a region index outside that range is treated
// as a region with nothing in it.
#pragma once

#include "player/player_queries.h"

#include <array>

#include "ai_state.h"
#include "base/types.h"

class CoreMap;
class Player;
struct ProductDesign;

constexpr u8 kFar = 255;          // no office to measure from
constexpr u16 kNoRival = 0xFFFF;  // PickRivalByScore found none
constexpr u32 kExcludedScore = 99999999;

// RankRegionByPotential kind that excludes regions with a centre.
constexpr u8 kRankWithoutCentres = 22;
// RankRegionFiltered codes.
constexpr u8 kCodeNearOwnSalesExecs = 50;  // A: regions near own executives score 0
constexpr u8 kCodeNearOffices = 20;        // B: regions beyond the limit score 0
constexpr u8 kCodeNoRivalSalesExecs = 53;  // B: regions with a rival's executive score 0

u16 OfficeStaffCount(const Player& player, u32 staffKind, u32 region);
// The n-th region (from 1, walking upwards) with an office of the player; 0
// when there are fewer.
u16 NthOfficeRegion(const Player& player, u32 n);
// 0 where the player has no office.
u8 OfficeLevel(const Player& player, u32 region, u32 buildingKind);
i16 TotalOfficeLevel(const Player& player, u32 buildingKind);
// Dollars of that level of the kind; 0 for a level beyond the table.
u32 UpgradeCost(u32 level, u32 buildingKind);
u8 MinDistanceToOwnOffices(const Player& player, u32 region, const CoreMap& map);
// The regions of the player's first seven offices, for callers that measure
// many regions against them.
struct OwnOffices {
  u8 region[7] = {};
  u32 count = 0;
};
OwnOffices FirstOffices(const Player& player);
u8 MinDistance(const OwnOffices& own, u32 region, const CoreMap& map);
u16 RegionLeader(u32 region);
u16 RegionsPerSalesExec(const Player& player, u8 a, u8 b, const CoreMap& map);
bool IsRegionResearched(const Player& player, u32 region);
u16 RegionPopulationPercentile(const Player& player, u32 region);
u16 RegionWealthPercentile(const Player& player, u32 region);
u32 RegionPotentialPercentile(const Player& player, const AIShared& shared, u32 region);
// Company 8 counts any rival.
u8 NthRivalOfficeRegion(const Player& player, u32 company, u32 n);
bool HasOwnOffice(const Player& player, u32 region);
u8 FirstRivalInRegion(const Player& player, u32 region);
bool HasCompanyOffice(u32 region, u32 company);
u8 CountRivalOffices(const Player& player, u32 region);
u8 CountRivalSalesExecs(const Player& player, u32 region);
u8 RandomRegionWithSalesExec(u32 company);
u8 RandomRegionWithCampaign(u32 company);
// The number of desire traits the market rolls: attribute count - 2, at
// most the six preferences a region has.
u32 TraitCount();
// The trait with the largest preference (the first on a tie); 0 when every
// preference is 0.
u32 StrongestRegionDesire(u32 region);
i32 PercentChange(u32 a, u32 b);
// Neighbours and reachable regions among 1..count - 1.
u8 CountNeighbours(const CoreMap& map, u8 region, u32 count);
u8 CountReachable(const CoreMap& map, u8 region, u32 count);

// The slot's cash change in dollars over the last four driver calls.
i32 AICashFlow(const AIShared& shared, u32 slot);
// Once a year.
void ComputeRegionPotentials(AIShared& shared, const CoreMap& map);
// The score tables behind the two rankings, by region; a caller that ranks
// many regions against one table builds it once.
using RegionScores = std::array<u32, kPotentialEntries>;
void PotentialScores(const Player& player, const AIShared& shared, u8 kind, u32 maxDistance,
                     const CoreMap& map, RegionScores& score);
void FilteredScores(const Player& player, const AIShared& shared, const CoreMap& map, u8 codeA,
                    u8 codeB, u32 exceptedRegion, u32 limit, RegionScores& score);
// 1 + the researched regions scoring below (ascending) or above
// (descending) the region.
u8 RankAscending(const Player& player, const RegionScores& score, u32 region);
u8 RankDescending(const Player& player, const RegionScores& score, u32 region);

// Rank in ascending order of potential, 1 the lowest.
u8 RankRegionByPotential(const Player& player, const AIShared& shared, u8 kind, u32 region,
                         u32 maxDistance, const CoreMap& map);
// Rank in descending order of potential, 1 the highest.
u8 RankRegionFiltered(const Player& player, const AIShared& shared, const CoreMap& map, u8 codeA,
                      u8 codeB, u32 exceptedRegion, u32 region, u32 limit);
// Mode 1: the largest roll; any other: the smallest non-zero one.
u16 PickRivalByScore(const Player& player, u32 mode);
