// What the company screens read of a region until the client keeps its own
// region table: the Core's records when this process runs the Core, else
// nothing known (no name, not revealed, no flags).
#pragma once

#include "base/types.h"

const char* RegionNameOf(u8 region);
// Whether the local player has researched (revealed) the region.
bool RegionRevealed(u8 region);
// The region's RegionFlags word.
u32 RegionFlagsOf(u8 region);
// A staff quality (0 production, 1 research, 2 cost level, 3 morale, 4
// marketing), 100 when unknown.
u32 RegionQuality(u8 region, u32 index);
// The region's share figure of a company, its standard setter (255 none).
i32 RegionShareOf(u8 region, u32 company);
u8 RegionStandardSetter(u8 region);
// The adjacency steps between two regions, 100 when unknown.
u32 RegionAdjacency(u8 a, u8 b);
// Last week's units sold and the demand of a company in the region.
u32 RegionUnitsSoldOf(u8 region, u32 company);
u32 RegionDemandOf(u8 region, u32 company);
