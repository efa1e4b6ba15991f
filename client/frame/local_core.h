// What the screens may ask of this process's own Core, which only the frame
// reaches: the screens build without the host's headers, and a joiner's
// process, which runs no Core, answers as one with none.
#pragma once

#include "base/types.h"

// True while this process runs a Core (a single player or a host).
bool LocalCoreRuns();

// The Core's pause, which a single player's held screens set and put back.
u32 LocalCorePaused();
void SetLocalCorePaused(u32 paused);

// Regions of the Core's table with a flag bit.
u32 LocalCoreRegionsWithFlag(u32 flag);

// The Core's game year.
u16 LocalCoreYear();

// A company's monthly output figures as this process's Core computes them.
struct LocalOutputs {
  u32 production = 0;
  u32 research = 0;
  u32 marketing = 0;
  u64 outputFactorSum = 0;  // production, marketing and research factors
};
LocalOutputs LocalCompanyOutputs(u16 slot);
