// The computer players' card play, called by the driver in the card months
// of each copy's schedule: the first card of the hand the company can pay
// for is played with targets picked by its id, held, or thrown away.
#pragma once

#include "base/types.h"

struct AISlotState;
class Card;
class Player;

class AICardPlay {
 public:
  virtual ~AICardPlay() = default;
  // Acts once a month (state.cardMonth) and on at most one card.
  virtual void PlayAffordableCard(Player& player, AISlotState& state);
  // Plays, holds or drops the card lying in the hand slot.
  static void PlayCard(Player& player, const Card& card, u32 handSlot);
};
