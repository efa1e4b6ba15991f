#include "world/world_state.h"

#include "market/market.h"
#include "product/quality.h"
#include "sim/units.h"
#include "world/company.h"
#include "world/core_units.h"
#include "world/unit.h"

CoreWorldState CoreWorld;
Company* (&Companies)[kCompanySlots] = CoreWorld.Companies;
std::vector<Region>& Regions = CoreWorld.Regions;
u32& RegionCount = CoreWorld.RegionCount;
Unit*& TravelList = CoreWorld.TravelList;
u32& NextUnitId = CoreWorld.NextUnitId;

namespace {
// The companies' quality targets follow the market's best tech score in
// every program that holds the Core's companies, this file's, from its
// start: the mirror's and the Core's designs both raise the score.
[[maybe_unused]] const bool targetsFollowBestScore =
    (SetBestTechScoreFollower(&ComputeMarketQualityTargets), true);
}  // namespace

void ResetCoreWorld() {
  // Units first: FreeAllUnits walks the regions and the companies.
  FreeAllUnits();
  for (Company*& c : CoreWorld.Companies) {
    delete c;
    c = nullptr;
  }
  CoreWorld.TravelList = nullptr;
  CoreWorld.NextUnitId = 0;
}
