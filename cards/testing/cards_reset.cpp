#include "testing/cards_reset.h"

#include "deck/effects.h"
#include "testing/core_reset.h"

void ResetCardsForTests() {
  ResetCoreForTests();
  ResetCardEffects();
}
