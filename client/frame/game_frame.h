// The one function the game runs through: the shell's idle loop calls it
// after updating its tick counter. The first call starts the game; each call
// carries out a requested shutdown, polls the mixer, the client link and
// the lobby, steps the Core when this process runs it (and writes the
// January autosave it asks for), and once for all pending ticks of the
// 18-per-second counter does the timed client work and the redraw.
#pragma once

#include "base/types.h"
#include "save/saved_game.h"

void GameFrame();
// The shell's close: GameUninitialize, and the next GameFrame starts again.
void GameFrameUninitialize();
// The window's close button asks the quit dialog; a second close while it
// is open closes the program.
int GameCloseRequested();
// SIGTERM or SIGINT: the program ends as "Beenden" in the quit dialog ends
// it, without asking; 0 (close now) before the game has started.
int GameTerminateRequested();

// Writes "temp.sav" into the player's folder: the file header ("AutoSave",
// the local money and year), the Core's part and the client's part. 0, or 1
// (reported in the ticker) when it cannot be written.
[[nodiscard]] u32 WriteAutoSave();
