/*
 * Makes computer players' mirrors and feeds them the messages arriving on their links. The factory
 * sets index, aiCopy and link before handing a mirror out; the callback finds it again by slot in
 * ComputerPlayers.
 */
#include "memory/debug_log.h"
#include "player/player.h"
#include "seams/computer_players.h"
#include "sim/core_map.h"
#include "sim/mirrors.h"

namespace {

class PlayerMirrorFactory : public MirrorFactory {
 public:
  Player* CreateComputerMirror(u32 slot, NetLink* link) override {
    if (slot >= kCompanySlots) return nullptr;
    Player* player = new (std::nothrow) Player;
    if (!player) return nullptr;
    player->SetIndex(static_cast<u16>(slot));
    player->aiCopy = static_cast<u16>(slot);
    player->link = link;
    return player;
  }
  void DestroyMirror(Player* player) override { delete player; }
};

}  // namespace

LinkAnswer MirrorMessageCallback(u32 slot, u8* message, u32 status, u32 size) {
  if (status != 0 || !message || size < 2) return LinkAnswer::kNothing;
  // The id comes low byte first: 0x34, 0x12 gives 0x1234.
  u16 id = static_cast<u16>(message[0] | message[1] << 8);
  if (id == 1) {
    DebugMessage("AI Exit Message Received.");
    return LinkAnswer::kEnded;
  }
  Player* player = slot < kCompanySlots ? ComputerPlayers[slot] : nullptr;
  // A slot without a mirror still answers kTaken.
  if (player) player->HandleCoreMessage(id, message + 2, size - 2, CoreWorldMap);
  return LinkAnswer::kTaken;
}

MirrorFactory& PlayerMirrors() {
  static PlayerMirrorFactory factory;
  return factory;
}
