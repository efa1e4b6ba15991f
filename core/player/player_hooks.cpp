/*
 * Keeps the client's registered hooks and the reminder countdowns. The two global references name
 * fields of ClientCountdowns, so a reset of the struct shows through both.
 */
#include "player/player_hooks.h"

#include "seams/missing.h"

MirrorCountdowns ClientCountdowns;
u16& ResearchReminderCountdown = ClientCountdowns.ResearchReminderCountdown;
u16& StockWarningCountdown = ClientCountdowns.StockWarningCountdown;

void ResetMirrorCountdowns() {
  ClientCountdowns = MirrorCountdowns{};
}

namespace {
PlayerClientHooks* current = nullptr;
}  // namespace

PlayerClientHooks& PlayerClient() {
  // Hooks must be registered before a mirror needs them.
  if (!current) StopForMissingSeam("the player mirror's hooks", "PlayerClientHooks");
  return *current;
}

void RegisterPlayerClientHooks(PlayerClientHooks* hooks) {
  current = hooks;
}

bool PlayerClientHooksInstalled() {
  return current != nullptr;
}
