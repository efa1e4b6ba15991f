/*
 * Answers the Core's card calls by passing them on to the deck, a single card or the running
 * effects. InstallCardServices creates the deck and registers the one services object; it has to
 * run first, since the card lookups and draws here use CardDeck without a null test. The object
 * holds no state of its own: that lives in CardDeck and CardEffects.
 */
#include "deck/services.h"

#include "deck/card.h"
#include "deck/deck.h"
#include "deck/effects.h"
#include "seams/cards.h"
#include "world/company.h"

namespace {

class DeckServices : public CardServices {
 public:
  Card* GetCard(u32 id) override { return CardDeck->GetCard(id); }
  u32 GetCardId(const Card* card) override { return card ? card->GetCardId() : kEmptyHandSlot; }
  const char* GetCardName(const Card* card) override { return card ? card->GetName() : ""; }
  CardValues* GetCardValues(u32 id) override {
    Card* card = CardDeck->GetCard(id);
    return card ? &card->Values() : nullptr;
  }
  Card* DrawCard(u32) override { return CardDeck->DrawCard(); }
  Card* DrawEventCard() override { return CardDeck->DrawEventCard(); }
  bool CanPlay(Card* card, u32 company, u32 a, u32 b) override {
    // The bound is tested before Companies is indexed, so a slot number out of range is refused
    // just like an empty slot.
    const Company* c = company < kCompanySlots ? Companies[company] : nullptr;
    return card && c && card->CanAffordCounts(c->resources) && card->TargetsFit(company, a, b);
  }
  void Play(Card* card, u32 source, u32 beneficiary, u32 a, u32 b) override {
    if (card) card->Play(source, beneficiary, a, b);
  }
  void TriggerEvent(Card* card) override {
    if (card) card->TriggerEvent();
  }
  void PayCost(Card* card, u32 company) override {
    if (card) card->PayCost(company);
  }
  u32 TargetKind(const Card* card) override { return card ? card->GetTargetKind() : 0; }
  void TickEffects() override { CardEffects.Tick(); }
  void ClearEffects() override { ResetCardEffects(); }
  void SaveEffects(ByteWriter& w) override { CardEffects.Save(w); }
  bool LoadEffects(ByteReader& r) override { return CardEffects.Load(r); }
  bool EffectFits(u32 cardId, u32 a, u32 b) override {
    const Card* card = CardDeck->GetCard(cardId);
    // An id without a card counts as fitting, which matches how CardEffectList::Load treats it.
    return !card || card->EffectFits(a, b);
  }
  double EffectDesireMultiplier(u32 cardId, u32 beneficiary, u32 a, u32 b, u32 region,
                                u32 company) override {
    const Card* card = CardDeck->GetCard(cardId);
    // 1.0 is the neutral factor, so an unknown card changes nothing.
    return card ? card->DesireMultiplier(beneficiary, a, b, region, company) : 1.0;
  }
};

DeckServices services;

}  // namespace

void InstallCardServices() {
  // A second call keeps the existing deck and registers the same object again.
  if (!CardDeck) CardDeck = new Deck;
  RegisterCardServices(&services);
}

CardServices& DeckCardServices() {
  return services;
}
