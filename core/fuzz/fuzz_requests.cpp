// Arbitrary requests from a joined player (slot 2) to a running Core, or to
// one in its setup phase. Input: a u8 mode (bit 0: running, else setup; bit
// 1: slot 2 is a network peer, else in-process like the local player; bit
// 2: every other slot is ready; bit 3: the requests come from the local
// player of a single-player game, slot 0), then messages, each a u16 length
// and that many bytes (the id and the fields).
// The Core knows three technologies and the host lists two worlds and two
// markets, so research and setup requests reach their handlers' ends.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "market/market.h"
#include "messages/core_messages.h"
#include "requests/requests.h"
#include "seams/front_end.h"
#include "server/server.h"
#include "setup/setup.h"
#include "sim/buildings.h"
#include "sim/calendar.h"
#include "sim/campaigns.h"
#include "sim/core_map.h"
#include "sim/units.h"
#include "small_core_world.h"
#include "testing/seam_stand_ins.h"
#include "world/company.h"
#include "world/player_slot.h"
#include "world/region.h"

namespace {

u32 Swallow(u32, u8*, u32, u32) {
  return 0;
}

// A joined peer's end at the host: frames sent to it go nowhere.
class PeerLink : public NetLink {
 public:
  PeerLink() : NetLink(NetLinkFlag::kHost | NetLinkFlag::kTcp | NetLinkFlag::kConnected) {}
  u32 Send(u8*, u32 length, u32* sent) override {
    if (sent) *sent = length;
    return 0;
  }
  u32 SendBuffer(u32) override { return 0; }
  u32 QueryConnected() override { return 1; }
};

void SetTechnology(u32 id, const char* name, u8 prerequisite, u32 attribute, u32 change, u32 cost) {
  TechRecord& t = TechnologyTable[id];
  CopyName(t.name, kNameSize, name);
  t.prerequisite1 = prerequisite;
  t.ratingChange[attribute] = change;
  t.researchCost = cost;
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
  for (TechRecord& t : TechnologyTable) t = TechRecord{};
  SetTechnology(1, "Doppelwand", 0, 1, 40, 600);
  SetTechnology(2, "Schnellkocher", 1, 2, 25, 900);
  SetTechnology(3, "Pfeifdeckel", 0, 3, 10, 300);
  std::memset(HostWorldNames, 0, sizeof HostWorldNames);
  std::memset(HostMarketNames, 0, sizeof HostMarketNames);
  CopyName(HostWorldNames[0], kHostWorldNameSize, "SOLVARD");
  CopyName(HostWorldNames[1], kHostWorldNameSize, "KLEIN");
  CopyName(HostMarketNames[0], kHostMarketNameSize, "Teekessel");
  CopyName(HostMarketNames[1], kHostMarketNameSize, "Bicycles");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool standIns = (InstallCoreStandIns(), true);
  (void)standIns;
  if (size < 1) return 0;
  static bool tables = [] {
    InitCoreTables();
    InitCampaignDescriptions();
    return true;
  }();
  (void)tables;
  Reset();
  MarketDescription market;
  GraphMap map = GraphMap::Chain(6);
  BuildSmallCoreWorld(market, map, [&](u32 slot) {
    const bool peer = slot == 2 && (data[0] & 2);
    NetLink* link = peer ? new PeerLink : new NetLink(NetLinkFlag::kInProcess | NetLinkFlag::kHost);
    link->AssociateMsgBuffers(&CoreSendBuffers, &CoreReceiveBuffers);
    link->callback = Swallow;
    link->context = slot;
    return link;
  });
  CoreState = (data[0] & 1) ? kCoreStateRunning : kCoreStateSetup;
  ServerActive = 1;
  if (data[0] & 4)
    for (u32 s = 0; s < kCompanySlots; ++s)
      if (s != 2) PlayerSlots[s].flags |= PlayerSlotFlag::kReady;
  const bool local = data[0] & 8;
  const u32 sender = local ? 0 : 2;
  GameMode = local ? GameModeKind::kSinglePlayer : GameModeKind::kHost;

  std::size_t at = 1;
  while (ServerActive && at + 2 <= size) {
    std::size_t n = data[at] | data[at + 1] << 8;
    at += 2;
    if (n > size - at) n = size - at;
    // The link hands over a copy in its receive buffer.
    u8 message[16384];
    if (n > sizeof message) break;
    std::memcpy(message, data + at, n);
    CoreLinkReceive(sender, message, 0, static_cast<u32>(n));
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
