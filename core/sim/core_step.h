// The Core step: polling the links, removing players whose link failed, the
// setup phase's start of a game, and in a running game the calendar with the
// weekly, monthly and yearly steps of the world. Also the end of a game:
// victory, bankruptcy, a player's removal with the results, and the yearly
// card deal and resource income.
#pragma once

#include "base/types.h"
#include "sim/player_exit.h"

// Called by the frame of the process that runs the Core on every frame; does
// real work only when CoreTickEvent was posted.
void CoreProcess();

// The weekly step (the monthly and yearly ones inside it). False when the
// step stopped because the game ended or no human is left.
bool RunWeeklyStep();
bool RunMonthlyStep();

void CheckLastPlayer();
void CheckVictory();
// The calendar's last year has begun (kLastCalendarYear): the game ends, the
// company with the best score of the year just ended winning (the first
// slot of equals), as at a victory.
void EndAtTheCalendarsEnd();
void CheckBankruptcies();
void DealCardsToAll();
void DealCard(u32 slot);
void GrantCentreResources();
