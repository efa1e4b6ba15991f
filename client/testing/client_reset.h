// The client's part of the reset before each test (see
// testing/engine_reset.h), whose session part the fuzzers' shell also runs
// between inputs; the game itself never calls them.
#pragma once

// What a game leaves in the client, put back as a fresh process has it: the
// game's own reset (link/game_start.h), the world tables (regions, travel
// icons, ticker), the card strip's hover and ClientSession (screen, slots,
// names, results). ClientRun (the options of the run, the file lists the
// shell's first frame scans), the welcome's "once per run" and the
// installed screens stay.
void ResetClientSessionForTests();

// The map drawing's reset (and so the Core's), the cards' running effects,
// then the session's above, ClientRun, the welcome window's "once per run"
// and the three screen seams, left empty.
void ResetClientForTests();
