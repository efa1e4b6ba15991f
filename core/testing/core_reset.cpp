#include "testing/core_reset.h"

#include "map/region_manager.h"
#include "player/player_hooks.h"
#include "seams/client.h"
#include "seams/front_end.h"
#include "sim/calendar.h"
#include "testing/engine_reset.h"
#include "testing/seam_stand_ins.h"

void ResetCoreForTests() {
  // The manager of the books kept for the next map may be gone with its test.
  ForgetKeptMapBooks();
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
