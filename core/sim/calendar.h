// The Core's clock and the state of its step: the date, the week and history
// slots, the step flags and times, speed, difficulty, the year's scores, the
// end-of-game marks and the results. Everything here but the step times and
// flags goes into saved games.
#pragma once

#include "base/types.h"
#include "messages/core_records.h"
#include "world/world.h"

// The last year the 16-bit day counter holds whole (its days wrap in the
// next): the game ends when this year begins, and a saved game of a later
// year is no game of ours.
constexpr u16 kLastCalendarYear = 0xFFFF / 365;

struct GameCalendarData {
  u16 day = 1;  // of the month, 1-based
  u16 weekday = 0;
  u16 month = 0;       // 0 January .. 11
  u16 year = 0;        // game year, 0 at the start
  u16 dayCounter = 0;  // days since the start; unit days are in this count
  u32 dateChanged = 0;
  u32 newWeek = 0;
  u32 newMonth = 0;
  u32 nextStepTime = 0;  // shell ticks, ms
  u32 lastStepTime = 0;

  bool operator==(const GameCalendarData&) const = default;
};
// In CoreServer.start (server/core_links.h), which a setup starts from.
extern u16& Difficulty;
extern u16& StartDifficulty;
extern u32 (&FailedLinks)[kCompanySlots];  // set by the link layer

constexpr u16 kDefaultGameSpeed = 3;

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

constexpr u16 kMaxGameSpeed = 6;
// Milliseconds per week by speed, and the first wait after a speed change.
extern const u32 kWeekMilliseconds[8];
extern const u32 kSpeedChangeMilliseconds[7];
extern const u16 kDaysPerMonth[12];
// Share in per cent that wins, by the number of active slots 0..8.
extern const u32 kVictoryShare[9];

// CoreCalendar as a new game has it: running, day 1 of January, year 0, no
// flags, step times 0, week and history slots 0, the default speed, no
// scores, no winner and no results.
void ResetGameCalendar();

// One week forward when not paused and the week's time has come; a stalled
// clock never catches up missed weeks.
void AdvanceDate();
