// The Core's research ids: every new design and project the Core makes takes
// the next. The counter lives in CoreMarket (market/market.h), so that the
// tests' market reset puts it back too.
#pragma once

#include "base/types.h"

// NextResearchId returns 0x80000000 + the counter and then increments it.
// InitializeCore sets the counter to 1.
extern u32& ResearchIdCounter;
u32 NextResearchId();
