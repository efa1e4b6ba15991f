// The deck: the 84 card kinds by id and their weighted draws.
//
// One deck per program run (CardDeck); the card file of each market
// overwrites its cards' texts and weights in place. Draws use the shared
// generator's 15-bit values, so a total above 32768 never reaches its top.
#pragma once

#include "base/types.h"

class Card;

constexpr u32 kDeckEntries = 100;

class Deck {
 public:
  // Creates the 84 kinds and sums their weights.
  Deck();
  ~Deck();
  Deck(const Deck&) = delete;
  Deck& operator=(const Deck&) = delete;

  // Entry id, or null for an id outside 0..83.
  Card* GetCard(u32 id) const { return id < kCardKindsInDeck ? cards_[id] : nullptr; }
  // Each card's extra weight for the progress, and the total draw weight.
  void RecomputeWeights(u32 progress);
  void SumEventWeights();
  // A card for dealing, by draw weight for this year; null when every
  // weight is 0.
  Card* DrawCard();
  // A card by event weight; null when every event weight is 0.
  Card* DrawEventCard();
  // The walks the draws make for a value r below the totals.
  Card* CardByDrawWeight(u32 r) const;
  Card* CardByEventWeight(u32 r) const;

  u32 TotalDrawWeight() const { return totalDrawWeight_; }
  u32 TotalEventWeight() const { return totalEventWeight_; }
  u32 Progress() const { return progress_; }

  static constexpr u32 kCardKindsInDeck = 84;

 private:
  u32 count_ = 0;
  u32 totalDrawWeight_ = 0;
  u32 progress_ = 0;
  u32 totalEventWeight_ = 0;
  Card* cards_[kDeckEntries] = {};
};

// The program's deck, made when the card services are installed. It stays
// for the run: no game or test reset makes it again, as each game's card
// file sets its cards' values.
extern Deck* CardDeck;
// The progress of this year's draws: the year minus 25, at least 0.
u32 DrawProgress();
