// The Core's units outside the regions' lists: the travel list and the next
// unit's id, both in CoreWorld (world_state.h). The host's alone: a player's
// side keeps its units in its mirror.
#pragma once

#include "base/types.h"

struct Unit;

// Units on their way between regions, linked by nextInRegion.
extern Unit*& TravelList;
// Id of the next unit created.
extern u32& NextUnitId;
