// The client's following of the Core's calendar and results: the day
// counter and the length of a game day, the region research's days, the
// money and idle-engineer warnings, the yearly scores, the end of the game
// by victory or removal, and the pause and speed requests.
#pragma once

#include "base/bytes.h"
#include "base/types.h"

// The closed year's figures the yearly report shows: taken when the year
// ends, so weeks passing while the report is open do not move them.
struct ClosedYearFigures {
  bool known = false;
  u32 grossIncome[8] = {};
  u32 scores[8] = {};
};
extern ClosedYearFigures ClosedYear;
// MSG_CORE_NEW_YEAR: the incomes now; the year's scores follow at once.
void CloseYear();
void ForgetClosedYear();

void OnDate(ByteReader r);
void OnScores(ByteReader r);
void OnVictory(ByteReader r);
void OnPlayerRemoved(ByteReader r);
void SendPauseRequest();
// Mode 0 slower, 1 faster, 2 the value.
void SendSpeedRequest(u8 mode, u8 value);
