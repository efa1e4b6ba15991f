// Saved form of one company (little-endian, no alignment):
//   u32 slot
//   offices, in list order: u8 1 + 128-byte office; then u8 0
//   research projects, in list order: u8 1 + 124-byte project; then u8 0
//   i32 cash; u8 offices built, u8 (carried), u8 protection count
//   product: 114-byte wire form + u32 tech score
//   u32, u32 (carried)
//   current project: u8 1 + u32 id, or u8 0
//   u8 region under research, u8 research weeks, u8 weeks done
//   24-byte campaign template, u32 campaign target, u32 campaign progress
//   u32 reserved points[3]; u16 sales executives granted
//   units, in list order: u8 1 + 24-byte unit; then u8 0
//   u32 quality, u32 quality target
//   7 x u32 hand card id (100 empty); u8 resources[5]; u32 gross income
//   u8 technology marks[100]
// Units sold and the production remainder are not saved.
#include "world/company.h"

#include <new>

#include "memory/debug_log.h"
#include "seams/cards.h"
#include "sim/buildings.h"
#include "world/region.h"

Company* Companies[kCompanySlots] = {};

namespace {

// Fields of a loaded office that index the world's tables.
bool OfficeIndexesValid(const Office& o) {
  if (o.owner >= kCompanySlots) return false;
  for (u8 level : o.level)
    if (level > kMaxBuildingLevel) return false;
  return o.underConstruction < kBuildingKinds || o.underConstruction == BuildingKind::kNone;
}

}  // namespace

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
  cash = static_cast<i32>(static_cast<u32>(cash) - dollars / 100);
  if (out) *out = dollars;
}

Office* Company::AddOffice(const char* name, Region* region) {
  if (!region) return nullptr;
  Office* office = new (std::nothrow) Office(name, slot, region->index, officesBuilt);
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
  w.U32(savedWord1);
  w.U32(savedWord2);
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
    u->Write(w);
  }
  w.U8(0);
  w.U32(quality);
  w.U32(qualityTarget);
  for (Card* card : hand) w.U32(card ? Cards().GetCardId(card) : kEmptyHandSlot);
  w.Bytes(resources, kResourceTypes);
  w.U32(grossIncome);
  w.Bytes(techMarks, kTechRecords);
}

bool Company::Load(ByteReader& r, const CompanyLoadEvents& events) {
  u32 savedSlot = r.U32();
  if (!r.ok() || savedSlot >= kCompanySlots) return r.Fail();
  slot = savedSlot;

  while (r.U8() == 1) {
    Office* office = new (std::nothrow) Office();
    if (!office) return r.Fail();
    Region* region = office->Read(r) ? RegionAt(office->region) : nullptr;
    // A company's own office, on land, one a region.
    if (!region || !OfficeIndexesValid(*office) || office->owner != slot || office->region == 0 ||
        region->FindOffice(slot)) {
      delete office;
      return r.Fail();
    }
    office->nextInCompany = offices;
    offices = office;
    office->nextInRegion = region->offices;
    region->offices = office;
  }
  if (!r.ok()) return false;

  while (r.U8() == 1) {
    ResearchProject* project = new (std::nothrow) ResearchProject();
    if (!project) return r.Fail();
    if (!project->Load(r)) {
      delete project;
      return false;
    }
    project->next = research;
    research = project;
  }
  if (!r.ok()) return false;

  cash = r.I32();
  officesBuilt = r.U8();
  savedByte = r.U8();
  protectionCount = r.U8();
  if (!product.Load(r, research)) return false;
  savedWord1 = r.U32();
  savedWord2 = r.U32();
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

  while (r.U8() == 1) {
    Unit* unit = new (std::nothrow) Unit();
    if (!unit) return r.Fail();
    Region* region = unit->Read(r) ? RegionAt(unit->region) : nullptr;
    if (!region || unit->owner != slot) {
      delete unit;
      return r.Fail();
    }
    DebugMessage(FormatDebugText("COMPANY LOADING UNITS - REGION IS %d", unit->region));
    // A unit that was travelling stands in its destination at once.
    unit->nextInCompany = units;
    units = unit;
    unit->nextInRegion = region->units;
    region->units = unit;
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
  unitsSold = 0;
  productionRemainder = 0;
  return true;
}
