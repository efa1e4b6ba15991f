// The calendar's types and tables: the date record the Core steps and every
// player's side mirrors, the speeds and the victory shares. The Core's own
// clock and standings are the host's (sim/core_calendar.h).
#pragma once

#include "base/types.h"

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

constexpr u16 kDefaultGameSpeed = 3;
constexpr u16 kMaxGameSpeed = 6;
// Milliseconds per week by speed, and the first wait after a speed change.
extern const u32 kWeekMilliseconds[8];
extern const u32 kSpeedChangeMilliseconds[7];
extern const u16 kDaysPerMonth[12];
// Share in per cent that wins, by the number of active slots 0..8.
extern const u32 kVictoryShare[9];
