#include "seams/cards.h"

namespace {

// Without the cards subsystem there are no cards, only the values a card
// file sets, so a reader can be checked on its own.
CardValues defaultValues[kCardKinds];
CardServices defaultServices;
CardServices* current = &defaultServices;

}  // namespace

Card* CardServices::GetCard(u32) {
  return nullptr;
}
u32 CardServices::GetCardId(const Card*) {
  return kEmptyHandSlot;
}
const char* CardServices::GetCardName(const Card*) {
  return "";
}
CardValues* CardServices::GetCardValues(u32 id) {
  return id < kCardKinds ? &defaultValues[id] : nullptr;
}
Card* CardServices::DrawCard(u32) {
  return nullptr;
}
Card* CardServices::DrawEventCard() {
  return nullptr;
}
bool CardServices::CanPlay(Card*, u32, u32, u32) {
  return true;
}
void CardServices::Play(Card*, u32, u32, u32, u32) {}
void CardServices::TriggerEvent(Card*) {}
void CardServices::PayCost(Card*, u32) {}
u32 CardServices::TargetKind(const Card*) {
  return 0;
}
void CardServices::TickEffects() {}
void CardServices::ClearEffects() {}
void CardServices::SaveEffects(ByteWriter& w) {
  w.U32(0);
}
bool CardServices::LoadEffects(ByteReader& r) {
  u32 count = r.U32();
  if (count > r.remaining() / 20) return r.Fail();
  r.Skip(std::size_t{count} * 20);
  return r.ok();
}

bool CardServices::EffectFits(u32, u32, u32) {
  return true;
}

double CardServices::EffectDesireMultiplier(u32, u32, u32, u32, u32, u32) {
  return 1.0;
}

CardServices& Cards() {
  return *current;
}

void RegisterCardServices(CardServices* services) {
  current = services ? services : &defaultServices;
}
