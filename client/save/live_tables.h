// The client's part of a saved game against the running game's own tables:
// the travel icons, the regions' sales history and the statistics series,
// the news ticker, the map view's position and the side panel's page. The
// screens' services forward to these.
#pragma once

#include <span>

#include "base/types.h"
#include "frame/screen_seams.h"

struct UiState;

// Fills the fields the tables own. The 64-bit sums are stored as the file's
// u32, held at its largest value rather than wrapped.
void CollectLiveTables(UiState* state);
// Puts them back; the map position and the page only where their window
// exists.
void ApplyLiveTables(const UiState& state);
// A statistics series as the window reads it: kStatHistoryEntries entries
// of one u32 per slot, *index the oldest.
const u32* LiveStatisticsHistory(StatHistory which, u8* index);
// The client's region table rewritten from a table as the Core sends it
// (the count, then the records); each region's reach byte keeps the value
// it had.
void RewriteClientRegions(std::span<const u8> table);
