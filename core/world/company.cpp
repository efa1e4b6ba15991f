// Saved form of one company (little-endian, no alignment):
//   u32 slot
//   offices, in list order: u8 1 + 128-byte office; then u8 0
//   research projects, in list order: u8 1 + 124-byte project; then u8 0
//   i32 cash; u8 offices built, u8 (carried), u8 protection count
//   product: 114-byte wire form + u32 tech score
//   u32 production remainder, u32 units sold (the format's two spare words:
//   the next week's production and the results go on from them)
//   current project: u8 1 + u32 id, or u8 0
//   u8 region under research, u8 research weeks, u8 weeks done
//   24-byte campaign template, u32 campaign target, u32 campaign progress
//   u32 reserved points[3]; u16 sales executives granted
//   units, in list order: u8 1 + 24-byte unit (its place in its region's or
//   the travel list in the first list word); then u8 0
//   u32 quality, u32 quality target
//   7 x u32 hand card id (100 empty); u8 resources[5]; u32 gross income
//   u8 technology marks[100]
#include "world/company.h"

#include <algorithm>
#include <new>

#include "memory/debug_log.h"
#include "seams/cards.h"
#include "sim/buildings.h"
#include "sim/cash.h"
#include "world/core_units.h"
#include "world/region.h"

namespace {

// Fields of a loaded office that index the world's tables.
bool OfficeIndexesValid(const Office& o) {
  if (o.owner >= kCompanySlots) return false;
  for (u8 level : o.level)
    if (level > kMaxBuildingLevel) return false;
  return o.underConstruction < kBuildingKinds || o.underConstruction == BuildingKind::kNone;
}

// The unit's place in the list that holds it (1 the head), 0 when no list does.
u32 ListPlace(const Unit* unit) {
  const Region* region = RegionAt(unit->region);
  const Unit* list = (unit->flags & UnitFlag::kTravelling) ? TravelList
                     : region                              ? region->units
                                                           : nullptr;
  u32 place = 1;
  for (const Unit* u = list; u; u = u->nextInRegion, ++place)
    if (u == unit) return place;
  return 0;
}

Region* RegionIn(std::span<Region> regions, u32 index) {
  return index < regions.size() ? &regions[index] : nullptr;
}

}  // namespace

void LinkLoadedUnits(std::vector<LoadedUnit>& loaded, std::span<Region> regions,
                     Unit** travelList) {
  // Place 0 wraps to the largest key.
  std::stable_sort(loaded.begin(), loaded.end(), [](const LoadedUnit& a, const LoadedUnit& b) {
    return a.place - 1 < b.place - 1;
  });
  for (auto it = loaded.rbegin(); it != loaded.rend(); ++it) {
    Unit* unit = it->unit;
    Region* region = RegionIn(regions, unit->region);
    Unit** list = (unit->flags & UnitFlag::kTravelling) ? travelList : &region->units;
    unit->nextInRegion = *list;
    *list = unit;
  }
  loaded.clear();
}

Company::Company(u32 companySlot) : slot(companySlot) {}

Company::~Company() {
  while (offices) {
    Office* next = offices->nextInCompany;
    delete offices;
    offices = next;
  }
  product.installed = nullptr;
  currentProject = nullptr;
  FreeResearchList(research);
}

u32 Company::NewOfficePrice() const {
  return ::NewOfficePrice(officesBuilt);
}

static u32 CountRegionsWith(u32 flag) {
  u32 n = 0;
  for (u32 i = 1; i <= RegionCount && i < Regions.size(); ++i)
    if (Regions[i].flags & flag) ++n;
  return n;
}

u32 Company::SalesCentrePrice() const {
  return ::SalesCentrePrice(CountRegionsWith(RegionFlag::kSalesCentre));
}

u32 Company::EconomicCentrePrice() const {
  return ::EconomicCentrePrice(CountRegionsWith(RegionFlag::kEconomicCentre));
}

void Company::Pay(u32 dollars, u32* out) {
  cash = SaturatedCash(cash, -i64{dollars / 100});
  if (out) *out = dollars;
}

Office* Company::AddOffice(const char* name, Region* region) {
  if (!region) return nullptr;
  Office* office = new (std::nothrow) Office(name, slot, *region, officesBuilt);
  if (!office) return nullptr;
  Office** tail = &offices;
  while (*tail) tail = &(*tail)->nextInCompany;
  *tail = office;
  region->AddOffice(slot, office);
  return office;
}

void Company::Save(ByteWriter& w) const {
  w.U32(slot);
  for (const Office* o = offices; o; o = o->nextInCompany) {
    w.U8(1);
    o->Write(w);
  }
  w.U8(0);
  for (const ResearchProject* p = research; p; p = p->next) {
    w.U8(1);
    p->Save(w);
  }
  w.U8(0);
  w.I32(cash);
  w.U8(officesBuilt);
  w.U8(savedByte);
  w.U8(protectionCount);
  product.Save(w);
  w.U32(productionRemainder);
  w.U32(unitsSold);
  if (currentProject) {
    w.U8(1);
    w.U32(currentProject->id);
  } else {
    w.U8(0);
  }
  w.U8(regionUnderResearch);
  w.U8(researchWeeks);
  w.U8(weeksDone);
  campaignTemplate.Write(w);
  w.U32(campaignTarget);
  w.U32(campaignProgress);
  for (u32 v : reservedPoints) w.U32(v);
  w.U16(salesExecsGranted);
  for (const Unit* u = units; u; u = u->nextInCompany) {
    DebugMessage(FormatDebugText("COMPANY SAVING UNITS - REGION IS %d", u->region));
    w.U8(1);
    u->Write(w, ListPlace(u));
  }
  w.U8(0);
  w.U32(quality);
  w.U32(qualityTarget);
  for (Card* card : hand) w.U32(card ? Cards().GetCardId(card) : kEmptyHandSlot);
  w.Bytes(resources, kResourceTypes);
  w.U32(grossIncome);
  w.Bytes(techMarks, kTechRecords);
}

bool Company::Load(ByteReader& r, std::span<Region> regions, const CompanyLoadEvents& events,
                   std::vector<LoadedUnit>* placed) {
  u32 savedSlot = r.U32();
  if (!r.ok() || savedSlot >= kCompanySlots) return r.Fail();
  slot = savedSlot;

  // The lists come back in their saved order: the weekly passes walk them.
  Office** officeTail = &offices;
  while (*officeTail) officeTail = &(*officeTail)->nextInCompany;
  while (r.U8() == 1) {
    Office* office = new (std::nothrow) Office();
    if (!office) return r.Fail();
    Region* region = office->Read(r) ? RegionIn(regions, office->region) : nullptr;
    // A company's own office, on land, one a region.
    if (!region || !OfficeIndexesValid(*office) || office->owner != slot || office->region == 0 ||
        region->FindOffice(slot)) {
      delete office;
      return r.Fail();
    }
    *officeTail = office;
    officeTail = &office->nextInCompany;
    office->nextInRegion = region->offices;
    region->offices = office;
  }
  if (!r.ok()) return false;

  ResearchProject** projectTail = &research;
  while (*projectTail) projectTail = &(*projectTail)->next;
  while (r.U8() == 1) {
    ResearchProject* project = new (std::nothrow) ResearchProject();
    if (!project) return r.Fail();
    if (!project->Load(r)) {
      delete project;
      return false;
    }
    *projectTail = project;
    projectTail = &project->next;
  }
  if (!r.ok()) return false;

  cash = r.I32();
  officesBuilt = r.U8();
  savedByte = r.U8();
  protectionCount = r.U8();
  if (!product.Load(r, research)) return false;
  productionRemainder = r.U32();
  unitsSold = r.U32();
  currentProject = nullptr;
  if (r.U8() == 1) currentProject = FindResearchProject(r.U32(), research);
  regionUnderResearch = r.U8();
  researchWeeks = r.U8();
  weeksDone = r.U8();
  // The reader's failure is sticky: its ok() is checked after the record.
  (void)campaignTemplate.Read(r);
  campaignTarget = r.U32();
  campaignProgress = r.U32();
  for (u32& v : reservedPoints) v = r.U32();
  salesExecsGranted = r.U16();
  if (!r.ok()) return false;

  Unit** unitTail = &units;
  while (*unitTail) unitTail = &(*unitTail)->nextInCompany;
  while (r.U8() == 1) {
    Unit* unit = new (std::nothrow) Unit();
    if (!unit) return r.Fail();
    u32 place = 0;
    Region* region = unit->Read(r, &place) ? RegionIn(regions, unit->region) : nullptr;
    if (!region || unit->owner != slot) {
      delete unit;
      return r.Fail();
    }
    DebugMessage(FormatDebugText("COMPANY LOADING UNITS - REGION IS %d", unit->region));
    *unitTail = unit;
    unitTail = &unit->nextInCompany;
    if (placed) {
      placed->push_back({unit, place});
    } else {
      // Without a place, a unit that was travelling stands in its destination.
      unit->nextInRegion = region->units;
      region->units = unit;
    }
    if (events.unitLoaded) events.unitLoaded(unit->region, *unit);
  }
  if (!r.ok()) return false;

  quality = r.U32();
  qualityTarget = r.U32();
  u32 cardIds[kHandSlots];
  for (u32& id : cardIds) id = r.U32();
  r.Bytes(resources, kResourceTypes);
  grossIncome = r.U32();
  r.Bytes(techMarks, kTechRecords);
  if (!r.ok()) return false;
  for (u32 h = 0; h < kHandSlots; ++h) {
    hand[h] = nullptr;
    if (cardIds[h] == kEmptyHandSlot || cardIds[h] >= kCardKinds) continue;
    hand[h] = Cards().GetCard(cardIds[h]);
    if (hand[h] && events.cardDealt) events.cardDealt(slot, h, cardIds[h]);
  }
  if (events.resourcesLoaded) events.resourcesLoaded(slot);
  return true;
}
