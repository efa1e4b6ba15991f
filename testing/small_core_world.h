// A small running world for the Core's fuzz targets and seed writers: a
// kettle market, six regions on a chain and four active companies, each with
// an office, a sales executive, the market's research projects and a link
// the caller makes.
#pragma once

#include <cstring>

#include "market/market.h"
#include "net/net_link.h"
#include "server/core_links.h"
#include "sim/calendar.h"
#include "sim/core_map.h"
#include "sim/units.h"
#include "world/company.h"
#include "world/core_units.h"
#include "world/player_slot.h"
#include "world/region.h"

inline const char kSmallWorldMarket[] =
    "Teekessel\n1997\nGehaeuse\nFertigungszeit\nStueckkosten\n2\nFassung\nl\nGlanz\nNULL\n"
    "# Wasserkessel\n1 2 3 4\n# attributes\n0 0 1 1 5\n1 1 1 20 60\n1 2 100 1000 4000\n"
    "0 3 0 10 500\n0 4 0 10 300\n# ratios\n3 3 10\n4 4 10\n# Grundmodell\n3\n"
    "0 25 900 40 50\n# Zweitmodell\n5\n0 30 950 45 55\n## end\n#PRODUCTS\n# Erster Kessel\n3\n";

// Regions, slots and companies as above; `makeLink(slot)` gives each
// company's link, already associated with its buffers.
template <typename MakeLink>
void BuildSmallCoreWorld(MarketDescription& market, GraphMap& map, MakeLink makeLink) {
  (void)market.ReadMarketText(
      {reinterpret_cast<const u8*>(kSmallWorldMarket), sizeof kSmallWorldMarket - 1});
  Market = &market;
  CoreWorldMap = &map;
  (void)AllocateRegions(6);
  const u32 wishes[kWishCount] = {10, 10, 10, 10, 10, 0};
  const u32 quality[kStaffQualityCount] = {100, 100, 100, 100, 100};
  for (u32 i = 0; i <= RegionCount; ++i) Regions[i].Init("Land", i, wishes, quality, 5, 100000);
  for (u32 slot = 0; slot < 4; ++slot) {
    PlayerSlots[slot].flags = static_cast<u8>(PlayerSlotFlag::kActive | (slot == 1 ? 0x20 : 0));
    PlayerSlots[slot].colour = static_cast<u8>(slot);
    CopyName(PlayerSlots[slot].companyName, kNameSize, "Firma");
    Company* c = new Company(slot);
    Companies[slot] = c;
    c->cash = 1000000;
    c->resources[3] = 5;
    c->AddOffice("Buero", &Regions[slot + 1]);
    Regions[slot + 1].flags |= RegionFlag::kOfficeOfPlayer0 << slot;
    for (const ResearchProject* t = market.templates; t; t = t->next) {
      ResearchProject* p = new ResearchProject;
      p->CopyFrom(t);
      p->next = c->research;
      c->research = p;
    }
    CoreLinks[slot] = makeLink(slot);
    RegionAddUnit(&Regions[slot + 1], NextUnitId++, UnitFlag::kSalesExec, static_cast<u16>(slot),
                  0);
  }
}
