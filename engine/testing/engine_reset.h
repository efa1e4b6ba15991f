// What a test binary calls before each test so that the engine's state
// starts as in a fresh process, whatever the tests before it left; the game
// itself never calls it. Each library above has its own, which calls the
// one below it.
#pragma once

// The display backend chosen by name, the debug observer, a fixed seed of
// the shared random generator and the command line's words.
void ResetEngineForTests();
