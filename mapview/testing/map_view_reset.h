// The map drawing's part of the reset before each test (see
// testing/engine_reset.h); the game itself never calls it.
#pragma once

// Forgets the books kept for the next map (their manager may be gone with
// its test), then the Core's reset.
void ResetMapViewForTests();
