// The client's side of the player mirror's hooks: the mirror's sounds play
// through the client's mixer, its research panel and map markers follow,
// and it reads the company names and region flags of the client's own
// tables (a joined player's process has no Core whose tables it could read).
#pragma once

#include "base/types.h"

// Sound numbers of the mirror's events.
namespace MirrorSound {
constexpr u32 kResearchReminder = 3;
constexpr u32 kCampaignMove = 10;
constexpr u32 kLowStock = 11;
constexpr u32 kOverproduction = 12;
// The five replies of a sales executive sent off, by variant.
constexpr u32 kSalesExecMove[5] = {8, 37, 41, 42, 43};
}  // namespace MirrorSound

// Installed at the game's start-up, removed at its end.
void InstallPlayerClientHooks();
void RemovePlayerClientHooks();
