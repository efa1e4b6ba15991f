/*
 * Owns the card objects and picks among them in proportion to their weights. A draw first sums the
 * current weights, then takes a random value modulo that total, then walks the cards in id order,
 * subtracting weights until the value falls within one. The sum and the walk must skip the same
 * null entries and use the same weights, or the odds shift and the walk can run past the end.
 * Dealing adds an extra weight that grows with the game year, while event draws use the event
 * weight alone.
 */
#include "deck/deck.h"

#include <new>

#include "deck/card.h"
#include "deck/card_world.h"
#include "deck/catalogue.h"
#include "sim/core_calendar.h"

Deck* CardDeck = nullptr;

Deck::Deck() {
  // The count must be set before the sums below, as both loops run up to it. CreateCard may return
  // null, and such an entry is left out of every sum and walk.
  count_ = kCardKindsInDeck;
  for (u32 id = 0; id < kCardKindsInDeck; ++id) cards_[id] = CreateCard(id);
  RecomputeWeights(0);
  SumEventWeights();
}

Deck::~Deck() {
  for (Card*& card : cards_) {
    delete card;
    card = nullptr;
  }
}

void Deck::RecomputeWeights(u32 progress) {
  progress_ = progress;
  totalDrawWeight_ = 0;
  for (u32 id = 0; id < count_; ++id) {
    Card* card = cards_[id];
    if (!card) continue;
    u32 base = card->GetDrawWeight();
    // A card-file weight of 5 or more gains nothing (never a negative extra).
    u32 extra = base != 0 && base < 5 ? static_cast<u32>((5 - base) * u64{progress} / 10) : 0;
    card->SetExtraWeight(static_cast<u8>(extra));
    // The extra is read back from the card because it is stored as a byte; the total then matches
    // the weights that CardByDrawWeight will see.
    totalDrawWeight_ += base + card->GetExtraWeight();
  }
}

void Deck::SumEventWeights() {
  totalEventWeight_ = 0;
  for (u32 id = 0; id < count_; ++id)
    if (cards_[id]) totalEventWeight_ += cards_[id]->GetEventWeight();
}

// With weights 3, 0 and 2, r of 0 to 2 gives the first card and 3 or 4 the third; a weight of 0
// can never be chosen, as no r is below it.
Card* Deck::CardByDrawWeight(u32 r) const {
  for (u32 id = 0; id < count_; ++id) {
    const Card* card = cards_[id];
    if (!card) continue;
    u32 w = u32{card->GetDrawWeight()} + card->GetExtraWeight();
    if (r < w) return cards_[id];
    r -= w;
  }
  // Reached only when r is not below the sum of the weights; the result may be null if entry 0 was
  // not created.
  return cards_[0];
}

Card* Deck::CardByEventWeight(u32 r) const {
  for (u32 id = 0; id < count_; ++id) {
    const Card* card = cards_[id];
    if (!card) continue;
    u32 w = card->GetEventWeight();
    if (r < w) return cards_[id];
    r -= w;
  }
  return cards_[0];
}

u32 DrawProgress() {
  // The year is read as a signed 16-bit value, so a raw 65535 counts as -1 and gives 0. Year 25
  // also gives 0, and year 30 gives 5.
  i32 year = static_cast<i16>(GameCalendar.year);
  return year > 25 ? static_cast<u32>(year - 25) : 0;
}

Card* Deck::DrawCard() {
  // Summed again at each draw because both the year and the card-file weights may have changed
  // since the last one.
  RecomputeWeights(DrawProgress());
  if (totalDrawWeight_ == 0) return nullptr;
  return CardByDrawWeight(Rand() % totalDrawWeight_);
}

Card* Deck::DrawEventCard() {
  // Refreshes the total first, since event weights can be overwritten through Values() after the
  // deck is made.
  SumEventWeights();
  if (totalEventWeight_ == 0) return nullptr;
  return CardByEventWeight(Rand() % totalEventWeight_);
}
