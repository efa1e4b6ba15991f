// A running game in the sdl2 window on a virtual screen: the screenshot of
// the real window shows the main screen with its date and cash displays, and
// a real mouse click on a ticker line takes the map to the region it names.
// Run by the client_game_under_xvfb test; skipped without a display.
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "client_fixture.h"
#include "palette/palette.h"
#include "screens/main_screen.h"
#include "tables/region_table.h"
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

// The game's own screens in the real window, clicked by xdotool as a
// person's mouse clicks.
class RealWindowScreensTest : public ScreensGameTest {
 protected:
  void SetUp() override {
    dir_ = std::getenv("VENDARIA_SCREENSHOT_DIR");
    if (!dir_ || !std::getenv("DISPLAY"))
      GTEST_SKIP() << "needs a display and VENDARIA_SCREENSHOT_DIR";
    if (std::system("command -v xdotool >/dev/null") != 0) GTEST_SKIP() << "needs xdotool";
    ScreensGameTest::SetUp();
  }
  const char* dir_ = nullptr;
};

TEST_F(RealWindowScreensTest, AMouseClickOnATickerLineThatNamesARegionTakesTheMapThere) {
  StartSinglePlayer(1);
  RunWeeks(1);
  const OfferedResearch offer = CheapestResearch();
  ASSERT_NE(offer.region, 0u);
  u32 row = 3;
  for (u32 i = 0; i < 3; ++i)
    if (RegionOfShownRow(3, i) == offer.region) row = i;
  ASSERT_LT(row, 3u) << "the exploration line shows";
  ASSERT_NE(SelectedRegion, offer.region);
  // The pointer moves there through the X server; once the game has read
  // the move, a real click follows. The real window's events are read as
  // the program's loop reads them, and the server may take a moment.
  const auto pump = [this](int frames, const std::function<bool()>& done) {
    for (int i = 0; i < frames && !done(); ++i) {
      ASSERT_TRUE(ShellPumpEvents());
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  };
  const int x = TickerControl::kLeft + 40,
            y = 532 + TickerControl::kRowHeight * static_cast<int>(row) + 6;
  const std::string move =
      "xdotool mousemove --window \"$(xdotool search --name Vendaria | head -1)\" " +
      std::to_string(x) + " " + std::to_string(y);
  ASSERT_EQ(std::system(move.c_str()), 0) << move;
  pump(100, [&] {
    u16 px = 0, py = 0;
    QueryStoredMousePosition(&px, &py);
    return px == x && py == y;
  });
  ASSERT_EQ(std::system("xdotool click 1"), 0);
  pump(100, [&] { return SelectedRegion == offer.region; });
  EXPECT_EQ(SelectedRegion, offer.region);
  EXPECT_EQ(MarkedRegion, offer.region);
  RootWindow.InvalidateTree(0);
  Frames(3);
  const std::string shot = std::string(dir_) + "/client_ticker_click_xvfb.png";
  EXPECT_EQ(std::system(("import -window root " + shot).c_str()), 0);
}

}  // namespace
