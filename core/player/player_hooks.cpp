#include "player/player_hooks.h"

#include "world/player_slot.h"
#include "world/region.h"

u16 ResearchReminderCountdown = 0;
u16 StockWarningCountdown = 0;

namespace {
PlayerClientHooks defaultHooks;
PlayerClientHooks* current = &defaultHooks;
}  // namespace

const char* PlayerClientHooks::CompanyName(u16 slot) {
  return slot < kCompanySlots ? PlayerSlots[slot].companyName : "";
}

u32 PlayerClientHooks::CountRegionsWithFlag(u32 flag) {
  u32 n = 0;
  for (u32 i = 1; i <= RegionCount && i < Regions.size(); ++i)
    if (Regions[i].flags & flag) ++n;
  return n;
}

PlayerClientHooks& PlayerClient() {
  return *current;
}

void RegisterPlayerClientHooks(PlayerClientHooks* hooks) {
  current = hooks ? hooks : &defaultHooks;
}
