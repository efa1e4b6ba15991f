/*
 * Owns the Core's clock state and moves the date on by whole weeks. The references alias members
 * of the one CoreCalendar object, so a reset or a whole-state assignment shows through all of them
 * at once.
 */
#include "sim/core_calendar.h"

#include "sim/core_clock.h"

CoreCalendarState CoreCalendar;
GameCalendarData& GameCalendar = CoreCalendar.GameCalendar;
u32& CorePaused = CoreCalendar.CorePaused;
u32& WeekOfYear = CoreCalendar.WeekOfYear;
u32& HistorySlot = CoreCalendar.HistorySlot;
u16& GameSpeed = CoreCalendar.GameSpeed;
u32 (&YearlyScores)[kCompanySlots] = CoreCalendar.YearlyScores;
u32 (&MonthlyRevenue)[kCompanySlots] = CoreCalendar.MonthlyRevenue;
u8& WinnerSlot = CoreCalendar.WinnerSlot;
u8& LastPlayerCheck = CoreCalendar.LastPlayerCheck;
PlayerResults (&Results)[kCompanySlots] = CoreCalendar.Results;

void WriteResultsBlock(ByteWriter& w) {
  for (const PlayerResults& p : Results) p.Write(w);
}

void ResetGameCalendar() {
  CoreCalendar = CoreCalendarState{};
}

void AdvanceDate() {
  if (CorePaused) return;
  u32 now = CoreQueryTick();
  if (now < GameCalendar.nextStepTime) return;
  GameCalendarData& c = GameCalendar;
  c.dayCounter = static_cast<u16>(c.dayCounter + 7);
  c.lastStepTime = now;
  // A speed above kMaxGameSpeed reads entry 7, a wait of 0, so the next call may step again at
  // once.
  c.nextStepTime = now + kWeekMilliseconds[GameSpeed <= kMaxGameSpeed ? GameSpeed : 7];
  c.day = static_cast<u16>(c.day + 7);
  // The weekday is advanced by 7 and reduced by 7: a step is always a week.
  c.dateChanged = 1;
  // The step only raises these flags; it never clears them.
  c.newWeek = 1;
  // The 28th of January plus 7 is 35, which becomes the 4th of February; day 31 itself stays in
  // January.
  while (c.day > kDaysPerMonth[c.month % 12]) {
    c.newMonth = 1;
    c.day = static_cast<u16>(c.day - kDaysPerMonth[c.month % 12]);
    c.month = static_cast<u16>(c.month + 1);
    if (c.month >= 12) {
      c.year = static_cast<u16>(c.year + c.month / 12);
      c.month = static_cast<u16>(c.month % 12);
    }
  }
}
