// The Core's research ids: every new design and project the Core makes takes
// the next. The host's alone: a screen has no use for them.
#pragma once

#include "base/types.h"

// NextResearchId returns 0x80000000 + the counter and then increments it.
// ResetResearchIds (a new game's start, the tests' reset) sets it to 1.
extern u32 ResearchIdCounter;
u32 NextResearchId();
void ResetResearchIds();
