// What a world's own files define of its regions, read without loading the
// map (the running map keeps its books): the region count and the steps of
// its map library "<world>.QMP", and the region names of its names file. A
// saved game is checked against them before it replaces the running one.
#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "base/types.h"
#include "world/region_names.h"

// Steps between regions 0..99, row = from, as the map object holds them.
using WorldSteps = std::array<std::array<u8, 100>, 100>;

// The region count the map library declares: -1 when the file is missing or
// its "NumOfRegions" block cannot be read.
int ProbeWorldRegionCount(const char* worldName);
// The steps of the map library's "AdjacencyPack"; false when the file is
// missing or the block cannot be read or has not the size the map reads.
[[nodiscard]] bool ProbeWorldSteps(const char* worldName, WorldSteps* steps);
// For each region 0..count, the regions 1..count reachable from it (fewer
// than 100 steps, itself included): what a new world stores as its count of
// regions in range.
std::vector<u16> RegionsInRange(const WorldSteps& steps, u32 count);

// The names a new world gets from the world's names file (see
// WorldRegionNames); false when neither file can be read.
[[nodiscard]] bool ProbeWorldRegionNames(const char* worldName, u32 count,
                                         std::vector<std::string>* names);
