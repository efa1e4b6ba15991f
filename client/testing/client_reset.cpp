#include "testing/client_reset.h"

#include <cstring>

#include "frame/client_state.h"
#include "frame/screen_seams.h"
#include "hand/card_hand.h"
#include "offices/welcome_window.h"
#include "tables/world_tables.h"
#include "testing/map_view_reset.h"

void ResetClientGameState() {
  CurrentScreen = Screen::kFrontEnd;
  UiPaused = 0;
  ClientGameSpeed = 3;
  ClientStartCash = 0;
  GameUiActive = 0;
  PaletteResetPending = 0;
  DayCounter = 0;
  RegionResearchDaysDone = 0;
  TicksPerGameDay = 1;
  TicksSinceDate = 0;
  LowMoneyCountdown = 2;
  NoMoneyCountdown = 2;
  NewSalesExecYear = 0;
  SalesExecGrants = 0;
  SalesExecCameYear = 0;
  SelectedRegion = kNoneRegion;
  MarkedRegion = kNoneRegion;
  MapMode = 1;
  LastOfficeRegion = kNoneRegion;
  for (u32 s = 0; s < kCompanySlots; ++s) {
    ClientYearlyScores[s] = 0;
    ResultsBlock[s] = PlayerResults{};
    ClientPlayerSlots[s] = PlayerSlot{};
    RivalColours[s] = 0;
  }
  ResetWorldTables();
  HoveredCardSlot = kNoHoveredCard;
}

void ResetClientForTests() {
  ResetMapViewForTests();
  // The values of client_state.cpp's definitions.
  ResetClientGameState();
  JoinTransport = 0x400;
  EdgeScrollBits = 0;
  EdgeScrollStep = 40;
  ScrollKeyStep = 40;
  EventPopupsEnabled = 1;
  YearlyReportEnabled = 1;
  MusicEnabled = 1;
  MessageSpeed = 240;
  MusicMood = 1;
  std::memset(WorldName, 0, sizeof WorldName);
  std::memset(ClientMarketName, 0, sizeof ClientMarketName);
  std::memset(MapFileNames, 0, sizeof MapFileNames);
  MapFileCount = 0;
  std::memset(MarketFileNames, 0, sizeof MarketFileNames);
  MarketFileCount = 0;
  SetWelcomeShown(false);
  // As in a fresh process no screens are installed: a fixture installs the
  // stand-ins or the real ones it tests.
  RegisterGameScreenServices(nullptr);
  RegisterFrontEndScreenServices(nullptr);
  RegisterSavedUiServices(nullptr);
}
