/*
 * Closes a company's part in the game. RemovePlayer drives it: results are computed and submitted
 * while the company and its lists are still whole, then units and offices are unlinked, the
 * regions are cleared of its traces, and the leaders are worked out again before the slot is
 * released. Results is the shared table that ComputeResults fills and SubmitResult reads for the
 * high-score entry.
 */
#include "sim/player_exit.h"

#include <cmath>
#include <cstring>

#include "messages/core_messages.h"
#include "messages/core_records.h"
#include "seams/computer_players.h"
#include "seams/front_end.h"
#include "server/core_calls.h"
#include "server/core_links.h"
#include "setup/setup.h"
#include "sim/core_calendar.h"
#include "sim/presence.h"
#include "sim/units.h"
#include "world/company.h"
#include "world/core_units.h"
#include "world/player_slot.h"
#include "world/region.h"

namespace {

bool Active(u32 slot) {
  return (PlayerSlots[slot].flags & PlayerSlotFlag::kActive) != 0;
}
bool Computer(u32 slot) {
  return (PlayerSlots[slot].flags & PlayerSlotFlag::kComputer) != 0;
}

}  // namespace

// Cash of exactly 0 already counts as none, and a slot without a company is not bankrupt. A single
// office with morale left keeps the company going.
bool IsBankrupt(u8 slot) {
  const Company* c = slot < kCompanySlots ? Companies[slot] : nullptr;
  if (!c || c->cash > 0) return false;
  if (!c->offices) return true;
  for (const Office* o = c->offices; o; o = o->nextInCompany)
    if (o->morale > 0) return false;
  return true;
}

void ComputeResults() {
  for (u32 slot = 0; slot < kCompanySlots; ++slot) {
    PlayerResults& r = Results[slot];
    if (!Active(slot)) {
      r.yearlyScore = 0;
      continue;
    }
    const PlayerSlot& s = PlayerSlots[slot];
    std::memset(r.companyName, 0, sizeof r.companyName);
    std::memcpy(r.companyName, s.companyName, kNameSize);
    // A name that fills its whole field loses its last character here, so the text always ends.
    r.companyName[kNameSize - 1] = '\0';
    const Company* c = Companies[slot];
    r.cash = c ? c->cash : 0;
    r.unitsSold = c ? c->unitsSold : 0;
    r.grossIncome = c ? c->grossIncome : 0;
    // The year so far, with the month still running, as the scores message.
    r.yearlyScore = YearlyScores[slot] + MonthlyRevenue[slot] / 1000;
    r.colour = s.colour;
    r.strength = static_cast<u8>(Computer(slot) ? StartDifficulty + 1 : 4);
    u32 units = 0;
    u32 offices = 0;
    if (c) {
      for (const Unit* u = c->units; u; u = u->nextInCompany) ++units;
      for (const Office* o = c->offices; o; o = o->nextInCompany) ++offices;
    }
    r.units = static_cast<u8>(units);
    r.offices = static_cast<u8>(offices);
  }
  // The divisor grows with the years played and is cut to a whole number: year 0 gives 1, year 1
  // gives 2 (from 2.83).
  u32 divisor = static_cast<u32>(std::pow(static_cast<double>(GameCalendar.year) + 1.0, 1.5));
  if (divisor == 0) divisor = 1;
  // A second pass, because each score needs the strengths that the first pass sets. Computer
  // players get no final score.
  for (u32 slot = 0; slot < kCompanySlots; ++slot) {
    if (!Active(slot) || Computer(slot)) continue;
    u32 others = 0;
    for (u32 o = 0; o < kCompanySlots; ++o)
      if (o != slot) others += Results[o].strength;
    // Divides first, which drops the remainder. Income 80000 in year 1 with others at 9 gives
    // 40000 * 9 * 6 = 2160000, and the winner gets five times that.
    u32 score = Results[slot].grossIncome / divisor * others * 6;
    if (slot == WinnerSlot) score *= 5;
    Results[slot].finalScore = score;
  }
}

void SubmitResult(u16 slot) {
  Company* c = slot < kCompanySlots ? Companies[slot] : nullptr;
  if (!c || c->resultSubmitted || Computer(slot)) return;
  // Marks the company itself, so a later call, such as the one from RemovePlayer, does not enter
  // the result twice.
  c->resultSubmitted = true;
  ComputeResults();
  HighScoreEntry entry;
  std::memcpy(entry.companyName, Results[slot].companyName, kNameSize);
  entry.companyName[kNameSize - 1] = '\0';
  entry.score = Results[slot].finalScore;
  entry.difficulty = StartDifficulty;
  entry.year = GameCalendar.year;
  if (LobbyLink)
    FrontEnd().SendHighScore(entry);
  else
    FrontEnd().InsertHighScore(entry);
}

void RemovePlayer(u16 slot) {
  if (slot >= kCompanySlots) return;
  if (Company* c = Companies[slot]) {
    LastPlayerCheck = 1;
    // Needed apart from SubmitResult, which returns early for a computer player or a result
    // already submitted.
    ComputeResults();
    SubmitResult(slot);
    // Must be read before the offices go: a company with cash 0 and one office at morale 40 is not
    // bankrupt, but with an empty list it would be.
    u8 bankrupt = IsBankrupt(static_cast<u8>(slot)) ? 1 : 0;
    // The list head moves on before the unit is handed over for deletion, so the company's list
    // never starts with a unit already given up.
    while (Unit* u = c->units) {
      c->units = u->nextInCompany;
      Region* r = RegionAt(u->region);
      // A travelling unit is not in its destination's list but in the travel list.
      if (!r || !UnlinkUnit(u->id, &r->units)) UnlinkUnit(u->id, &TravelList);
      SendUnitRemoved(u->region, u->id);
      DeferDelete(u);
    }
    while (Office* o = c->offices) {
      c->offices = o->nextInCompany;
      if (Region* r = RegionAt(o->region)) {
        // Walks the links rather than the offices, so the first office in the region is unlinked
        // the same way as a later one.
        for (Office** p = &r->offices; *p; p = &(*p)->nextInRegion) {
          if (*p == o) {
            *p = o->nextInRegion;
            break;
          }
        }
        r->flags = (r->flags & ~(RegionFlag::kOfficeOfPlayer0 << slot)) | RegionFlag::kChanged;
      }
      DeferDelete(o);
    }
    c->officesBuilt = 0;
    SendPlayerRemoved(slot, bankrupt);
    // UpdateSalesCoverage leaves an empty slot's coverage as it is, so what is not cleared here
    // would stay in the regions.
    for (u32 i = 1; i <= RegionCount && i < Regions.size(); ++i) {
      Region& r = Regions[i];
      r.coverage[slot] = 0;
      r.awareness[slot] = 0;
      r.revenue52[slot] = 0;
      for (auto& week : r.revenueByWeek) week[slot] = 0;
    }
    // Comes after the revenue is cleared, so this company can no longer lead, and after its
    // offices have left the region lists that this call walks.
    UpdateRegionLeaders();
    Companies[slot] = nullptr;
    DeferDelete(c);
  }
  // Outside the company block, so a mirror is also destroyed when its slot has no company.
  if (ComputerPlayers[slot]) {
    DeferDestroyMirror(ComputerPlayers[slot]);
    ComputerPlayers[slot] = nullptr;
  }
  ReleaseSlot(slot);
}

// Also 1 when no slot is active at all.
u32 NoHumanLeft() {
  for (u32 slot = 0; slot < kCompanySlots; ++slot)
    if (Active(slot) && !Computer(slot)) return 0;
  return 1;
}
