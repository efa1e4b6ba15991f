// The client's part of the reset before each test (see
// testing/engine_reset.h), whose game-state part the fuzzers' shell also
// runs between inputs; the game itself never calls them.
#pragma once

// What a game leaves in the client's state words and tables, put back as a
// fresh process has them: screen, pause, calendar counters, regions, scores,
// slots, results, the world tables (regions, travel icons, ticker) and the
// card strip's hover. The options, the file lists the shell's first frame
// scans, the welcome's "once per run" and the installed screens stay.
void ResetClientGameState();

// The Core's reset, then the client's state words and tables (screen,
// pause, options, scores, slots, results, file lists), the world tables
// (regions, travel icons, ticker), the card strip's hover, the welcome
// window's "once per run" and the three screen seams, left empty.
void ResetClientForTests();
