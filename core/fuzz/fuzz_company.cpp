// The saved-game readers of the world: the region table and one company,
// with a deck whose cards exist and the Core's own senders for what the load
// reports. A company it takes is saved, and the bytes must load and save back
// unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "messages/core_messages.h"
#include "seams/cards.h"
#include "testing/seam_stand_ins.h"
#include "world/company.h"
#include "world/region.h"

namespace {

// Units live in the unit lists and offices in the region lists: both go
// before the next load.
void Release(Company& c) {
  Unit* u = c.units;
  c.units = nullptr;
  while (u) {
    Unit* next = u->nextInCompany;
    delete u;
    u = next;
  }
  for (Region& r : Regions) {
    r.units = nullptr;
    r.offices = nullptr;
  }
}

bool LoadCompany(ByteReader& r, Company& c) {
  CompanyLoadEvents events;
  events.unitLoaded = [](u32 region, const Unit& unit) { SendUnitCreated(region, unit); };
  events.cardDealt = [](u32 slot, u32 handSlot, u32 cardId) {
    SendCardDealt(1, slot, handSlot, cardId);
  };
  // The resources message reads the company from the table.
  events.resourcesLoaded = [&c](u32 slot) {
    Companies[slot] = &c;
    SendResources(slot);
    Companies[slot] = nullptr;
  };
  return c.Load(r, Regions, events);
}

std::vector<u8> Saved(const Company& c) {
  ByteWriter w;
  c.Save(w);
  return w.Take();
}

// A company's lists load in the reverse of their saved order, so its bytes
// come back after two rounds.
void RoundTrip(const std::vector<u8>& first) {
  std::vector<u8> second;
  for (int round = 0; round < 2; ++round) {
    Company c(0);
    ByteReader r(round == 0 ? first : second);
    if (!LoadCompany(r, c)) std::abort();  // what it saved must load
    std::vector<u8> again = Saved(c);
    Release(c);
    if (round == 0)
      second = std::move(again);
    else if (again != first)
      std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool standIns = (InstallCoreStandIns(), true);
  (void)standIns;
  static TokenCards deck;
  RegisterCardServices(&deck);
  if (!AllocateRegions(3)) return 0;
  ByteReader regions(data, size);
  (void)LoadRegions(regions);  // what follows the table is read as a company
  ByteReader rest(regions.ok() ? regions.rest().data() : data,
                  regions.ok() ? regions.rest().size() : size);
  {
    Company company(0);
    std::vector<u8> saved;
    if (LoadCompany(rest, company)) saved = Saved(company);
    Release(company);
    if (!saved.empty()) RoundTrip(saved);
  }
  FreeRegions();
  return 0;
}
