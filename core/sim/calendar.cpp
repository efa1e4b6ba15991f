/*
 * Holds the constant pacing, month length and victory tables; February always has 28 days.
 */
#include "sim/calendar.h"

const u32 kWeekMilliseconds[8] = {14000, 10000, 6000, 4000, 2000, 1000, 500, 0};
const u32 kSpeedChangeMilliseconds[7] = {16000, 12000, 8000, 4000, 2000, 1000, 500};
const u16 kDaysPerMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
const u32 kVictoryShare[9] = {0, 0, 70, 65, 60, 55, 55, 55, 55};
