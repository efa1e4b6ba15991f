// The program's start-up and end: the libraries, fonts, books, sounds and
// music, the land texture and water strip, the lists of worlds and markets
// of the data folder, the front-end windows; and the game's command line.
#pragma once

#include "base/types.h"

// Once, from the first GameFrame. Stops after its log line when "comp.mar"
// cannot be read, and leaves the reason in GameStartFailure when a seam is
// not installed (MissingSeamProblem); everything else missing is logged and
// passed over.
void GameInitialize();
// Once, when the window closes.
void GameUninitialize();
// 0, or 1 with *status 1005 when a library file is missing (or the sprite
// manager's status when its books cannot be registered).
[[nodiscard]] u32 LoadGameLibraries(u16* status);
void LoadFonts();
// The worlds ("*.qmp") and markets ("*.qmr") of the data folder, upper-cased
// without their extension; a search that finds nothing leaves the table.
void ScanMapFiles();
void ScanMarketFiles();
// Whether GameInitialize got past reading "comp.mar".
bool GameInitialized();
// Why the game could not start (for the player), or null.
const char* GameStartFailure();

// The game's options: "MOUSE", "CONNECT" address and "SERVER" [number],
// without a leading '-', matched as case-insensitive prefixes.
void ParseCommandLine(char* commandLine);
void ParseProgramCommandLine();
