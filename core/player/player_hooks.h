// What a player's mirror needs of the client it serves: sounds, the research
// panel, the map's unit markers, the client's slot and region tables and the
// two reminder countdowns. The client registers its implementation; the
// default plays nothing and reads the Core's own tables.
#pragma once

#include "base/types.h"

struct Unit;

class PlayerClientHooks {
 public:
  virtual ~PlayerClientHooks() = default;
  // A unit was sent off: the campaign sound, else sales-executive sound 0..4.
  virtual void PlayMoveSound(bool /*campaign*/, u32 /*variant*/) {}
  // Sound 3: nothing left to research.
  virtual void PlayResearchReminder() {}
  virtual void PlayLowStock() {}
  virtual void PlayOverproduction() {}
  virtual void RefreshResearchPanel() {}
  // The markers of one region redrawn from its unit list.
  virtual void RecountUnitMarkers(u8 /*region*/, u16 /*localPlayer*/, const Unit* /*first*/) {}
  // The company name of a slot in the client's slot table.
  virtual const char* CompanyName(u16 slot);
  // Regions 1..RegionCount of the client's region table with a flag bit.
  virtual u32 CountRegionsWithFlag(u32 flag);
};

PlayerClientHooks& PlayerClient();
// Installs the real hooks (not owned); null restores the default.
void RegisterPlayerClientHooks(PlayerClientHooks* hooks);

// The client's countdowns that the mirror sets: the research reminder and
// the stock warning; the client's date handling counts them down.
extern u16 ResearchReminderCountdown;
extern u16 StockWarningCountdown;
