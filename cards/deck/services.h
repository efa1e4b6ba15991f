// The cards' side of the Core's card seam: the deck, the effects and the
// card operations as the Core calls them.
#pragma once

class CardServices;

// Creates the program's deck (once) and registers the card services with the
// Core. The game calls it at start; tests call it before a game.
void InstallCardServices();
// The services InstallCardServices registers (a test may wrap them).
CardServices& DeckCardServices();
