/*
 * Fills the campaign tables from local lists and maps a unit to its index in them.
 */
#include "sim/campaigns.h"

#include "world/unit.h"

u32 CampaignCost[kCampaignKinds];
u32 CampaignPreparationPoints[kCampaignKinds];
u32 CampaignEffect[kCampaignKinds];
u32 CampaignWeeklyPoints[kCampaignKinds];

void InitCampaignDescriptions() {
  const u32 cost[kCampaignKinds] = {1000000, 5000000, 10000000, 2000000, 6000000, 12000000};
  const u32 preparation[kCampaignKinds] = {7000, 15000, 25000, 7050, 19700, 35000};
  const u32 effect[kCampaignKinds] = {200, 275, 400, 70, 55, 30};
  const u32 weekly[kCampaignKinds] = {500, 600, 700, 700, 900, 1100};
  for (u32 k = 0; k < kCampaignKinds; ++k) {
    CampaignCost[k] = cost[k];
    CampaignPreparationPoints[k] = preparation[k];
    CampaignEffect[k] = effect[k];
    CampaignWeeklyPoints[k] = weekly[k];
  }
}

u32 CampaignKindOf(const Unit* unit) {
  u32 medium = UnitMedium(unit);
  // The value returned here is one past the last entry, so callers must test for it before
  // indexing. Medium 1 with a negative flag of 1 gives kind 4, which costs 6000000.
  if (medium > 2) return kCampaignKinds;
  return IsNegativeUnit(unit) * 3 + medium;
}
