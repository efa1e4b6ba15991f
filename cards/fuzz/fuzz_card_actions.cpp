// Arbitrary card actions against a running Core: plays and discards through
// the card-action request with any targets, weeks of timed effects, and
// world events of any card.
#include <array>
#include <cstddef>
#include <cstdint>

#include "card_world.h"
#include "deck/card.h"
#include "deck/deck.h"
#include "deck/effects.h"
#include "deck/services.h"
#include "messages/core_messages.h"
#include "net/net_link.h"
#include "random/random.h"
#include "requests/client_msg_ids.h"
#include "requests/requests.h"
#include "server/core_links.h"
#include "server/server.h"
#include "sim/buildings.h"
#include "sim/campaigns.h"
#include "sim/core_calendar.h"
#include "sim/core_map.h"
#include "sim/units.h"
#include "testing/seam_stand_ins.h"
#include "world/company.h"
#include "world/core_units.h"
#include "world/player_slot.h"
#include "world/region.h"

namespace {

LinkAnswer Swallow(u32, u8*, u32, u32) {
  return LinkAnswer::kTaken;
}

void BuildWorld() {
  for (PlayerSlot& s : PlayerSlots) ClearPlayerSlot(&s);
  ResetGameCalendar();
  GameCalendar.year = 12;
  NextUnitId = 0;
  TravelList = nullptr;
  (void)AllocateRegions(6);
  const u32 wishes[kWishCount] = {10, 10, 10, 10, 10, 0};
  const u32 quality[kStaffQualityCount] = {100, 100, 100, 100, 100};
  for (u32 i = 0; i <= RegionCount; ++i) Regions[i].Init("Land", i, wishes, quality, 5, 100000);
  Regions[2].flags |= RegionFlag::kResourceCentre0 << 4;
  Regions[2].leader = 0;
  for (u32 slot = 0; slot < 4; ++slot) {
    PlayerSlots[slot].flags = static_cast<u8>(PlayerSlotFlag::kActive | (slot == 1 ? 0x20 : 0));
    CopyName(PlayerSlots[slot].companyName, kNameSize, "Firma");
    Company* c = new Company(slot);
    Companies[slot] = c;
    c->cash = 1000000;
    c->product.stock = 500;
    c->AddOffice("Buero", &Regions[slot + 1]);
    Regions[slot + 1].flags |= RegionFlag::kOfficeOfPlayer0 << slot;
    NetLink* link = new NetLink(NetLinkFlag::kInProcess | NetLinkFlag::kHost);
    link->AssociateMsgBuffers(&CoreSendBuffers, &CoreReceiveBuffers);
    link->callback = Swallow;
    link->context = slot;
    CoreLinks[slot] = link;
    RegionAddUnit(&Regions[slot + 1], NextUnitId++, UnitFlag::kSalesExec, static_cast<u16>(slot),
                  0);
    RegionAddUnit(&Regions[slot + 2], NextUnitId++, UnitFlag::kCampaign | UnitFlag::kPositive,
                  static_cast<u16>(slot), 0);
    YearlyScores[slot] = 100 * slot;
  }
  CoreState = kCoreStateRunning;
  ServerActive = 1;
}

void FreeWorld() {
  CardEffects.Clear();
  FreeAllUnits();
  for (Company*& c : Companies) {
    delete c;
    c = nullptr;
  }
  FreeRegions();
  for (NetLink*& l : CoreLinks) {
    delete l;
    l = nullptr;
  }
  for (u32& s : YearlyScores) s = 0;
  ServerActive = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool standIns = (InstallCoreStandIns(), true);
  (void)standIns;
  static bool ready = [] {
    InitCoreTables();
    InitCampaignDescriptions();
    InstallCardServices();
    return true;
  }();
  (void)ready;
  BuildWorld();
  GraphMap map = GraphMap::Islands(std::array<u8, 2>{4, 2});
  CoreWorldMap = &map;
  SharedRandom().Seed(static_cast<u32>(size));
  for (std::size_t at = 0; at + kCardRecordSize <= size && ServerActive; at += kCardRecordSize) {
    ByteReader r(data + at, kCardRecordSize);
    u8 op = r.U8() & 3;
    u8 slot = r.U8() % kCompanySlots;
    u8 hand = r.U8();
    Card* card = CardDeck->GetCard(r.U8() % kCardKinds);
    u32 a = r.U32();
    u32 b = r.U32();
    if (op == 2) {
      CardEffects.Tick();
      continue;
    }
    if (op == 3) {
      card->TriggerEvent();
      continue;
    }
    if (Company* c = Companies[slot]) {
      if (hand < kHandSlots) c->hand[hand] = card;
      for (u8& v : c->resources) v = 99;
    }
    ByteWriter w;
    w.U16(ClientMsgId::kCardAction);
    w.U32(op == 0 ? kCardActionPlay : kCardActionDiscard);
    w.U16(slot);
    w.U32(a);
    w.U32(b);
    w.U32(hand);
    w.U32(0);
    u8 message[64];
    std::memcpy(message, w.data(), w.size());
    CoreLinkReceive(slot, message, 0, static_cast<u32>(w.size()));
  }
  for (int week = 0; week < 60; ++week) CardEffects.Tick();
  CoreWorldMap = nullptr;
  FreeWorld();
  return 0;
}
