// The saved-game readers of the world: the region table and one company.
#include <cstddef>
#include <cstdint>

#include "world/company.h"
#include "world/region.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!AllocateRegions(3)) return 0;
  ByteReader regions(data, size);
  if (LoadRegions(regions)) {
    // What follows the table is read as a company.
  }
  ByteReader rest(regions.ok() ? regions.rest().data() : data,
                  regions.ok() ? regions.rest().size() : size);
  {
    Company company(0);
    company.Load(rest);
    // The units belong to the unit lists, not the company.
    Unit* u = company.units;
    company.units = nullptr;
    for (Region& r : Regions) r.units = nullptr;
    while (u) {
      Unit* next = u->nextInCompany;
      delete u;
      u = next;
    }
    for (Region& r : Regions) r.offices = nullptr;
  }
  FreeRegions();
  return 0;
}
