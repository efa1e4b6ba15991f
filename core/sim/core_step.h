// The Core step: polling the links, removing players whose link failed, the
// setup phase's start of a game, and in a running game the calendar with the
// weekly, monthly and yearly steps of the world. Also the end of a game:
// victory, bankruptcy, a player's removal with the results, and the yearly
// card deal and resource income.
#pragma once

#include "base/types.h"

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
bool IsBankrupt(u8 slot);
void ComputeResults();
// A human's result to the online table while the lobby link is open, else
// to the local list; once per company.
void SubmitResult(u16 slot);
// Takes a player out of the game (also for an empty slot: links and slot).
void RemovePlayer(u16 slot);
// 1 when no slot is both active and human.
u32 NoHumanLeft();
void DealCardsToAll();
void DealCard(u32 slot);
void GrantCentreResources();

// The drop notice of a slot whose joiner never named its company.
extern const char kNeverJoinedText[];
