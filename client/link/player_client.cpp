#include "link/player_client.h"

#include "drawing/region_manager.h"
#include "frame/client_state.h"
#include "frame/local_core.h"
#include "frame/screen_switch.h"
#include "player/player.h"
#include "player/player_hooks.h"
#include "tables/news_ticker.h"
#include "tables/region_table.h"
#include "world/player_slot.h"

namespace {

class ClientPlayerHooks : public PlayerClientHooks {
 public:
  void PlayMoveSound(bool campaign, u32 variant) override {
    PlaySoundEffect(campaign ? MirrorSound::kCampaignMove
                             : MirrorSound::kSalesExecMove[variant % 5]);
  }
  void PlayResearchReminder() override {
    PlaySoundEffect(MirrorSound::kResearchReminder);
    WarnOnce(WarningCause::kResearchIdle);
  }
  void PlayLowStock() override {
    PlaySoundEffect(MirrorSound::kLowStock);
    WarnOnce(WarningCause::kLowStock);
  }
  void PlayOverproduction() override {
    PlaySoundEffect(MirrorSound::kOverproduction);
    WarnOnce(WarningCause::kOverproduction);
  }
  void RefreshResearchPanel() override { RefreshMainPanels(); }
  void RecountUnitMarkers(u8 region, u16 localPlayer, const Unit* first) override {
    // The map shows the local player's view; a computer player's mirror in
    // this process must not redraw it from its own lists.
    if (!RegionMap || region >= kMirrorRegions || localPlayer != plrPlayer.index ||
        first != plrPlayer.units[region])
      return;
    RegionMap->RecountUnitMarkers(region, localPlayer, first);
  }
  const char* CompanyName(u16 slot) override {
    return slot < kCompanySlots ? ClientPlayerSlots[slot].companyName : "";
  }
  u32 CountRegionsWithFlag(u32 flag) override {
    // Where this process runs the Core its table is the world itself, and
    // the computer players' mirrors here read it too.
    if (LocalCoreRuns()) return LocalCoreRegionsWithFlag(flag);
    u32 n = 0;
    for (u32 r = 1; r <= ClientRegionCount; ++r)
      if (RegionFlagsOf(r) & flag) ++n;
    return n;
  }
};

ClientPlayerHooks hooks;

}  // namespace

void InstallPlayerClientHooks() {
  RegisterPlayerClientHooks(&hooks);
}

void RemovePlayerClientHooks() {
  RegisterPlayerClientHooks(nullptr);
}
