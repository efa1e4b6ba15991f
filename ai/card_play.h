// Where the computer players' card play goes: the driver calls it in the
// card months of each copy's schedule. The default holds every card.
#pragma once

struct AISlotState;
class Player;

class AICardPlay {
 public:
  virtual ~AICardPlay() = default;
  // The copy's month stamp for card play is state.cardMonth.
  virtual void PlayAffordableCard(Player& player, AISlotState& state) {
    (void)player;
    (void)state;
  }
};
