// A small world for the Core's tests: a hand-made map, a region table with
// plain attributes, companies and offices made directly, and links that
// record what the Core sends to each slot.
#pragma once

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "base/bytes.h"
#include "market/market.h"
#include "messages/core_records.h"
#include "net/net_link.h"
#include "server/core_links.h"
#include "server/server.h"
#include "sim/buildings.h"
#include "sim/calendar.h"
#include "sim/campaigns.h"
#include "sim/core_map.h"
#include "sim/units.h"
#include "testing/core_reset.h"
#include "world/company.h"
#include "world/player_slot.h"
#include "world/region.h"

struct SentMessage {
  u32 slot;
  u16 id;
  std::vector<u8> fields;  // after the id
};

inline std::vector<SentMessage>& SentMessages() {
  static std::vector<SentMessage> log;
  return log;
}

inline LinkAnswer RecordMessage(u32 context, u8* message, u32 status, u32 size) {
  if (status || !message || size < 2) return LinkAnswer::kNothing;
  SentMessages().push_back({context, static_cast<u16>(message[0] | message[1] << 8),
                            std::vector<u8>(message + 2, message + size)});
  return LinkAnswer::kTaken;
}

// Messages of one id, optionally to one slot.
inline std::vector<SentMessage> MessagesWithId(u16 id, int slot = -1) {
  std::vector<SentMessage> out;
  for (const SentMessage& m : SentMessages())
    if (m.id == id && (slot < 0 || m.slot == static_cast<u32>(slot))) out.push_back(m);
  return out;
}

class SimWorld {
 public:
  explicit SimWorld(GraphMap map) : map_(std::move(map)) {
    ResetCoreForTests();
    InitCoreTables();
    InitCampaignDescriptions();
    // A running game's Core, whose links the test adds.
    CoreState = kCoreStateRunning;
    ServerActive = 1;
    SentMessages().clear();
    CoreWorldMap = &map_;
    RegionCount = map_.RegionCount();
    if (!AllocateRegions(RegionCount)) std::abort();
    const u32 wishes[kWishCount] = {10, 10, 10, 10, 10, 0};
    const u32 quality[kStaffQualityCount] = {100, 100, 100, 100, 100};
    const u32 none[kWishCount] = {};
    Regions[0].Init("Water", 0, none, none, 0, 0);
    for (u32 i = 1; i <= RegionCount; ++i) Regions[i].Init("Region", i, wishes, quality, 5, 100000);
  }
  ~SimWorld() {
    for (u32 slot = 0; slot < kCompanySlots; ++slot) {
      if (CoreLinks[slot]) delete CoreLinks[slot];
      CoreLinks[slot] = nullptr;
    }
    // The companies, units and regions go with the Core's reset.
    ResetCoreForTests();
    SentMessages().clear();
  }

  // An active company in the slot (human unless computer is set).
  Company* AddCompany(u32 slot, bool computer = false) {
    Company* c = new Company(slot);
    Companies[slot] = c;
    PlayerSlots[slot].flags =
        static_cast<u8>(PlayerSlotFlag::kActive | (computer ? PlayerSlotFlag::kComputer : 0));
    PlayerSlots[slot].colour = static_cast<u8>(slot);
    std::snprintf(PlayerSlots[slot].companyName, kNameSize, "Company %u", slot);
    c->product.price = 2000;
    c->product.flags = kDesignCompanyFlags;
    return c;
  }

  Office* AddOffice(u32 slot, u32 region) {
    Company* c = Companies[slot];
    Office* o = c->AddOffice("Office", &Regions[region]);
    Regions[region].flags |= RegionFlag::kOfficeOfPlayer0 << slot;
    return o;
  }

  // A link on which the Core's messages to the slot are recorded.
  void Link(u32 slot) {
    NetLink* link = new NetLink(NetLinkFlag::kInProcess | NetLinkFlag::kHost);
    link->AssociateMsgBuffers(&CoreSendBuffers, &CoreReceiveBuffers);
    link->callback = RecordMessage;
    link->context = slot;
    CoreLinks[slot] = link;
  }

  GraphMap& map() { return map_; }

 private:
  GraphMap map_;
};
