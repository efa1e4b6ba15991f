/*
 * Builds the Core's outgoing messages from the global game state and sends them over the links in
 * CoreLinks. A sender typically fills a Message, which starts with its id, and hands it to
 * DeliverTo for a group of slots or DeliverToSlot for one. Both end in DeliverChecked, which
 * compares the length with the layout table, stores the bytes once in the send pool and passes the
 * pool index to the links. Several senders also change what they report: they clear dirty flags,
 * store cash or rescale reach, so calling one twice is not the same as calling it once.
 */
#include "messages/core_messages.h"

#include <cstring>

#include "market/market.h"
#include "memory/debug_log.h"
#include "messages/core_msg_sizes.h"
#include "messages/core_records.h"
#include "net/msg_buffers.h"
#include "product/product_type.h"
#include "server/core_links.h"
#include "sim/core_calendar.h"
#include "world/company.h"
#include "world/player_slot.h"
#include "world/region.h"

// Both name messages have a fixed size; if a row differed from the constant, DeliverChecked would
// drop the message at run time, so the build stops instead.
static_assert(CoreMsgLayoutOf(CoreMsgId::kWorldName).size == kWorldNameSize);
static_assert(CoreMsgLayoutOf(CoreMsgId::kMarketName).size == kMarketNameWireSize);

namespace {

enum class To { kAll, kHumans, kActiveHumans, kActive };

bool IsComputer(u32 slot) {
  return (PlayerSlots[slot].flags & PlayerSlotFlag::kComputer) != 0;
}
bool IsActive(u32 slot) {
  return (PlayerSlots[slot].flags & PlayerSlotFlag::kActive) != 0;
}

// Computer players are included in kAll and kActive; the two human groups leave them out. The slot
// must be below kCompanySlots, since the flag tests index PlayerSlots directly.
bool Wants(To to, u32 slot) {
  switch (to) {
    case To::kAll:
      return true;
    case To::kHumans:
      return !IsComputer(slot);
    case To::kActiveHumans:
      return IsActive(slot) && !IsComputer(slot);
    case To::kActive:
      return IsActive(slot);
  }
  return false;
}

// Every message leaves through here: checked against its row, then put in
// the send pool once and handed to send(index).
template <typename Send>
void DeliverChecked(const ByteWriter& msg, Send send) {
  // Stops a writer that has failed, and one too short to hold the two id bytes, which the next
  // line reads low byte first.
  if (!msg.ok() || msg.size() < 2) return;
  const u16 id = static_cast<u16>(msg.data()[0] | msg.data()[1] << 8);
  if (!CoreMsgLengthFits(id, msg.data() + 2, static_cast<u32>(msg.size() - 2))) {
    // A receiver would refuse it; the layout table and this sender disagree.
    DebugMessage(FormatDebugText("Core message %s (%u) of %u bytes does not fit its layout.",
                                 CoreMsgName(id), id, static_cast<u32>(msg.size() - 2)));
    return;
  }
  u32 index = CoreSendBuffers.RequestIndex();
  // The send callback runs while this function still holds the index; the release follows whether
  // or not the pool took the message.
  if (CoreSendBuffers.AddElement(index, msg.data(), static_cast<u32>(msg.size()))) send(index);
  CoreSendBuffers.ReleaseIndex(index);
}

// Sends one built message on the links chosen by want(slot), in slot order.
template <typename Want>
void Deliver(const ByteWriter& msg, Want want) {
  DeliverChecked(msg, [&want](u32 index) {
    for (u32 slot = 0; slot < kCompanySlots; ++slot) {
      // A receiver may close links; read the entry afresh for every slot.
      // A link that fails reports it through its callback, which frees the slot.
      if (CoreLinks[slot] && want(slot)) (void)CoreLinks[slot]->SendBuffer(index);
    }
  });
}

void DeliverTo(const ByteWriter& msg, To to) {
  Deliver(msg, [to](u32 slot) { return Wants(to, slot); });
}

void DeliverToSlot(const ByteWriter& msg, u32 slot) {
  // An out-of-range slot ends here, so senders such as SendDate can pass theirs on without a test
  // of their own.
  if (slot >= kCompanySlots) return;
  Deliver(msg, [slot](u32 s) { return s == slot; });
}

// A message built on the stack: every weekly one fits, so a week allocates
// nothing for them; a longer one (the region table) moves to the heap.
class Message : public ByteWriter {
 public:
  explicit Message(u16 id) : ByteWriter(bytes_, sizeof bytes_, GrowPastEnd{}) { U16(id); }
  // The base writes into this object's own bytes_, so a copy could be left pointing at the array
  // of the object it came from.
  Message(const Message&) = delete;
  Message& operator=(const Message&) = delete;

 private:
  u8 bytes_[4096];
};

Company* CompanyAt(u32 slot) {
  return slot < kCompanySlots ? Companies[slot] : nullptr;
}

void SendEmpty(u16 id, To to) {
  DeliverTo(Message(id), to);
}

// The user message's one writer: the notices to the slots and the refusal of
// a joiner that holds none.
void WriteUserMessage(ByteWriter& w, const char* text, u8 kind, u32 linkValue, u8 popupMask,
                      u8 gotoKind) {
  // The length counts the terminating NUL, which is sent too: "Hi" goes out as length 3 and three
  // bytes.
  u32 length = static_cast<u32>(std::strlen(text)) + 1;
  w.U8(kind);
  w.U32(linkValue);
  w.U8(popupMask);
  w.U8(gotoKind);
  w.U32(length);
  w.Bytes(text, length);
}

// The region change groups in the order of their dirty bits.
void WriteChangeBlock(ByteWriter& w, const Region& r) {
  w.U8(static_cast<u8>(r.index));
  // The flags precede the groups because a group is written only when its bit is set; without them
  // a reader could not tell which fields follow. The caller must therefore clear the bits after
  // this call, not before.
  w.U32(r.flags);
  if (r.flags & RegionFlag::kReachChanged) w.Bytes(r.reach, kCompanySlots);
  if (r.flags & RegionFlag::kLeaderChanged) w.U16(r.leader);
  if (r.flags & RegionFlag::kWishesChanged)
    for (u32 v : r.wishes) w.U32(v);
  if (r.flags & RegionFlag::kSharesChanged)
    for (i32 v : r.leadershipShare) w.I32(v);
  if (r.flags & RegionFlag::kResearchedChanged) w.U8(r.researchedBy);
  if (r.flags & RegionFlag::kSalesBlockChanged) w.U8(r.salesBlock);
  if (r.flags & RegionFlag::kQualityChanged)
    for (u32 v : r.staffQuality) w.U32(v);
  if (r.flags & RegionFlag::kPopulationChanged) {
    w.U32(r.population);
    w.U16(r.wealthClass);
  }
}

// A mask of the companies whose value is not 0, then those values as u16,
// written at out; returns the end.
template <typename Value>
u8* PutMaskedGroup(u8* out, Value value) {
  // The mask byte is reserved first and filled in as values turn up. Values 0, 300, 0, 5 for
  // companies 0 to 3, with zeros after them, give mask 0x0A and then the bytes 2C 01 05 00, low
  // byte first.
  u8* mask = out++;
  *mask = 0;
  for (u32 c = 0; c < kCompanySlots; ++c) {
    const u16 v = static_cast<u16>(value(c));
    if (v == 0) continue;
    *mask = static_cast<u8>(*mask | (1u << c));
    *out++ = static_cast<u8>(v);
    *out++ = static_cast<u8>(v >> 8);
  }
  return out;
}

}  // namespace

void SendCoreExit() {
  SendEmpty(CoreMsgId::kExit, To::kAll);
}
void SendServerQuit() {
  SendEmpty(CoreMsgId::kServerQuit, To::kHumans);
}
void SendGameBegins() {
  SendEmpty(CoreMsgId::kGameBegins, To::kHumans);
}
void SendNewYear() {
  SendEmpty(CoreMsgId::kNewYear, To::kHumans);
}

void SendRegions(u32 slot) {
  // The range test has to come first, because IsComputer indexes PlayerSlots without checking.
  if (slot >= kCompanySlots || IsComputer(slot)) return;
  // The record form depends on the receiver's version, so this message is built per slot and
  // cannot be shared between clients.
  bool full = ClientVersions[slot] >= kFullRegionRecordVersion;
  Message w(CoreMsgId::kRegions);
  w.U32(RegionCount);
  // Starts at region 0, unlike the other region loops here, which start at 1: a RegionCount of 40
  // gives 41 records if Regions holds that many.
  for (u32 i = 0; i <= RegionCount && i < Regions.size(); ++i)
    WriteRegionRecord(w, Regions[i], slot, full);
  DeliverToSlot(w, slot);
}

void SendDate(u32 slot) {
  Message w(CoreMsgId::kDate);
  w.U16(GameCalendar.day);
  w.U16(GameCalendar.weekday);
  w.U16(GameCalendar.month);
  w.U16(GameCalendar.year);
  w.U16(GameCalendar.dayCounter);
  DeliverToSlot(w, slot);
}

void SendCash(u32 company, i32 cash) {
  Company* c = CompanyAt(company);
  if (!c) return;
  // This is a setter as well as a sender: the company's cash is replaced before the message is
  // built, and stays replaced even if the slot has no link. With no company, nothing is stored or
  // sent.
  c->cash = cash;
  Message w(CoreMsgId::kCash);
  w.I32(cash);
  DeliverToSlot(w, company);
}

void SendOfficeInfo(u32 slot) {
  if (slot >= kCompanySlots) return;
  Message w(CoreMsgId::kOffices);
  // The number of offices is known only after the loop, so a zero holds its place and PatchU16
  // overwrites it at this offset.
  std::size_t countAt = w.size();
  w.U16(0);
  u16 n = 0;
  for (u32 i = 1; i <= RegionCount && i < Regions.size(); ++i) {
    if (const Office* o = Regions[i].FindOffice(slot)) {
      WriteOfficeRecord(w, *o);
      ++n;
    }
  }
  w.PatchU16(countAt, n);
  DeliverToSlot(w, slot);
}

void SendOffice(u32 slot, const Office* office) {
  if (!CompanyAt(slot) || !office) return;
  Message w(CoreMsgId::kOffice);
  WriteOfficeRecord(w, *office);
  DeliverToSlot(w, slot);
}

void SendStartCash(u32 slot) {
  Message w(CoreMsgId::kStartCash);
  w.U32(Funding);
  DeliverToSlot(w, slot);
}

void SendDifficulty(u32 slot, u16 value) {
  Message w(CoreMsgId::kDifficulty);
  w.U16(value);
  DeliverToSlot(w, slot);
}

void SendSlots() {
  Message w(CoreMsgId::kSlots);
  for (const PlayerSlot& s : PlayerSlots) s.Write(w);
  DeliverTo(w, To::kAll);
}

void SendSlot(u32 slot) {
  if (slot >= kCompanySlots) return;
  Message w(CoreMsgId::kSlot);
  w.U16(static_cast<u16>(slot));
  PlayerSlots[slot].Write(w);
  // The slot number is part of the message because the entry goes to all links, not just to the
  // slot it describes.
  DeliverTo(w, To::kAll);
}

void SendLibraryName(const char* name) {
  Message w(CoreMsgId::kLibraryName);
  w.FixedString(name ? name : "", 80);
  DeliverTo(w, To::kHumans);
}

void SendCoreState(u16 state) {
  Message w(CoreMsgId::kState);
  w.U16(state);
  DeliverTo(w, To::kAll);
}

void SendPlayerIndex(u32 slot) {
  Message w(CoreMsgId::kYourIndex);
  w.U16(static_cast<u16>(slot));
  DeliverToSlot(w, slot);
}

void SendRegionChanges() {
  for (u32 i = 1; i <= RegionCount && i < Regions.size(); ++i) {
    Region& r = Regions[i];
    // Scales the stored reach in place, rounding down: reach 200 with coverage 4999 becomes 200 *
    // 5000 / 10000 = 100, while coverage 9999 leaves it as it was. This happens for regions
    // without a change flag too, and again on each call, so an extra call alters the game state.
    for (u32 c = 0; c < kCompanySlots; ++c)
      r.reach[c] = static_cast<u8>(u32{r.reach[c]} * (u32{r.coverage[c]} + 1) / 10000);
  }
  // The blocks are collected apart from the message because their count has to be written ahead of
  // them.
  ByteWriter blocks;
  u8 n = 0;
  for (u32 i = 1; i <= RegionCount && i < Regions.size(); ++i) {
    Region& r = Regions[i];
    if (!(r.flags & RegionFlag::kChanged)) continue;
    WriteChangeBlock(blocks, r);
    ++n;
    // Clears bit 0 and bits 4 to 11, and keeps bits 1 to 3 and those above 11. It must follow
    // WriteChangeBlock, which sends these flags and chooses its groups by them.
    r.flags &= ~0xFF1u;
  }
  Message w(CoreMsgId::kRegionChanges);
  w.U8(n);
  w.Bytes(blocks.data(), blocks.size());
  DeliverTo(w, To::kActiveHumans);
}

void SendProductFigures(u32 slot) {
  const Company* c = CompanyAt(slot);
  if (!c) return;
  Message w(CoreMsgId::kProductFigures);
  w.U32(c->product.stock);
  w.U32(c->product.weeklyProduction);
  w.U32(c->product.demand);
  DeliverToSlot(w, slot);
}

void SendRegionSales(u32 slot) {
  if (!CompanyAt(slot)) return;
  Message w(CoreMsgId::kRegionSales);
  w.U32(RegionCount);
  // Wraps the running history slot into the range of the weekly history, so the index stays below
  // kHistoryWeeks.
  u32 h = HistorySlot % kHistoryWeeks;
  // The groups go through a buffer on the stack: one append, not thousands.
  u8 groups[kMaxRegions * 2 * (1 + 2 * kCompanySlots)];
  u8* end = groups;
  // The kMaxRegions bound keeps the writes inside groups, which has room for two full groups per
  // region, each a mask byte and two bytes per company.
  for (u32 i = 1; i <= RegionCount && i <= kMaxRegions && i < Regions.size(); ++i) {
    const Region& r = Regions[i];
    end = PutMaskedGroup(end, [&](u32 c) { return r.unitsByHistory[h][c]; });
    end = PutMaskedGroup(end, [&](u32 c) { return r.unitsWantedCopy[c]; });
  }
  w.Bytes(groups, static_cast<std::size_t>(end - groups));
  DeliverToSlot(w, slot);
}

void SendResearchProgress(u32 slot) {
  Company* c = CompanyAt(slot);
  if (!c) return;
  Message w(CoreMsgId::kResearchProgress);
  std::size_t countAt = w.size();
  w.U16(0);
  u16 n = 0;
  for (ResearchProject* p = c->research; p; p = p->next) {
    // Projects without a change since the last report are skipped; if none changed, the message
    // still goes out with a count of 0.
    if (!(p->flags & ResearchFlag::kChanged)) continue;
    w.U32(p->id);
    w.U32(p->progress);
    w.U32(p->cost);
    w.U16(static_cast<u16>(p->flags));
    // Cleared after the flags were written, so the client sees kChanged set, and the next call
    // skips the project unless it changes again.
    p->flags &= ~ResearchFlag::kChanged;
    ++n;
  }
  w.PatchU16(countAt, n);
  DeliverToSlot(w, slot);
}

void SendConstruction(u32 slot, const Office* office) {
  if (!CompanyAt(slot) || !office) return;
  Message w(CoreMsgId::kConstruction);
  w.U32(office->region);
  w.Bytes(office->level, kBuildingKinds);
  w.U8(office->underConstruction);
  w.U16(office->weeksBuilt);
  DeliverToSlot(w, slot);
}

void SendScores() {
  Message w(CoreMsgId::kScores);
  // The division drops the remainder: a yearly score of 120 and a monthly revenue of 45999 give
  // 120 + 45 = 165.
  for (u32 s = 0; s < kCompanySlots; ++s) w.U32(YearlyScores[s] + MonthlyRevenue[s] / 1000);
  DeliverTo(w, To::kAll);
}

void SendResearchList(u32 slot) {
  Company* c = CompanyAt(slot);
  if (!c) return;
  Message w(CoreMsgId::kResearchList);
  std::size_t countAt = w.size();
  w.U16(0);
  u16 n = 0;
  for (ResearchProject* p = c->research; p; p = p->next) {
    if (!(p->flags & ResearchFlag::kNew)) continue;
    p->Serialize(w);
    // The full record was just sent with its flags still set, so a pending change is covered too
    // and SendResearchProgress will not repeat it. That function leaves kNew alone, so a new
    // project is still listed here if progress was sent first.
    p->flags &= ~(ResearchFlag::kChanged | ResearchFlag::kNew);
    ++n;
  }
  w.PatchU16(countAt, n);
  DeliverToSlot(w, slot);
}

void SendCampaignProgress(u32 company) {
  const Company* c = CompanyAt(company);
  if (!c) return;
  Message w(CoreMsgId::kCampaignProgress);
  w.U32(c->campaignTarget);
  w.U32(c->campaignProgress);
  DeliverToSlot(w, company);
}

void SendMarketingSpend(u32 company) {
  const Company* c = CompanyAt(company);
  if (!c) return;
  Message w(CoreMsgId::kMarketingSpend);
  for (u32 v : c->reservedPoints) w.U32(v);
  DeliverToSlot(w, company);
}

void SendRegionRevealed(u32 slot, u8 region) {
  Message w(CoreMsgId::kRegionRevealed);
  w.U8(region);
  DeliverToSlot(w, slot);
}

void SendRegionResearch(u32 slot, u8 region, u32 cash, u32 weeks) {
  Message w(CoreMsgId::kRegionResearch);
  w.U8(region);
  w.U32(cash);
  w.U32(weeks);
  DeliverToSlot(w, slot);
}

void SendVictory(u16 winner) {
  Message w(CoreMsgId::kVictory);
  w.U16(winner);
  WriteResultsBlock(w);
  DeliverTo(w, To::kHumans);
}

void SendUnitMoved(u16 from, u16 destination, u16 arrival, u32 id) {
  Message w(CoreMsgId::kUnitMoved);
  w.U16(from);
  w.U16(destination);
  w.U16(arrival);
  w.U32(id);
  DeliverTo(w, To::kAll);
}

void SendUnitCreated(u32 region, const Unit& unit) {
  Message w(CoreMsgId::kUnitCreated);
  w.U32(region);
  unit.Write(w);
  DeliverTo(w, To::kAll);
}

void SendUnitRemoved(u16 region, u32 id) {
  Message w(CoreMsgId::kUnitRemoved);
  w.U16(region);
  w.U32(id);
  DeliverTo(w, To::kAll);
}

void SendUnitChanged(const Unit& unit) {
  Message w(CoreMsgId::kUnitChanged);
  unit.Write(w);
  DeliverTo(w, To::kAll);
}

void SendMarketData() {
  // Without a market description there is nothing to serialize, and the dereference below would be
  // of a null pointer.
  if (!Market) return;
  Message w(CoreMsgId::kMarketData);
  WriteMarketRecord(w, *Market);
  DeliverTo(w, To::kActiveHumans);
}

void SendProduct(u32 company) {
  const Company* c = CompanyAt(company);
  if (!c) return;
  Message w(CoreMsgId::kProduct);
  // The company travels as a bit, not as an index: company 2 is sent as 4. The product goes to all
  // active slots, so the receivers need to know whose it is.
  w.U8(static_cast<u8>(1u << company));
  c->product.Serialize(w);
  DeliverTo(w, To::kActive);
}

u32 CoreUserMessage(const char* text, u8 recipientMask, u8 kind, u32 linkValue, u8 popupMask,
                    u8 gotoKind) {
  if (!text) text = "";
  DebugMessage("CORE USER MESSAGE:");
  DebugMessage(text);
  Message w(CoreMsgId::kUserMessage);
  WriteUserMessage(w, text, kind, linkValue, popupMask, gotoKind);
  // Each bit of the mask names a slot: 0x05 addresses slots 0 and 2. Computer players are left out
  // even when their bit is set.
  Deliver(
      w, [recipientMask](u32 slot) { return (recipientMask & (1u << slot)) && !IsComputer(slot); });
  return 0;
}

void SendUserMessageOn(NetLink& link, const char* text) {
  Message w(CoreMsgId::kUserMessage);
  // Goes straight to DeliverChecked because the link may belong to no slot; the length check and
  // the send pool still apply.
  WriteUserMessage(w, text ? text : "", 40, 0, 0, 0);
  // A link that fails reports it through its callback.
  DeliverChecked(w, [&link](u32 index) { (void)link.SendBuffer(index); });
}

void SendCardDealt(u32 kind, u32 company, u32 handSlot, u32 cardId) {
  Message w(CoreMsgId::kCardDealt);
  w.U32(kind);
  w.U32(company);
  w.U32(handSlot);
  w.U32(cardId);
  DeliverToSlot(w, company);
}

void SendResources(u32 company) {
  const Company* c = CompanyAt(company);
  if (!c) return;
  Message w(CoreMsgId::kResources);
  // Copies one byte per resource type straight from the company, so the payload's length follows
  // kResourceTypes.
  w.Bytes(c->resources, kResourceTypes);
  DeliverToSlot(w, company);
}

void SendSpeed() {
  Message w(CoreMsgId::kSpeed);
  w.U16(GameSpeed);
  DeliverTo(w, To::kHumans);
}

void SendPauseState() {
  Message w(CoreMsgId::kPause);
  w.U32(CorePaused);
  DeliverTo(w, To::kHumans);
}

void SendPlayerRemoved(u16 player, u8 bankrupt) {
  Message w(CoreMsgId::kPlayerRemoved);
  w.U16(player);
  WriteResultsBlock(w);
  w.U8(bankrupt);
  DeliverTo(w, To::kAll);
}

void SendWorldName() {
  Message w(CoreMsgId::kWorldName);
  // Sends the whole fixed-size buffer, including whatever follows the name's end, to match the
  // size asserted at the top.
  w.Bytes(ChosenWorldName, kWorldNameSize);
  DeliverTo(w, To::kAll);
}

void SendProductStandard(u8 region, u8 company) {
  Message w(CoreMsgId::kProductStandard);
  w.U8(region);
  w.U8(company);
  DeliverTo(w, To::kActiveHumans);
}

void SendNewUnit(u32 slot) {
  if (slot >= kCompanySlots || IsComputer(slot)) return;
  // The temporary Message lives until the full call ends, so its bytes remain valid throughout the
  // delivery.
  DeliverToSlot(Message(CoreMsgId::kNewUnit), slot);
}

void SendMarketName() {
  Message w(CoreMsgId::kMarketName);
  // The whole name: a market's name holds 15 characters.
  w.Bytes(ChosenMarketName, kMarketNameWireSize - 1);
  // Ends a name that fills all the bytes before it, and brings the payload to exactly
  // kMarketNameWireSize.
  w.U8(0);
  DeliverTo(w, To::kAll);
}
