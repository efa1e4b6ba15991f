// What the Core needs of the computer players. The computer-player subsystem
// registers its implementation; the default runs nothing, and its mirrors
// follow the game.
#pragma once

#include <span>

#include "base/bytes.h"
#include "net/net_link.h"
#include "world/world.h"

class Player;  // a player's mirror of the world

class ComputerPlayerServices {
 public:
  virtual ~ComputerPlayerServices() = default;
  // Once per game week, after the region changes were sent.
  virtual void RunAIPlayers() {}
  // After the start sequence sent the offices, and by the game loader.
  virtual void AIInitialize() {}
  // What the players remember, as the saved game's last section, so a game
  // loaded in a fresh process plays on as the saved one. The default writes
  // no section and takes any.
  virtual void SaveState(ByteWriter& /*w*/) {}
  // Checks a section without changing anything; false with `why` naming the
  // field.
  virtual bool CheckState(std::span<const u8> /*section*/, const char** /*why*/) { return true; }
  // Puts a checked section in place once its game has loaded, over what the
  // loader's AIInitialize seeded.
  virtual void LoadState(std::span<const u8> /*section*/) {}
  // The receiving function the Core stores on its end of a computer
  // player's link (context = slot). The default applies every message to
  // the slot's mirror.
  virtual LinkCallback MessageCallback();
};

ComputerPlayerServices& ComputerPlayersSeam();
// Installs the real services (not owned); null restores the default.
void RegisterComputerPlayerServices(ComputerPlayerServices* services);

// The computer players' mirrors by slot (null for other slots).
extern Player* ComputerPlayers[kCompanySlots];
