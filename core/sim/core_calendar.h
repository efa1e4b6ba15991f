// The Core's clock and the state of its step: the date, the week and history
// slots, the step flags and times, speed, the year's scores, the end-of-game
// marks and the results. Everything here but the step times and flags goes
// into saved games. The host's alone: a player's side reads the date and the
// scores from its mirror.
#pragma once

#include "base/bytes.h"
#include "messages/core_records.h"
#include "sim/calendar.h"
#include "world/world.h"

// The clock, the year's standings and the companies' results as a new game
// starts them; one reset (ResetGameCalendar) for InitializeCore and the
// tests.
struct CoreCalendarState {
  GameCalendarData GameCalendar;
  u32 CorePaused = 0;                      // while set the calendar stands still
  u32 WeekOfYear = 0;                      // 0..51, this week's entry of the 52-week revenue
  u32 HistorySlot = 0;                     // 0..12, this week's entry of the 13-week histories
  u16 GameSpeed = kDefaultGameSpeed;       // 0..6
  u32 YearlyScores[kCompanySlots] = {};    // 1 at each new year + revenue / 1000 a month
  u32 MonthlyRevenue[kCompanySlots] = {};  // dollars since the month began
  u8 WinnerSlot = kNoCompany;              // kNoCompany until a company wins
  u8 LastPlayerCheck = 0;                  // set by RemovePlayer
  PlayerResults Results[kCompanySlots];    // each company's as it left the game

  bool operator==(const CoreCalendarState&) const = default;
};
extern CoreCalendarState CoreCalendar;

extern GameCalendarData& GameCalendar;
extern u32& CorePaused;
extern u32& WeekOfYear;
extern u32& HistorySlot;
extern u16& GameSpeed;
extern u32 (&YearlyScores)[kCompanySlots];
extern u32 (&MonthlyRevenue)[kCompanySlots];
extern u8& WinnerSlot;
extern u8& LastPlayerCheck;
extern PlayerResults (&Results)[kCompanySlots];

// The results of every slot, in slot order: the results message's block and
// the saved game's.
void WriteResultsBlock(ByteWriter& w);

// CoreCalendar as a new game has it: running, day 1 of January, year 0, no
// flags, step times 0, week and history slots 0, the default speed, no
// scores, no winner and no results.
void ResetGameCalendar();

// One week forward when not paused and the week's time has come; a stalled
// clock never catches up missed weeks.
void AdvanceDate();
