#include "testing/seam_stand_ins.h"

#include "server/core_links.h"
#include "world/player_slot.h"

namespace {
CardValues standInValues[kCardKinds];
}  // namespace

Card* StandInCards::GetCard(u32) {
  return nullptr;
}
u32 StandInCards::GetCardId(const Card*) {
  return kEmptyHandSlot;
}
const char* StandInCards::GetCardName(const Card*) {
  return "";
}
CardValues* StandInCards::GetCardValues(u32 id) {
  return id < kCardKinds ? &standInValues[id] : nullptr;
}
Card* StandInCards::DrawCard(u32) {
  return nullptr;
}
Card* StandInCards::DrawEventCard() {
  return nullptr;
}
bool StandInCards::CanPlay(Card*, u32, u32, u32) {
  return true;
}
void StandInCards::Play(Card*, u32, u32, u32, u32) {}
void StandInCards::TriggerEvent(Card*) {}
void StandInCards::PayCost(Card*, u32) {}
u32 StandInCards::TargetKind(const Card*) {
  return 0;
}
void StandInCards::TickEffects() {}
void StandInCards::ClearEffects() {}
void StandInCards::SaveEffects(ByteWriter& w) {
  w.U32(0);
}
bool StandInCards::LoadEffects(ByteReader& r) {
  u32 count = r.U32();
  if (count > r.remaining() / 20) return r.Fail();
  r.Skip(std::size_t{count} * 20);
  return r.ok();
}
bool StandInCards::EffectFits(u32, u32, u32) {
  return true;
}
double StandInCards::EffectDesireMultiplier(u32, u32, u32, u32, u32, u32) {
  return 1.0;
}

Card* TokenCards::GetCard(u32 id) {
  return id < kCardKinds ? reinterpret_cast<Card*>(&tokens_[id]) : nullptr;
}
u32 TokenCards::GetCardId(const Card* card) {
  const auto* t = reinterpret_cast<const u8*>(card);
  return card && t >= tokens_ && t < tokens_ + kCardKinds ? static_cast<u32>(t - tokens_)
                                                          : kEmptyHandSlot;
}

const char* StandInPlayerHooks::CompanyName(u16 slot) {
  return slot < kCompanySlots ? PlayerSlots[slot].companyName : "";
}

StandInCards& TestCards() {
  static StandInCards cards;
  return cards;
}
StandInComputerPlayers& TestComputerPlayers() {
  static StandInComputerPlayers players;
  return players;
}
StandInPlayerHooks& TestPlayerHooks() {
  static StandInPlayerHooks hooks;
  return hooks;
}

void InstallCoreStandIns() {
  RegisterCardServices(&TestCards());
  RegisterComputerPlayerServices(&TestComputerPlayers());
  RegisterPlayerClientHooks(&TestPlayerHooks());
}
