#include "seams/computer_players.h"

#include "player/player.h"

Player* ComputerPlayers[kCompanySlots] = {};

namespace {

ComputerPlayerServices defaultServices;
ComputerPlayerServices* current = &defaultServices;

}  // namespace

LinkCallback ComputerPlayerServices::MessageCallback() {
  return MirrorMessageCallback;
}

ComputerPlayerServices& ComputerPlayersSeam() {
  return *current;
}

void RegisterComputerPlayerServices(ComputerPlayerServices* services) {
  current = services ? services : &defaultServices;
}
