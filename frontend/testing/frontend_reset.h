// The front end's part of the reset before each test (see
// testing/engine_reset.h); the game itself never calls it.
#pragma once

// The client's reset, then the setup window's lock that "Fertig" sets and
// only the game's own way back to the menus lifts.
void ResetFrontEndForTests();
