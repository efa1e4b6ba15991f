#include "sim/units.h"

#include <new>

#include "messages/core_messages.h"
#include "server/core_links.h"
#include "sim/campaigns.h"
#include "sim/core_calendar.h"
#include "sim/offices.h"
#include "sim/presence.h"
#include "world/company.h"
#include "world/core_units.h"
#include "world/player_slot.h"
#include "world/region.h"
#include "world/unit.h"

namespace {

bool SlotActive(u32 slot) {
  return slot < kCompanySlots && (PlayerSlots[slot].flags & PlayerSlotFlag::kActive);
}

// Removes the unit from a company list (linked by nextInCompany).
void UnlinkFromCompany(Company* c, const Unit* unit) {
  for (Unit** p = &c->units; *p; p = &(*p)->nextInCompany) {
    if (*p == unit) {
      *p = unit->nextInCompany;
      return;
    }
  }
}

// A new sales executive in the region of the company's first office.
Unit* GrantSalesExec(u32 slot) {
  Company* c = Companies[slot];
  Region* region = c && c->offices ? RegionAt(c->offices->region) : nullptr;
  if (!region) return nullptr;
  Unit* unit = RegionAddUnit(region, NextUnitId, UnitFlag::kSalesExec, static_cast<u16>(slot), 0);
  if (unit) UnitAddAwareness(unit);
  ++NextUnitId;
  return unit;
}

void FreeRegionList(Unit*& list) {
  while (list) {
    Unit* next = list->nextInRegion;
    delete list;
    list = next;
  }
}

}  // namespace

Unit* RegionAddUnit(Region* region, u32 id, u32 kind, u16 owner, u32 flags) {
  Company* c = owner < kCompanySlots ? Companies[owner] : nullptr;
  if (!region || !c) return nullptr;
  Unit* unit = new (std::nothrow) Unit;
  if (!unit) return nullptr;
  unit->id = id;
  unit->flags = static_cast<u16>(flags | kind);
  unit->owner = owner;
  unit->region = static_cast<u16>(region->index);
  unit->day = GameCalendar.dayCounter;
  unit->extra = 0;
  unit->nextInRegion = region->units;
  region->units = unit;
  unit->nextInCompany = c->units;
  c->units = unit;
  SendUnitCreated(region->index, *unit);
  return unit;
}

void RegionRemoveUnit(Region* region, u32 id) {
  if (!region) return;
  Unit* unit = UnlinkUnit(id, &region->units);
  if (unit) {
    Company* c = unit->owner < kCompanySlots ? Companies[unit->owner] : nullptr;
    if (c) {
      UnlinkFromCompany(c, unit);
      if (unit->flags & UnitFlag::kCampaign) {
        u32 kind = CampaignKindOf(unit);
        u32 points = kind < kCampaignKinds ? CampaignWeeklyPoints[kind] : 0;
        c->reservedPoints[1] -= points < c->reservedPoints[1] ? points : c->reservedPoints[1];
        SendMarketingSpend(unit->owner);
      }
    }
    delete unit;
  }
  SendUnitRemoved(static_cast<u16>(region->index), id);
}

void SendUnitTravelling(u16 from, u16 destination, u32 id, u16 arrivalDay) {
  Region* region = RegionAt(from);
  if (!region) return;
  Unit* unit = FindUnit(region->units, id);
  if (!unit) return;
  if (unit->flags & UnitFlag::kSalesExec) UnitRemoveAwareness(unit);
  UnlinkUnit(id, &region->units);
  unit->flags |= UnitFlag::kTravelling;
  unit->region = destination;
  unit->day = arrivalDay;
  unit->nextInRegion = TravelList;
  TravelList = unit;
}

void ArriveUnits(u16 dayCounter) {
  Unit** p = &TravelList;
  while (*p) {
    Unit* unit = *p;
    Region* destination = RegionAt(unit->region);
    if (unit->day > dayCounter || !destination) {
      p = &unit->nextInRegion;
      continue;
    }
    *p = unit->nextInRegion;
    unit->flags &= static_cast<u16>(~UnitFlag::kTravelling);
    unit->nextInRegion = destination->units;
    destination->units = unit;
    if (unit->flags & UnitFlag::kSalesExec) UnitAddAwareness(unit);
  }
}

void GrantStartUnits() {
  for (u32 slot = 0; slot < kCompanySlots; ++slot) {
    if (!SlotActive(slot) || !Companies[slot]) continue;
    Companies[slot]->salesExecsGranted = 1;
    GrantSalesExec(slot);
  }
}

void GrantYearlyUnits() {
  for (u32 slot = 0; slot < kCompanySlots; ++slot) {
    Company* c = Companies[slot];
    if (!SlotActive(slot) || !c) continue;
    u32 passed = 0;
    for (u32 t : kSalesExecThreshold)
      if (YearlyScores[slot] > t) ++passed;
    if (c->salesExecsGranted >= passed) continue;
    c->salesExecsGranted = static_cast<u16>(c->salesExecsGranted + 1);
    if (!c->offices) continue;  // counted, but there is nowhere to put it
    if (GrantSalesExec(slot)) SendNewUnit(slot);
  }
}

void AdvanceCampaigns() {
  for (u32 slot = 0; slot < kCompanySlots; ++slot) {
    Company* c = Companies[slot];
    if (!c || c->campaignTarget == 0) continue;
    const Unit& t = c->campaignTemplate;
    bool negative = IsNegativeUnit(&t) != 0;
    bool targetGone = negative && !SlotActive(UnitTargetCompany(&t));
    if (targetGone)
      c->campaignProgress = c->campaignTarget;
    else
      c->campaignProgress += OfficeOutput(static_cast<u16>(slot), StaffKind::kMarketing);
    SendCampaignProgress(slot);
    if (c->campaignProgress < c->campaignTarget) continue;
    c->campaignTarget = 0;
    c->campaignProgress = 0;
    if (targetGone) continue;
    // A template outside the tables or the map makes no campaign and
    // reserves nothing.
    u32 kind = CampaignKindOf(&t);
    Region* region = RegionAt(t.region);
    if (kind >= kCampaignKinds || !region || t.region == 0) continue;
    c->reservedPoints[1] += CampaignWeeklyPoints[kind];
    SendMarketingSpend(slot);
    RegionAddUnit(region, NextUnitId, UnitFlag::kCampaign, static_cast<u16>(slot), t.flags);
    ++NextUnitId;
  }
}

void FreeAllUnits() {
  for (u32 i = 0; i < Regions.size(); ++i) FreeRegionList(Regions[i].units);
  FreeRegionList(TravelList);
  for (Company* c : Companies)
    if (c) c->units = nullptr;
}
