// The Core's part of the reset before each test (see
// testing/engine_reset.h); the game itself never calls it.
#pragma once

// The engine's reset, then the game mode, the shutdown, autosave and
// first-visit words shared with the client, the pause and the client's and
// front end's seams back to their defaults.
void ResetCoreForTests();
