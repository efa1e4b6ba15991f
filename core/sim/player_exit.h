// A company's leaving the game: its results, its high-score entry, and its
// removal from the world, the links and the slots.
#pragma once

#include "base/types.h"

// No cash left and no office with morale above 0 (or no office at all).
bool IsBankrupt(u8 slot);
void ComputeResults();
// A human's result to the online table while the lobby link is open, else
// to the local list; once per company.
void SubmitResult(u16 slot);
// Takes a player out of the game (also for an empty slot: links and slot).
void RemovePlayer(u16 slot);
// 1 when no slot is both active and human.
u32 NoHumanLeft();
