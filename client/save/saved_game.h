// Saved-game files: the 38-byte header (u8[32] name ending in NUL, u32 the
// local money, u16 the year), the Core's part, the client's part and the
// computer players' part (ComputerPlayerServices::SaveState; files written
// before it was kept end with the client's part and load as then). Seven
// slots "sg1.sav".."sg7.sav" and the January autosave "temp.sav", all in the
// player's folder.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "base/outcome.h"
#include "base/types.h"

struct UiState;

constexpr u32 kSaveHeaderNameSize = 32;
constexpr u32 kSaveHeaderSize = kSaveHeaderNameSize + 4 + 2;
constexpr u32 kSaveSlots = 7;
constexpr u32 kSaveNameLength = kSaveHeaderNameSize - 1;

struct SaveSlot {
  u8 used = 0;
  char name[kSaveHeaderNameSize] = {};
  u32 money = 0;
  u16 year = 0;
};
extern SaveSlot SaveSlotTable[kSaveSlots];

// "sg%d.sav" for slot 1..7.
std::string SaveSlotFileName(u32 slot);
// Reads each slot file's header into the table; a file that does not open
// is a free slot named "- Unbenutzt -".
void ReadSaveSlots();

// Writes a saved game of the running game under `fileName`: to a new file,
// then renamed over the old one, so a failed save leaves the earlier one
// whole. The header's name is cut to 31 characters. A failure's text is the
// ticker's line saying what failed.
Outcome WriteSavedGame(const char* fileName, const char* name);

// Checks a whole file (header, Core's part, client's part, the computer
// players' part when there is one) without changing
// anything; the client's part is returned for ApplyLoadedUiState.
Outcome CheckSavedGame(std::span<const u8> file, std::unique_ptr<UiState>* ui);
// The client's part alone, as the loader reads it after the Core's part.
Outcome CheckClientPart(std::span<const u8> part, UiState* ui);

// The world file ("NAME.QMP") a saved game of the player's folder names
// when the data folder does not hold it; empty otherwise.
std::string MissingWorldFile(const char* fileName);

// Loads a saved game of the player's folder: refused whole, with the running
// game left as it was, when any part is damaged; otherwise the Core takes
// the game and the client's part waits for the loaded game's windows. A
// refusal's text is the loader's reason alone (what is damaged or missing).
Outcome LoadSavedGame(const char* fileName);
// The whole sentence of a refused load, for the player and the log.
std::string RefusedLoadSentence(const char* fileName, const std::string& reason);
// A refused load's sentence, once, to standard error and "debug.err".
void ReportRefusedSavedGame(const std::string& error);

// Called once the in-game windows of a game exist: puts a waiting client
// part in place (nothing when none waits).
void ApplyPendingUiState();
// A new game that is not a loaded one forgets what was loaded before.
void ForgetPendingUiState();
