// The client's handlers of the setup phase and of a game's start: the
// slots, difficulty, world and market names, the answer with this
// installation's files, the reset of the per-game state, the market of the
// game, and the in-game windows built when the Core starts running.
#pragma once

#include "base/bytes.h"
#include "base/types.h"

void OnGameBegins();
void OnDifficulty(u16 difficulty);
void OnSlots(ByteReader r);
void OnSlot(ByteReader r);
void OnLibraryName();
void OnCoreState(u16 state);
void OnMarketData(ByteReader r);
// 12-byte names; a name that could leave the data folder is refused.
void OnWorldName(const u8* name);
void OnMarketName(const u8* name);
void SendAvailableFiles();
void UpdatePlayerColours();
// What a new game starts with on the client's side, but the screens' own
// tables: the mirror as a new one (its money, slot and link too), ClientGame,
// the saved game's pending part, the closed year, the pause holds, the
// server's address, the autosave words and the mirror's countdowns. The
// tests' reset runs it too.
void ResetClientGameState();
// The screens' tables, then ResetClientGameState, the mirror's slot and link
// kept: when a game begins and when it ends.
void ResetUiGameState();
// The end of a game on the client's side: deletes the windows of the game
// and resets the client's game state. Returns 0.
u32 GameShutdown();

// Whether a name from the Core may name a data file: 1..max characters of
// letters, digits, '_' and '-' before its NUL.
bool IsSafeDataName(const char* name, std::size_t field, std::size_t max);
