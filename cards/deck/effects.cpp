/*
 * Runs the timed card effects week by week, saves and restores them, and draws the regions and
 * companies that world events strike. Cards put an effect in with Add; Tick counts it down and
 * hands its stored values back to the card found in CardDeck, so the list itself knows nothing of
 * what an effect does. Running effects fill effects_ from 0 to count_ - 1 without gaps, and Tick
 * and Remove close up the gaps they make. The pickers do not touch the list; they read the world's
 * regions, companies and yearly scores.
 */
#include "deck/effects.h"

#include "deck/card.h"
#include "deck/card_world.h"
#include "deck/deck.h"
#include "sim/core_calendar.h"
#include "world/region.h"

CardEffectList CardEffects;

void ResetCardEffects() {
  CardEffects = CardEffectList{};
}

void CardEffectList::Add(u32 cardId, u32 beneficiary, u32 a, u32 b, u32 weeks) {
  if (IsFull()) return;
  effects_[count_++] = {cardId, a, b, weeks, beneficiary};
}

void CardEffectList::Tick() {
  // Effects that a card adds during the tick wait for the next one.
  const u32 ticked = count_;
  // The second bound matters when a card removes effects while the tick runs and the list gets
  // shorter.
  for (u32 i = 0; i < ticked && i < count_; ++i) {
    CardEffect& e = effects_[i];
    if (e.weeksLeft > 0) --e.weeksLeft;
    // A copy, because a card called below may remove effects and shift another entry into this
    // slot.
    const CardEffect now = e;
    Card* card = CardDeck ? CardDeck->GetCard(now.cardId) : nullptr;
    if (!card) continue;
    if (now.weeksLeft != 0)
      card->Update(now.beneficiary, now.a, now.b, now.weeksLeft);
    else
      card->Expire(now.beneficiary, now.a, now.b, 0);
  }
  u32 kept = 0;
  for (u32 i = 0; i < count_; ++i) {
    // An effect added for 26 weeks gets 25 Updates, then its Expire, and is dropped here.
    if (i < ticked && effects_[i].weeksLeft == 0) continue;
    effects_[kept++] = effects_[i];
  }
  count_ = kept;
}

CardEffect* CardEffectList::Find(u32 cardId, u32 a, u32 b) {
  for (u32 i = 0; i < count_; ++i)
    if (effects_[i].cardId == cardId && effects_[i].a == a && effects_[i].b == b)
      return &effects_[i];
  return nullptr;
}

void CardEffectList::Remove(const CardEffect* effect) {
  for (u32 i = 0; i < count_; ++i) {
    if (&effects_[i] != effect) continue;
    for (u32 k = i + 1; k < count_; ++k) effects_[k - 1] = effects_[k];
    --count_;
    return;
  }
}

void CardEffectList::Save(ByteWriter& w) const {
  w.U32(count_);
  for (u32 i = 0; i < count_; ++i) {
    const CardEffect& e = effects_[i];
    w.U32(e.cardId);
    w.U32(e.a);
    w.U32(e.b);
    w.U32(e.weeksLeft);
    w.U32(e.beneficiary);
  }
}

bool CardEffectList::Load(ByteReader& r) {
  Clear();
  u32 n = r.U32();
  if (!r.ok() || n > kMaxCardEffects) return r.Fail();
  // Read into a local array and copied over after the last check, so a failure midway leaves the
  // list as empty as Clear made it.
  CardEffect loaded[kMaxCardEffects];
  for (u32 i = 0; i < n; ++i) {
    CardEffect& e = loaded[i];
    e.cardId = r.U32();
    e.a = r.U32();
    e.b = r.U32();
    e.weeksLeft = r.U32();
    e.beneficiary = r.U32();
    if (!r.ok()) return false;
    if (e.cardId >= kCardKinds) return r.Fail();
    const Card* card = CardDeck ? CardDeck->GetCard(e.cardId) : nullptr;
    if (card && !card->EffectFits(e.a, e.b)) return r.Fail();
  }
  for (u32 i = 0; i < n; ++i) effects_[i] = loaded[i];
  count_ = n;
  return true;
}

u8 PickRandomRegion(u8 company, u8 researched) {
  if (RegionCount == 0 || company >= kCompanySlots) return 0;
  for (int tries = 0; tries < 20; ++tries) {
    u8 r = static_cast<u8>(Rand() % RegionCount + 1);
    const Region* region = RegionFor(r);
    if (!region) continue;
    u8 set = (region->researchedBy >> company) & 1;
    if (set == (researched ? 1 : 0)) return r;
  }
  return 0;
}

u32 EventVictimWeights(u32 mode, float w[kCompanySlots]) {
  u32 best = 0;
  for (u32 i = 1; i < kCompanySlots; ++i)
    if (Companies[i] && (!Companies[best] || YearlyScores[i] > YearlyScores[best])) best = i;
  u32 existing = 0;
  float s = 0;
  for (u32 i = 0; i < kCompanySlots; ++i) {
    w[i] = 0;
    const Company* c = Companies[i];
    if (!c) continue;
    ++existing;
    if (mode == 1) {
      w[i] = static_cast<float>(YearlyScores[i]);
    } else {
      // Scores of 300 and 100 give weights 1 and 3, scaled below to 25 and 75. A score of 0 counts
      // as 1, which keeps the division defined.
      u32 below = YearlyScores[i] > 1 ? YearlyScores[i] : 1;
      w[i] = static_cast<float>(YearlyScores[best]) / static_cast<float>(below);
    }
    if (OfficeCount(c) == 0) w[i] = 0;
    s += w[i];
  }
  for (u32 i = 0; i < kCompanySlots; ++i) {
    // The sum is 0 when, for example, no company has an office; existing companies then get equal
    // shares.
    if (s == 0)
      w[i] = Companies[i] ? 100.0f / static_cast<float>(existing) : 0;
    else
      w[i] = w[i] * (100.0f / s);
  }
  return existing;
}

u8 PickEventVictim(u32 mode) {
  float w[kCompanySlots];
  if (EventVictimWeights(mode, w) == 0) return 0;
  u32 total = 0;
  for (float v : w) total += static_cast<u32>(v);
  u32 r = RandBelow(total);
  u32 picked = kCompanySlots;
  for (u32 i = 0; i < kCompanySlots; ++i) {
    // With weights 25 and 75, a draw of 30 passes the first company, becomes 5 and lands on the
    // second.
    if (static_cast<float>(r) < w[i]) {
      picked = i;
      break;
    }
    u32 whole = static_cast<u32>(w[i]);
    r = whole <= r ? r - whole : 0;
  }
  if (picked < kCompanySlots && Companies[picked]) return static_cast<u8>(picked);
  for (u32 i = 0; i < kCompanySlots; ++i)
    if (Companies[i]) return static_cast<u8>(i);
  return 0;
}
