// Questions about a player's mirror that both the computer players and the
// local player's panels ask.
#pragma once

#include "base/types.h"

class Player;

// 0..7: how many pairs of the market's level technologies the player has
// all finished.
u16 TechLevelOf(const Player& player);
// 0 (F) .. 12 (A+): the company's attribute against the other products the
// player knows; 0 for an attribute or company out of range.
i32 RateAgainstCompetitors(const Player& player, u32 attribute, u32 company);
