// What a player's mirror needs of the client it serves: sounds, the research
// panel, the map's unit markers, the client's slot and region tables and the
// two reminder countdowns. The client registers its implementation; a call
// before that stops the program with this seam's name (tests install the
// stand-in of testing/seam_stand_ins.h).
#pragma once

#include "base/types.h"

struct Unit;

class PlayerClientHooks {
 public:
  virtual ~PlayerClientHooks() = default;
  // A unit was sent off: the campaign sound, else sales-executive sound 0..4.
  virtual void PlayMoveSound(bool campaign, u32 variant) = 0;
  // Sound 3: nothing left to research.
  virtual void PlayResearchReminder() = 0;
  virtual void PlayLowStock() = 0;
  virtual void PlayOverproduction() = 0;
  virtual void RefreshResearchPanel() = 0;
  // The markers of one region redrawn from its unit list.
  virtual void RecountUnitMarkers(u8 region, u16 localPlayer, const Unit* first) = 0;
  // The company name of a slot in the client's slot table.
  virtual const char* CompanyName(u16 slot) = 0;
  // Regions 1..RegionCount of the client's region table with a flag bit.
  virtual u32 CountRegionsWithFlag(u32 flag) = 0;
};

PlayerClientHooks& PlayerClient();
// Installs the hooks (not owned); null removes them.
void RegisterPlayerClientHooks(PlayerClientHooks* hooks);
bool PlayerClientHooksInstalled();

// The client's countdowns that the mirror sets: the research reminder and
// the stock warning; the client's date handling counts them down. A new
// game starts with these values (no reminder, the first stock warning held
// for ten dates).
struct MirrorCountdowns {
  u16 ResearchReminderCountdown = 0;
  u16 StockWarningCountdown = 10;

  bool operator==(const MirrorCountdowns&) const = default;
};
extern MirrorCountdowns ClientCountdowns;
// A new game's countdowns: the client's game reset and the tests'.
void ResetMirrorCountdowns();

extern u16& ResearchReminderCountdown;
extern u16& StockWarningCountdown;
