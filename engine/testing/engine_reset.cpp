/*
 * Returns process-wide state to its defaults by passing null or empty values to the setters and
 * forgetting kept sprites.
 */
#include "testing/engine_reset.h"

#include <optional>

#include "display/video.h"
#include "memory/debug_log.h"
#include "random/random.h"
#include "shell/shell.h"
#include "sprite/sprite_kept.h"

void ResetEngineForTests() {
  SetDisplayBackend(nullptr);
  SetDebugObserver(nullptr);
  FixSharedRandomSeed(std::nullopt);
  CommandLine = CommandLineWords{};
  ForgetKeptSprites();
}
