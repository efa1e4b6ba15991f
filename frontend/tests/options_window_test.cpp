// The options window in a running single-player game: opened from the game
// menu, toggles, clamped sliders, the speed sent only when a drag ends, and
// the pause given back on closing.
#include <filesystem>

#include "controls/button.h"
#include "controls/scroll_bar.h"
#include "front_end_fixture.h"
#include "link/date_scores.h"
#include "offices/company_windows.h"
#include "offices/welcome_window.h"
#include "options/options_window.h"
#include "pick/prefs.h"
#include "shared/front_windows.h"
#include "sim/core_calendar.h"
#include "testing/frontend_reset.h"
#include "title/title_window.h"
#include "window/messages.h"
#include "windows/game_menu.h"

namespace {

TEST(OptionsStepTest, SlidersStepAndStayInTheirBounds) {
  ResetFrontEndForTests();  // a single-player game's speeds
  using namespace OptionsId;
  struct Case {
    u16 slider;
    u32 code, position, before, after;
  } cases[] = {
      {kMessageSpeed, SCROLL_LINE_LEFT, 0, 12, 10},
      {kMessageSpeed, SCROLL_LINE_LEFT, 0, 10, 10},
      {kMessageSpeed, SCROLL_THUMB_MOVED, 3, 240, 10},
      {kMessageSpeed, SCROLL_PAGE_RIGHT, 0, 395, 400},
      {kScrollKeys, SCROLL_PAGE_RIGHT, 0, 78, 80},
      {kEdgeScroll, SCROLL_LINE_LEFT, 0, 3, 2},
      {kSpeed, SCROLL_LINE_RIGHT, 0, 6, 6},
      {kSpeed, SCROLL_PAGE_LEFT, 0, 3, 2},
      {kSpeed, SCROLL_THUMB_RELEASED, 5, 1, 5},
      {kSpeed, 0, 0, 4, 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(OptionsWindow::Step(c.slider, c.code, c.position, c.before), c.after)
        << c.slider << " " << c.code << " " << c.before;
}

// A network game runs at most at speed 4: the slider stops where the Core
// will, so the thumb and the label agree.
TEST(OptionsStepTest, ANetworkGamesSpeedStopsAtFour) {
  using namespace OptionsId;
  const u16 mode = GameMode;
  for (u16 network : {GameModeKind::kHost, GameModeKind::kJoined}) {
    GameMode = network;
    EXPECT_EQ(OptionsWindow::Step(kSpeed, SCROLL_LINE_RIGHT, 0, 4), 4u);
    EXPECT_EQ(OptionsWindow::Step(kSpeed, SCROLL_THUMB_RELEASED, 6, 2), 4u);
    EXPECT_EQ(OptionsWindow::Step(kSpeed, SCROLL_LINE_LEFT, 0, 4), 3u);
  }
  GameMode = mode;
}

TEST_F(FrontEndTest, OptionsFromTheGameMenu) {
  // Started as the setup window starts a game, which closes the menu first.
  CloseModalWindow(TestFrontEndWindows().mainMenu);
  StartSinglePlayer(1);
  ClickButton(TestCompanyWindows().welcome, WelcomeControl::kClose);
  OptionsWindow* options = TestFrontEndWindows().options;
  ASSERT_NE(options, nullptr);
  Key(0x1B);
  ASSERT_EQ(ModalWindow, FrameWindows().gameMenu);
  ClickButton(FrameWindows().gameMenu, GameMenuButton::kOptions);
  ASSERT_EQ(ModalWindow, options);
  EXPECT_EQ(CorePaused, 1u);
  Save("frontend_07_options");

  // Music is stored at once; sound effects are not stored.
  const std::filesystem::path prefs = playerDir_ / "prefs.ini";
  std::filesystem::remove(prefs);
  ClickButton(options, OptionsId::kMusic);
  EXPECT_EQ(MusicEnabled, 0u);
  EXPECT_TRUE(std::filesystem::exists(prefs));
  std::filesystem::remove(prefs);
  ClickButton(options, OptionsId::kSounds);
  EXPECT_EQ(SoundEffectsEnabled, 0u);
  EXPECT_FALSE(std::filesystem::exists(prefs));
  ClickButton(options, OptionsId::kSounds);
  ClickButton(options, OptionsId::kPopups);
  EXPECT_EQ(EventPopupsEnabled, 0u);

  // A drag of the speed sends nothing until the thumb is released.
  const u16 speed = GameSpeed;
  const u8 target = speed == 2 ? 1 : 2;
  const u32 scroll = MakeMessage(MWM_SCROLL, OptionsId::kSpeed);
  options->callback(options, scroll, SCROLL_THUMB_MOVED, target);
  Frames(1);
  EXPECT_EQ(ClientGameSpeed, target);
  EXPECT_EQ(GameSpeed, speed);
  options->callback(options, scroll, SCROLL_THUMB_RELEASED, target);
  Frames(1);
  EXPECT_EQ(GameSpeed, target);
  // A speed set elsewhere (another player) moves the thumb of the open window.
  SendSpeedRequest(2, 5);
  Frames(1);
  EXPECT_EQ(ClientGameSpeed, 5u);
  EXPECT_EQ(options->sliders[0]->track->position(), 5u);
  // Every slider at its maximum: each thumb stays left of its right arrow.
  for (ScrollBar* bar : options->sliders) bar->SetPos(bar->track->count() - 1);
  for (ScrollBar* bar : options->sliders)
    EXPECT_LE(bar->track->x + bar->track->thumbOffset() + bar->track->thumbLength(),
              bar->arrow1->x);
  Frames(1);
  Save("frontend_07_options_at_maximum");
  options->UpdateControls();

  Key(0x1B);
  EXPECT_TRUE(options->hidden());
  EXPECT_EQ(ModalWindow, nullptr);
  // The menu's pause was given back before the options opened.
  EXPECT_EQ(CorePaused, 0u);
  CorePaused = 0;
  Screens().OpenGameWindow(GameWindow::kOptions);
  EXPECT_EQ(CorePaused, 1u);
  // The scroll bars' arrows share the id: the button is clicked by pointer.
  Click(options->done);
  EXPECT_TRUE(options->hidden());
  EXPECT_EQ(CorePaused, 0u);
}

}  // namespace
