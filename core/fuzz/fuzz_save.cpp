// The loader of the Core's part of a saved game, against a running Core on
// the seeds' world. A file it takes is saved again, and those bytes must load
// and save back unchanged; then the loaded game runs one Core step and the
// Core is shut down.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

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

namespace {

std::vector<u8> SaveNow() {
  ByteWriter w;
  CoreSaveGame(w);
  return w.Take();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static GraphMap map = SaveFuzzWorld();
  static MarketDescription market;
  // A load restarts the Core, which releases the map and asks for it again.
  SetRegionMapFactory([](const char*) -> CoreMap* { return &map; });
  static const bool driven = (platform::UseDrivenClock(true), true);
  (void)driven;
  FixSharedRandomSeed(1);
  Market = &market;
  CoreWorldMap = &map;
  if (CoreLoadGame(std::span<const u8>(data, size)) == 0) {
    // A company's lists load in the reverse of their saved order, so the
    // bytes come back after two rounds.
    const std::vector<u8> first = SaveNow();
    if (CoreLoadGame(first) != 0) std::abort();  // a game it saved must load
    const std::vector<u8> second = SaveNow();
    if (CoreLoadGame(second) != 0) std::abort();
    if (SaveNow() != first) std::abort();  // and save the same bytes
    PostCoreTick();
    CoreProcess();
    if (ServerActive) {
      ShutdownServer(0);
      UninitializeCore();
    }
    plrPlayer.Clear();
  }
  return 0;
}
