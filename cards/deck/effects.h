// The timed card effects and the pickers of world events.
//
// CardEffects holds at most 50 running effects in the order they were added;
// once a week Tick calls each card's Update, or its Expire in the effect's
// last week, and drops the effects that ran out. Saved form inside the
// Core's part of a saved game: u32 count, then per effect five u32 (card id,
// a, b, weeks left, beneficiary).
#pragma once

#include "base/bytes.h"
#include "base/types.h"
#include "world/world.h"

struct CardEffect {
  u32 cardId;
  u32 a;
  u32 b;
  u32 weeksLeft;
  u32 beneficiary;

  bool operator==(const CardEffect&) const = default;
};

constexpr u32 kMaxCardEffects = 50;

class CardEffectList {
 public:
  // Not registered when the list is full.
  void Add(u32 cardId, u32 beneficiary, u32 a, u32 b, u32 weeks);
  bool IsFull() const { return count_ >= kMaxCardEffects; }
  void Tick();
  void Clear() { count_ = 0; }
  void Save(ByteWriter& w) const;
  // Clears first; false (the list left empty) for a count above 50, a card
  // id outside 0..83, values the card cannot have stored or a short stream.
  [[nodiscard]] bool Load(ByteReader& r);

  u32 Count() const { return count_; }
  const CardEffect& At(u32 i) const { return effects_[i]; }
  // The first effect of the card with these a and b, or null.
  CardEffect* Find(u32 cardId, u32 a, u32 b);
  // Drops an effect without its Expire.
  void Remove(const CardEffect* effect);
  bool operator==(const CardEffectList&) const = default;

 private:
  CardEffect effects_[kMaxCardEffects] = {};
  u32 count_ = 0;
};

extern CardEffectList CardEffects;
// No running effects, as a new game (the card seam's ClearEffects) and the
// tests start.
void ResetCardEffects();

// Up to 20 draws of a region whose researched-by bit for the company equals
// researched; 0 when none was found.
u8 PickRandomRegion(u8 company, u8 researched);
// A company drawn by this year's scores: mode 1 favours the strong, mode 2
// the weak. 0 when no company exists.
u8 PickEventVictim(u32 mode);
// The weights PickEventVictim draws by, scaled to sum to 100; returns the
// number of existing companies.
u32 EventVictimWeights(u32 mode, float w[kCompanySlots]);
