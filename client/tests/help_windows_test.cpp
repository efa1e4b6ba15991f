// The help screen and the tip overlay: a press or a key closes them, a
// release or a move does not, and the pause before opening comes back.
#include "windows/help_windows.h"

#include <fstream>
#include <sstream>
#include <string>

#include "client_fixture.h"
#include "frame/game_screens.h"
#include "link/dispatch.h"
#include "sim/core_calendar.h"
#include "testing/screen_stand_ins.h"
#include "window/keys.h"
#include "windows/modal.h"
#include "windows/report_windows.h"

namespace {

class HelpWindowsTest : public ClientGameTest {
 protected:
  void SetUp() override {
    RegisterGameScreens(&screens);
    ClientGameTest::SetUp();
  }
  void TearDown() override {
    ClientGameTest::TearDown();
    InstallScreenStandIns();
  }
  GameScreens screens;
};

// The help screen's words as its picture is drawn from them: the section
// that begins with the title, up to the end of its list of lines, joined.
std::string HelpSection(const std::string& title) {
  std::ifstream in(std::string(VENDARIA_SOURCE_DIR) + "/content/pictures/gen/screens.py");
  std::stringstream all;
  all << in.rdbuf();
  const std::string text = all.str();
  const std::size_t at = text.find("\"" + title + "\"");
  if (at == std::string::npos) return {};
  const std::size_t end = text.find("])", at);
  std::string joined;
  bool inside = false;
  for (std::size_t i = text.find('[', at); i < end; ++i) {
    if (text[i] == '"' && text[i - 1] != '\\') {
      inside = !inside;
      if (!inside) joined += ' ';
    } else if (inside) {
      joined += text[i];
    }
  }
  return joined;
}

// An office alone gives a region next to no reach: the help says that the
// executives bring it, also where an own office stands, how new ones come,
// and that growth lies beyond the small home island.
TEST(HelpTextTest, ReachComesFromExecutivesAndGrowthLiesOnOtherIslands) {
  const std::string price = HelpSection("Preis und Vertreter");
  ASSERT_FALSE(price.empty());
  EXPECT_NE(
      price.find("Reichweite bringen nur Vertreter, auch in Regionen mit eigenem B\xC3\xBCro."),
      std::string::npos)
      << price;
  EXPECT_NE(price.find("Neue kommen mit dem Jahresumsatz."), std::string::npos) << price;
  EXPECT_EQ(price.find("ohne eigenes B\xC3\xBCro"), std::string::npos) << price;
  const std::string map = HelpSection("Die Karte");
  EXPECT_NE(
      map.find("Ihre Heimatinsel ist klein: erkunden Sie fr\xC3\xBCh Regionen anderer Inseln."),
      std::string::npos)
      << map;
  EXPECT_NE(HelpSection("Panels").find("Verkaufs- analyse"), std::string::npos);
}

TEST_F(HelpWindowsTest, APressOrAKeyClosesAndThePauseComesBack) {
  StartSinglePlayer(1);
  HelpWindow* help = TestReportWindows().help;
  ASSERT_NE(help, nullptr);
  for (u32 pausedBefore : {0u, 1u}) {
    CorePaused = pausedBefore;
    HandleHotkey(KEY_F1);
    ASSERT_FALSE(help->hidden());
    EXPECT_EQ(CorePaused, 1u);
    if (pausedBefore == 0) {
      Frames(3);
      Save("help_screen");
      Frames(1);
    }
    Event(platform::InputKind::kMouseMove, 300, 300);
    Event(platform::InputKind::kButtonUp, 300, 300);
    Frames(1);
    EXPECT_FALSE(help->hidden()) << "a release or a move leaves it open";
    Event(platform::InputKind::kButtonDown, 300, 300);
    Event(platform::InputKind::kButtonUp, 300, 300);
    Frames(1);
    EXPECT_TRUE(help->hidden());
    EXPECT_EQ(CorePaused, pausedBefore);
  }
  // The tips restore the pause as the help does, and a key closes them.
  CorePaused = 0;
  HandleHotkey(KEY_F1 + 1);
  ASSERT_FALSE(TestReportWindows().tips->hidden());
  EXPECT_EQ(CorePaused, 1u);
  Frames(3);
  Save("tip_overlay");
  Frames(1);
  Char('x');
  EXPECT_TRUE(TestReportWindows().tips->hidden());
  EXPECT_EQ(CorePaused, 0u);
  CorePaused = 1;
  HandleHotkey(KEY_F1 + 1);
  Event(platform::InputKind::kButtonDown, 300, 300);
  Event(platform::InputKind::kButtonUp, 300, 300);
  Frames(1);
  EXPECT_TRUE(TestReportWindows().tips->hidden());
  EXPECT_EQ(CorePaused, 1u) << "a paused game stays paused";
  // Space is one of the keys that close the help, not the pause key there.
  CorePaused = 0;
  HandleHotkey(KEY_F1);
  ASSERT_FALSE(help->hidden());
  Char(' ');
  EXPECT_TRUE(help->hidden());
  EXPECT_EQ(CorePaused, 0u);
  // A screen without callouts opens nothing.
  CorePaused = 0;
  CurrentScreen = 2;
  HandleHotkey(KEY_F1 + 1);
  EXPECT_TRUE(TestReportWindows().tips->hidden());
  CurrentScreen = Screen::kMain;
}

}  // namespace
