// The front-end window tests: the shell on the headless backend with the
// built data folder, the game's fonts, books and DefPal, the driven clock
// moved one eighteenth of a second a frame, clicks on a control found in the
// window tree (the centre of its rectangle), keys routed as the client does
// (Escape to the modal window, others to the focus window), and frames saved
// as PNG in the build folder for people to look at.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "canvas/canvas.h"
#include "common/front_end_hooks.h"
#include "display/video.h"
#include "font/font.h"
#include "frame/client_state.h"
#include "library/library.h"
#include "library/library_format.h"
#include "palette/palette.h"
#include "platform/display.h"
#include "platform/path.h"
#include "platform/png.h"
#include "platform/time.h"
#include "platform/window.h"
#include "shell/shell.h"
#include "shell_driver.h"
#include "sprite/sprite_manager.h"
#include "testing/frontend_reset.h"
#include "testing/screen_stand_ins.h"
#include "window/keys.h"
#include "window/mwin.h"
#include "windows/modal.h"

class FrontEndScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetFrontEndForTests();
    InstallScreenStandIns();
    const std::filesystem::path data(VENDARIA_DATA_DIR);
    if (!std::filesystem::exists(data / "qor2.kvl") ||
        !std::filesystem::exists(data / "fonts1.kvl"))
      GTEST_SKIP() << "the data folder has not been built";
    platform::UseDrivenClock(true);
    unsetenv("VENDARIA_INPUT_SCRIPT");
    savedFolder_ = platform::DataFolder();
    platform::SetDataFolder(data.string());
    frames_ = std::filesystem::current_path() / "frames";
    std::filesystem::create_directories(frames_);
    ShellSetGame({});
    ASSERT_EQ(ShellInit(), 0) << ShellFailure();
    open_ = true;

    SpriteManager* sprites = ShellSprites();
    ASSERT_NE(sprites, nullptr);
    ASSERT_EQ(sprites->RegisterBooks("fonts1.kvl"), kOk);
    ASSERT_EQ(sprites->RegisterBooks("qor2.kvl"), kOk);
    Library* library = sprites->library();
    ASSERT_EQ(library->RegisterBlocks("qor2.kvl", LibBlockType("PAL_")), kOk);
    u8* block = nullptr;
    u32 size = 0;
    ASSERT_EQ(library->RequestLibrary("DefPal", &block, &size), kOk);
    ASSERT_EQ(gamePalette_.PaletteFromBlock("DefPal", block, size), kOk);
    library->ReleaseLibrary(&block);
    ShellPalette()->CopyPaletteColors(&gamePalette_);
    canvas()->SetPalette(ShellPalette(), 1);
    sprites->SetCanvas(canvas());
    sprites->SetDefaultPalette(ShellPalette());
    u16 f1 = 0xFFFF, f2 = 0xFFFF;
    ASSERT_EQ(sprites->RequestBook("font1", &f1), kOk);
    ASSERT_EQ(sprites->RequestBook("font2", &f2), kOk);
    font1_ = {f1, 4, 0, 1, -2, kFontProportional | kFontColored};
    font2_ = {f2, 4, 0, 1, -2, kFontProportional | kFontColored};

    // The game's fonts and books as its start-up sets them.
    Font1Def = font1_;
    Font2Def = font2_;
    EXPECT_EQ(sprites->RequestBook("Buttons20", &Books.buttons20), kOk);
    EXPECT_EQ(sprites->RequestBook("Buttons02", &Books.buttons02), kOk);
    FrontEndFlow = {};
    FrontEndFlow.font1 = &Font1Def;
    FrontEndFlow.font2 = &Font2Def;
    FrontEndFlow.buttons02 = Books.buttons02;
    FrontEndFlow.screenPalette = ShellPalette();
    FrontEndFlow.gamePalette = &gamePalette_;
    RootWindow.callback = &RouteKeys;
  }

  void TearDown() override {
    RootWindow.callback = nullptr;
    ModalWindow = nullptr;
    FrontEndFlow = {};
    ResetFocus();
    if (open_) Event(platform::InputKind::kQuit);
    if (!savedFolder_.empty()) platform::SetDataFolder(savedFolder_);
  }

  static Canvas* canvas() { return ShellPrimaryCanvas(); }
  static SpriteManager* sprites() { return ShellSprites(); }

  // The client's key routing on the front end.
  static u32 RouteKeys(void*, u32 message, WinParam p1, WinParam p2) {
    if (MessageType(message) != MWM_CHAR) return 0;
    MWin* target = QueryKeyboardFocus();
    if ((p1 & 0xFFFF) == KEY_ESCAPE && ModalWindow) target = ModalWindow;
    if (!target || !target->callback) return 0;
    return target->callback(target, message, p1, p2);
  }

  // Runs n frames, each one tick of the clock later.
  void Frames(int n) { RunShellFrames(n, open_); }

  bool Event(platform::InputKind kind, int x = 0, int y = 0, std::uint16_t key = 0) {
    if (!SendShellEvent(kind, x, y, key)) open_ = false;
    return open_;
  }

  void ClickAt(int x, int y) {
    Event(platform::InputKind::kMouseMove, x, y);
    Event(platform::InputKind::kButtonDown, x, y);
    Event(platform::InputKind::kButtonUp, x, y);
  }

  void Click(MWin* control) {
    ASSERT_NE(control, nullptr);
    u16 sx = 0, sy = 0;
    control->LocalToScreen(static_cast<u16>(control->x), static_cast<u16>(control->y), &sx, &sy);
    ClickAt(sx + control->width / 2, sy + control->height / 2);
  }

  void PressEscape() {
    Event(platform::InputKind::kKeyDown, 0, 0, 0x1B);
    Event(platform::InputKind::kKeyUp, 0, 0, 0x1B);
  }

  // The last frame shown, as a PNG in the build folder; its path.
  std::string SaveFrame(const std::string& name) {
    const std::string path = (frames_ / (name + ".png")).string();
    std::vector<u16> front;
    platform::Display* d = ActiveDisplay();
    if (d && d->ReadFront(&front))
      platform::SavePng16(path, front.data(), d->Width(), d->Height(), d->Width() * 2, d->RedMask(),
                          d->GreenMask(), d->BlueMask());
    return path;
  }

  Palette gamePalette_;
  _FontDef font1_{}, font2_{};
  std::filesystem::path frames_;
  std::string savedFolder_;
  bool open_ = false;
};
