// The front end's part of the reset before each test (see
// testing/engine_reset.h); the game itself never calls it.
#pragma once

// The client's reset, then the front end's switches (the setup window's
// lock that "Fertig" sets and only the game's own way back to the menus
// lifts, the sound effects) and the player's preferences as a player
// without a "prefs.ini" has them.
void ResetFrontEndForTests();
