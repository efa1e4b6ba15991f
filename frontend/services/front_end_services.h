// The front end's side of the Core's seam: the results the Core enters go
// into the local high-score list.
#pragma once

#include "protocol/high_scores.h"
#include "seams/front_end.h"

// The Core's form of an entry as the list keeps it (the name ends within
// its field).
lobby::HighScoreEntry ToListEntry(const HighScoreEntry& entry);
