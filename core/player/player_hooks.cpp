#include "player/player_hooks.h"

#include "seams/missing.h"
#include "world/region.h"

MirrorCountdowns ClientCountdowns;
u16& ResearchReminderCountdown = ClientCountdowns.ResearchReminderCountdown;
u16& StockWarningCountdown = ClientCountdowns.StockWarningCountdown;

void ResetMirrorCountdowns() {
  ClientCountdowns = MirrorCountdowns{};
}

namespace {
PlayerClientHooks* current = nullptr;
}  // namespace

u32 CoreRegionsWithFlag(u32 flag) {
  u32 n = 0;
  for (u32 i = 1; i <= RegionCount && i < Regions.size(); ++i)
    if (Regions[i].flags & flag) ++n;
  return n;
}

PlayerClientHooks& PlayerClient() {
  if (!current) StopForMissingSeam("the player mirror's hooks", "PlayerClientHooks");
  return *current;
}

void RegisterPlayerClientHooks(PlayerClientHooks* hooks) {
  current = hooks;
}

bool PlayerClientHooksInstalled() {
  return current != nullptr;
}
