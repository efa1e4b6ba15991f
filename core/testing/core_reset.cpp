#include "testing/core_reset.h"

#include "player/player_hooks.h"
#include "seams/client.h"
#include "seams/front_end.h"
#include "sim/calendar.h"
#include "testing/engine_reset.h"
#include "testing/seam_stand_ins.h"

void ResetCoreForTests() {
  ResetEngineForTests();
  GameMode = GameModeKind::kSinglePlayer;
  CoreFrameWords = FrameWords{};
  ResetAutoSave();
  ResetMirrorCountdowns();
  CorePaused = 0;
  ResetGameCalendar();
  RegisterClientServices(nullptr);
  RegisterFrontEndServices(nullptr);
  InstallCoreStandIns();
}
