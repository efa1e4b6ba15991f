/*
 * Writes the computer players' memory as a fixed-size section of a saved game and reads it back
 * with range checks. Both functions walk the fields in the same order, the copies first and the
 * shared part last. A change to one must therefore be made in the other and in the byte counts, or
 * the sections no longer match.
 */
#include "ai_state.h"

#include <memory>

namespace {

constexpr u32 kSectionTag = 0x314D5043;  // "CPM1"
// Eleven u16 and two u32 stamps, then the two arrays: 22 + 8 + 32 + 4000 = 4062 bytes. Counting
// fields instead of using sizeof keeps struct padding out of the format.
constexpr u32 kSlotBytes = 11 * 2 + 2 * 4 + kTraitSlots * 4 + kLotterySize * 4;
// Seven history rows take 5600 bytes; with the index, the potentials and the two years the shared
// part is 6008.
constexpr u32 kSharedBytes =
    (kCompanySlots - 1) * kCashHistoryEntries * 4 + 4 + 2 + kPotentialEntries * 4 + 2;
constexpr u32 kBodyBytes = kAICopies * kSlotBytes + kSharedBytes;
// The calendar's years: its day counter is 16 bits.
constexpr u16 kLastYear = 0xFFFF / 365;
// What the stamps hold before their routine first runs.
constexpr u16 kUnusedCampaignMonth = 99;
constexpr u16 kUnusedSubsidyYear = 666;
constexpr u16 kUnusedPotentialYear = 99;

// Takes u32 so that the wide stamps arrive uncut; as a u16, 65536 would become 0 and pass.
bool Month(u32 stamp) {
  return stamp < 12;
}

// Accepts 0 to 179, as 65535 / 365 rounds down to 179, or the field's own start value, such as 666
// for the subsidy year.
bool Year(u16 stamp, u16 unused) {
  return stamp <= kLastYear || stamp == unused;
}

}  // namespace

void WriteAIContext(ByteWriter& w, const AIContext& context) {
  w.U32(kSectionTag);
  w.U32(kBodyBytes);
  for (u32 copy = 1; copy <= kAICopies; ++copy) {
    const AISlotState& s = context.slots[copy];
    for (u16 v :
         {s.createCampaignMonth, s.dispatchMonth, s.moveCampaignsMonth, s.lotteryYear, s.cardMonth})
      w.U16(v);
    w.U32(s.researchMonth);
    for (u16 v : {s.localResearchMonth, s.hireMonth, s.firstHireDone, s.priceMonth}) w.U16(v);
    w.U32(s.upgradeMonth);
    w.U16(s.facilitiesMonth);
    w.U16(s.gateMonth);
    for (u32 v : s.traitOdds) w.U32(v);
    for (u32 v : s.regionLottery) w.U32(v);
  }
  const AIShared& shared = context.shared;
  // Row 0 is never written.
  for (u32 slot = 1; slot < kCompanySlots; ++slot)
    for (u32 v : shared.cashHistory[slot]) w.U32(v);
  w.U32(shared.cashHistoryIndex);
  w.U16(shared.subsidyYear);
  for (u32 v : shared.regionPotential) w.U32(v);
  w.U16(shared.regionPotentialYear);
}

Outcome ReadAIContext(ByteReader& r, AIContext* out) {
  const u32 tag = r.U32();
  const u32 size = r.U32();
  if (!r.ok()) return Outcome::Failed("the computer players' part is cut short");
  if (tag != kSectionTag) return Outcome::Failed("the computer players' part has an unknown mark");
  // Comparing the remaining bytes as well refuses both a short section and one with bytes left
  // over.
  if (size != kBodyBytes || r.remaining() != size)
    return Outcome::Failed("the computer players' part has the wrong size");
  // Everything is read into this separate object, so an early return drops it and the caller's
  // context stays untouched.
  auto loaded = std::make_unique<AIContext>();
  AIContext& c = *loaded;
  for (u32 copy = 1; copy <= kAICopies; ++copy) {
    AISlotState& s = c.slots[copy];
    for (u16* v : {&s.createCampaignMonth, &s.dispatchMonth, &s.moveCampaignsMonth, &s.lotteryYear,
                   &s.cardMonth})
      *v = r.U16();
    s.researchMonth = r.U32();
    for (u16* v : {&s.localResearchMonth, &s.hireMonth, &s.firstHireDone, &s.priceMonth})
      *v = r.U16();
    s.upgradeMonth = r.U32();
    s.facilitiesMonth = r.U16();
    s.gateMonth = r.U16();
    for (u32& v : s.traitOdds) v = r.U32();
    for (u32& v : s.regionLottery) v = r.U32();
    // Only this stamp may hold 99. The other month stamps start at 0, which is already a valid
    // month.
    if (!Month(s.createCampaignMonth) && s.createCampaignMonth != kUnusedCampaignMonth)
      return Outcome::Failed("a computer player's campaign month is out of range");
    for (u32 m : {u32{s.dispatchMonth}, u32{s.moveCampaignsMonth}, u32{s.cardMonth},
                  s.researchMonth, u32{s.localResearchMonth}, u32{s.hireMonth}, u32{s.priceMonth},
                  s.upgradeMonth, u32{s.facilitiesMonth}, u32{s.gateMonth}})
      if (!Month(m)) return Outcome::Failed("a computer player's month stamp is out of range");
    if (s.lotteryYear > kLastYear)
      return Outcome::Failed("a computer player's lottery year is out of range");
    if (s.firstHireDone > 1)
      return Outcome::Failed("a computer player's first-hire flag is neither 0 nor 1");
    // The lottery's entries name regions.
    for (u32 v : s.regionLottery)
      if (v >= kPotentialEntries)
        return Outcome::Failed("a computer player's lottery names no region");
  }
  AIShared& shared = c.shared;
  for (u32 slot = 1; slot < kCompanySlots; ++slot)
    for (u32& v : shared.cashHistory[slot]) v = r.U32();
  shared.cashHistoryIndex = r.U32();
  shared.subsidyYear = r.U16();
  for (u32& v : shared.regionPotential) v = r.U32();
  shared.regionPotentialYear = r.U16();
  if (!r.ok()) return Outcome::Failed("the computer players' part is cut short");
  // Index 0 is valid: it is the value before the driver's first run, which advances the index
  // before using it.
  if (shared.cashHistoryIndex >= kCashHistoryEntries)
    return Outcome::Failed("the computer players' cash history index is out of range");
  if (!Year(shared.subsidyYear, kUnusedSubsidyYear))
    return Outcome::Failed("the computer players' subsidy year is out of range");
  if (!Year(shared.regionPotentialYear, kUnusedPotentialYear))
    return Outcome::Failed("the computer players' region potential year is out of range");
  if (shared.regionPotential[0] != 0)
    return Outcome::Failed("the computer players' region potential of the water is not 0");
  // With a null out the function only checks, which is how CheckState uses it.
  if (out) *out = c;
  return Outcome::Ok();
}
