// The cards' part of the reset before each test (see
// testing/engine_reset.h); the game itself never calls it.
#pragma once

// The Core's reset, then no running card effects. The deck (CardDeck) is
// made once a run with the card services and keeps its cards: the card file
// of each game sets their values, so a test that changes them puts them back.
void ResetCardsForTests();
