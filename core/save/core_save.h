// The Core's part of a saved game: written after the file header, followed
// by the client's part. Layout, in order (little-endian, packed):
//
//   PlayerSlots 8 x 36, world name 12, the local player's Player record,
//   one Player record per computer slot (player_save.h), u32 best tech
//   score, u32 research id counter, u32 next unit id, calendar u16 day,
//   weekday, month, year, day counter, u32 date-changed, new-week and
//   new-month flags, u32 history slot, u16 speed, u16 difficulty, u16 start
//   difficulty, results 8 x 74, u32 region count n and regions 0..n (2801
//   each), u32[8] monthly revenue, u32[8] yearly scores, one company per
//   active slot, the 128-byte research template scratch record, u32 week of
//   the year, card effects (u32 count, 20 bytes each), u16 hint flags, the
//   market block (the fields of the market message), the technology table
//   100 x 592, and the shared generator: the tag "VGEN", u32 state and u64
//   draws. A part written before the generator was kept ends with the
//   table; it loads as then, the generator drawing on from where this
//   process has it.
//
// A saved game is outside input. Loading parses the whole part into a state
// of its own, every count bounded (regions as the world's map has them and
// at most 99, one product type, at most 50 card effects, queue keys 0..2,
// calendar and history indexes inside their tables); each region record
// must stand at its own index and carry the name and the count of regions in
// range that the world's files give it now, so a save of another version of
// the world is refused; only a part read whole is committed. A refused file
// leaves the running game and the file position as they were and logs why.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "base/outcome.h"
#include "base/types.h"
#include "save/saved_scratch.h"

namespace platform {
class File;
}

constexpr u32 kMaxSavedCardEffects = 50;
constexpr std::size_t kCardEffectSize = 20;
// The shared generator's field that ends the part: tag, state, draws.
constexpr std::size_t kSavedGeneratorSize = 4 + 4 + 8;

// Writes the Core's part; the game is not changed. Returns 0.
u32 CoreSaveGame(ByteWriter& w);
// The same at the file's position; 1 when the file refuses the bytes.
u32 CoreSaveGame(platform::File& file);

// Reads and checks the part at the start of `bytes`; ok with the bytes it
// used, else a failure naming the refusal's reason and nothing changed.
// Committing restarts the Core (the link start-up), rebuilds the map, the
// computer players' links and mirrors, re-sends the game to the players and
// begins the game mode; a map that passed the check but does not load then
// shuts the Core down and fails. `paused`: the game was saved while its
// player had paused it; it begins paused, before any screen of the new game
// sees the flag.
Outcome CoreLoadGame(std::span<const u8> bytes, std::size_t* used = nullptr, bool paused = false);
// Only the check of CoreLoadGame: the bytes the part uses, or a failure
// naming the refusal's reason (what is damaged, or a save of another version
// of its world). Nothing changes either way, so a caller can check what
// follows the part before it commits. `regionCount` receives the saved
// world's count of regions (what the client's part may name).
Outcome CoreCheckSaveGame(std::span<const u8> bytes, std::size_t* used, u32* regionCount = nullptr);
// The same at the file's position, which is left after the part (or where it
// was, on a refusal).
Outcome CoreLoadGame(platform::File& file);

// The first field of the running game that the loader would refuse, or null:
// the loader's ranges over the Core's regions, companies, calendar, card
// effects and technology table (a check for the fuzz targets and tests).
const char* RunningGameFault();

// Reads the market block of the market message and, when it is whole, puts
// it into Market (made when there is none). False, with Market unchanged,
// for a short or malformed block.
bool ReadMarketMessage(ByteReader& r);

// The client's link start-up that loading runs before it commits: it must
// leave a fresh Core in its setup state with slot 0's in-process pair. The
// default restarts the Core without a client end.
using LoadLinkStartup = void (*)();
void SetLoadLinkStartup(LoadLinkStartup startup);
