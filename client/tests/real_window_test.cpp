// A running game in the sdl2 window on a virtual screen: the screenshot of
// the real window shows the main screen with its date and cash displays.
// Run by the client_game_under_xvfb test; skipped without a display.
#include <cstdlib>
#include <string>

#include "client_fixture.h"
#include "palette/palette.h"
#include "widgets/status_displays.h"

namespace {

class RealWindowTest : public ClientGameTest {
 protected:
  void SetUp() override {
    dir_ = std::getenv("VENDARIA_SCREENSHOT_DIR");
    if (!dir_ || !std::getenv("DISPLAY"))
      GTEST_SKIP() << "needs a display and VENDARIA_SCREENSHOT_DIR";
    ClientGameTest::SetUp();
  }
  // Pixels of the window's rectangle within 8 of the palette colour.
  int CountColour(const std::vector<u8>& rgba, int width, const MWin* w, u8 colour) {
    u8 r = 0, g = 0, b = 0;
    ShellPalette()->QueryRGB(colour, &r, &g, &b, 0);
    u16 sx = 0, sy = 0;
    w->LocalToScreen(static_cast<u16>(w->x), static_cast<u16>(w->y), &sx, &sy);
    int n = 0;
    for (int y = sy; y < sy + w->height; ++y) {
      for (int x = sx; x < sx + w->width; ++x) {
        const u8* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
        if (std::abs(p[0] - r) <= 8 && std::abs(p[1] - g) <= 8 && std::abs(p[2] - b) <= 8) ++n;
      }
    }
    return n;
  }
  const char* dir_ = nullptr;
};

TEST_F(RealWindowTest, ShowsTheMainScreenOfARunningGame) {
  StartSinglePlayer(3);
  RunWeeks(3);
  RootWindow.InvalidateTree(0);
  Frames(3);
  const std::string shot = std::string(dir_) + "/client_main_screen_xvfb.png";
  ASSERT_EQ(std::system(("import -window root " + shot).c_str()), 0);
  std::vector<u8> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(platform::LoadPngRgba(shot, &rgba, &w, &h));
  ASSERT_EQ(w, 800);
  ASSERT_EQ(h, 600);
  EXPECT_GT(CountColour(rgba, w, FrameWindows().date, 125), 20) << "no date in the window";
  EXPECT_GT(CountColour(rgba, w, FrameWindows().cash, 125), 20) << "no cash in the window";
  EXPECT_GT(CountColour(rgba, w, FrameWindows().date, 16), 200) << "no date box in the window";
}

}  // namespace
