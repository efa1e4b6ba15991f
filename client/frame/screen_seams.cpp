/*
 * Holds the three registered screen services and a table of the seams the game's start needs. The
 * accessors stop the program when their service is absent, while MissingSeam and
 * MissingSeamProblem walk the same table to report it beforehand.
 */
#include "frame/screen_seams.h"

#include "player/player_hooks.h"
#include "seams/cards.h"
#include "seams/computer_players.h"
#include "seams/missing.h"

namespace {

GameScreenServices* gameScreens = nullptr;
FrontEndScreenServices* frontEndScreens = nullptr;
SavedUiServices* savedUi = nullptr;

struct Seam {
  const char* what;
  const char* name;
  bool (*installed)();
};
// The first three rows are used by index in the accessors below, so their order must stay. The
// checks are functions, so they see what is registered at the time of asking.
const Seam kSeams[] = {
    {"the in-game screens", "GameScreenServices", [] { return gameScreens != nullptr; }},
    {"the front end's windows", "FrontEndScreenServices",
     [] { return frontEndScreens != nullptr; }},
    {"the saved game's screen tables", "SavedUiServices", [] { return savedUi != nullptr; }},
    {"the player mirror's hooks", "PlayerClientHooks", &PlayerClientHooksInstalled},
    {"the cards", "CardServices", &CardServicesInstalled},
    {"the computer players", "ComputerPlayerServices", &ComputerPlayerServicesInstalled},
};

}  // namespace

GameScreenServices& Screens() {
  if (!gameScreens) StopForMissingSeam(kSeams[0].what, kSeams[0].name);
  return *gameScreens;
}

FrontEndScreenServices& FrontEndScreens() {
  if (!frontEndScreens) StopForMissingSeam(kSeams[1].what, kSeams[1].name);
  return *frontEndScreens;
}

SavedUiServices& SavedUi() {
  if (!savedUi) StopForMissingSeam(kSeams[2].what, kSeams[2].name);
  return *savedUi;
}

void RegisterGameScreenServices(GameScreenServices* services) {
  gameScreens = services;
}

void RegisterFrontEndScreenServices(FrontEndScreenServices* services) {
  frontEndScreens = services;
}

void RegisterSavedUiServices(SavedUiServices* services) {
  savedUi = services;
}

const char* MissingSeam() {
  for (const Seam& s : kSeams)
    if (!s.installed()) return s.name;
  return nullptr;
}

// Walks in the same order as MissingSeam, so both tell of the same seam.
std::string MissingSeamProblem() {
  for (const Seam& s : kSeams)
    if (!s.installed()) return MissingSeamText(s.what, s.name);
  return {};
}
