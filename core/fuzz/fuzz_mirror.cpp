// Arbitrary messages from a (hostile) Core applied to a player's mirror,
// which answers on a link of its own. Input: messages, each a u16 length and
// that many bytes (the id and the fields). The mirror's queries run after.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "net/net_link.h"
#include "player/player.h"
#include "sim/core_map.h"
#include "testing/seam_stand_ins.h"

namespace {
LinkAnswer Swallow(u32, u8*, u32, u32) {
  return LinkAnswer::kTaken;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool standIns = (InstallCoreStandIns(), true);
  (void)standIns;
  static GraphMap map = GraphMap::Chain(8);
  MsgBuffers pool;
  NetLink link(NetLinkFlag::kInProcess | NetLinkFlag::kClient);
  link.AssociateMsgBuffers(&pool, &pool);
  link.callback = Swallow;
  {
    Player player;
    player.link = &link;
    player.SetIndex(2);
    player.aiCopy = size % 2 ? 2 : 0;
    std::size_t at = 0;
    while (at + 2 <= size) {
      std::size_t n = data[at] | data[at + 1] << 8;
      at += 2;
      if (n > size - at) n = size - at;
      if (n >= 2) {
        u16 id = static_cast<u16>(data[at] | data[at + 1] << 8);
        player.HandleCoreMessage(id, data + at + 2, static_cast<u32>(n - 2), &map);
      }
      at += n;
    }
    player.HomeOfficeRegion();
    player.MaxMarketingLevel();
    for (u8 r = 0; r < 100; r += 7) player.CountSalesExecsNear(r, r, &map);
    player.NthUnitByOwnerAndKind(2, 2, 0x30);
    player.ArriveDueUnits(0xFFFF);
    player.FlushUnitUpdates();
    player.SendBuild(player.HomeOfficeRegion(), 4);
    if (player.ownUnits)
      player.SendMoveUnit(player.ownUnits->region, 1, player.ownUnits->id, &map, 0);
  }
  return 0;
}
