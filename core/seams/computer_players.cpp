/*
 * Keeps the computer players' mirror table and the one registered services object, with no default
 * to fall back on.
 */
#include "seams/computer_players.h"

#include "player/player.h"
#include "seams/missing.h"

Player* ComputerPlayers[kCompanySlots] = {};

namespace {
ComputerPlayerServices* current = nullptr;
}  // namespace

LinkCallback ComputerPlayerServices::MessageCallback() {
  return MirrorMessageCallback;
}

ComputerPlayerServices& ComputerPlayersSeam() {
  // StopForMissingSeam does not return, so null never reaches the dereference.
  if (!current) StopForMissingSeam("the computer players", "ComputerPlayerServices");
  return *current;
}

void RegisterComputerPlayerServices(ComputerPlayerServices* services) {
  current = services;
}

bool ComputerPlayerServicesInstalled() {
  return current != nullptr;
}
