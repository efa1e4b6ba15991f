/*
 * Turns the Core's date, score, victory and removal messages into the client's shared counters,
 * warnings and results, and sends the pause and speed requests back. Each handler takes its own
 * copy of the reader and unpacks its message from it. CloseYear must run before the OnScores that
 * brings the finished year's scores, because it raises the flag that makes OnScores store them in
 * ClosedYear too. ReadResults later falls back on those figures when the scores in an end-of-game
 * message say nothing.
 */
#include "link/date_scores.h"

#include <algorithm>

#include "drawing/region_manager.h"
#include "frame/client_state.h"
#include "frame/client_windows.h"
#include "frame/game_link.h"
#include "frame/notices.h"
#include "frame/screen_seams.h"
#include "memory/debug_log.h"
#include "messages/core_records.h"
#include "player/player.h"
#include "player/player_hooks.h"
#include "requests/client_msg_ids.h"
#include "screens/results_window.h"
#include "seams/client.h"
#include "tables/news_ticker.h"
#include "tables/region_table.h"
#include "world/office.h"

namespace {

// Counted in date messages, not days: OnDate lowers each countdown once per call, however many
// days the call covers.
constexpr u16 kWarningRepeat = 28;

// Reads into a local block first, so a message that ends early leaves ResultsBlock as it was. The
// reader is taken by reference and moves past the records.
void ReadResults(ByteReader& r) {
  PlayerResults block[kCompanySlots];
  for (PlayerResults& p : block)
    if (!p.Read(r)) return;
  for (u32 i = 0; i < kCompanySlots; ++i) {
    ResultsBlock[i] = block[i];
    ResultsBlock[i].companyName[sizeof ResultsBlock[i].companyName - 1] = 0;
  }
  // On the first day of a year the Core's scores have just been set back to
  // 1 each, which would read as equal shares: the year that closed shows.
  u32 largest = 0;
  for (const PlayerResults& p : ResultsBlock) largest = std::max(largest, p.yearlyScore);
  if (largest > 1) return;
  // Only a year in which someone sold says more than the equal ones.
  const u32* closed = ClosedYear.known ? ClosedYear.scores : ClientYearlyScores;
  u32 closedLargest = 0;
  // Slots with an empty company name neither count towards the largest score nor get a closed
  // score.
  for (u32 i = 0; i < kCompanySlots; ++i)
    if (ResultsBlock[i].companyName[0]) closedLargest = std::max(closedLargest, closed[i]);
  if (closedLargest <= 1) return;
  for (u32 i = 0; i < kCompanySlots; ++i)
    if (ResultsBlock[i].companyName[0]) ResultsBlock[i].yearlyScore = closed[i];
}

bool AnyOfficeEmploysEngineers() {
  for (u32 r = 1; r < kMirrorRegions; ++r)
    if (const OfficeRecord* o = plrPlayer.offices[r])
      if (o->staff.count[StaffKind::kEngineers] > 0) return true;
  return false;
}

}  // namespace

ClosedYearFigures ClosedYear;

namespace {
// The scores message after the new year carries the whole year's scores.
bool scoresOfClosedYearPending = false;
}  // namespace

void CloseYear() {
  // The scores copied here are provisional; the next OnScores overwrites them, while the gross
  // incomes stay as taken now.
  ClosedYear.known = true;
  for (u32 p = 0; p < kCompanySlots; ++p) {
    ClosedYear.grossIncome[p] = ClientGrossIncome(p);
    ClosedYear.scores[p] = ClientYearlyScores[p];
  }
  scoresOfClosedYearPending = true;
}

void ForgetClosedYear() {
  ClosedYear = {};
  scoresOfClosedYearPending = false;
}

void OnDate(ByteReader r) {
  r.Skip(8);
  const u16 n = r.U16();
  if (!r.ok()) return;
  // A repeated or older day number skips the calendar part, but the countdowns and warnings below
  // still run.
  if (n > DayCounter) {
    // The divisor is at least 1 here. With 90 ticks gone and the counter moving from 10 to 13, a
    // day is 30 ticks; the result is held within 1 to 65535 to fit the u16.
    u32 perDay = TicksSinceDate / (n - DayCounter);
    if (perDay < 1) perDay = 1;
    TicksPerGameDay = static_cast<u16>(perDay > 0xFFFF ? 0xFFFF : perDay);
    TicksSinceDate = 0;
    // Steps day by day so that a jump over several days adds each of them to the research under
    // way.
    while (DayCounter < n) {
      ++DayCounter;
      // The days done grow; the research's own length stays the bar's range.
      if (plrPlayer.researchRegion != kNoneRegion) {
        ++RegionResearchDaysDone;
        Screens().SetResearchDays(RegionResearchDaysDone);
      } else {
        RegionResearchDaysDone = 0;
      }
    }
  }
  for (u16* c :
       {&LowMoneyCountdown, &NoMoneyCountdown, &ResearchReminderCountdown, &StockWarningCountdown})
    if (*c > 0) --*c;
  // Read as signed, so a balance below zero also meets the money <= 0 test.
  const i32 money = static_cast<i32>(plrPlayer.money);
  ReviewWarningCauses();
  WarnStandingCauses();
  if (NoMoneyCountdown == 0 && money <= 0) {
    PlaySoundEffect(22);
    WarnOnce(WarningCause::kNoMoney);
    // Setting both countdowns keeps the low-money warning quiet as well, should a little money
    // come in soon after.
    NoMoneyCountdown = LowMoneyCountdown = kWarningRepeat;
  }
  if (LowMoneyCountdown == 0 && money > 0 && money < LowMoneyThreshold(DayCounter)) {
    PlaySoundEffect(21);
    WarnLowMoney();
    LowMoneyCountdown = kWarningRepeat;
    // Clearing this lets the no-money warning sound at the next date message if the balance then
    // drops to zero.
    NoMoneyCountdown = 0;
  }
  // Tests for 1, not 0, so a countdown that has run out stays silent until it is set again.
  // Rearmed at 35, it is back at 1 after 34 further messages, even when no engineers were found.
  if (ResearchReminderCountdown == 1 && !plrPlayer.running && plrPlayer.queueCount == 0) {
    ResearchReminderCountdown = 35;
    if (AnyOfficeEmploysEngineers()) {
      PlaySoundEffect(4);
      WarnOnce(WarningCause::kResearchIdle);
    }
  }
  if (FindIdleFactories().count > 0) WarnOnce(WarningCause::kFactoryIdle);
  if (FindIdleLabs().count > 0) WarnOnce(WarningCause::kLabIdle);
  NoteRegionReach();
  if (FindFallingReach(50).region) WarnOnce(WarningCause::kReachFalling);
  // The buyers of a company grow most with the regions it explores, one at
  // a time: the next is offered as soon as the last is done.
  if (WaitingExploration(2).region) WarnOnce(WarningCause::kExploreIdle);
  plrPlayer.FlushUnitUpdates();
}

void OnScores(ByteReader r) {
  u32 scores[kCompanySlots];
  // Reads the whole set before storing, so a short message changes no score and leaves the pending
  // flag up.
  for (u32& s : scores) s = r.U32();
  if (!r.ok()) return;
  for (u32 i = 0; i < kCompanySlots; ++i) ClientYearlyScores[i] = scores[i];
  if (scoresOfClosedYearPending) {
    for (u32 i = 0; i < kCompanySlots; ++i) ClosedYear.scores[i] = scores[i];
    scoresOfClosedYearPending = false;
  }
}

void OnVictory(ByteReader r) {
  const u16 winner = r.U16();
  ReadResults(r);
  DebugMessage("VICTORY!!!!!");
  ShutdownKind = ShutdownKindValue::kResults;
  ShutdownRequest = 1;
  FillResults(winner == plrPlayer.index ? ResultKind::kWon : ResultKind::kLost, winner);
}

// Another company's removal only refreshes the region icons and unit markers and drops its
// history; the local player's own removal ends the game.
void OnPlayerRemoved(ByteReader r) {
  const u16 player = r.U16();
  if (player != plrPlayer.index) {
    if (player >= kCompanySlots) return;
    for (u32 region = 1; region < kMirrorRegions; ++region) {
      UpdateRegionIcon(static_cast<u8>(region));
      if (RegionMap)
        RegionMap->RecountUnitMarkers(static_cast<u8>(region), plrPlayer.index,
                                      plrPlayer.units[region]);
    }
    ForgetCompanyHistory(player);
    return;
  }
  // The bankrupt flag lies behind the results, so a copy of the reader skips ahead to it and r
  // stays at the first record for ReadResults.
  ByteReader block = r;
  block.Skip(kPlayerResultsSize * kCompanySlots);
  const bool bankrupt = block.U8() != 0;
  // A shutdown already asked for keeps its kind.
  if (!ShutdownRequest) {
    ShutdownKind = ShutdownKindValue::kResults;
    ShutdownRequest = 1;
  }
  if (GameUiActive) {
    ReadResults(r);
    FillResults(bankrupt ? ResultKind::kBankrupt : ResultKind::kOther, 0);
  }
}

void SendPauseRequest() {
  const u8 message[2] = {static_cast<u8>(ClientMsgId::kPause), 0};
  SendUiRequest(message, sizeof message);
  PostNotice(Notice::kGamePace);
}

void SendSpeedRequest(u8 mode, u8 value) {
  const u8 message[4] = {static_cast<u8>(ClientMsgId::kSetSpeed), 0, mode, value};
  SendUiRequest(message, sizeof message);
  PostNotice(Notice::kGamePace);
}
