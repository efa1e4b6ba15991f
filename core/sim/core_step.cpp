/*
 * Advances the world by one step per posted tick: links first, then failed players, then either
 * the setup or one running day. The steps nest, the day running the week, the week the month and
 * the month the year, and a false result travels outward to stop what remains. RunPhases is the
 * common frame: it checks ServerActive after each phase, so nothing further in a chain touches a
 * game that has ended. Scores gather from monthly revenue and decide victory when a year turns,
 * when one player is left or when the calendar ends.
 */
#include "sim/core_step.h"

#include <cstdio>
#include <type_traits>

#include "market/market.h"
#include "memory/debug_log.h"
#include "messages/core_messages.h"
#include "messages/core_records.h"
#include "product/quality.h"
#include "seams/cards.h"
#include "seams/client.h"
#include "seams/computer_players.h"
#include "seams/front_end.h"
#include "server/core_links.h"
#include "server/link_poll.h"
#include "server/server.h"
#include "setup/setup.h"
#include "sim/calendar.h"
#include "sim/core_calendar.h"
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
  // Stops at the terminator or the field's end, so an empty name counts as unnamed, as blanks do.
  for (std::size_t i = 0; i < kNameSize && s.companyName[i]; ++i)
    if (s.companyName[i] != ' ') return true;
  return false;
}

void RemoveFailedPlayers() {
  // Ending waits until the loop is done, so that every failed link gets its message and removal
  // first.
  bool allGone = false;
  for (u32 slot = 0; slot < kCompanySlots; ++slot) {
    if (FailedLinks[slot] != 1) continue;
    DebugMessage(FormatDebugText("Killing player %u", slot));
    char text[120];
    // The name is read before RemovePlayer takes the company out of the game.
    if (SlotNamed(PlayerSlots[slot]))
      std::snprintf(text, sizeof text, "%s's connection has failed (they were losing anyway) ...",
                    PlayerSlots[slot].companyName);
    else
      std::snprintf(text, sizeof text, "%s", kNeverJoinedText);
    CoreUserMessage(text, 255, 40, 0, 0, 0);
    RemovePlayer(static_cast<u16>(slot));
    if (NoHumanLeft()) allGone = true;
    FailedLinks[slot] = 0;
  }
  if (!allGone) return;
  DebugMessage("All Players Gone...");
  EndCore();
}

// Runs the phases in their order while the Core runs: a phase may end it (a
// request's handler, a victory, the calendar's end, the last human gone),
// and the ones after it then do not run. A phase that returns a bool stops
// the rest with false too. True when every phase ran and the Core runs.
template <typename... Phase>
bool RunPhases(Phase... phases) {
  // A void phase can stop the chain only by ending the Core; a bool phase can also stop it while
  // the Core still runs.
  auto run = [](auto& phase) {
    if constexpr (std::is_void_v<decltype(phase())>) {
      phase();
      return ServerActive != 0;
    } else {
      return phase() && ServerActive != 0;
    }
  };
  // The fold over && goes left to right and short-circuits, which gives both the order and the
  // stop.
  return (run(phases) && ...);
}

// The ServerActive test keeps a Core that a step has already ended from being ended a second time.
void EndCoreIfNoHumanLeft() {
  if (ServerActive && NoHumanLeft()) EndCore();
}

void RunSetup() {
  if (GameMode == GameModeKind::kHost) AcceptNetworkPlayer();
  if (StartGameEventPosted()) {
    // Reset before the sequence runs, so one post starts it once and a post made meanwhile is not
    // wiped.
    ResetStartGameEvent();
    RunStartSequence();
  }
  // Follows the clock through the whole setup, and after the start sequence too, so a game begins
  // with both times at the current tick.
  GameCalendar.lastStepTime = GameCalendar.nextStepTime = CoreQueryTick();
}

// A running game's day: the date, the weekly step on a new week, then the
// day's region changes and the computer players.
void RunGameDay() {
  (void)RunPhases(
      [] {
        if (GameMode == GameModeKind::kHost) RefuseLateJoiners();
        AdvanceDate();
        // Leaves this phase only; the week's phase below still runs and looks at its own flag.
        if (!GameCalendar.dateChanged) return;
        for (u32 slot = 0; slot < kCompanySlots; ++slot)
          if (CoreLinks[slot]) SendDate(slot);
        ArriveUnits(GameCalendar.dayCounter);
      },
      [] {
        if (!GameCalendar.newWeek) return true;
        // Cleared before the step, so a step that stops halfway is not run again for the same
        // week.
        GameCalendar.newWeek = 0;
        if (RunWeeklyStep()) return true;
        // With the last human gone the Core ends now: waiting for a call
        // without a new week could wait for ever when every call brings one.
        EndCoreIfNoHumanLeft();
        return false;
      },
      [] {
        if (!GameCalendar.dateChanged) return;
        // Cleared here and not earlier, because the first phase reads the flag as well. The region
        // changes go out after the weekly step and so include its results.
        GameCalendar.dateChanged = 0;
        SendRegionChanges();
        ComputerPlayersSeam().RunAIPlayers();
      });
}

}  // namespace

void CoreProcess() {
  // Taking the tick also clears it, so further calls do nothing until the next post.
  if (!TakeCoreTick()) return;
  CoreCallScope scope;
  (void)RunPhases([] { CorePollLinks(CoreReceiveScratch()); },
                  [] {
                    CloseSilentJoiners();
                    if (LastPlayerCheck) CheckLastPlayer();
                  },
                  RemoveFailedPlayers,
                  [] {
                    // The state is tested once: a step that begins in setup does not also run a
                    // day, even if the game starts in it.
                    if (CoreState == kCoreStateSetup)
                      RunSetup();
                    else if (CoreState == kCoreStateRunning)
                      RunGameDay();
                  },
                  EndCoreIfNoHumanLeft);
}

bool RunWeeklyStep() {
  return RunPhases(
      [] {
        // Must precede the market: it moves HistorySlot on and clears that slot, to which the
        // week's sales are then added.
        RotateRegionHistory();
        UpdateSalesCoverage();
        Cards().TickEffects();
      },
      [] {
        if (GameCalendar.year >= 1) RollWorldEvent();
      },
      [] {
        // Drifts before the market, whose demand reads each product's quality against the same
        // maximum.
        DriftProductQuality(Market ? Market->maximumQuality : 0,
                            [](u32 slot) { SendProduct(slot); });
        RunWeeklyMarket();
        UpdateRegionLeaders();
        AdvanceResearch(
            [](u32 slot) { return OfficeOutput(static_cast<u16>(slot), StaffKind::kEngineers); },
            [](u32 slot) { SendResearchProgress(slot); });
        // Comes after the market, so units made this week can be sold from next week on.
        RunProduction();
        AdvanceSurveys();
        AdvanceCampaigns();
        PayUpkeep();
        AdvanceConstruction();
        ApplyCashMoraleModifier();
        UpdateOfficeMorale();
        PaySalaries();
        // Last of the money steps, so the test sees cash after sales, production, upkeep and
        // salaries.
        CheckBankruptcies();
        return !NoHumanLeft();
      },
      [] {
        // Bankruptcies may just have left a single player, so a pending check is settled before
        // figures are sent.
        if (LastPlayerCheck) CheckLastPlayer();
        return !NoHumanLeft();
      },
      [] {
        for (u32 slot = 0; slot < kCompanySlots; ++slot) {
          SendProductFigures(slot);
          if (!Computer(slot)) SendRegionSales(slot);
        }
        SendScores();
        // True here means no month's step is due, and the week goes on to its last phase.
        if (!GameCalendar.newMonth) return true;
        GameCalendar.newMonth = 0;
        return RunMonthlyStep();
      },
      [] {
        for (u32 slot = 0; slot < kCompanySlots; ++slot)
          if (Companies[slot]) SendCash(slot, Companies[slot]->cash);
        // Moves on only at the end, since the market files its revenue under the current week;
        // after the last week it wraps to 0.
        WeekOfYear = (WeekOfYear + 1) % kWeeksPerYear;
      });
}

bool RunMonthlyStep() {
  for (u32 slot = 0; slot < kCompanySlots; ++slot) {
    // Whole thousands only: a revenue of 45,999 adds 45, and the rest is lost with the reset. The
    // closing month is added before any victory check below reads the scores.
    YearlyScores[slot] += MonthlyRevenue[slot] / 1000;
    MonthlyRevenue[slot] = 0;
  }
  if (GameCalendar.month == 6 && GameCalendar.year > 30) ProductStandardEvent();
  // Month 0 has just begun, so what follows is the turn of the year.
  if (GameCalendar.month != 0) return true;
  return RunPhases(
      [] {
        if (GameCalendar.year > 50) ++Difficulty;
        SendNewYear();
        if (GameCalendar.year > 4) CheckVictory();
      },
      [] {
        // Tested after CheckVictory, so a company that reaches the victory share is declared
        // first; the calendar's end takes the best score whatever its share.
        if (GameCalendar.year < kLastCalendarYear) return true;
        EndAtTheCalendarsEnd();
        return false;
      },
      [] {
        GrantYearlyUnits();
        DealCardsToAll();
        GrantCentreResources();
        SendScores();
      },
      [] {
        // Reset after the victory checks and SendScores have used the old year's values. Starting
        // at 1 keeps the total that CheckVictory divides by above 0.
        for (u32& score : YearlyScores) score = 1;
        if (GameMode == GameModeKind::kSinglePlayer && AutoSaveEnabled) AutoSaveRequest = 1;
      });
}

void CheckLastPlayer() {
  LastPlayerCheck = 0;
  if (ActiveCount() != 1) return;
  // A sole player with score 0 would make the total 0, and CheckVictory would return without a
  // winner. With 1 its share is 1 * 100 / 1 = 100.
  for (u32 slot = 0; slot < kCompanySlots; ++slot)
    if (Active(slot) && YearlyScores[slot] == 0) YearlyScores[slot] = 1;
  CheckVictory();
}

namespace {

// The winner is set before the results are computed and sent; EndCore comes last, once the victory
// message is out.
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
    // Whole per cent, rounded down: scores of 50 and 30 give 62 and 37. The threshold depends on
    // how many companies are active, and the lowest slot to reach it wins.
    u32 share = YearlyScores[slot] * 100 / total;
    if (share < kVictoryShare[n]) continue;
    DeclareWinner(slot);
    return;
  }
}

void EndAtTheCalendarsEnd() {
  // kCompanySlots means none found yet; it is tested before YearlyScores[best], which would
  // otherwise be read past its last slot.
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
  // Nobody goes bankrupt during the first month of a year, the game's first included.
  if (GameCalendar.month == 0) return;
  for (u32 slot = 0; slot < kCompanySlots; ++slot) {
    if (!Companies[slot] || !IsBankrupt(static_cast<u8>(slot))) continue;
    char text[120];
    // A hex escape runs on through every hex digit that follows; here the next letters, l and r,
    // end it after one byte.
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
  // Looks for room before drawing, so a full hand takes no card from the deck. The first empty
  // place gets it, and at most one card is dealt.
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
    // Skips regions whose centre yields no resource and those without a leading company that still
    // exists.
    if (kind >= kResourceTypes || r.leader >= kCompanySlots || !Companies[r.leader]) continue;
    Companies[r.leader]->resources[kind] =
        static_cast<u8>(Companies[r.leader]->resources[kind] + 1);
  }
  for (u32 slot = 0; slot < kCompanySlots; ++slot) {
    Company* c = Companies[slot];
    if (!c) continue;
    // Capped once all regions are counted: 98 with three centres of that kind becomes 101 and is
    // held at 99.
    for (u8& v : c->resources)
      if (v > 99) v = 99;
    SendResources(slot);
  }
}
