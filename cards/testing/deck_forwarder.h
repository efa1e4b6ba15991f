// The deck's card services with every call passed on: a test that watches
// some calls derives from it and overrides only those, calling on here.
#pragma once

#include "deck/services.h"
#include "seams/cards.h"

class DeckForwarder : public CardServices {
 public:
  Card* GetCard(u32 id) override { return deck().GetCard(id); }
  u32 GetCardId(const Card* card) override { return deck().GetCardId(card); }
  const char* GetCardName(const Card* card) override { return deck().GetCardName(card); }
  CardValues* GetCardValues(u32 id) override { return deck().GetCardValues(id); }
  Card* DrawCard(u32 company) override { return deck().DrawCard(company); }
  Card* DrawEventCard() override { return deck().DrawEventCard(); }
  bool CanPlay(Card* card, u32 company, u32 a, u32 b) override {
    return deck().CanPlay(card, company, a, b);
  }
  void Play(Card* card, u32 source, u32 beneficiary, u32 a, u32 b) override {
    deck().Play(card, source, beneficiary, a, b);
  }
  void TriggerEvent(Card* card) override { deck().TriggerEvent(card); }
  void PayCost(Card* card, u32 company) override { deck().PayCost(card, company); }
  u32 TargetKind(const Card* card) override { return deck().TargetKind(card); }
  void TickEffects() override { deck().TickEffects(); }
  void ClearEffects() override { deck().ClearEffects(); }
  void SaveEffects(ByteWriter& w) override { deck().SaveEffects(w); }
  bool LoadEffects(ByteReader& r) override { return deck().LoadEffects(r); }
  bool EffectFits(u32 cardId, u32 a, u32 b) override { return deck().EffectFits(cardId, a, b); }
  double EffectDesireMultiplier(u32 cardId, u32 beneficiary, u32 a, u32 b, u32 region,
                                u32 company) override {
    return deck().EffectDesireMultiplier(cardId, beneficiary, a, b, region, company);
  }

 protected:
  static CardServices& deck() { return DeckCardServices(); }
};
