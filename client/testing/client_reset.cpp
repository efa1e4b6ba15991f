#include "testing/client_reset.h"

#include "deck/effects.h"
#include "frame/client_state.h"
#include "frame/screen_seams.h"
#include "hand/card_hand.h"
#include "link/game_start.h"
#include "offices/welcome_window.h"
#include "tables/world_tables.h"
#include "testing/map_view_reset.h"

void ResetClientSessionForTests() {
  ResetClientGameState();
  ResetWorldTables();
  HoveredCardSlot = kNoHoveredCard;
  ClientSession = ClientSessionState{};
}

void ResetClientForTests() {
  ResetMapViewForTests();
  ResetCardEffects();
  ResetClientSessionForTests();
  ClientRun = ClientRunState{};
  SetWelcomeShown(false);
  // As in a fresh process no screens are installed: a fixture installs the
  // stand-ins or the real ones it tests.
  RegisterGameScreenServices(nullptr);
  RegisterFrontEndScreenServices(nullptr);
  RegisterSavedUiServices(nullptr);
}
