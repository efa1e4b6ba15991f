// Arbitrary requests from a joined player (slot 2) to a running Core, or to
// one in its setup phase. Input: a u8 mode, then records, each a u16 length
// and that many bytes of a message (the id and the fields).
// Mode bits: 0 running, else setup; 1 slot 2 is a network peer, else
// in-process like the local player; 2 every other slot is ready; 3 the
// requests come from the local player of a single-player game, slot 0; 4 the
// links are polled: slot 2 is a network peer of a hosted game whose messages
// wait on its link until the Core's step polls them, and in the setup phase
// it first connects through the transport and is taken in by the step; 5
// slot 2 is the last human (slots 0 and 3 are computer players), so its
// leaving ends the game.
// With the links polled, a length from 0xFFFC up is an event: 0xFFFF a Core
// step, 0xFFFE the setup timeout passes and a step, 0xFFFD slot 2's link
// fails and a step, 0xFFFC another peer connects and a step; a last step
// follows the input.
// The Core knows three technologies, the host lists two worlds and two
// markets and each company holds three cards, so research, setup and card
// requests reach their handlers' ends.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <vector>

#include "accepting_transport.h"
#include "market/market.h"
#include "messages/core_messages.h"
#include "net/transport_modules.h"
#include "platform/time.h"
#include "random/random.h"
#include "requests/requests.h"
#include "seams/cards.h"
#include "seams/front_end.h"
#include "server/core_links.h"
#include "server/server.h"
#include "setup/setup.h"
#include "sim/buildings.h"
#include "sim/campaigns.h"
#include "sim/core_calendar.h"
#include "sim/core_clock.h"
#include "sim/core_map.h"
#include "sim/core_step.h"
#include "sim/units.h"
#include "small_core_world.h"
#include "testing/seam_stand_ins.h"
#include "world/company.h"
#include "world/core_units.h"
#include "world/player_slot.h"
#include "world/region.h"
#include "world/world.h"

namespace {

LinkAnswer Swallow(u32, u8*, u32, u32) {
  return LinkAnswer::kTaken;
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

// A joined peer whose frames wait until the Core polls its link.
class PolledPeer : public PeerLink {
 public:
  u32 QueryConnected() override { return failed ? 0 : 1; }
  u32 Receive(u8* buffer, u32 capacity, u32* received) override {
    *received = 0;
    if (failed) return 1;
    if (waiting.empty()) return 0;
    const std::vector<u8> frame = waiting.front();
    waiting.pop_front();
    const u32 n = static_cast<u32>(frame.size() < capacity ? frame.size() : capacity);
    std::memcpy(buffer, frame.data(), n);
    *received = n;
    return 0;
  }
  void Queue(const u8* message, std::size_t n) {
    const std::size_t length = n + 2;
    std::vector<u8> frame = {static_cast<u8>(length), static_cast<u8>(length >> 8)};
    frame.insert(frame.end(), message, message + n);
    waiting.push_back(std::move(frame));
  }
  std::deque<std::vector<u8>> waiting;
  bool failed = false;
};

// Cards as tokens the Core only holds and hands back: a hand can be dealt,
// played and discarded without the card kinds (fuzz_card_actions plays
// those). A play is allowed for some targets only, and its cost is one
// point of the resource its number names, so both refusals are reached.
class HandCards : public TokenCards {
 public:
  Card* DrawCard(u32 company) override { return GetCard((company * 7 + 3) % kCardKinds); }
  bool CanPlay(Card*, u32, u32 a, u32 b) override { return (a + b) % 3 != 0; }
  void PayCost(Card* card, u32 company) override {
    if (Company* c = company < kCompanySlots ? Companies[company] : nullptr)
      --c->resources[GetCardId(card) % kResourceTypes];
  }
};

void SetTechnology(u32 id, const char* name, u8 prerequisite, u32 attribute, u32 change, u32 cost) {
  TechRecord& t = TechnologyTable[id];
  CopyName(t.name, kNameSize, name);
  t.prerequisite1 = prerequisite;
  t.ratingChange[attribute] = change;
  t.researchCost = cost;
}

void Reset() {
  // As StartServer leaves a setup, its own link already released.
  ResetCoreSetupStart();
  ResetGameCalendar();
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

void CoreStep() {
  PostCoreTick();
  CoreProcess();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool standIns = (InstallCoreStandIns(), true);
  (void)standIns;
  static HandCards hand;
  static bool tables = [] {
    InitCoreTables();
    InitCampaignDescriptions();
    RegisterCardServices(&hand);
    UseAcceptingTransport();
    return true;
  }();
  (void)tables;
  if (size < 1) return 0;
  // Each input starts on a fresh clock and generator.
  platform::UseDrivenClock(false);
  platform::UseDrivenClock(true);
  ResetCoreTick();
  FixSharedRandomSeed(1);
  const bool polled = data[0] & 16;
  const bool local = !polled && (data[0] & 8);
  const bool running = data[0] & 1;
  GameMode = polled  ? GameModeKind::kHost
             : local ? GameModeKind::kSinglePlayer
                     : GameModeKind::kHost;
  PolledPeer* peer = polled ? new PolledPeer : nullptr;
  if (polled) {
    if (InitNetLink(NetLinkFlag::kTcp | NetLinkFlag::kHost)) std::abort();
    // The Core's own start-up: its receive scratch and slot 0's link.
    (void)StartServer(nullptr);
    NetLink::Release(CoreLinks[0]);
    CoreLinks[0] = nullptr;
  }
  Reset();
  MarketDescription market;
  GraphMap map = GraphMap::Chain(6);
  BuildSmallCoreWorld(market, map, [&](u32 slot) -> NetLink* {
    if (slot == 2 && polled) {
      if (running) return peer;  // joined before the start
      return nullptr;            // connects in the setup phase
    }
    // The start links the computer players itself.
    const bool computer = slot == 1 || (data[0] & 32 && slot != 2);
    if (polled && !running && computer) return nullptr;
    const bool peerLink = slot == 2 && (data[0] & 2);
    NetLink* link =
        peerLink ? new PeerLink : new NetLink(NetLinkFlag::kInProcess | NetLinkFlag::kHost);
    link->AssociateMsgBuffers(&CoreSendBuffers, &CoreReceiveBuffers);
    link->callback = Swallow;
    link->context = slot;
    return link;
  });
  if (polled && running) {
    peer->AssociateMsgBuffers(&CoreSendBuffers, &CoreReceiveBuffers);
    peer->context = 2;
  }
  if (polled && !running) {
    // Slot 2 is free until the peer is taken in.
    PlayerSlots[2].flags = 0;
    AcceptingPeer = peer;
  }
  // Three cards in every company's hand: two it can pay for (their cost is
  // the resource it holds), one it cannot.
  for (Company* c : Companies)
    if (c)
      for (u32 h = 0; h < 3; ++h) c->hand[h] = hand.GetCard(h < 2 ? 8 + 5 * h : 24);
  if (data[0] & 32)
    for (u32 s : {0u, 3u}) PlayerSlots[s].flags |= PlayerSlotFlag::kComputer;
  CoreState = running ? kCoreStateRunning : kCoreStateSetup;
  ServerActive = 1;
  if (data[0] & 4)
    for (u32 s = 0; s < kCompanySlots; ++s)
      if (s != 2) PlayerSlots[s].flags |= PlayerSlotFlag::kReady;
  const u32 sender = local ? 0 : 2;

  // The Core frees a peer it closes: slot 2's is used only while it holds it.
  auto peerHeld = [&] { return peer && (AcceptingPeer == peer || CoreLinks[2] == peer); };
  std::size_t at = 1;
  while (ServerActive && at + 2 <= size) {
    std::size_t n = data[at] | data[at + 1] << 8;
    at += 2;
    if (polled && n >= 0xFFFC) {
      if (n == 0xFFFE) platform::AdvanceClock(u64{SetupTimeoutMs() + 1} * 1000);
      if (n == 0xFFFD && peerHeld()) peer->failed = true;
      if (n == 0xFFFC && !AcceptingPeer) AcceptingPeer = new PolledPeer;
      CoreStep();
      continue;
    }
    if (n > size - at) n = size - at;
    // The link hands over a copy in its receive buffer.
    u8 message[16384];
    if (n > sizeof message) break;
    std::memcpy(message, data + at, n);
    if (polled) {
      if (peerHeld()) peer->Queue(message, n);
    } else {
      CoreLinkReceive(sender, message, 0, static_cast<u32>(n));
    }
    at += n;
  }
  if (polled && ServerActive) CoreStep();

  // A peer still waiting to connect was never the Core's.
  if (AcceptingPeer) {
    if (AcceptingPeer == peer) peer = nullptr;
    delete AcceptingPeer;
    AcceptingPeer = nullptr;
  }
  if (ServerActive) {
    ShutdownServer(0);
    UninitializeCore();
  }
  for (NetLink*& l : CoreLinks) {
    delete l;
    l = nullptr;
  }
  // What the setup step remembers of its joiners goes with their links.
  CloseSilentJoiners();
  if (polled && UninitNetLink()) std::abort();
  Market = nullptr;
  CoreWorldMap = nullptr;
  ResetCoreTick();
  FixSharedRandomSeed(std::nullopt);
  return 0;
}
