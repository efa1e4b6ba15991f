// The Core's world as one record: the companies, the regions and the units,
// as a fresh process has them. A new game (InitializeCore) and the tests
// start it with ResetCoreWorld.
#pragma once

#include <vector>

#include "world/region.h"
#include "world/world.h"

class Company;
struct Unit;

struct CoreWorldState {
  Company* Companies[kCompanySlots] = {};
  std::vector<Region> Regions;
  u32 RegionCount = 0;
  Unit* TravelList = nullptr;
  u32 NextUnitId = 0;
};
extern CoreWorldState CoreWorld;

// Deletes the companies (with their offices and research) and the units,
// and the unit ids start at 0. The regions stay: the map counts them before
// a new game and LoadRegionFile fills them; FreeRegions empties them. The
// slots are the setup's (CoreServer). Not inside a Core call, where a
// request in hand may still point at a company (InitializeCore defers the
// companies' deletion first).
void ResetCoreWorld();
