// Arbitrary requests from a joined player (slot 2) to a running Core, or to
// one in its setup phase. Input: a u8 state (0 setup, else running), then
// messages, each a u16 length and that many bytes (the id and the fields).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "market/market.h"
#include "messages/core_messages.h"
#include "requests/requests.h"
#include "server/server.h"
#include "sim/buildings.h"
#include "sim/calendar.h"
#include "sim/campaigns.h"
#include "sim/core_map.h"
#include "sim/units.h"
#include "world/company.h"
#include "world/player_slot.h"
#include "world/region.h"

namespace {

const char kMarket[] =
    "Teekessel\n1997\nGehaeuse\nFertigungszeit\nStueckkosten\n2\nFassung\nl\nGlanz\nNULL\n"
    "# Wasserkessel\n1 2 3 4\n# attributes\n0 0 1 1 5\n1 1 1 20 60\n1 2 100 1000 4000\n"
    "0 3 0 10 500\n0 4 0 10 300\n# ratios\n3 3 10\n4 4 10\n# Grundmodell\n3\n"
    "0 25 900 40 50\n# Zweitmodell\n5\n0 30 950 45 55\n## end\n#PRODUCTS\n# Erster Kessel\n3\n";

u32 Swallow(u32, u8*, u32, u32) {
  return 0;
}

void Reset() {
  for (PlayerSlot& s : PlayerSlots) ClearPlayerSlot(&s);
  for (u32& f : FailedLinks) f = 0;
  ResetGameCalendar();
  CorePaused = 0;
  GameSpeed = kDefaultGameSpeed;
  Difficulty = StartDifficulty = 0;
  Funding = kDefaultFunding;
  NextUnitId = 0;
  TravelList = nullptr;
  std::memset(WorldAvailability, 0, sizeof WorldAvailability);
  std::memset(MarketAvailability, 0, sizeof MarketAvailability);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static bool tables = [] {
    InitCoreTables();
    InitCampaignDescriptions();
    return true;
  }();
  (void)tables;
  Reset();
  MarketDescription market;
  market.ReadMarketText({reinterpret_cast<const u8*>(kMarket), sizeof kMarket - 1});
  Market = &market;
  GraphMap map = GraphMap::Chain(6);
  CoreWorldMap = &map;
  AllocateRegions(6);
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
    NetLink* link = new NetLink(NetLinkFlag::kInProcess | NetLinkFlag::kHost);
    link->AssociateMsgBuffers(&CoreSendBuffers, &CoreReceiveBuffers);
    link->callback = Swallow;
    link->context = slot;
    CoreLinks[slot] = link;
    RegionAddUnit(&Regions[slot + 1], NextUnitId++, UnitFlag::kSalesExec, static_cast<u16>(slot),
                  0);
  }
  CoreState = data[0] == 0 ? kCoreStateSetup : kCoreStateRunning;
  ServerActive = 1;

  std::size_t at = 1;
  while (ServerActive && at + 2 <= size) {
    std::size_t n = data[at] | data[at + 1] << 8;
    at += 2;
    if (n > size - at) n = size - at;
    // The link hands over a copy in its receive buffer.
    u8 message[16384];
    if (n > sizeof message) break;
    std::memcpy(message, data + at, n);
    CoreLinkReceive(2, message, 0, static_cast<u32>(n));
    at += n;
  }

  if (ServerActive) {
    ShutdownServer(0);
    UninitializeCore();
  }
  for (NetLink*& l : CoreLinks) {
    delete l;
    l = nullptr;
  }
  Market = nullptr;
  CoreWorldMap = nullptr;
  return 0;
}
