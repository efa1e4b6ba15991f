#include <cstdio>
#include <cstring>

#include "market/market.h"
#include "memory/debug_log.h"
#include "net/net_link.h"
#include "player/player.h"
#include "player/player_hooks.h"
#include "random/random.h"
#include "requests/client_msg_ids.h"
#include "sim/buildings.h"
#include "sim/campaigns.h"
#include "sim/core_map.h"

namespace {

constexpr u32 kMoveSoundVariants = 5;

ByteWriter Begin(u16 id) {
  ByteWriter w;
  w.U16(id);
  return w;
}

}  // namespace

bool Player::Send(const ByteWriter& message) {
  if (!link || !message.ok()) return false;
  // The pool is taken before the send: the link may be gone after it.
  MsgBuffers* pool = link->QuerySendBuffers();
  if (!pool) return false;
  u32 index = pool->RequestIndex();
  bool sent = pool->AddElement(index, message.data(), static_cast<u32>(message.size())) &&
              link->SendBuffer(index) == 0;
  pool->ReleaseIndex(index);
  return sent;
}

void Player::SendSetPrice(u32 price, u16 product) {
  ByteWriter w = Begin(ClientMsgId::kSetPrice);
  w.U16(index);
  w.U16(product);
  w.U32(price);
  // A request on a lost link is lost with it; the link reports its own failure.
  (void)Send(w);
}

void Player::SendSlotType(u8 slot, const PlayerSlot* table) {
  if (!table || slot >= kCompanySlots) return;
  ByteWriter w = Begin(ClientMsgId::kSetSlotType);
  w.U8(slot);
  w.U32(table[slot].flags);
  // A request on a lost link is lost with it; the link reports its own failure.
  (void)Send(w);
}

void Player::SendDifficulty(u16 difficulty) {
  ByteWriter w = Begin(ClientMsgId::kSetDifficulty);
  w.U16(index);
  w.U16(difficulty);
  // A request on a lost link is lost with it; the link reports its own failure.
  (void)Send(w);
}

void Player::SendStartCash(u32 dollars) {
  ByteWriter w = Begin(ClientMsgId::kSetStartCash);
  w.U16(index);
  w.U32(dollars);
  // A request on a lost link is lost with it; the link reports its own failure.
  (void)Send(w);
}

void Player::SendSlot(const PlayerSlot* table) {
  if (!table) return;
  ByteWriter w = Begin(ClientMsgId::kSetSlot);
  w.U16(index);
  table[index].Write(w);
  // A request on a lost link is lost with it; the link reports its own failure.
  (void)Send(w);
}

void Player::SendStartGameReady() {
  DebugMessage("Sending MSG_STARTGAME_READY message from UI.");
  ByteWriter w = Begin(ClientMsgId::kStartGameReady);
  w.U16(index);
  // A request on a lost link is lost with it; the link reports its own failure.
  (void)Send(w);
  DebugMessage("MSG_STARTGAME_READY sent.");
}

void Player::SendColour(u16 colour) {
  ByteWriter w = Begin(ClientMsgId::kSetColour);
  w.U16(index);
  w.U16(colour);
  // A request on a lost link is lost with it; the link reports its own failure.
  (void)Send(w);
}

void Player::SendVersionReport() {
  ByteWriter w = Begin(ClientMsgId::kVersionReport);
  w.U16(index);
  w.U8(kClientVersion);
  w.U8(0);
  // A request on a lost link is lost with it; the link reports its own failure.
  (void)Send(w);
}

void Player::SendBuild(u16 region, u32 kind) {
  const OfficeRecord* office = region < kMirrorRegions ? offices[region] : nullptr;
  if (office && kind < kBuildingKinds && office->level[kind] < kMaxBuildingLevel) {
    u32 cost = BuildingTable.cost[BuildingEntry(kind, office->level[kind] + 1u)];
    if (cost / 100 > money) {
      if (kind == BuildingKind::kMarketing)
        DebugMessage("AIP1: COULD NOT BUILD MARKETING BUILDING.  NOT ENOUGH MONEY.");
      return;
    }
  }
  ByteWriter w = Begin(ClientMsgId::kBuild);
  w.U16(index);
  w.U16(region);
  w.U32(kind);
  // A request on a lost link is lost with it; the link reports its own failure.
  (void)Send(w);
}

void Player::SendStaffOrder(u16 messageId, u32 staffKind, u32 count, u32 region) {
  if (region == 255) return;
  ByteWriter w = Begin(messageId);
  w.U16(index);
  w.U8(static_cast<u8>(region));
  w.U16(static_cast<u16>(staffKind));
  w.U16(static_cast<u16>(count));
  // A request on a lost link is lost with it; the link reports its own failure.
  (void)Send(w);
}

void Player::SendResearchDesign(const ResearchProject* project) {
  if (!project) return;
  DebugMessage("Research design message off.");
  ByteWriter w = Begin(ClientMsgId::kStartResearch);
  w.U16(index);
  project->Serialize(w);
  // A request on a lost link is lost with it; the link reports its own failure.
  (void)Send(w);
}

ResearchProject* Player::QueueResearch(const ResearchProject* technology) {
  if (!technology) return nullptr;
  if (running && queueCount >= kResearchQueueSize) return nullptr;
  ResearchProject* p = new (std::nothrow) ResearchProject;
  if (!p) return nullptr;
  p->CopyFrom(technology);
  p->progress = 0;
  p->flags = (p->flags & ~ResearchFlag::kDone) | ResearchFlag::kNew;
  u32 floor = Market ? Market->marketBaseValue / 20 : 0;
  if (p->value[2] < floor) p->value[2] = floor;
  ResearchReminderCountdown = 0;
  p->next = researchList;
  researchList = p;
  if (!running) {
    running = p;
    SendResearchDesign(p);
  } else {
    queue[queueCount++] = p;
  }
  return p;
}

void Player::SendRemoveUnit(u16 region, u32 unitId) {
  ByteWriter w = Begin(ClientMsgId::kRemoveUnit);
  w.U16(region);
  w.U32(unitId);
  // A request on a lost link is lost with it; the link reports its own failure.
  (void)Send(w);
}

Unit* Player::SendMoveUnit(u16 from, u16 to, u32 unitId, const CoreMap* map, u16 dayCounter) {
  if (from == to || to == 0 || from >= kMirrorRegions || to >= kMirrorRegions) return nullptr;
  Unit* unit = nullptr;
  for (Unit** p = &units[from]; *p; p = &(*p)->nextInRegion) {
    // Only an own unit moves: the Core refuses any other.
    if ((*p)->id == unitId && (*p)->owner == index) {
      unit = *p;
      *p = unit->nextInRegion;
      break;
    }
  }
  if (!unit) return nullptr;
  if (this == &plrPlayer)
    PlayerClient().PlayMoveSound((unit->flags & UnitFlag::kCampaign) != 0,
                                 CosmeticRandom().Below(kMoveSoundVariants));
  u32 distance = map ? map->RegionDistance(from, to, 20) : 0;
  u32 arrival = u32{dayCounter} + distance;
  unit->region = to;
  unit->day = static_cast<u16>(arrival > 0xFFFF ? 0xFFFF : arrival);
  unit->flags |= UnitFlag::kTravelling;
  unit->nextInRegion = travelling;
  travelling = unit;
  PlayerClient().RecountUnitMarkers(static_cast<u8>(from), index, units[from]);
  ByteWriter w = Begin(ClientMsgId::kMoveUnit);
  w.U16(index);
  w.U16(from);
  unit->Write(w);
  // A request on a lost link is lost with it; the link reports its own failure.
  (void)Send(w);
  return unit;
}

u32 Player::SendStartCampaign(u16, u16 medium, u16 sign, u32 focus, u32 targetCompany, u16, u8) {
  u32 kind = 3u * (sign != UnitFlag::kPositive) + medium;
  if (kind >= kCampaignKinds || money < CampaignCost[kind] / 100) return 1;
  Unit unit;
  unit.flags = UnitFlag::kCampaign;
  SetUnitMedium(&unit, medium);
  SetUnitFocus(&unit, focus);
  SetUnitTargetCompany(&unit, targetCompany);
  SetUnitSign(&unit, sign);
  unit.owner = index;
  unit.region = HomeOfficeRegion();
  ByteWriter w = Begin(ClientMsgId::kStartCampaign);
  unit.Write(w);
  // A request on a lost link is lost with it; the link reports its own failure.
  (void)Send(w);
  return 0;
}

void Player::SendResearchRegion(u8 region, u32 cost, u32 weeks) {
  ByteWriter w = Begin(ClientMsgId::kResearchRegion);
  w.U16(index);
  w.U8(region);
  w.U32(cost);
  w.U32(weeks);
  // A request on a lost link is lost with it; the link reports its own failure.
  (void)Send(w);
  researchRegion = region;
  researchDays = weeks * 7;
  researchState = 2;
}

void Player::SendProductDesign(const ProductDesign* productDesign, u16 designIndex) {
  if (!productDesign) return;
  ByteWriter w = Begin(ClientMsgId::kProductDesign);
  w.U16(index);
  w.U16(designIndex);
  productDesign->Serialize(w);
  // A request on a lost link is lost with it; the link reports its own failure.
  (void)Send(w);
}

void Player::SendChat(const char* text, u8 recipientMask) {
  if (!text || !text[0]) return;
  char line[kMaxChatLength];
  std::snprintf(line, sizeof line, "%s: %s", PlayerClient().CompanyName(index), text);
  u32 length = static_cast<u32>(std::strlen(line)) + 1;
  ByteWriter w = Begin(ClientMsgId::kUserMessage);
  w.U8(recipientMask);
  w.U8(kChatKind);
  w.U32(length);
  w.Bytes(line, length);
  // A request on a lost link is lost with it; the link reports its own failure.
  (void)Send(w);
}

void Player::SendCardAction(u32 action, u32 targetA, u32 targetB, u32 handSlot, u32 cardId) {
  if ((action == kCardActionPlay || action == kCardActionDiscard) && handSlot < kHandSlots)
    hand[handSlot] = nullptr;
  ByteWriter w = Begin(ClientMsgId::kCardAction);
  w.U32(action);
  w.U16(index);
  w.U32(targetA);
  w.U32(targetB);
  w.U32(handSlot);
  w.U32(cardId);
  // A request on a lost link is lost with it; the link reports its own failure.
  (void)Send(w);
}
