#include "testing/screen_stand_ins.h"

#include "save/ui_state.h"
#include "server/server.h"
#include "world/region.h"

u32 StandInGameScreens::RegionStaffQuality(u8 region, u32 index) {
  // ServerActive is tested first, so Regions is read only while the Core runs here.
  if (!ServerActive || index >= kStaffQualityCount || region >= Regions.size()) return 0;
  return Regions[region].staffQuality[index];
}

const u32* StandInSavedUi::StatisticsHistory(StatHistory which, u8* index) {
  const UiState* s = LoadedUiState();
  if (!s) return nullptr;
  auto ring = [&](const u32(&table)[kUiStatSlots][kUiPlayers], u8 slot) {
    *index = slot;
    // The table is flat for the caller: slot s of player p lies at s * kUiPlayers + p. The five
    // monthly series share monthSlot.
    return &table[0][0];
  };
  switch (which) {
    case StatHistory::kWeeklyRevenue:
      return ring(s->statWeeklyRevenue, s->weekSlot);
    case StatHistory::kMonthlyRevenue:
      return ring(s->statMonthRevenue, s->monthSlot);
    case StatHistory::kYearlyRevenue:
      return ring(s->statYearRevenue, s->yearSlot);
    case StatHistory::kProductivity:
      return ring(s->statMonthOutputFactor, s->monthSlot);
    case StatHistory::kMarketingPower:
      return ring(s->statMonthMarketing, s->monthSlot);
    case StatHistory::kProductionCapacity:
      return ring(s->statMonthProduction, s->monthSlot);
    case StatHistory::kResearchPotential:
      return ring(s->statMonthResearch, s->monthSlot);
  }
  return nullptr;
}

void InstallScreenStandIns() {
  // Static, because the seams receive pointers that must outlive this call; calling again
  // registers the same objects.
  static StandInGameScreens game;
  static StandInFrontEnd frontEnd;
  static StandInSavedUi savedUi;
  RegisterGameScreenServices(&game);
  RegisterFrontEndScreenServices(&frontEnd);
  RegisterSavedUiServices(&savedUi);
}
