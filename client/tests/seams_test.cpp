// A build that forgot to install a seam stops with the seam's name, at the
// game's start and at the first call into it, instead of running on with
// screens, cards or players that do nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frame/game_init.h"
#include "frame/screen_seams.h"
#include "platform/path.h"
#include "testing/client_reset.h"
#include "testing/screen_stand_ins.h"
#include "testing/seam_stand_ins.h"

namespace {

struct SeamCase {
  const char* name;
  void (*remove)();
  void (*call)();
};
const SeamCase kSeams[] = {
    {"GameScreenServices", [] { RegisterGameScreenServices(nullptr); },
     [] { Screens().ShowMapArea(); }},
    {"FrontEndScreenServices", [] { RegisterFrontEndScreenServices(nullptr); },
     [] { FrontEndScreens().OpenMainMenu(); }},
    {"SavedUiServices", [] { RegisterSavedUiServices(nullptr); },
     [] { SavedUi().RewriteClientRegions(); }},
    {"PlayerClientHooks", [] { RegisterPlayerClientHooks(nullptr); },
     [] { PlayerClient().PlayLowStock(); }},
    {"CardServices", [] { RegisterCardServices(nullptr); }, [] { Cards().ClearEffects(); }},
    {"ComputerPlayerServices", [] { RegisterComputerPlayerServices(nullptr); },
     [] { ComputerPlayersSeam().RunAIPlayers(); }},
};

void InstallAll() {
  ResetClientForTests();
  InstallScreenStandIns();
}

TEST(SeamsDeathTest, EachMissingSeamIsNamedByTheCheckAndByItsFirstCall) {
  for (const SeamCase& c : kSeams) {
    SCOPED_TRACE(c.name);
    InstallAll();
    EXPECT_EQ(MissingSeam(), nullptr);
    c.remove();
    EXPECT_STREQ(MissingSeam(), c.name);
    const std::string named = std::string("vendaria: .*") + c.name + ". not installed";
    EXPECT_DEATH(RequireSeams(), named);
    EXPECT_DEATH(c.call(), named);
  }
  InstallAll();
}

TEST(SeamsDeathTest, TheGameStartStopsWithTheMissingSeamsName) {
  const std::filesystem::path data(VENDARIA_DATA_DIR);
  if (!std::filesystem::exists(data / "comp.mar"))
    GTEST_SKIP() << "the data folder has not been built";
  InstallAll();
  RegisterSavedUiServices(nullptr);
  const std::string saved = platform::DataFolder();
  platform::SetDataFolder(data.string());
  EXPECT_DEATH(GameInitialize(), "SavedUiServices");
  platform::SetDataFolder(saved);
  InstallAll();
}

}  // namespace
