// A campaign's medium, sign and focus (or, for a negative one, its target
// company) in a unit's flags, as the player's campaign requests carry them.
#pragma once

#include "world/unit.h"

inline void SetCampaignFlags(Unit* u, u32 medium, bool negative, u32 focusOrTarget) {
  SetUnitMedium(u, medium);
  SetUnitSign(u, negative ? UnitFlag::kNegative : UnitFlag::kPositive);
  if (negative)
    SetUnitTargetCompany(u, focusOrTarget);
  else
    SetUnitFocus(u, focusOrTarget);
}
