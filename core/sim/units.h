// Sales executives and campaigns as they move: creating and removing units,
// sending them travelling and arriving, the start and yearly grants of sales
// executives, and the weekly preparation of campaigns.
//
// Every unit is on its company's list and on either its region's list or
// TravelList. New units go to the head of both lists.
#pragma once

#include "base/types.h"
#include "world/unit.h"  // FindUnit, UnlinkUnit

struct Region;
struct Unit;

// A new unit in the region (kind UnitFlag::kSalesExec or kCampaign) at the
// head of the region's and the owner's lists, announced to every link. The
// caller passes NextUnitId and raises it afterwards. Null when the owner has
// no company or memory is short.
Unit* RegionAddUnit(Region* region, u32 id, u32 kind, u16 owner, u32 flags);
// Takes the unit of that id out of the region and its owner's list and frees
// it (a campaign gives back its reserved points); the removal is announced
// to every link in every case.
void RegionRemoveUnit(Region* region, u32 id);
// Moves a unit standing in `from` to TravelList toward the destination; a
// sales executive's awareness leaves the region at once.
void SendUnitTravelling(u16 from, u16 destination, u32 id, u16 arrivalDay);
// Every travelling unit due by the day counter arrives in its destination.
void ArriveUnits(u16 dayCounter);

void GrantStartUnits();
void GrantYearlyUnits();
void AdvanceCampaigns();
// Frees every unit of the regions and the travel list; company lists empty.
void FreeAllUnits();
