// The client's screen tests: the game's shell on the headless backend with
// the built data folder, a player folder of the test's own, the driven
// clock moved one eighteenth of a second a frame, clicks on a control found
// by its id in the window tree (the centre of its rectangle), and frames
// saved as PNG in the build folder for people to look at.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "canvas/canvas.h"
#include "canvas/rgb_format.h"
#include "display/video.h"
#include "frame/client_state.h"
#include "frame/client_windows.h"
#include "frame/frame_windows.h"
#include "frame/game_frame.h"
#include "frame/game_link.h"
#include "frame/game_screens.h"
#include "memory/debug_log.h"
#include "offices/welcome_window.h"
#include "platform/display.h"
#include "platform/path.h"
#include "platform/png.h"
#include "platform/time.h"
#include "platform/window.h"
#include "player/player.h"
#include "random/random.h"
#include "scratch_dir.h"
#include "screens/results_window.h"
#include "seams/client.h"
#include "seams/front_end.h"
#include "server/server.h"
#include "shell/shell.h"
#include "shell_driver.h"
#include "sim/core_calendar.h"
#include "single_player_start.h"
#include "tables/news_ticker.h"
#include "testing/client_reset.h"
#include "testing/screen_access.h"
#include "testing/screen_stand_ins.h"
#include "window/mwin.h"
#include "windows/game_menu.h"
#include "world/player_slot.h"

// The newest text of the ticker, put together from the lines it was cut into.
inline std::string NewestTickerText() {
  std::string text;
  for (u32 i = FirstShownNewsLine(1); i < NewsTicker.count; ++i) text += NewsTicker.lines[i];
  return text;
}

// The last frame's pixel at (x, y) against a palette colour.
inline bool DisplayPixelIs(i16 x, i16 y, u8 colour) {
  Canvas* display = DisplayCanvas();
  const u32 saved = display->QueryColor();
  display->SetColor(colour);
  const u32 want = UnpackRgb(display->QueryPackedColor());
  display->SetColor(saved);
  if (display->Lock(nullptr) != kOk) return false;
  const u32 got = display->GetPixel(x, y);
  display->Unlock();
  return got == want;
}

// Messages of the Core that the client refused during a test: a real game
// must never send one the client cannot read.
inline std::vector<std::string>& RefusedMessages() {
  static std::vector<std::string> refused;
  return refused;
}
inline void WatchRefusals(const char* text) {
  if (std::strncmp(text, "Refused Core message", 20) == 0) RefusedMessages().emplace_back(text);
}

class ClientGameTest : public ::testing::Test {
 protected:
  // Before any derived fixture's SetUp, which may register its screens over
  // the stand-ins or take the welcome window as seen.
  ClientGameTest() {
    ResetClientForTests();
    InstallScreenStandIns();
  }

  void SetUp() override {
    const std::filesystem::path data(VENDARIA_DATA_DIR);
    if (!std::filesystem::exists(data / "qor2.kvl") ||
        !std::filesystem::exists(data / "SOLVARD.QMP"))
      GTEST_SKIP() << "the data folder has not been built";
    platform::UseDrivenClock(true);
    FixSharedRandomSeed(2027);
    playerDir_ = MakeScratchDir("player");
    setenv("VENDARIA_PLAYER_DIR", playerDir_.c_str(), 1);
    unsetenv("VENDARIA_INPUT_SCRIPT");
    savedFolder_ = platform::DataFolder();
    platform::SetDataFolder(data.string());
    frames_ = std::filesystem::current_path() / "frames";
    std::filesystem::create_directories(frames_);
    RefusedMessages().clear();
    SetDebugObserver(&WatchRefusals);
    ShellSetGame({nullptr, &GameFrame, &GameFrameUninitialize, &GameCloseRequested});
    ASSERT_EQ(ShellInit(), 0) << ShellFailure();
    open_ = true;
    // The pointer where a fresh process has it: the shell keeps the last
    // test's, and its cursor would lie over what a test reads off the display.
    Event(platform::InputKind::kMouseMove, 0, 0);
    Frames(1);
  }

  void TearDown() override {
    if (open_) Event(platform::InputKind::kQuit);
    ShellSetGame({});
    SetDebugObserver(nullptr);
    if (expectNoRefusals_)
      for (const std::string& r : RefusedMessages()) ADD_FAILURE() << r;
    FixSharedRandomSeed(std::nullopt);
    if (!savedFolder_.empty() || !playerDir_.empty()) platform::SetDataFolder(savedFolder_);
    unsetenv("VENDARIA_PLAYER_DIR");
    if (!playerDir_.empty()) RemoveScratchDir(playerDir_);
  }

  // Runs n frames, each one tick of the clock later.
  void Frames(int n) { RunShellFrames(n, open_); }

  bool Event(platform::InputKind kind, int x = 0, int y = 0, std::uint16_t key = 0) {
    if (!SendShellEvent(kind, x, y, key)) open_ = false;
    return open_;
  }

  // The first window of the tree below `from` with that id that is shown,
  // depth first.
  static MWin* Find(MWin* from, u16 id) {
    for (MWin* c = from->firstChild; c; c = c->nextSibling) {
      if (c->hidden()) continue;
      if (c->id() == id) return c;
      if (MWin* inner = Find(c, id)) return inner;
    }
    return nullptr;
  }

  void Click(MWin* control) {
    ASSERT_NE(control, nullptr);
    ClickAt(control, control->width / 2, control->height / 2);
  }
  // A click at (dx, dy) inside the control, then a frame.
  void ClickAt(MWin* control, int dx, int dy,
               platform::MouseButton button = platform::MouseButton::kLeft) {
    ASSERT_NE(control, nullptr);
    u16 sx = 0, sy = 0;
    control->LocalToScreen(static_cast<u16>(control->x), static_cast<u16>(control->y), &sx, &sy);
    platform::InputEvent e;
    e.x = sx + dx;
    e.y = sy + dy;
    e.button = button;
    for (auto kind : {platform::InputKind::kMouseMove, platform::InputKind::kButtonDown,
                      platform::InputKind::kButtonUp}) {
      e.kind = kind;
      if (!ShellHandleEvent(e)) open_ = false;
    }
    Frames(1);
  }
  void ClickButton(MWin* window, u16 id) {
    ASSERT_NE(window, nullptr);
    Click(Find(window, id));
  }

  // Out of a running game as a player leaves it, through the game menu's
  // question, and past its results: the front end's title again.
  void LeaveToTheTitle() {
    ASSERT_NE(FrameWindows().gameMenu, nullptr);
    FrameWindows().gameMenu->Open();
    ClickButton(FrameWindows().gameMenu, GameMenuButton::kMainMenu);
    ClickButton(FrameWindows().gameMenu, GameMenuButton::kLeaveConfirmed);
    Frames(2);
    ASSERT_FALSE(ServerActive);
    ClickButton(FrameWindows().results, 1);
  }

  // A key by its virtual code (Escape 0x1B), then a frame.
  void Key(std::uint16_t virtualKey) {
    Event(platform::InputKind::kKeyDown, 0, 0, virtualKey);
    Event(platform::InputKind::kKeyUp, 0, 0, virtualKey);
    Frames(1);
  }
  void Char(char c) {
    platform::InputEvent e;
    e.kind = platform::InputKind::kChar;
    e.character = static_cast<std::uint8_t>(c);
    ShellHandleEvent(e);
    Frames(1);
  }

  // The next frame as "frames/<name>.png" in the build folder.
  void Save(const std::string& name) {
    platform::InputEvent e;
    e.kind = platform::InputKind::kSaveFrame;
    e.path = (frames_ / (name + ".png")).string();
    RootWindow.InvalidateTree(0);
    ShellHandleEvent(e);
    EXPECT_TRUE(std::filesystem::exists(e.path)) << e.path;
    // Every pixel a frame changed lay where the window tree or the cursor
    // told the present, so the real window shows it too.
    ASSERT_NE(ActiveDisplay(), nullptr);
    EXPECT_EQ(ActiveDisplay()->RowHintMisses(), 0u) << "by " << name;
  }

  // A single-player game as the setup window starts one: the local link,
  // the local slot's record, slots 1..computers computer players and the
  // rest closed, then "ready".
  void StartSinglePlayer(u32 computers) {
    ASSERT_TRUE(StartSinglePlayerGame(computers, [this] { Frames(1); }));
    ASSERT_EQ(CurrentScreen, Screen::kMain);
    ASSERT_EQ(GameUiActive, 1u);
  }

  // Frames until the Core's calendar has moved n weeks (or the game ended).
  void RunWeeks(u32 weeks) {
    const u32 target = GameCalendar.dayCounter + 7 * weeks;
    for (int i = 0; i < 200000 && ServerActive && GameCalendar.dayCounter < target; ++i) Frames(1);
  }

  std::filesystem::path playerDir_;
  std::filesystem::path frames_;
  std::string savedFolder_;
  bool open_ = false;
  bool expectNoRefusals_ = true;
};

// A game with the in-game screens registered and the welcome window taken as
// seen (it would pause the weeks a test runs through).
class ScreensGameTest : public ClientGameTest {
 protected:
  void SetUp() override {
    RegisterGameScreens(&screens);
    SetWelcomeShown(true);
    ClientGameTest::SetUp();
  }
  void TearDown() override {
    ClientGameTest::TearDown();
    InstallScreenStandIns();
  }

  GameScreens screens;
};
