// The loader of the Core's part of a saved game, against a running Core on a
// world of three regions; a file it takes is loaded and the Core shut down.
#include <cstddef>
#include <cstdint>

#include "market/market.h"
#include "player/player.h"
#include "save/core_save.h"
#include "server/server.h"
#include "sim/core_map.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static GraphMap map = GraphMap::Chain(3);
  static MarketDescription market;
  Market = &market;
  CoreWorldMap = &map;
  if (CoreLoadGame(std::span<const u8>(data, size)) == 0) {
    ShutdownServer(0);
    UninitializeCore();
    plrPlayer.Clear();
  }
  return 0;
}
