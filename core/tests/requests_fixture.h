// A running world for the request tests: four companies on a chain of
// regions (slot 0 the host, slot 1 a computer player, slots 2 and 3 joined
// players), each with a home office and a sales executive, links that record
// what the Core sends, a small market with two templates and the technology
// table of one of the game's markets, and the Core's request handling
// installed. Requests are delivered as their links would.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_technologies.h"
#include "market/market.h"
#include "market_fixtures.h"
#include "messages/core_messages.h"
#include "requests/client_msg_ids.h"
#include "requests/requests.h"
#include "seams/front_end.h"
#include "server/core_links.h"
#include "sim/core_calendar.h"
#include "sim_world.h"
#include "world/core_units.h"

// A request or Core message under construction: the u16 id, then fields.
class Msg {
 public:
  explicit Msg(u16 id) { w_.U16(id); }
  Msg& U8(u8 v) {
    w_.U8(v);
    return *this;
  }
  Msg& U16(u16 v) {
    w_.U16(v);
    return *this;
  }
  Msg& U32(u32 v) {
    w_.U32(v);
    return *this;
  }
  Msg& Text(const std::string& s, std::size_t field) {
    w_.FixedString(s, field);
    return *this;
  }
  Msg& Raw(const void* p, std::size_t n) {
    w_.Bytes(p, n);
    return *this;
  }
  Msg& Unit(const ::Unit& u) {
    u.Write(w_);
    return *this;
  }
  std::vector<u8> bytes() const { return {w_.data(), w_.data() + w_.size()}; }

 private:
  ByteWriter w_;
};

inline ::Unit WireUnit(u32 id, u16 flags, u16 owner, u16 region, u16 day = 0) {
  ::Unit u;
  u.id = id;
  u.flags = flags;
  u.owner = owner;
  u.region = region;
  u.day = day;
  return u;
}

// Everything a request may change, and the count of messages sent.
inline std::vector<u8> WorldDigest() {
  ByteWriter w;
  SaveRegions(w);
  for (const Company* c : Companies) {
    w.U8(c ? 1 : 0);
    if (c) c->Save(w);
  }
  for (const PlayerSlot& s : PlayerSlots) s.Write(w);
  w.U32(Funding);
  w.U16(Difficulty);
  w.U16(StartDifficulty);
  w.U16(GameSpeed);
  w.U32(CorePaused);
  w.U32(ServerActive);
  w.U32(CoreState);
  w.U32(GameCalendar.nextStepTime);
  for (const ::Unit* u = TravelList; u; u = u->nextInRegion) u->Write(w);
  w.Bytes(WorldAvailability, sizeof WorldAvailability);
  w.Bytes(MarketAvailability, sizeof MarketAvailability);
  w.Bytes(ClientVersions, sizeof ClientVersions);
  for (u32 s = 0; s < kCompanySlots; ++s) {
    w.U32(FailedLinks[s]);
    w.U8(CoreLinks[s] ? 1 : 0);
  }
  w.U32(static_cast<u32>(SentMessages().size()));
  return w.Take();
}

class RequestWorld {
 public:
  static constexpr u32 kCash = 10000000;  // CashUnit
  static constexpr u32 kUnitOfSlot2 = 100;
  static constexpr u32 kUnitOfSlot3 = 101;

  RequestWorld() : world_(GraphMap::Chain(8)) {
    EXPECT_EQ(market_.ReadMarketText(Bytes(kGameMarketText)), 0u);
    Market = &market_;
    technologiesRead_ = ReadGameTechnologies(market_);
    for (bool& reported : ClientVersionReported) reported = false;
    for (u32 slot = 0; slot < 4; ++slot) {
      Company* c = world_.AddCompany(slot, slot == 1);
      c->cash = kCash;
      world_.AddOffice(slot, slot + 1);
      for (const ResearchProject* t = market_.templates; t; t = t->next) {
        ResearchProject* p = new ResearchProject;
        p->CopyFrom(t);
        p->next = c->research;
        c->research = p;
      }
      world_.Link(slot);
    }
    RegionAddUnit(&Regions[3], kUnitOfSlot2, UnitFlag::kSalesExec, 2, 0);
    RegionAddUnit(&Regions[4], kUnitOfSlot3, UnitFlag::kSalesExec, 3, 0);
    GameMode = GameModeKind::kHost;
    SentMessages().clear();
  }

  ~RequestWorld() {
    GameMode = GameModeKind::kSinglePlayer;
    Market = nullptr;
  }

  // Delivers a whole message (id and fields) from a slot's link.
  static LinkAnswer Deliver(u32 slot, std::vector<u8> message) {
    return CoreLinkReceive(slot, message.data(), 0, static_cast<u32>(message.size()));
  }

  static inline const std::string kGameMarketText =
      "Teekessel\n1997\nGehäuse\nFertigungszeit\nStückkosten\n2\nFassung\nl\nGlanz\nNULL\n"
      "# Wasserkessel\n1 2 3 4\n# attributes\n0 0 1 1 5\n1 1 1 20 60\n1 2 100 1000 4000\n"
      "0 3 0 10 500\n0 4 0 10 300\n# ratios\n3 3 10\n4 4 10\n# Grundmodell\n3\n"
      "0 25 900 40 50\n# Zweitmodell\n5\n0 30 950 45 55\n## end\n#PRODUCTS\n# Erster Kessel\n3\n";

  // A joined player's link comes from a transport module, not this process.
  static void MakePeer(u32 slot) { CoreLinks[slot]->flags &= ~NetLinkFlag::kInProcess; }

  SimWorld world_;
  MarketDescription market_;
  bool technologiesRead_ = false;
};
