// The weekly driver of the computer players, installed into the Core's
// computer-player seam. It keeps the cash history, grants the yearly
// subsidy and runs each computer slot's copy of the routines.
#pragma once

#include "ai_state.h"
#include "card_play.h"
#include "computer_player.h"
#include "seams/computer_players.h"

class ComputerPlayerDriver : public ComputerPlayerServices {
 public:
  // The context and the card play are the caller's and outlive the driver.
  explicit ComputerPlayerDriver(AIContext& context, AICardPlay* cards = nullptr);

  void RunAIPlayers() override;
  void AIInitialize() override;
  void SaveState(ByteWriter& w) override;
  Outcome CheckState(std::span<const u8> section) override;
  void LoadState(std::span<const u8> section) override;

  AIContext& context() { return context_; }

 protected:
  // Runs one scheduled routine of a copy; a test may watch instead.
  virtual void RunRoutine(ComputerPlayer& player, u32 routine);

 private:
  AIContext& context_;
  AICardPlay defaultCards_;
  AICardPlay* cards_;
};

// Registers the game's own driver, with a context for the program's run.
void InstallComputerPlayers();
