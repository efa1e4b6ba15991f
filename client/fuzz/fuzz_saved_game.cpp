// A saved game from arbitrary bytes, as the player's folder may hold one:
// the load window's reading of the slot headers, the check of the whole file
// and the load, with the game's own screens, cards and computer players. A
// game it takes must hold only values the loader's ranges take; it runs on
// for a few frames (the loaded windows open, the world it names is read, the
// week runs, its card effects tick) and is then ended.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "deck/services.h"
#include "driver.h"
#include "fuzz_shell.h"
#include "offices/welcome_window.h"
#include "save/core_save.h"
#include "save/saved_game.h"
#include "save/ui_state.h"
#include "seed_corpus.h"
#include "testing/seam_stand_ins.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool standIns = (InstallCoreStandIns(), true);
  (void)standIns;
  static const bool installed = [] {
    InstallCardServices();
    InstallComputerPlayers();
    StartFuzzShell("fuzz_saved_game");
    SetWelcomeShown(true);
    return true;
  }();
  (void)installed;
  const std::span<const u8> file(data, size);
  if (!SaveSeed(FuzzPlayerFolder(), "sg1.sav", file)) std::abort();
  ReadSaveSlots();
  const SaveSlot& slot = SaveSlotTable[0];
  if (std::memchr(slot.name, 0, sizeof slot.name) == nullptr) std::abort();

  std::unique_ptr<UiState> ui;
  std::string why;
  const bool sound = CheckSavedGame(file, &ui, &why);
  std::string error;
  const bool loaded = LoadSavedGame("sg1.sav", &error) == 0;
  if (loaded && !sound) std::abort();          // the load takes only what the check takes
  if (!loaded && error.empty()) std::abort();  // a refusal says why
  // The loaded tables hold only values the loader's ranges take.
  if (loaded && RunningGameFault()) std::abort();
  if (loaded) {
    // The loaded game's windows come up and its weeks run.
    for (int i = 0; i < 12 && ServerActive; ++i) RunShellFrames(1, true);
  }
  EndFuzzGame();
  ForgetPendingUiState();
  return 0;
}
