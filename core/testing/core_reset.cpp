#include "testing/core_reset.h"

#include "market/market.h"
#include "market/research_ids.h"
#include "messages/core_records.h"
#include "player/player_hooks.h"
#include "requests/requests.h"
#include "save/saved_scratch.h"
#include "seams/client.h"
#include "seams/front_end.h"
#include "server/core_links.h"
#include "setup/setup.h"
#include "sim/core_calendar.h"
#include "sim/core_clock.h"
#include "sim/core_map.h"
#include "testing/engine_reset.h"
#include "testing/seam_stand_ins.h"
#include "world/world_state.h"

void ResetCoreStateForTests() {
  ResetCoreWorld();
  FreeRegions();
  ResetCoreServer();
  ResetRequestPacing();
  ResetCoreSetup();
  ResetCoreMarket();
  ResetResearchIds();
  ForgetSavedScratch();
  ResetGameCalendar();
  ResetCoreTick();
  CoreWorldMap = nullptr;
}

void ResetCoreForTests() {
  ResetEngineForTests();
  ResetCoreStateForTests();
  GameMode = GameModeKind::kSinglePlayer;
  CoreFrameWords = FrameWords{};
  ResetAutoSave();
  ResetMirrorCountdowns();
  SetCoreRequestHandler(nullptr);
  RegisterClientServices(nullptr);
  RegisterFrontEndServices(nullptr);
  InstallCoreStandIns();
}
