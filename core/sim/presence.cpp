/*
 * Keeps each company's standing in the regions: awareness, sales coverage, leadership and shares,
 * surveys, and the events that set a product standard. Units and offices spread awareness and
 * coverage outward by map steps. Leadership follows from 52-week revenue, and a change passes
 * through ChangeRegionLeader into the shares of the region and its neighbours. Changes to
 * awareness and leadership are marked in the region flags, while coverage is written without a
 * mark.
 */
#include "sim/presence.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "messages/core_messages.h"
#include "seams/cards.h"
#include "server/core_links.h"
#include "sim/core_calendar.h"
#include "sim/core_map.h"
#include "sim/core_random.h"
#include "world/company.h"
#include "world/player_slot.h"
#include "world/region.h"

namespace {

// Without a map, or with an id that does not fit a byte, the answer is 255, which both users of
// this distance treat as out of reach.
u8 Steps(u32 a, u32 b) {
  if (!CoreWorldMap || a > 0xFF || b > 0xFF) return 255;
  return CoreWorldMap->Adjacency(static_cast<u8>(a), static_cast<u8>(b));
}

i32 LeadershipStep(const Region& r) {
  return (r.flags & RegionFlag::kSalesCentre) ? 30 : 10;
}

}  // namespace

// Adds or takes off an amount that falls evenly with distance. Removing undoes adding only with
// the same centre and range, since the amounts depend on both.
void ApplyAwareness(u8 centre, u8 company, u8 range, u8 add) {
  if (range == 0 || company >= kCompanySlots || !CoreWorldMap) return;
  for (u32 i = 1; i <= RegionCount; ++i) {
    u8 steps = Steps(centre, i);
    if (steps >= 100) continue;
    u32 d = steps < range ? steps : range;
    // Range 3 gives 99, 66 and 33 at 0, 1 and 2 steps, and 0 from 3 steps on. The division is
    // whole, so the centre need not get the full 100.
    u32 amount = (100u / range) * (range - d);
    Region& r = Regions[i];
    r.flags |= RegionFlag::kChanged | RegionFlag::kReachChanged;
    if (add)
      r.awareness[company] = static_cast<u16>(r.awareness[company] + amount);
    else
      r.awareness[company] = static_cast<u16>(r.awareness[company] - amount);
  }
}

void UnitAddAwareness(const Unit* unit) {
  ApplyAwareness(static_cast<u8>(unit->region), static_cast<u8>(unit->owner), kSalesExecRange, 1);
}

void UnitRemoveAwareness(const Unit* unit) {
  ApplyAwareness(static_cast<u8>(unit->region), static_cast<u8>(unit->owner), kSalesExecRange, 0);
}

// The sales office level is the range, so awareness must be removed while the level is still the
// one it was added with: level 2 puts 100 at the centre, level 3 only 99. The flag is only read
// here; setting it is up to the caller.
void OfficeAddAwareness(const Office* o) {
  u8 level = o->level[BuildingKind::kSalesOffice];
  if (level > 0 && (o->flags & kOfficeAwarenessApplied))
    ApplyAwareness(static_cast<u8>(o->region), static_cast<u8>(o->owner), level, 1);
}

void OfficeRemoveAwareness(const Office* o) {
  u8 level = o->level[BuildingKind::kSalesOffice];
  if (level > 0 && (o->flags & kOfficeAwarenessApplied))
    ApplyAwareness(static_cast<u8>(o->region), static_cast<u8>(o->owner), level, 0);
}

void UpdateSalesCoverage() {
  // Each company's gains first, then every region once: a region's coverage
  // of all companies shares a cache line, the regions lie far apart. The
  // gains of a region lie together too, one column a company.
  u32 gain[kMaxRegions + 1][kCompanySlots] = {};
  bool present[kCompanySlots];
  for (u32 p = 0; p < kCompanySlots; ++p) {
    const Company* c = Companies[p];
    present[p] = c != nullptr;
    if (!c) continue;
    // The limit is exclusive: a level 1 office covers just its own region, and a sales executive
    // reaches 2 steps. Sources add up, so a region reached by two of them gains two steps.
    auto spread = [&](u32 centre, u32 below) {
      // Near the centre the map's list of near regions holds every region reached.
      if (below <= kNearSteps && centre < 100 && CoreWorldMap && CoreWorldMap->HasNearLists()) {
        for (const NearRegion& n :
             CoreWorldMap->RegionsFrom(static_cast<u8>(centre), static_cast<u8>(below)))
          if (n.region <= RegionCount) gain[n.region][p] += kCoverageStep;
        return;
      }
      // The slower way, for wide ranges or a map without near lists, checks each region's
      // distance.
      for (u32 i = 1; i <= RegionCount; ++i)
        if (Steps(centre, i) < below) gain[i][p] += kCoverageStep;
    };
    for (const Unit* u = c->units; u; u = u->nextInCompany)
      if (u->flags & UnitFlag::kSalesExec) spread(u->region, 3);
    for (const Office* o = c->offices; o; o = o->nextInCompany) {
      u8 level = o->level[BuildingKind::kSalesOffice];
      if (level > 0) spread(o->region, level);
    }
  }
  // An empty slot keeps what it has: its lane takes nothing off.
  u32 keep[kCompanySlots];
  for (u32 p = 0; p < kCompanySlots; ++p) keep[p] = present[p] ? 0 : ~0u;
  for (u32 i = 1; i <= RegionCount; ++i) {
    Region& r = Regions[i];
    const u32* g = gain[i];
    // Branch-free lanes, one a company, so the compiler can take them together.
    u32 next[kCompanySlots];
    for (u32 p = 0; p < kCompanySlots; ++p) {
      const u32 old = r.coverage[p];
      // The cap comes before the loss, so an unreached region at the cap still drops a step. The
      // loss is limited to what is there, so the unsigned value stops at 0.
      u32 v = std::min<u32>(old + g[p], kCoverageCap);
      // A region no source reaches gains nothing and loses a step.
      v -= g[p] == 0 ? std::min(v, kCoverageStep) : 0;
      // A mask of all ones picks the old value and a mask of 0 the new one, so an empty slot's
      // figure passes through without even the cap.
      next[p] = (v & ~keep[p]) | (old & keep[p]);
    }
    for (u32 p = 0; p < kCompanySlots; ++p) r.coverage[p] = static_cast<u16>(next[p]);
  }
}

namespace {

// The share arithmetic saturates: repeated or loaded shares must not wrap.
void AddShare(i32& share, i32 delta) {
  i64 v = i64{share} + delta;
  share = static_cast<i32>(
      std::clamp<i64>(v, std::numeric_limits<i32>::min(), std::numeric_limits<i32>::max()));
}

}  // namespace

// Moves the leadership shares only; the caller stores the new leader in the region. An index of
// kCompanySlots or more means no leader on that side, and its steps are skipped.
void ChangeRegionLeader(u32 region, u32 oldLeader, u32 newLeader) {
  Region* r = RegionAt(region);
  if (!r) return;
  i32 step = LeadershipStep(*r);
  // Starts the new leader's share afresh instead of adding to it; the region's own step and those
  // of neighbours it leads are added below. An ordinary region next to one led sales centre ends
  // at 100 + 10 + 30 = 140.
  if (newLeader < kCompanySlots) r->leadershipShare[newLeader] = 100;
  if (oldLeader < kCompanySlots) {
    AddShare(r->leadershipShare[oldLeader], -step);
    r->flags |= RegionFlag::kSharesChanged;
  }
  if (newLeader < kCompanySlots) {
    AddShare(r->leadershipShare[newLeader], step);
    r->flags |= RegionFlag::kSharesChanged;
  }
  r->flags |= RegionFlag::kChanged;
  if (!CoreWorldMap || region > 0xFF) return;
  for (u8 q : CoreWorldMap->Neighbours(static_cast<u8>(region))) {
    Region* n = RegionAt(q);
    if (!n) continue;
    // A region without a leader gains nothing from leaderless neighbours.
    if (newLeader < kCompanySlots && n->leader == newLeader)
      AddShare(r->leadershipShare[newLeader], LeadershipStep(*n));
    // The step is that of the changed region, not the neighbour's: a sales centre changing hands
    // moves 30 in each neighbour.
    if (oldLeader < kCompanySlots) {
      AddShare(n->leadershipShare[oldLeader], -step);
      n->flags |= RegionFlag::kSharesChanged;
    }
    if (newLeader < kCompanySlots) {
      AddShare(n->leadershipShare[newLeader], step);
      n->flags |= RegionFlag::kSharesChanged;
    }
    n->flags |= RegionFlag::kChanged;
  }
}

void UpdateRegionLeaders() {
  for (u32 i = 1; i <= RegionCount; ++i) {
    Region& r = Regions[i];
    u32 best = kNoCompany;
    // Starting at 1 means a company needs revenue of at least 2 to lead. Only a higher figure
    // replaces the best, so a tie goes to the lower slot, even against the present leader.
    u32 record = 1;
    for (u32 c = 0; c < kCompanySlots; ++c) {
      if (r.revenue52[c] > record) {
        record = r.revenue52[c];
        best = c;
      }
    }
    if (best == r.leader) continue;
    ChangeRegionLeader(i, r.leader, best);
    // The penalty falls on the other companies' offices in the region; when nobody leads, it is
    // lifted for all of them.
    for (Office* o = r.offices; o; o = o->nextInRegion)
      o->moraleModifier[0] = static_cast<i16>(o->owner == best || best == kNoCompany ? 0 : -30);
    // Stored before the next region is handled, because ChangeRegionLeader reads the neighbours'
    // leaders. If two neighbours fall to the same company in one pass, the second then counts the
    // first's step.
    r.leader = static_cast<u16>(best);
    r.flags |= RegionFlag::kChanged | RegionFlag::kLeaderChanged;
  }
}

void AdvanceSurveys() {
  for (u32 p = 0; p < kCompanySlots; ++p) {
    Company* c = Companies[p];
    if (!c || c->regionUnderResearch == kNoRegion) continue;
    c->weeksDone = static_cast<u8>(c->weeksDone + 1);
    // The counter has just been raised, so a 3-week survey ends on the third call.
    if (c->weeksDone != c->researchWeeks) continue;
    u8 region = c->regionUnderResearch;
    SendRegionRevealed(p, region);
    // One bit per company, so several companies can have researched the same region.
    if (Region* r = RegionAt(region)) r->researchedBy |= static_cast<u8>(1u << p);
    // Frees the company for another survey; until one is set, the loop passes it by.
    c->regionUnderResearch = kNoRegion;
    c->researchWeeks = 0;
    c->weeksDone = 0;
  }
}

void RollWorldEvent() {
  // A chance of 10 in 1000, one per cent, at each call.
  if (CoreRand() % 1000 >= 10) return;
  StrikeWorldEvent();
}

void StrikeWorldEvent() {
  // When no card is drawn, nothing happens.
  if (Card* card = Cards().DrawEventCard()) Cards().TriggerEvent(card);
}

void ProductStandardEvent() {
  if (RegionCount == 0) return;
  u32 best = 0;
  // Only a higher score replaces the best so far, so equal scores go to the lower slot.
  for (u32 s = 1; s < kCompanySlots; ++s)
    if (Companies[s] && YearlyScores[s] > YearlyScores[best]) best = s;
  // Region numbers start at 1, hence the added 1.
  u32 r = CoreRand() % RegionCount + 1;
  bool found = Regions[r].standardSetter != best;
  // Redraws while the region already has this company as its standard setter, so that the event
  // changes something.
  for (u32 extra = 1; !found && extra <= 200; ++extra) {
    r = CoreRand() % RegionCount + 1;
    // The draw still takes a number from CoreRand, so dropping it would shift the numbers that
    // later calls get.
    if (extra == 200) break;  // the last draw is not used
    found = Regions[r].standardSetter != best;
  }
  // After 200 tested regions without a match the event is given up, and nothing is changed or
  // sent.
  if (!found) return;
  Regions[r].standardSetter = static_cast<u8>(best);
  SendProductStandard(static_cast<u8>(r), static_cast<u8>(best));
  char text[160];
  std::snprintf(text, sizeof(text), "%s %s %s's %s", Regions[r].name, "finds enlightenment in",
                PlayerSlots[best].companyName,
                "product line (they are standardized until further notice).");
  CoreUserMessage(text, 255, 184, 0, 255, static_cast<u8>(r));
}
