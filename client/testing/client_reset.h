// The client's part of the reset before each test (see
// testing/engine_reset.h); the game itself never calls it.
#pragma once

// The Core's reset, then the client's state words and tables (screen,
// pause, options, scores, slots, results, file lists), the world tables
// (regions, travel icons, ticker), the card strip's hover, the welcome
// window's "once per run" and the three screen seams, left empty.
void ResetClientForTests();
