// The campaign kind tables the Core reads, indexed by kind = negative * 3 +
// medium (0 print, 1 radio, 2 television): the cost paid when a campaign is
// ordered, the marketing points its preparation needs, its strength in per
// cent and the marketing points it reserves every week while it runs.
#pragma once

#include "base/types.h"

constexpr u32 kCampaignKinds = 6;
extern u32 CampaignCost[kCampaignKinds];               // dollars
extern u32 CampaignPreparationPoints[kCampaignKinds];  // marketing points
extern u32 CampaignEffect[kCampaignKinds];             // per cent
extern u32 CampaignWeeklyPoints[kCampaignKinds];       // marketing points

void InitCampaignDescriptions();

struct Unit;
// The kind of a campaign unit or template; kCampaignKinds for a medium
// outside the tables.
u32 CampaignKindOf(const Unit* unit);
