#include "sim/core_step.h"

#include <cstdio>

#include "market/market.h"
#include "memory/debug_log.h"
#include "messages/core_messages.h"
#include "messages/core_records.h"
#include "product/quality.h"
#include "seams/cards.h"
#include "seams/client.h"
#include "seams/computer_players.h"
#include "seams/front_end.h"
#include "server/link_poll.h"
#include "server/server.h"
#include "setup/setup.h"
#include "sim/calendar.h"
#include "sim/core_clock.h"
#include "sim/economy.h"
#include "sim/offices.h"
#include "sim/presence.h"
#include "sim/units.h"
#include "world/company.h"
#include "world/player_slot.h"
#include "world/region.h"

namespace {

bool Active(u32 slot) {
  return (PlayerSlots[slot].flags & PlayerSlotFlag::kActive) != 0;
}
bool Computer(u32 slot) {
  return (PlayerSlots[slot].flags & PlayerSlotFlag::kComputer) != 0;
}
u32 ActiveCount() {
  u32 n = 0;
  for (u32 s = 0; s < kCompanySlots; ++s)
    if (Active(s)) ++n;
  return n;
}

// A joiner names its company once it has its slot; until then the slot
// holds blanks.
bool SlotNamed(const PlayerSlot& s) {
  for (std::size_t i = 0; i < kNameSize && s.companyName[i]; ++i)
    if (s.companyName[i] != ' ') return true;
  return false;
}

void RemoveFailedPlayers(bool* allGone) {
  for (u32 slot = 0; slot < kCompanySlots; ++slot) {
    if (FailedLinks[slot] != 1) continue;
    DebugMessage(FormatDebugText("Killing player %u", slot));
    char text[120];
    if (SlotNamed(PlayerSlots[slot]))
      std::snprintf(text, sizeof text, "%s's connection has failed (they were losing anyway) ...",
                    PlayerSlots[slot].companyName);
    else
      std::snprintf(text, sizeof text, "%s", kNeverJoinedText);
    CoreUserMessage(text, 255, 40, 0, 0, 0);
    RemovePlayer(static_cast<u16>(slot));
    if (NoHumanLeft()) *allGone = true;
    FailedLinks[slot] = 0;
  }
}

}  // namespace

void CoreProcess() {
  if (!TakeCoreTick()) return;
  CoreCallScope scope;
  CorePollLinks(CoreReceiveScratch());
  if (!ServerActive) return;
  CloseSilentJoiners();
  if (LastPlayerCheck) CheckLastPlayer();
  if (!ServerActive) return;
  bool allGone = false;
  RemoveFailedPlayers(&allGone);
  if (allGone) {
    DebugMessage("All Players Gone...");
    EndCore();
    return;
  }
  if (!ServerActive) return;
  if (CoreState == kCoreStateSetup) {
    if (GameMode == GameModeKind::kHost) AcceptNetworkPlayer();
    if (StartGameEventPosted()) {
      ResetStartGameEvent();
      RunStartSequence();
    }
    GameCalendar.lastStepTime = GameCalendar.nextStepTime = CoreQueryTick();
  } else if (CoreState == kCoreStateRunning) {
    if (GameMode == GameModeKind::kHost) RefuseLateJoiners();
    AdvanceDate();
    if (GameCalendar.dateChanged) {
      for (u32 slot = 0; slot < kCompanySlots; ++slot)
        if (CoreLinks[slot]) SendDate(slot);
      ArriveUnits(GameCalendar.dayCounter);
    }
    if (GameCalendar.newWeek) {
      GameCalendar.newWeek = 0;
      if (!RunWeeklyStep() || !ServerActive) {
        // With the last human gone the Core ends now: waiting for a call
        // without a new week could wait for ever when every call brings one.
        if (ServerActive && NoHumanLeft()) EndCore();
        return;
      }
    }
    if (GameCalendar.dateChanged) {
      GameCalendar.dateChanged = 0;
      SendRegionChanges();
      ComputerPlayersSeam().RunAIPlayers();
      if (!ServerActive) return;
    }
  }
  if (ServerActive && NoHumanLeft()) EndCore();
}

bool RunWeeklyStep() {
  RotateRegionHistory();
  UpdateSalesCoverage();
  Cards().TickEffects();
  if (!ServerActive) return false;
  if (GameCalendar.year >= 1) RollWorldEvent();
  if (!ServerActive) return false;
  DriftProductQuality(Market ? Market->maximumQuality : 0, [](u32 slot) { SendProduct(slot); });
  RunWeeklyMarket();
  UpdateRegionLeaders();
  AdvanceResearch(
      [](u32 slot) { return OfficeOutput(static_cast<u16>(slot), StaffKind::kEngineers); },
      [](u32 slot) { SendResearchProgress(slot); });
  RunProduction();
  AdvanceSurveys();
  AdvanceCampaigns();
  PayUpkeep();
  AdvanceConstruction();
  ApplyCashMoraleModifier();
  UpdateOfficeMorale();
  PaySalaries();
  CheckBankruptcies();
  if (!ServerActive || NoHumanLeft()) return false;
  if (LastPlayerCheck) CheckLastPlayer();
  if (!ServerActive || NoHumanLeft()) return false;
  for (u32 slot = 0; slot < kCompanySlots; ++slot) {
    SendProductFigures(slot);
    if (!Computer(slot)) SendRegionSales(slot);
  }
  SendScores();
  if (GameCalendar.newMonth) {
    GameCalendar.newMonth = 0;
    if (!RunMonthlyStep()) return false;
  }
  for (u32 slot = 0; slot < kCompanySlots; ++slot)
    if (Companies[slot]) SendCash(slot, Companies[slot]->cash);
  WeekOfYear = (WeekOfYear + 1) % kWeeksPerYear;
  return ServerActive != 0;
}

bool RunMonthlyStep() {
  for (u32 slot = 0; slot < kCompanySlots; ++slot) {
    YearlyScores[slot] += MonthlyRevenue[slot] / 1000;
    MonthlyRevenue[slot] = 0;
  }
  if (GameCalendar.month == 6 && GameCalendar.year > 30) ProductStandardEvent();
  if (GameCalendar.month != 0) return true;
  if (GameCalendar.year > 50) ++Difficulty;
  SendNewYear();
  if (GameCalendar.year > 4) CheckVictory();
  if (!ServerActive) return false;
  if (GameCalendar.year >= kLastCalendarYear) {
    EndAtTheCalendarsEnd();
    return false;
  }
  GrantYearlyUnits();
  DealCardsToAll();
  GrantCentreResources();
  SendScores();
  if (!ServerActive) return false;
  for (u32& score : YearlyScores) score = 1;
  if (GameMode == GameModeKind::kSinglePlayer && AutoSaveEnabled) AutoSaveRequest = 1;
  return true;
}

void CheckLastPlayer() {
  LastPlayerCheck = 0;
  if (ActiveCount() != 1) return;
  for (u32 slot = 0; slot < kCompanySlots; ++slot)
    if (Active(slot) && YearlyScores[slot] == 0) YearlyScores[slot] = 1;
  CheckVictory();
}

namespace {

void DeclareWinner(u32 slot) {
  WinnerSlot = static_cast<u8>(slot);
  CorePaused = 1;
  ComputeResults();
  SendVictory(static_cast<u16>(slot));
  EndCore();
}

}  // namespace

void CheckVictory() {
  u32 n = ActiveCount();
  u32 total = 0;
  for (u32 slot = 0; slot < kCompanySlots; ++slot)
    if (Active(slot)) total += YearlyScores[slot];
  if (total == 0) return;
  for (u32 slot = 0; slot < kCompanySlots; ++slot) {
    if (!Active(slot)) continue;
    u32 share = YearlyScores[slot] * 100 / total;
    if (share < kVictoryShare[n]) continue;
    DeclareWinner(slot);
    return;
  }
}

void EndAtTheCalendarsEnd() {
  u32 best = kCompanySlots;
  for (u32 slot = 0; slot < kCompanySlots; ++slot)
    if (Active(slot) && (best == kCompanySlots || YearlyScores[slot] > YearlyScores[best]))
      best = slot;
  if (best == kCompanySlots) {
    EndCore();
    return;
  }
  DeclareWinner(best);
}

void CheckBankruptcies() {
  if (GameCalendar.month == 0) return;
  for (u32 slot = 0; slot < kCompanySlots; ++slot) {
    if (!Companies[slot] || !IsBankrupt(static_cast<u8>(slot))) continue;
    char text[120];
    std::snprintf(text, sizeof text, "%s %s", PlayerSlots[slot].companyName,
                  "ist v\xF6llig Pleite gegangen. Was f\xFCr ein Loser!");
    CoreUserMessage(text, 255, 40, 0, 0, 0);
    RemovePlayer(static_cast<u16>(slot));
  }
}

void DealCardsToAll() {
  for (u32 slot = 0; slot < kCompanySlots; ++slot) DealCard(slot);
}

void DealCard(u32 slot) {
  Company* c = slot < kCompanySlots ? Companies[slot] : nullptr;
  if (!c) return;
  for (u32 h = 0; h < kHandSlots; ++h) {
    if (c->hand[h]) continue;
    Card* card = Cards().DrawCard(slot);
    if (!card) return;
    c->hand[h] = card;
    SendCardDealt(1, slot, h, Cards().GetCardId(card));
    return;
  }
}

void GrantCentreResources() {
  for (u32 i = 1; i <= RegionCount && i < Regions.size(); ++i) {
    const Region& r = Regions[i];
    u8 kind = RegionCentreType(r.flags);
    if (kind >= kResourceTypes || r.leader >= kCompanySlots || !Companies[r.leader]) continue;
    Companies[r.leader]->resources[kind] =
        static_cast<u8>(Companies[r.leader]->resources[kind] + 1);
  }
  for (u32 slot = 0; slot < kCompanySlots; ++slot) {
    Company* c = Companies[slot];
    if (!c) continue;
    for (u8& v : c->resources)
      if (v > 99) v = 99;
    SendResources(slot);
  }
}
