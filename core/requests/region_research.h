// The price of researching a region, which the Core charges and the
// player's page shows: one formula for both sides.
#pragma once

#include "base/types.h"

// For n = 1 + the fewest steps from an own office: 25,000 x n^2 dollars, at
// most 750,000.
u32 RegionResearchPrice(u32 distance);
u8 RegionResearchWeeks(u32 distance);
