#include "platform/window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "scratch_dir.h"

#ifdef VENDARIA_HAVE_SDL2
#include <SDL.h>
#endif

namespace {

// A scripted Ctrl+letter yields its control character as a real window's does.
TEST(HeadlessWindow, CtrlLetterYieldsItsControlCharacter) {
  const std::filesystem::path dir = MakeScratchDir("script");
  const std::string path = (dir / "keys.txt").string();
  FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("key s ctrl\nkey w\n", f);
  std::fclose(f);
  std::unique_ptr<platform::Window> w = platform::CreateHeadlessWindow(path);
  EXPECT_EQ(w->Failure(), "");
  using K = platform::InputKind;
  std::vector<platform::InputEvent> got;
  platform::InputEvent e;
  while (got.size() < 20 && w->Poll(&e)) got.push_back(e);
  std::vector<K> kinds;
  for (const auto& ev : got) kinds.push_back(ev.kind);
  ASSERT_EQ(kinds, (std::vector<K>{K::kActivate, K::kKeyDown, K::kChar, K::kKeyUp, K::kKeyDown,
                                   K::kKeyUp, K::kQuit}));
  EXPECT_EQ(got[2].character, 0x13);
  EXPECT_TRUE(got[2].ctrl);
  RemoveScratchDir(dir);
}

// The input the environment names: a failure names its reason until a
// window is made.
TEST(WindowInput, AFailureIsNamedUntilAWindowIsMade) {
  const std::filesystem::path dir = MakeScratchDir("input");
  const std::string path = (dir / "keys.txt").string();
  FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("key w\n", f);
  std::fclose(f);
  // The backend the process runs under comes back for the tests after this.
  const char* const backend = std::getenv("VENDARIA_BACKEND");
  const std::string before = backend ? backend : "";
  setenv("VENDARIA_INPUT_SCRIPT", path.c_str(), 1);
  setenv("VENDARIA_BACKEND", "nosuch", 1);
  EXPECT_EQ(platform::CreateWindowInput(), nullptr);
  EXPECT_EQ(platform::WindowInputProblem(),
            "VENDARIA_BACKEND=nosuch names no backend (sdl2 or headless)");
  setenv("VENDARIA_BACKEND", "headless", 1);
  EXPECT_NE(platform::CreateWindowInput(), nullptr);
  EXPECT_EQ(platform::WindowInputProblem(), "");
  if (backend)
    setenv("VENDARIA_BACKEND", before.c_str(), 1);
  else
    unsetenv("VENDARIA_BACKEND");
  unsetenv("VENDARIA_INPUT_SCRIPT");
  RemoveScratchDir(dir);
}

#ifdef VENDARIA_HAVE_SDL2
std::vector<platform::InputEvent> Drain(platform::Window* w) {
  std::vector<platform::InputEvent> events;
  platform::InputEvent e;
  while (w->Poll(&e)) events.push_back(e);
  return events;
}

// The sdl2 input on SDL's dummy video driver, fed with events as SDL
// delivers them.
class Sdl2Window : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = platform::CreateSdl2Window();
    ASSERT_NE(window, nullptr);
    Drain(window.get());
  }
  void TearDown() override {
    window.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
  }
  std::unique_ptr<platform::Window> window;
};

// The modifier state travels in the key event.
TEST_F(Sdl2Window, CtrlLetterYieldsItsControlCharacter) {
  platform::Window* w = window.get();
  auto key = [](SDL_Keycode sym, Uint16 mod, bool down) {
    SDL_Event ev{};
    ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.keysym.sym = sym;
    ev.key.keysym.mod = mod;
    SDL_PushEvent(&ev);
  };
  struct Case {
    SDL_Keycode sym;
    Uint16 mod;
    int character;  // -1: no character event
  } cases[] = {
      {SDLK_s, KMOD_LCTRL, 0x13},
      {SDLK_w, KMOD_RCTRL, 0x17},
      {SDLK_a, KMOD_LCTRL | KMOD_LSHIFT, 0x01},
      {SDLK_s, KMOD_NONE, -1},  // its text comes as text input
      {SDLK_5, KMOD_LCTRL, -1},
      {SDLK_s, KMOD_LCTRL | KMOD_LALT, -2},
  };
  for (const Case& c : cases) {
    key(c.sym, c.mod, true);
    key(c.sym, c.mod, false);
    const std::vector<platform::InputEvent> got = Drain(w);
    if (c.character == -2) {  // Alt: the system's
      EXPECT_TRUE(got.empty());
      continue;
    }
    ASSERT_EQ(got.size(), c.character < 0 ? 2u : 3u) << c.sym;
    EXPECT_EQ(got[0].kind, platform::InputKind::kKeyDown);
    EXPECT_EQ(got[0].ctrl, (c.mod & KMOD_CTRL) != 0) << c.sym;
    if (c.character >= 0) {
      EXPECT_EQ(got[1].kind, platform::InputKind::kChar);
      EXPECT_EQ(got[1].character, c.character);
      EXPECT_TRUE(got[1].ctrl);
    }
    EXPECT_EQ(got.back().kind, platform::InputKind::kKeyUp);
  }
}

// Presses as SDL counts them: an even count is the second press of a quick
// pair (a double click), an odd one a press of its own; typed text arrives as
// the fonts' code-page bytes.
TEST_F(Sdl2Window, QuickPressesAndTypedUmlauts) {
  platform::Window* w = window.get();
  auto button = [](bool down, Uint8 clicks, Uint8 which) {
    SDL_Event ev{};
    ev.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    ev.button.button = which;
    ev.button.clicks = clicks;
    ev.button.x = 30;
    ev.button.y = 40;
    SDL_PushEvent(&ev);
  };
  for (Uint8 clicks = 1; clicks <= 3; ++clicks) {
    button(true, clicks, SDL_BUTTON_LEFT);
    button(false, clicks, SDL_BUTTON_LEFT);
  }
  button(true, 2, SDL_BUTTON_RIGHT);
  button(false, 2, SDL_BUTTON_RIGHT);
  using K = platform::InputKind;
  std::vector<K> kinds;
  std::vector<platform::InputEvent> got = Drain(w);
  for (const auto& e : got) kinds.push_back(e.kind);
  EXPECT_EQ(kinds, (std::vector<K>{K::kButtonDown, K::kButtonUp, K::kDoubleClick, K::kButtonUp,
                                   K::kButtonDown, K::kButtonUp, K::kDoubleClick, K::kButtonUp}));
  ASSERT_EQ(got.size(), 8u);
  EXPECT_EQ(got[2].x, 30);
  EXPECT_EQ(got[2].y, 40);
  EXPECT_EQ(got[6].button, platform::MouseButton::kRight);

  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::snprintf(text.text.text, sizeof text.text.text, "%s", "M\xC3\xBC\xC3\x9F\xE2\x82\xAC");
  SDL_PushEvent(&text);
  std::vector<int> chars;
  for (const auto& e : Drain(w))
    if (e.kind == K::kChar) chars.push_back(e.character);
  EXPECT_EQ(chars, (std::vector<int>{'M', 0xFC, 0xDF, 0x80}));
}
#endif

}  // namespace
