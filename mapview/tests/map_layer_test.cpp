// The kept map layer: a copy of it shows exactly what drawing it again
// would, and it draws only when its key changes.
#include <gtest/gtest.h>

#include <vector>

#include "canvas/canvas.h"
#include "drawing/map_layer.h"

namespace {

std::vector<u16> Pixels(const Canvas& c) {
  std::vector<u16> out;
  for (int y = 0; y < c.QueryHeight(); ++y) {
    const auto* row = reinterpret_cast<const u16*>(c.Row(y));
    out.insert(out.end(), row, row + c.QueryWidth());
  }
  return out;
}

MapLayerKey Key(int place, int look) {
  MapLayerKey k;
  k.Add(place), k.Add(look);
  return k;
}

// A layer of a colour given by the look; columns from `open` on are left.
void Paint(Canvas* c, int look, int open) {
  for (int y = 0; y < c->QueryHeight(); ++y)
    for (int x = 0; x < open && x < c->QueryWidth(); ++x)
      reinterpret_cast<u16*>(c->Row(y))[x] = static_cast<u16>(0x0100 * look + x + 7 * y);
}

TEST(MapLayer, CopiesWhatADrawWouldShowAndDrawsOnlyWhenTheKeyChanges) {
  struct Frame {
    int place, look;
    int draws;  // drawings the show makes
  };
  // A new place draws straight on, the next frame there probes (two
  // drawings), then the same key copies and a new look draws once.
  const Frame frames[] = {{1, 1, 1}, {1, 1, 2}, {1, 1, 0}, {1, 1, 0}, {1, 2, 1},
                          {1, 2, 0}, {1, 1, 1}, {2, 1, 1}, {2, 1, 2}, {2, 1, 0}};
  MapLayer layer;
  Canvas target(24, 9, 1, kCanvasMemory | kCanvasDepth16);
  Canvas expect(24, 9, 1, kCanvasMemory | kCanvasDepth16);
  int step = 0;
  for (const Frame& f : frames) {
    SCOPED_TRACE(step);
    // Whatever the target held before is painted over.
    target.FillPacked16(static_cast<u16>(0x5000 + step++));
    int draws = 0;
    layer.Show(&target, Key(f.place, f.look), sizeof(int), [&](Canvas* c) {
      ++draws;
      Paint(c, f.look, 24);
    });
    Paint(&expect, f.look, 24);
    EXPECT_EQ(draws, f.draws);
    EXPECT_EQ(Pixels(target), Pixels(expect));
  }
  // A target of another size: the layer is made again at its size, a view
  // 13 wide (a memory canvas rounds its width up).
  Canvas memory(16, 10, 1, kCanvasMemory | kCanvasDepth16), other, otherExpect;
  other.CreateSubCanvas(0, 0, 13, 5, &memory, 0);
  otherExpect.CreateSubCanvas(0, 5, 13, 5, &memory, 0);
  ASSERT_EQ(other.Lock(nullptr), kOk);
  ASSERT_EQ(otherExpect.Lock(nullptr), kOk);
  ASSERT_EQ(other.QueryWidth(), 13);
  Paint(&otherExpect, 3, 24);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    other.FillPacked16(static_cast<u16>(0x7000 + i));
    layer.Show(&other, Key(3, 3), sizeof(int), [](Canvas* c) { Paint(c, 3, 24); });
    EXPECT_EQ(Pixels(other), Pixels(otherExpect));
  }
}

// A layer that leaves pixels copies only what it draws, and finds that again
// at each redraw; one that blends with what lies beneath always draws.
TEST(MapLayer, LeftPixelsStayAndABlendDrawsStraightOn) {
  struct Case {
    const char* name;
    bool blend;
    int draws[5];
  };
  const Case cases[] = {{"leaves pixels", false, {1, 2, 0, 0, 2}},
                        {"blends", true, {1, 3, 1, 1, 1}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    MapLayer layer;
    Canvas target(24, 9, 1, kCanvasMemory | kCanvasDepth16);
    Canvas expect(24, 9, 1, kCanvasMemory | kCanvasDepth16);
    for (int step = 0; step < 5; ++step) {
      SCOPED_TRACE(step);
      const int look = step < 4 ? 1 : 2;
      // What lies beneath changes from frame to frame.
      target.FillPacked16(static_cast<u16>(0x5000 + step));
      expect.FillPacked16(static_cast<u16>(0x5000 + step));
      auto draw = [&](Canvas* c) {
        Paint(c, look, 20 - look);
        if (k.blend) reinterpret_cast<u16*>(c->Row(3))[22] ^= 0x0F0F;
      };
      int draws = 0;
      layer.Show(&target, Key(1, look), sizeof(int), [&](Canvas* c) {
        ++draws;
        draw(c);
      });
      draw(&expect);
      EXPECT_EQ(draws, k.draws[step]);
      EXPECT_EQ(Pixels(target), Pixels(expect));
    }
  }
}

TEST(MapLayer, OnlySixteenBitTargetsAreKept) {
  MapLayer layer;
  Canvas target(8, 4, 1, kCanvasMemory | kCanvasDepth8);
  int draws = 0;
  for (int i = 0; i < 3; ++i)
    layer.Show(&target, Key(1, 1), sizeof(int), [&](Canvas*) { ++draws; });
  EXPECT_EQ(draws, 3);
}

}  // namespace
