#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "canvas/canvas.h"
#include "display/video.h"
#include "memory/debug_log.h"
#include "palette/palette.h"
#include "platform/display.h"
#include "platform/png.h"
#include "scratch_dir.h"
#include "testing/engine_reset.h"
#include "window/mwin.h"

namespace {

// Draws the test frame: bands of colour, a frame and a diagonal.
void DrawFrame(Canvas& c) {
  const u32 colours[] = {0xFF000000, 0x00FF0000, 0x0000FF00, 0xFFFF0000, 0xFFFFFF00};
  c.Fill(0x20406000);
  Palette pal;
  for (int i = 0; i < 5; ++i)
    pal.SetRGB(static_cast<u32>(i + 1), static_cast<u8>(colours[i] >> 24),
               static_cast<u8>(colours[i] >> 16), static_cast<u8>(colours[i] >> 8), 0);
  c.AssociatePalette(&pal);
  for (int i = 0; i < 5; ++i) {
    c.SetColor(static_cast<u32>(i + 1));
    c.FillRect(static_cast<i16>(40 + i * 140), 100, static_cast<i16>(160 + i * 140), 400);
  }
  c.SetColor(5);
  c.Rectangle(10, 10, 789, 589);
  c.Line(20, 580, 780, 420);
  c.AssociatePalette(nullptr);
}

class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetEngineForTests(); }
  void TearDown() override { EXPECT_EQ(Canvas::UninitVideo(), kOk); }
};

TEST_F(DisplayTest, HeadlessFramesLockFlipAndLose) {
  SetDisplayBackend("headless");
  u16 status = 1;
  EXPECT_EQ(Canvas::InitVideo(0x2000, 800, 600, 24, &status), kFailed);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(Canvas::InitVideo(0x2000 | 4, 800, 600, 16, &status), kOk);
  EXPECT_EQ(DisplayPageCount, 1u);
  EXPECT_EQ(DisplayRgb().greenShift, 6u);
  Canvas screen(800, 600, 1, kCanvasDisplay | kCanvasFullScreen);
  ASSERT_EQ(screen.QueryStatus(), 0);
  EXPECT_EQ(screen.QueryPitch(), 0);  // rows are set at the first lock
  u32 lost = 1;
  ASSERT_EQ(screen.Lock(&lost), kOk);
  EXPECT_EQ(lost, 0u);
  DrawFrame(screen);
  Canvas view;
  view.CreateSubCanvas(300, 450, 50, 50, &screen, 0);
  ASSERT_EQ(view.Lock(nullptr), kOk);
  view.Fill(0xFFFFFF00);
  view.Unlock();
  screen.Unlock();
  ASSERT_EQ(screen.Flip(&lost), kOk);
  std::vector<u16> front;
  ASSERT_TRUE(ActiveDisplay()->ReadFront(&front));
  EXPECT_EQ(front[100 * 800 + 40], 0xF800);
  EXPECT_EQ(front[460 * 800 + 310], 0xFFDF);
  EXPECT_EQ(front[10 * 800 + 400], 0xFFDF);
  const ScratchDir scratch("display");
  const std::string path = (scratch.path() / "front.png").string();
  EXPECT_TRUE(platform::SavePng16(path, front.data(), 800, 600, 1600, 0xF800, 0x07E0, 0x001F));
  std::vector<u8> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(platform::LoadPngRgba(path, &rgba, &w, &h));
  EXPECT_EQ(w, 800);
  EXPECT_EQ(rgba[(100 * 800 + 40) * 4], 255);

  ActiveDisplay()->ForceLost();
  ASSERT_EQ(screen.Lock(&lost), kOk);
  EXPECT_EQ(lost, 1u);
  screen.Unlock();
  ASSERT_EQ(screen.Lock(&lost), kOk);
  EXPECT_EQ(lost, 0u);
  screen.Unlock();

  Canvas wrong(640, 480, 1, kCanvasDisplay);
  EXPECT_EQ(wrong.QueryStatus(), kCanvasNoMemory);
  Canvas off(64, 32, 1, kCanvasOffscreen | kCanvasDepth16);
  ASSERT_EQ(off.Lock(nullptr), kOk);
  off.Fill(0xFF000000);
  off.Unlock();
  // Surfaces are copied while unlocked, as the intro's pictures are.
  off.Blit(0, 0, 5, 7, 64, 32, &screen, kBlitClipSource | kBlitClipDest);
  ASSERT_EQ(screen.Flip(&lost), kOk);
  ASSERT_TRUE(ActiveDisplay()->ReadFront(&front));
  EXPECT_EQ(front[7 * 800 + 5], 0xF800);
  EXPECT_EQ(front[38 * 800 + 68], 0xF800);
  EXPECT_FALSE(screen.IsLocked());
}

// What a window of the tree paints: its rectangle, and a square far from it
// that it tells the present of; with untold set, also a pixel in its rows
// but not its columns, which it does not.
Canvas* g_paintTarget = nullptr;
u16 g_paintValue = 0;
bool g_paintUntold = false;
void PaintAndReach(MWin* w) {
  ++g_paintValue;
  auto put = [](int x, int y) { reinterpret_cast<u16*>(g_paintTarget->Row(y))[x] = g_paintValue; };
  for (int y = w->y; y < w->y + w->height; ++y)
    for (int x = w->x; x < w->x + w->width; ++x) put(x, y);
  for (int y = 300; y < 304; ++y)
    for (int x = 300; x < 304; ++x) put(x, y);
  MWin::HintPainted(300, 300, 304, 304);
  if (g_paintUntold) put(500, w->y + 5);
}

// The tree tells the present the rectangles its windows paint and what
// their paints tell beyond them; the headless display counts what changed
// elsewhere, which the real window would not show.
TEST_F(DisplayTest, TheWindowTreeTellsThePresentWhatItsWindowsPaint) {
  SetDisplayBackend("headless");
  u16 status = 1;
  ASSERT_EQ(Canvas::InitVideo(0x2000, 800, 600, 16, &status), kOk);
  Canvas screen(800, 600, 1, kCanvasDisplay);
  std::vector<u16> front;
  ASSERT_TRUE(ActiveDisplay()->ReadFront(&front));  // the checks begin
  g_paintTarget = &screen;
  g_paintUntold = false;
  MWin* w = new MWin(&RootWindow);
  w->SetPosition(100, 100);
  w->SetSize(50, 20);
  w->paint = &PaintAndReach;
  auto frame = [&] {
    u32 lost = 0;
    ASSERT_EQ(screen.Lock(&lost), kOk);
    BeginDisplayRowHints();
    RootWindow.RedrawTree(0x40);
    screen.Unlock();
    ASSERT_EQ(screen.Flip(&lost), kOk);
  };
  w->Invalidate();
  frame();
  EXPECT_EQ(ActiveDisplay()->RowHintMisses(), 0u);
  ASSERT_TRUE(ActiveDisplay()->ReadFront(&front));
  EXPECT_EQ(front[302 * 800 + 302], g_paintValue);
  // Painting every pass, it is compared where it told: still nothing missed.
  w->flags |= kWinAlwaysPaint;
  frame();
  EXPECT_EQ(ActiveDisplay()->RowHintMisses(), 0u);
  // A pixel in its rows but outside its columns is one the present misses.
  g_paintUntold = true;
  frame();
  EXPECT_EQ(ActiveDisplay()->RowHintMisses(), 1u);
  RootWindow.DeleteChildren();
}

// With VENDARIA_SCREENSHOT_DIR set and a display (run under xvfb-run), the
// sdl2 backend presents the test frame, the screen is captured with
// ImageMagick's import, and the capture must match the headless frame.
TEST_F(DisplayTest, Sdl2FrameMatchesHeadlessFrame) {
  const char* dir = std::getenv("VENDARIA_SCREENSHOT_DIR");
  if (!dir || !std::getenv("DISPLAY"))
    GTEST_SKIP() << "needs a display and VENDARIA_SCREENSHOT_DIR";
  const std::string shot = std::string(dir) + "/sdl2_screen.png";
  const std::string expect = std::string(dir) + "/headless_frame.png";
  std::vector<u16> headless;
  {
    SetDisplayBackend("headless");
    u16 status = 0;
    ASSERT_EQ(Canvas::InitVideo(0x2000, 800, 600, 16, &status), kOk);
    Canvas screen(800, 600, 1, kCanvasDisplay);
    ASSERT_EQ(screen.Lock(nullptr), kOk);
    DrawFrame(screen);
    screen.Unlock();
    u32 lost = 0;
    EXPECT_EQ(screen.Flip(&lost), kOk);
    ActiveDisplay()->ReadFront(&headless);
    ASSERT_TRUE(
        platform::SavePng16(expect, headless.data(), 800, 600, 1600, 0xF800, 0x07E0, 0x001F));
    screen.Destroy();
    EXPECT_EQ(Canvas::UninitVideo(), kOk);
  }
  SetDisplayBackend("sdl2");
  u16 status = 0;
  ASSERT_EQ(Canvas::InitVideo(0x2000, 800, 600, 16, &status), kOk) << status;
  Canvas screen(800, 600, 1, kCanvasDisplay);
  // The first frame differs in bands of rows (and in the whole of the last
  // one): the later presents, which may copy only the rows that changed,
  // must leave the window showing the frame drawn last.
  for (int frame = 0; frame < 5; ++frame) {
    ASSERT_EQ(screen.Lock(nullptr), kOk);
    DrawFrame(screen);
    if (frame == 0)
      for (int y : {0, 5, 6, 7, 150, 160, 171, 400, 599}) std::memset(screen.Row(y), 0x5A, 1600);
    screen.Unlock();
    u32 lost = 0;
    ASSERT_EQ(screen.Flip(&lost), kOk);
  }
  std::string command = "import -window root " + shot;
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::vector<u8> rgba, want;
  int w = 0, h = 0, ew = 0, eh = 0;
  ASSERT_TRUE(platform::LoadPngRgba(shot, &rgba, &w, &h));
  ASSERT_TRUE(platform::LoadPngRgba(expect, &want, &ew, &eh));
  ASSERT_EQ(w, 800);  // the Xvfb screen is the window's size
  ASSERT_EQ(h, 600);
  int off = 0;
  for (std::size_t i = 0; i < rgba.size(); i += 4)
    for (int ch = 0; ch < 3; ++ch)
      if (std::abs(int{rgba[i + ch]} - int{want[i + ch]}) > 8) ++off;
  EXPECT_EQ(off, 0);
}

// A player's own SDL_RENDER_DRIVER=software draws through the window's
// surface without a GL stack behind it: no GL library is mapped after a
// frame was shown. Only meaningful in a process that loaded none before.
TEST_F(DisplayTest, Sdl2SoftwareRendererOfThePlayerLoadsNoGl) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display";
  setenv("SDL_RENDER_DRIVER", "software", 1);
  SetDisplayBackend("sdl2");
  u16 status = 0;
  ASSERT_EQ(Canvas::InitVideo(0x2000, 800, 600, 16, &status), kOk) << status;
  Canvas screen(800, 600, 1, kCanvasDisplay);
  ASSERT_EQ(screen.Lock(nullptr), kOk);
  DrawFrame(screen);
  screen.Unlock();
  u32 lost = 0;
  EXPECT_EQ(screen.Flip(&lost), kOk);
  std::ifstream maps("/proc/self/maps");
  ASSERT_TRUE(maps) << "/proc/self/maps cannot be read";
  std::string line;
  while (std::getline(maps, line))
    for (const char* gl : {"libGL", "libEGL", "swrast", "libLLVM", "libgallium"})
      EXPECT_EQ(line.find(gl), std::string::npos) << line;
  screen.Destroy();
  unsetenv("SDL_RENDER_DRIVER");
  SetDisplayBackend(nullptr);
}

}  // namespace

namespace {

std::string g_lastDebug;

TEST(DisplayNoScreenTest, Sdl2WithoutADisplayFailsClearly) {
  if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"))
    GTEST_SKIP() << "a display is there";
  SetDisplayBackend("sdl2");
  SetDebugObserver([](const char* text) { g_lastDebug = text; });
  u16 status = 0;
  EXPECT_EQ(Canvas::InitVideo(0x2000, 800, 600, 16, &status), kFailed);
  SetDebugObserver(nullptr);
  EXPECT_EQ(status, kCanvasNoMode);
  EXPECT_NE(g_lastDebug.find("no display available"), std::string::npos) << g_lastDebug;
  EXPECT_EQ(ActiveDisplay(), nullptr);
  SetDisplayBackend(nullptr);
}

}  // namespace
