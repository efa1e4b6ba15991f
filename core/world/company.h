// The Core's record of one company by slot, and the global company table.
//
// A company owns its offices (offices, linked by Office::nextInCompany, in
// creation order), its research projects (research, linked by next) and,
// through the unit lists, its units (units, linked by Unit::nextInCompany).
// Card pointers in the hand belong to the deck.
//
// Saved form (Save/Load): a stream, not a fixed record; see company.cpp.
// Loading keeps the saved order of the offices, projects and units.
#pragma once

#include <functional>
#include <span>
#include <vector>

#include "base/bytes.h"
#include "product/product_design.h"
#include "product/research_project.h"
#include "world/office.h"
#include "world/unit.h"
#include "world/world.h"

class Card;  // a card kind, owned by the deck
struct Region;

constexpr u32 kOutputKinds = 3;  // production, marketing, research
constexpr u32 kNoRegion = 255;

// What Company::Load reports while it links the loaded records in (the Core
// sends these to the players); every member may be empty.
// A unit read by Company::Load and its saved place in its list (0 none).
struct LoadedUnit {
  Unit* unit;
  u32 place;
};

struct CompanyLoadEvents {
  std::function<void(u32 region, const Unit& unit)> unitLoaded;
  std::function<void(u32 slot, u32 handSlot, u32 cardId)> cardDealt;
  std::function<void(u32 slot)> resourcesLoaded;
};

class Company {
 public:
  u32 slot;
  i32 cash = 0;      // CashUnit ($100)
  u32 quality = 50;  // drifts toward qualityTarget
  u32 qualityTarget = 50;
  u8 officesBuilt = 1;
  u8 savedByte = 0;  // carried in saves, not interpreted
  u8 protectionCount = 0;
  u32 unitsSold = 0;
  u32 grossIncome = 0;  // CashUnit
  // Its player's result has been handed on; never saved.
  bool resultSubmitted = false;
  ProductDesign product;
  Card* hand[kHandSlots] = {};
  u8 resources[kResourceTypes] = {};
  u32 reservedPoints[kOutputKinds] = {};
  u32 productionRemainder = 0;
  ResearchProject* research = nullptr;  // all projects
  ResearchProject* currentProject = nullptr;
  u8 techMarks[kTechRecords] = {};
  u8 regionUnderResearch = kNoRegion;
  u8 researchWeeks = 0;
  u8 weeksDone = 0;
  Unit campaignTemplate;  // the campaign being prepared
  u32 campaignTarget = 0;
  u32 campaignProgress = 0;
  u16 salesExecsGranted = 0;
  Unit* units = nullptr;      // every unit of the company, travelling ones too
  Office* offices = nullptr;  // in creation order

  explicit Company(u32 companySlot);
  // Frees every office and research project (units belong to the unit lists).
  ~Company();
  Company(const Company&) = delete;
  Company& operator=(const Company&) = delete;

  // Prices in dollars.
  u32 NewOfficePrice() const;
  u32 SalesCentrePrice() const;
  u32 EconomicCentrePrice() const;
  // cash -= dollars / 100 without a test (stopping at the lowest cash);
  // *out = dollars when out is given.
  void Pay(u32 dollars, u32* out = nullptr);
  // A new office at the end of the company's list, then Region::AddOffice.
  // Null only when memory is short.
  Office* AddOffice(const char* name, Region* region);

  void Save(ByteWriter& w) const;
  // Reads the saved stream into a freshly constructed company, against the
  // region table `regions` (the running game's or one being loaded), whose
  // lists it links into. Fails on a
  // short stream, an office or unit whose region is not in the table or
  // whose owner is another slot, an office in the water or a second one in a
  // region, or a building level or kind outside its range; what was read
  // before the fault stays linked and is freed with the company.
  // With placed, the units go onto the company's list only and each is
  // handed on with its saved place for LinkLoadedUnits; without it they are
  // put at the heads of their regions' lists.
  [[nodiscard]] bool Load(ByteReader& r, std::span<Region> regions,
                          const CompanyLoadEvents& events = {},
                          std::vector<LoadedUnit>* placed = nullptr);
};

// Links loaded units into their regions' lists in `regions` (the table they
// were loaded against), travelling ones into travelList, each list in its
// saved order. Units of a file that kept no places come after those that did.
void LinkLoadedUnits(std::vector<LoadedUnit>& loaded, std::span<Region> regions, Unit** travelList);

extern Company* (&Companies)[kCompanySlots];  // in CoreWorld (world_state.h)
