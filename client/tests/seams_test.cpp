// A build that forgot to install a seam is named: the game's start ends
// the program with the seam's name, and a call into it aborts with it,
// instead of running on with screens, cards or players that do nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "frame/client_state.h"
#include "frame/game_frame.h"
#include "frame/game_init.h"
#include "frame/screen_seams.h"
#include "platform/path.h"
#include "platform/time.h"
#include "platform/window.h"
#include "scratch_dir.h"
#include "shell/shell.h"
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
     [] { SavedUi().RewriteClientRegions({}); }},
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
    EXPECT_EQ(MissingSeamProblem(), "");
    c.remove();
    EXPECT_STREQ(MissingSeam(), c.name);
    const std::string named = std::string("(") + c.name + ") are not installed";
    EXPECT_NE(MissingSeamProblem().find(named), std::string::npos) << MissingSeamProblem();
    EXPECT_DEATH(c.call(), std::string("vendaria: .*") + c.name + ". are not installed");
  }
  InstallAll();
}

// Before it loads anything the start ends the program with the seam's name,
// on standard error and in the player's debug.err, as a missing file does.
TEST(SeamsTest, TheGameStartEndsTheProgramNamingTheMissingSeam) {
  namespace fs = std::filesystem;
  const fs::path data(VENDARIA_DATA_DIR);
  if (!fs::exists(data / "comp.mar")) GTEST_SKIP() << "the data folder has not been built";
  InstallAll();
  RegisterSavedUiServices(nullptr);
  const ScratchDir player("player");
  setenv("VENDARIA_PLAYER_DIR", player.path().c_str(), 1);
  const std::string saved = platform::DataFolder();
  platform::SetDataFolder(data.string());
  platform::UseDrivenClock(true);
  ShellSetGame({nullptr, &GameFrame, &GameFrameUninitialize, &GameCloseRequested});
  ASSERT_EQ(ShellInit(), 0) << ShellFailure();
  ShellRunFrame();
  const char* why = GameStartFailure();
  ASSERT_NE(why, nullptr);
  EXPECT_NE(std::string(why).find("(SavedUiServices) are not installed"), std::string::npos) << why;
  EXPECT_EQ(GameMemory, nullptr) << "nothing is loaded after the check";
  platform::InputEvent e;
  EXPECT_FALSE(ShellHandleEvent(e)) << "the program did not close";
  ShellSetGame({});
  std::ifstream log(player.path() / "debug.err");
  std::string line;
  EXPECT_TRUE(std::getline(log, line));
  EXPECT_NE(line.find("SavedUiServices"), std::string::npos) << line;
  unsetenv("VENDARIA_PLAYER_DIR");
  platform::SetDataFolder(saved);
  InstallAll();
}

}  // namespace
