// Research choice, the trait odds and the campaigns' region lottery.
#include <algorithm>

#include "computer_player.h"
#include "market/market.h"
#include "memory/debug_log.h"
#include "player/player.h"
#include "queries.h"
#include "random/random.h"
#include "server/core_links.h"
#include "sim/core_calendar.h"
#include "sim/core_map.h"
#include "sim/offices.h"
#include "world/office.h"
#include "world/region.h"

namespace {

// The product attribute each desire trait refers to.
constexpr u16 kPreferenceAttribute[kWishCount] = {3, 5, 4, 6, 0, 0};

// The technology's change of an attribute; the table holds attributes 1..6.
i32 Effect(const TechRecord& t, u32 attribute) {
  // An attribute outside 1..6 yields 0, which ChooseTechnology counts as no improvement, so such a
  // request can only be met by its fallback pass.
  return attribute >= 1 && attribute <= 6 ? static_cast<i32>(t.ratingChange[attribute - 1]) : 0;
}

bool Researched(const Player& player, u32 id) {
  // A prerequisite outside the table names no technology and asks for nothing.
  return id >= kTechRecords || player.known[id] != 0;
}

// The fractions are cut to whole numbers: a cost of 1000 becomes 555, 666 or 500, and stays 1000
// under kFull.
u32 ScaledCost(u32 cost, ResearchCost rule) {
  switch (rule) {
    case ResearchCost::kFiveNinths:
      return static_cast<u32>(cost * 0.5555555555555556);
    case ResearchCost::kTwoThirds:
      return static_cast<u32>(cost * 0.6666666666666666);
    case ResearchCost::kHalf:
      return cost / 2;
    case ResearchCost::kFull:
      break;
  }
  return cost;
}

}  // namespace

// Returns the first match in table order, not the best one. The time limit widens from 30 to 100
// to 200 weeks, so a quick improvement wins over a slow one with a lower id. The caller reads 0 as
// nothing found.
u16 ComputerPlayer::ChooseTechnology(u32 attribute) const {
  const u64 output = OfficeOutput(player_.index, StaffKind::kEngineers);
  // An empty name marks a record that cannot be researched; known technologies are skipped as
  // well.
  auto candidate = [&](u32 id) {
    const TechRecord& t = TechnologyTable[id];
    return t.name[0] != '\0' && !player_.known[id] && Researched(player_, t.prerequisite1) &&
           Researched(player_, t.prerequisite2);
  };
  // Attributes 1 and 2 improve by falling, the others by rising.
  auto improves = [&](const TechRecord& t) {
    const i32 e = Effect(t, attribute);
    return attribute <= 2 ? e < 0 : e > 0;
  };
  // The added 1 keeps the division valid without any engineer output. A cost of 5000 at output 99
  // takes 50 weeks, so it fails the first limit and passes the second.
  auto weeks = [&](const TechRecord& t) { return t.researchCost / (output + 1); };
  for (u64 limit : {30, 100, 200})
    for (u32 id = 0; id < kTechRecords; ++id)
      if (candidate(id) && improves(TechnologyTable[id]) && weeks(TechnologyTable[id]) < limit)
        return static_cast<u16>(id);
  // Last resort: any candidate under 250 weeks, whatever it does to the wanted attribute.
  for (u32 id = 0; id < kTechRecords; ++id)
    if (candidate(id) && weeks(TechnologyTable[id]) < 250) return static_cast<u16>(id);
  DebugMessage("Research Error!");
  return 0;
}

// Picks a trait by weighted chance, turns it into an attribute, finds a technology for it and
// queues a project built on the installed design. It needs a lab and no running project.
void ComputerPlayer::ChooseResearch() {
  if (Difficulty < 2) return;
  if (!NewMonth(state_.researchMonth)) return;
  if (player_.running) return;
  bool lab = false;
  for (u32 n = 1; n <= 7 && !lab; ++n) {
    const u16 region = NthOfficeRegion(player_, n);
    lab = region && OfficeLevel(player_, region, BuildingKind::kLab) >= 1;
  }
  if (!lab) return;
  // The counts must be fresh here, because InitOdds leaves sums of wishes in the same array.
  CountRegionPreferences();

  u32 best = 0;
  u32 trait = 0;
  for (u32 t = 0; t < TraitCount(); ++t) {
    // Each trait scores a small random base plus a draw up to its region count. With 50 regions
    // the base is 0..5, so a trait no region favours can still win. Ties keep the earlier trait.
    const u64 x = SharedRandom().Next() % (RegionCount / 10 + 1);
    const u64 y = SharedRandom().Next() % (u64{state_.traitOdds[t]} + 1);
    if (x + y > best) {
      best = static_cast<u32>(x + y);
      trait = t;
    }
  }
  u32 attribute = kPreferenceAttribute[trait];
  // One time in three the trait is overridden: attribute 2 in even years, 1 or 2 in odd ones. Only
  // odd years take the second draw, so reordering this shifts the shared random sequence.
  if (SharedRandom().Next() % 3 == 1)
    attribute = GameCalendar.year % 2 == 0 ? 2 : SharedRandom().Next() % 2 + 1;
  // Traits 4 and 5 have no attribute of their own and fall back to unit cost.
  if (attribute == 0) attribute = 2;

  ResearchProject project;
  if (player_.design.installed) project.CopyFrom(player_.design.installed);
  // Without a market the count is 0, so the loop below leaves the project's values alone.
  const u32 attributes = Market ? std::min<u32>(Market->attributeCount, kAttributes) : 0;
  bool secondTry = false;
  u16 tech = ChooseTechnology(attribute);
  if (tech == 0) {
    secondTry = true;
    // The second try takes a random attribute from 1 to attributes - 1, never 0.
    tech = ChooseTechnology(attributes > 1 ? SharedRandom().Next() % (attributes - 1) + 1 : 1);
    if (tech == 0) return;
  }
  const TechRecord& record = TechnologyTable[tech];
  for (u32 i = 1; i < attributes; ++i) {
    // No change takes a value through zero; the unit cost stays at least 1.
    const i64 floor = i == 2 ? 1 : 0;
    // The sum is made in 64 signed bits so that a fall cannot wrap: 3 with a change of -5 gives 0,
    // or 1 for attribute 2.
    project.value[i] = static_cast<u32>(
        std::clamp<i64>(i64{project.value[i]} + Effect(record, i), floor, UINT32_MAX));
  }
  project.id = tech;
  project.cost = record.researchCost;
  if (!secondTry && config_.firstTryTakesName)
    CopyName(project.name, sizeof project.name, record.name);
  if (Difficulty > 3)
    project.cost =
        ScaledCost(project.cost, secondTry ? config_.secondTryCost : config_.firstTryCost);
  player_.QueueResearch(&project);
  player_.SendProductDesign(&player_.design, 0);
}

// Each region adds one to the trait it desires most, so the counts sum to RegionCount.
void ComputerPlayer::CountRegionPreferences() {
  const u32 traits = TraitCount();
  for (u32 t = 0; t < traits; ++t) state_.traitOdds[t] = 0;
  for (u32 r = 1; r <= RegionCount; ++r) ++state_.traitOdds[StrongestRegionDesire(r)];
}

void ComputerPlayer::InitOdds() {
  CountRegionPreferences();
  const u32 traits = TraitCount();
  for (u32 t = 0; t < traits; ++t) {
    state_.traitOdds[t] = 4;
    // Trait 4 keeps the flat base of 4 and ignores the wishes.
    if (t == 4) continue;
    // Only the low 16 bits of a wish count, read as signed: 0xFFFF lowers the sum by 1.
    for (u32 r = 1; r <= RegionCount; ++r)
      state_.traitOdds[t] += static_cast<u32>(static_cast<i16>(Regions[r].wishes[t] & 0xFFFF));
  }
  state_.firstHireDone = 0;
}

// Weighs each researched region near the company's sales executives, then fills the lottery with
// region ids in proportion to their weights.
void ComputerPlayer::UpdateOdds() {
  DebugMessage(FormatDebugText("AIP%u: Updating Odds", Prefix()));
  u32 weight[kPotentialEntries] = {};
  const u32 last = std::min<u32>(RegionCount, kPotentialEntries);
  bool holds[kPotentialEntries] = {};
  for (u32 q = 1; q <= RegionCount && q < kPotentialEntries; ++q)
    holds[q] = player_.CountSalesExecs(static_cast<u8>(q)) > 0;
  u64 total = 0;
  for (u32 r = 1; r < last; ++r) {
    if (!IsRegionResearched(player_, r)) continue;
    bool near = false;
    for (u32 q = 1; q <= RegionCount && q < kPotentialEntries && !near; ++q)
      near = holds[q] && map_.Adjacency(static_cast<u8>(q), static_cast<u8>(r)) < 3;
    if (!near) continue;
    u32 w = 0;
    if (RegionPopulationPercentile(player_, r) > 75) w += 1;
    if (RegionWealthPercentile(player_, r) > 75) w += 1;
    if (RegionPotentialPercentile(player_, shared_, r) > 75) w += 5;
    w += 5 * CountRivalOffices(player_, r);
    // An own office where another company leads weighs most: with two rival offices and no high
    // percentile it gets 10 + 25 + 2 = 37.
    if (HasOwnOffice(player_, r)) {
      if (RegionLeader(r) != player_.index) w += 25;
      w += 2;
    }
    weight[r] = w;
    total += w;
  }
  // Slots left over after the shares stay 0, which is no region's id.
  std::fill(std::begin(state_.regionLottery), std::end(state_.regionLottery), 0u);
  u32 next = 0;
  for (u32 r = 1; r < last; ++r) {
    // Dividing by total + 1 avoids a zero divisor and keeps the rounded-down shares together below
    // kLotterySize. Weights 7 and 2 get 7/10 and 2/10 of the slots.
    const u64 share = u64{weight[r]} * kLotterySize / (total + 1);
    for (u64 i = 0; i < share; ++i) {
      if (next >= kLotterySize) {
        DebugMessage(FormatDebugText("AIP%u:ERROR!!!", Prefix()));
        return;
      }
      state_.regionLottery[next++] = r;
    }
  }
}
