// What the Core needs of the computer players. The computer-player subsystem
// registers its implementation; a call before that stops the program with
// this seam's name (tests install the stand-in of testing/seam_stand_ins.h).
#pragma once

#include <span>

#include "base/bytes.h"
#include "base/outcome.h"
#include "net/net_link.h"
#include "world/world.h"

class Player;  // a player's mirror of the world

class ComputerPlayerServices {
 public:
  virtual ~ComputerPlayerServices() = default;
  // Once per game week, after the region changes were sent.
  virtual void RunAIPlayers() = 0;
  // After the start sequence sent the offices, and by the game loader.
  virtual void AIInitialize() = 0;
  // What the players remember, as the saved game's last section, so a game
  // loaded in a fresh process plays on as the saved one.
  virtual void SaveState(ByteWriter& w) = 0;
  // Checks a section without changing anything; a failure names the field.
  virtual Outcome CheckState(std::span<const u8> section) = 0;
  // Puts a checked section in place once its game has loaded, over what the
  // loader's AIInitialize seeded.
  virtual void LoadState(std::span<const u8> section) = 0;
  // The receiving function the Core stores on its end of a computer
  // player's link (context = slot): by default every message applied to
  // the slot's mirror.
  virtual LinkCallback MessageCallback();
};

ComputerPlayerServices& ComputerPlayersSeam();
// Installs the services (not owned); null removes them.
void RegisterComputerPlayerServices(ComputerPlayerServices* services);
bool ComputerPlayerServicesInstalled();

// The computer players' mirrors by slot (null for other slots).
extern Player* ComputerPlayers[kCompanySlots];
