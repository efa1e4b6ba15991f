#include "seams/computer_players.h"

Player* ComputerPlayers[kCompanySlots] = {};

namespace {

u32 ConsumeMessage(u32, u8*, u32, u32) {
  return 0;
}

ComputerPlayerServices defaultServices;
ComputerPlayerServices* current = &defaultServices;

}  // namespace

LinkCallback ComputerPlayerServices::MessageCallback() {
  return ConsumeMessage;
}

ComputerPlayerServices& ComputerPlayersSeam() {
  return *current;
}

void RegisterComputerPlayerServices(ComputerPlayerServices* services) {
  current = services ? services : &defaultServices;
}
