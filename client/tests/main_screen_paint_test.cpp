// The main screen's whole frame: where the map keeps its ground whole, the
// picture is copied around the map only, and the frame still shows exactly
// what the first drawing at that place showed, whatever the display held.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "canvas/canvas.h"
#include "client_fixture.h"
#include "frame/client_windows.h"
#include "player/player.h"
#include "screens/main_screen.h"
#include "screens/map_view.h"
#include "shell/shell.h"
#include "tables/offices_units.h"
#include "window/mwin.h"

namespace {

class MainScreenPaintTest : public ScreensGameTest {};

// The display after a whole frame drawn over a display filled with `over`.
std::vector<u16> WholeFrameOver(u16 over) {
  Canvas* display = DisplayCanvas();
  std::vector<u16> pixels;
  if (display->Lock(nullptr) != kOk) return pixels;
  display->FillPacked16(over);
  display->Unlock();
  RootWindow.InvalidateTree(0);
  SetScreenDirty(1);
  ShellDefaultFrame();
  if (display->Lock(nullptr) != kOk) return pixels;
  for (int y = 0; y < display->QueryHeight(); ++y) {
    const auto* row = reinterpret_cast<const u16*>(display->Row(y));
    pixels.insert(pixels.end(), row, row + display->QueryWidth());
  }
  display->Unlock();
  return pixels;
}

// The offices' flags wave a step at every drawing of the map, six steps
// round: frames six apart show the same flags.
TEST_F(MainScreenPaintTest, AFrameOverTheKeptMapShowsWhatTheFirstDrawingThereShowed) {
  StartSinglePlayer(2);
  RunWeeks(2);
  ASSERT_NE(TestMapView(), nullptr);
  GotoOffice(plrPlayer.HomeOfficeRegion());  // offices, markers, land and water
  const i16 home[2] = {TestMapView()->scrollX, TestMapView()->scrollY};
  // Places the map has not been drawn at: the first frame there draws the
  // whole picture and the ground straight on, the next probes the ground.
  for (const auto& [x, y] :
       {std::pair<i16, i16>{home[0], static_cast<i16>(home[1] + 1)}, {1200, 700}, {3038, 1746}}) {
    SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
    TestMapView()->SetScroll(x, y);
    std::vector<std::vector<u16>> frames;
    for (u16 i = 0; i < 12; ++i) {
      if (i == 0) {
        EXPECT_FALSE(TestMapView()->PaintsWholeView());
      }
      frames.push_back(WholeFrameOver(static_cast<u16>(0x1111 * i + 0x0F0F * (i & 1))));
      ASSERT_FALSE(frames.back().empty());
    }
    // The generated world's ground covers the view: the later frames cut
    // the picture.
    EXPECT_TRUE(TestMapView()->PaintsWholeView());
    for (int k = 0; k < 6; ++k) {
      int x0 = 9999, y0 = 9999, x1 = -1, y1 = -1, n = 0;
      for (std::size_t i = 0; i < frames[k].size(); ++i)
        if (frames[k][i] != frames[k + 6][i]) {
          ++n;
          const int px = static_cast<int>(i % 800), py = static_cast<int>(i / 800);
          x0 = std::min(x0, px), x1 = std::max(x1, px), y0 = std::min(y0, py),
          y1 = std::max(y1, py);
        }
      EXPECT_EQ(n, 0) << "frame " << k << ", differing in " << x0 << "," << y0 << " - " << x1 << ","
                      << y1;
    }
  }
}

}  // namespace
