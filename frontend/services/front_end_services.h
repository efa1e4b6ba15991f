// The front end's side of the Core's seam: the results the Core enters go
// into the local high-score list. The game's start-up installs it.
#pragma once

#include "protocol/high_scores.h"
#include "seams/front_end.h"

// The Core's form of an entry as the list keeps it (the name ends within
// its field).
lobby::HighScoreEntry ToListEntry(const HighScoreEntry& entry);

class GameFrontEndServices : public FrontEndServices {
 public:
  void InsertHighScore(const HighScoreEntry& entry) override;
};

// Registers one GameFrontEndServices with the Core.
void InstallFrontEndServices();
