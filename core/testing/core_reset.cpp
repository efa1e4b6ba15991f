#include "testing/core_reset.h"

#include "seams/client.h"
#include "seams/front_end.h"
#include "sim/calendar.h"
#include "testing/engine_reset.h"
#include "testing/seam_stand_ins.h"

void ResetCoreForTests() {
  ResetEngineForTests();
  GameMode = GameModeKind::kSinglePlayer;
  ShutdownKind = 0;
  ShutdownRequest = 0;
  AutoSaveRequest = 0;
  AutoSaveEnabled = 0;
  FirstVisitHints = 0;
  CorePaused = 0;
  RegisterClientServices(nullptr);
  RegisterFrontEndServices(nullptr);
  InstallCoreStandIns();
}
