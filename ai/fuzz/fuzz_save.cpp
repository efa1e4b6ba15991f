// The loader of the Core's part of a saved game, against a running Core on
// the seeds' world, with the game's own cards and computer players installed.
// A file it takes holds only values in the loader's ranges, and is saved
// again; those bytes must load and save back unchanged; then the loaded game runs a few Core steps
// (the stored card effects tick, the computer players run their routines) and the Core is shut
// down.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "deck/services.h"
#include "driver.h"
#include "market/market.h"
#include "newworld/new_world.h"
#include "platform/time.h"
#include "player/player.h"
#include "random/random.h"
#include "save/core_save.h"
#include "save_world.h"
#include "server/server.h"
#include "sim/core_clock.h"
#include "sim/core_step.h"
#include "testing/seam_stand_ins.h"

namespace {

std::vector<u8> SaveNow() {
  ByteWriter w;
  CoreSaveGame(w);
  return w.Take();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool standIns = (InstallCoreStandIns(), true);
  (void)standIns;
  static GraphMap map = SaveFuzzWorld();
  static MarketDescription market;
  // A load restarts the Core, which releases the map and asks for it again.
  SetRegionMapFactory([](const char*) -> CoreMap* { return &map; });
  static const bool installed = [] {
    platform::UseDrivenClock(true);
    InstallCardServices();
    InstallComputerPlayers();
    return true;
  }();
  (void)installed;
  FixSharedRandomSeed(1);
  Market = &market;
  CoreWorldMap = &map;
  if (CoreLoadGame(std::span<const u8>(data, size)).ok()) {
    if (RunningGameFault()) std::abort();  // it took only values in range
    // The lists load in their saved order, so one round gives the bytes back.
    const std::vector<u8> first = SaveNow();
    if (CoreLoadGame(first).failed()) std::abort();  // a game it saved must load
    if (SaveNow() != first) std::abort();            // and save the same bytes
    for (int tick = 0; tick < 8 && ServerActive; ++tick) {
      PostCoreTick();
      CoreProcess();
    }
    if (ServerActive) {
      ShutdownServer(0);
      UninitializeCore();
    }
    plrPlayer.Clear();
  }
  return 0;
}
