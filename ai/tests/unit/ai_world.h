// A small world for the computer-player tests: a hand-made map and region
// table (the Core's test world), a market, company 1 as a computer company,
// and its mirror, whose requests are recorded instead of handled.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "../../../core/tests/sim_world.h"
#include "ai_state.h"
#include "computer_player.h"
#include "market/market.h"
#include "messages/core_messages.h"
#include "net/msg_buffers.h"
#include "player/player.h"
#include "queries.h"
#include "random/random.h"
#include "requests/client_msg_ids.h"
#include "server/core_links.h"
#include "sim/offices.h"
#include "testing/cards_reset.h"
#include "world/core_units.h"

struct Request {
  u16 id;
  std::vector<u8> fields;  // after the id
};

inline std::vector<Request>& Requests() {
  static std::vector<Request> log;
  return log;
}

inline LinkAnswer RecordRequest(u32, u8* message, u32 status, u32 size) {
  if (status || !message || size < 2) return LinkAnswer::kNothing;
  Requests().push_back({static_cast<u16>(message[0] | message[1] << 8),
                        std::vector<u8>(message + 2, message + size)});
  return LinkAnswer::kTaken;
}

// A MSG_BUILD: region and kind.
struct Build {
  u16 region;
  u32 kind;
  bool operator==(const Build&) const = default;
};

inline std::vector<Build> Builds() {
  std::vector<Build> out;
  for (const Request& q : Requests()) {
    if (q.id != ClientMsgId::kBuild) continue;
    ByteReader r(q.fields.data(), q.fields.size());
    r.U16();
    const u16 region = r.U16();
    out.push_back({region, r.U32()});
  }
  return out;
}

// A staff order: message id, region, kind and count.
struct StaffOrder {
  u16 id;
  u8 region;
  u16 kind;
  u16 count;
  bool operator==(const StaffOrder&) const = default;
};

inline std::vector<StaffOrder> StaffOrders() {
  std::vector<StaffOrder> out;
  for (const Request& q : Requests()) {
    if (q.id < ClientMsgId::kSetStaff || q.id > ClientMsgId::kFireStaff) continue;
    ByteReader r(q.fields.data(), q.fields.size());
    r.U16();
    const u8 region = r.U8();
    const u16 kind = r.U16();
    out.push_back({q.id, region, kind, r.U16()});
  }
  return out;
}

inline std::vector<const Request*> RequestsWithId(u16 id) {
  std::vector<const Request*> out;
  for (const Request& q : Requests())
    if (q.id == id) out.push_back(&q);
  return out;
}

class AIWorld {
 public:
  static constexpr u16 kSlot = 1;

  explicit AIWorld(GraphMap map = GraphMap::Chain(6)) : world_(std::move(map)) {
    Market = &market_;
    market_.attributeCount = 6;
    market_.marketBaseValue = 2000;
    link_.AssociateMsgBuffers(&send_, &receive_);
    link_.callback = RecordRequest;
    company = world_.AddCompany(kSlot, true);
    company->cash = 1000000;
    player.SetIndex(kSlot);
    player.aiCopy = kSlot;
    player.link = &link_;
    player.money = 1000000;
    Requests().clear();
    Difficulty = 2;
    FixSharedRandomSeed(1);
    SeedSharedRandom();
  }
  ~AIWorld() {
    player.link = nullptr;
    player.Clear();
    Market = nullptr;
    FixSharedRandomSeed(std::nullopt);
    Requests().clear();
  }

  // An office of company 1 at the Core and in the mirror.
  OfficeRecord& AddOffice(u32 region) {
    world_.AddOffice(kSlot, region);
    OfficeRecord*& copy = player.offices[region];
    if (!copy) {
      copy = new OfficeRecord;
      copy->region = region;
      ++player.siteCount;
    }
    return *copy;
  }

  // A unit of the owner standing in the region, at the Core and, for
  // company 1, in the mirror (newest first, as the Core's messages leave it).
  void AddUnit(u32 region, u16 kindFlag, u16 owner, u16 flags = 0) {
    const u32 id = NextUnitId++;
    RegionAddUnit(&Regions[region], id, kindFlag, owner, flags);
    Unit u;
    u.id = id;
    u.flags = static_cast<u16>(kindFlag | flags);
    u.owner = owner;
    u.region = static_cast<u16>(region);
    ByteWriter w;
    w.U32(region);
    u.Write(w);
    player.HandleCoreMessage(CoreMsgId::kUnitCreated, w.data(), static_cast<u32>(w.size()),
                             &world_.map());
  }

  // The Core's office of company 1 in the region (AddOffice first).
  ::Office* CoreOffice(u32 region) { return Regions[region].FindOffice(kSlot); }

  // Makes the company's weekly output of a kind exactly the points: staff
  // in the first office, the surplus reserved.
  void SetOutput(u32 kind, u32 points) {
    ::Office* o = company->offices;
    u8& building = o->level[kStaffBuilding[kind]];
    if (building == 0) building = 1;
    o->staff.count[kind] = 2000;
    o->staff.Recompute();
    company->reservedPoints[kind] = 0;
    const u32 full = OfficeOutput(kSlot, static_cast<u16>(kind));
    ASSERT_GE(full, points);
    company->reservedPoints[kind] = full - points;
    ASSERT_EQ(OfficeOutput(kSlot, static_cast<u16>(kind)), points);
  }

  void ResearchAll() {
    for (u32 r = 1; r <= RegionCount; ++r) Regions[r].researchedBy |= 1u << kSlot;
  }

  ComputerPlayer Copy(u32 copy) {
    player.aiCopy = static_cast<u16>(copy);
    return ComputerPlayer(kAIConfigs[copy - 1], context.slots[copy], context.shared, player,
                          world_.map());
  }

  // Seeds the shared generator with the first seed whose next draws pass.
  template <typename Want>
  static void SeedWhere(u32 n, Want want) {
    for (u32 seed = 1; seed < 100000; ++seed) {
      SharedRandom().Seed(seed);
      if (want(NextDraws(n))) return;
    }
    FAIL() << "no seed gives the draws";
  }

  // The next draws of the shared generator, without taking them.
  static std::vector<u32> NextDraws(u32 n) {
    RandomGenerator copy = SharedRandom();
    std::vector<u32> out;
    for (u32 i = 0; i < n; ++i) out.push_back(copy.Next());
    return out;
  }

  GraphMap& map() { return world_.map(); }
  SimWorld& world() { return world_; }

 private:
  // First: the cards' reset (and so the Core's) before anything is made.
  struct Fresh {
    Fresh() { ResetCardsForTests(); }
  } fresh_;

 public:
  AIContext context;
  Player player;
  Company* company = nullptr;
  MarketDescription market_;

 private:
  SimWorld world_;
  MsgBuffers send_, receive_;
  NetLink link_{NetLinkFlag::kInProcess | NetLinkFlag::kClient};
};
