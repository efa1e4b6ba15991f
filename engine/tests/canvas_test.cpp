/*
 * Checks canvases by drawing on small ones and reading pixels back: their memory layout, views
 * onto a parent, colour formats, clipping, lines and blits. Most drawing tests use 8-bit canvases
 * and compare the set of non-zero pixels that Drawn collects. The channel masks are shared by all
 * canvases, so the fixture sets them before each test, which lets one test change them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>

#include "canvas/canvas.h"
#include "palette/palette.h"

namespace {

class CanvasTest : public ::testing::Test {
 protected:
  // RgbFormat leaves a 5-5-5 layout behind; setting 5-6-5 here keeps the tests independent of
  // their order.
  void SetUp() override { Canvas::SetRGBFormat(0xF800, 0x07E0, 0x001F); }
};

// The set of (x, y) whose 8-bit pixel is not 0.
std::set<std::pair<int, int>> Drawn(const Canvas& c) {
  // A pixel drawn with value 0 would not be counted, so the tests draw in colour 1 on a canvas of
  // zeros.
  std::set<std::pair<int, int>> out;
  for (int y = 0; y < c.QueryHeight(); ++y)
    for (int x = 0; x < c.QueryWidth(); ++x)
      if (c.GetPixel(static_cast<i16>(x), static_cast<i16>(y))) out.insert({x, y});
  return out;
}

TEST_F(CanvasTest, MemoryCanvasRoundsWidthAndZeroFills) {
  Canvas c(30, 5, 1, kCanvasMemory | kCanvasDepth8);
  ASSERT_EQ(c.QueryStatus(), 0);
  EXPECT_EQ(c.QueryWidth(), 32);
  EXPECT_EQ(c.QueryPixelCount(), 32u * 5);
  for (u32 i = 0; i < c.QueryByteSize(); ++i) ASSERT_EQ(c.QueryPixelBase()[i], 0);
}

// Rows a whole number of cache lines wide start on one, made or resized
// (row copies then never split a line), and the zeroed pixels are all there.
TEST_F(CanvasTest, MemoryCanvasPixelsStartOnACacheLine) {
  // At 2 bytes a pixel, 800 pixels are 1600 bytes, or 25 lines of 64, and the 640 of the second
  // pass are 20 lines. With such widths an aligned first row aligns every row.
  Canvas c(800, 6, 1, kCanvasMemory | kCanvasDepth16);
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_EQ(c.QueryStatus(), 0);
    for (int y = 0; y < c.QueryHeight(); ++y)
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(c.Row(y)) % 64, 0u) << pass << " " << y;
    for (u32 i = 0; i < c.QueryByteSize(); ++i) ASSERT_EQ(c.QueryPixelBase()[i], 0);
    c.Resize(640, 9);
  }
}

TEST_F(CanvasTest, BottomUpRowsAndRowTable) {
  Canvas c(16, 3, 0, kCanvasMemory | kCanvasDepth32);
  // 16 pixels of 4 bytes make 64 bytes a row; the pitch is negative because row 0 is stored last,
  // at 2 * 64 = 128.
  EXPECT_EQ(c.QueryPitch(), -64);
  EXPECT_EQ(c.QueryRowTable()[0], 128u);
  c.BuildRowTable(64, 3, 1);
  EXPECT_EQ(c.QueryRowTable()[0], 0u);
  EXPECT_EQ(c.QueryRowTable()[2], 128u);
}

TEST_F(CanvasTest, DepthFromDisplayAndRefusedSizes) {
  // A canvas made without a depth flag takes its depth from this global.
  DisplayBitsPerPixel = 16;
  Canvas c(8, 8, 1, kCanvasMemory);
  EXPECT_EQ(c.QueryBits(), 16);
  EXPECT_TRUE(c.QueryFlags() & kCanvasDepth16);
  // Sizes whose buffer would overflow, widths that cannot be rounded, and 48 bits.
  for (auto [w, h, f] : {std::tuple<u16, u16, u32>{65535, 65535, kCanvasDepth32},
                         {65534, 8, kCanvasDepth8},
                         {8, 8, kCanvasDepth48}}) {
    Canvas bad(w, h, 1, kCanvasMemory | f);
    EXPECT_EQ(bad.QueryStatus(), kCanvasNoMemory) << w << "x" << h;
    // A refused canvas has no row table, and the drawing calls must cope with that.
    EXPECT_EQ(bad.QueryRowTable(), nullptr);
    bad.Fill(0xFFFFFF00);  // draws nothing and does not crash
    bad.HLine(0, 5, 0);
  }
}

TEST_F(CanvasTest, ViewsClipLockAndMove) {
  Canvas parent(800, 600, 1, kCanvasMemory | kCanvasDepth16);
  Canvas view;
  // Asks for 200 x 200 at (700, 500), of which only 100 x 100 lies inside the 800 x 600 parent.
  view.CreateSubCanvas(700, 500, 200, 200, &parent, 0);
  EXPECT_EQ(view.QueryWidth(), 100);
  EXPECT_EQ(view.QueryHeight(), 100);
  Canvas odd;
  odd.CreateSubCanvas(10, 20, 33, 7, &parent, 0);
  EXPECT_EQ(odd.QueryWidth(), 33);  // views are not rounded
  ASSERT_EQ(odd.Lock(nullptr), kOk);
  // A view shares the parent's pixels: its row 3 is the parent's row 23, moved right by 10 pixels
  // of 2 bytes.
  EXPECT_EQ(odd.QueryRowTable()[3], parent.QueryRowTable()[23] + 20);
  odd.SetColor(0);
  odd.Fill(0xFFFFFF00);
  // The view covers columns 10 to 42 and rows 20 to 26, so these are its two corners and the two
  // pixels just beyond. White reads back as F8 in each channel because only five bits are kept.
  EXPECT_EQ(parent.GetPixel(10, 20), 0xF8F8F800u);
  EXPECT_EQ(parent.GetPixel(42, 26), 0xF8F8F800u);
  EXPECT_EQ(parent.GetPixel(43, 26), 0u);
  EXPECT_EQ(parent.GetPixel(10, 27), 0u);

  Canvas out;
  // Column 800 is one past the parent's last, so nothing of the view would remain.
  out.CreateSubCanvas(800, 0, 10, 10, &parent, 0);
  EXPECT_EQ(out.QueryStatus(), kCanvasNoMemory);

  odd.MoveSubCanvas(10, 20, 33, 7);
  EXPECT_NE(odd.QueryPitch(), 0);  // unchanged: no rebuild
  // A real move clears the pitch, as the old row table no longer fits the new place.
  odd.MoveSubCanvas(11, 20, 33, 7);
  EXPECT_EQ(odd.QueryPitch(), 0);
  odd.MoveSubCanvas(900, 20, 33, 7);
  EXPECT_EQ(odd.QueryStatus(), kCanvasMovedOut);
  // The refused move leaves the view at its last good position.
  EXPECT_EQ(odd.QueryX(), 11);
}

TEST_F(CanvasTest, RgbFormat) {
  const RgbFormat& f = DisplayRgb();
  EXPECT_EQ(f.redShift, 11u);
  EXPECT_EQ(f.greenShift, 6u);
  EXPECT_EQ(f.blueShift, 0u);
  // Only the top five of the six green bits are used, so the mask is 0x07C0 and the shift 6
  // instead of 5.
  EXPECT_EQ(f.greenMask, 0x07C0u);
  EXPECT_EQ(f.unpackCounts, 5u | (0u << 8) | (6u << 16));
  EXPECT_EQ(f.packCounts, 13u | (8u << 8) | (2u << 16));
  // Each channel loses its low three bits: 31 << 11, 16 << 6 and 1 add up to 0xFC01.
  EXPECT_EQ(PackRgb(0xFF800800), 0xFC01);
  Canvas::SetRGBFormat(0x7C00, 0x03E0, 0x001F);
  EXPECT_EQ(DisplayRgb().greenShift, 5u);
}

TEST_F(CanvasTest, ColourThroughPaletteAndReadBack) {
  Palette pal;
  pal.SetRGB(4, 255, 128, 8, 0);
  Canvas c(8, 8, 1, kCanvasMemory | kCanvasDepth16);
  c.AssociatePalette(&pal);
  c.SetColor(4);
  EXPECT_EQ(c.QueryColor(), 0xFF800800u);
  EXPECT_EQ(c.QueryPackedColor(), (31 << 11) | (16 << 6) | 1);
  c.PutPixel(2, 3);
  EXPECT_EQ(c.GetPixel(2, 3), 0xF8800800u);
  EXPECT_EQ(c.GetPixel(-1, 3), 0u);
  EXPECT_EQ(c.GetPixel(8, 3), 0u);
  // Clear paints in the current colour, not in zero.
  c.Clear();
  EXPECT_EQ(c.GetPixel(7, 7), 0xF8800800u);
  c.Fill(0xFFFFFF00);
  // White is 0xFFDF and not 0xFFFF, since the lowest green bit stays clear.
  EXPECT_EQ(reinterpret_cast<const u16*>(c.Row(5))[5], 0xFFDF);
}

TEST_F(CanvasTest, ClippedLinesAndRectangles) {
  Canvas c(800, 8, 1, kCanvasMemory | kCanvasDepth8);
  c.SetColor(1);
  // The ends may come in either order; -5 is cut to 0, which leaves columns 0 to 10.
  c.HLine(10, -5, 3);
  auto drawn = Drawn(c);
  EXPECT_EQ(drawn.size(), 11u);
  EXPECT_TRUE(drawn.count({0, 3}) && drawn.count({10, 3}));
  c.Fill(0);
  c.HLine(900, 950, 3);
  c.VLine(-1, 0, 7);
  c.HLine(0, 5, 8);
  EXPECT_TRUE(Drawn(c).empty());

  Canvas r(32, 32, 1, kCanvasMemory | kCanvasDepth8);
  r.SetColor(1);
  // A rectangle with no width draws nothing, not even a vertical line.
  r.Rectangle(10, 10, 10, 50);
  EXPECT_TRUE(Drawn(r).empty());
  r.Rectangle(10, 10, 20, 20);
  EXPECT_EQ(Drawn(r).size(), 40u);  // an 11 x 11 outline
  r.Fill(0);
  // Both corners are included, so the part left inside is 0 to 5 each way, 6 x 6 = 36 pixels.
  r.FillRect(-10, -10, 5, 5);
  EXPECT_EQ(Drawn(r).size(), 36u);
  r.Fill(0);
  r.FillRect(-10, -10, -1, -1);
  EXPECT_TRUE(Drawn(r).empty());
  // Corners given in reverse are put in order: 1 to 3 by 2 to 4 is 3 x 3.
  r.FillRectNoClip(3, 4, 1, 2);
  EXPECT_EQ(Drawn(r).size(), 9u);
}

// The unchecked calls stay inside the canvas on bad coordinates: drawn on a
// view, nothing of the parent around the view may change.
TEST_F(CanvasTest, UncheckedCallsNeverWriteOutsideTheCanvas) {
  struct Case {
    const char* name;
    void (*draw)(Canvas&);
    std::size_t pixels;  // drawn inside the 8 x 8 view
  };
  // Spans and rectangles are cut to the view: rows 6 to 9 keep only 6 and 7, giving 16 pixels. A
  // line that leaves the canvas, or a blit without clip flags that does not fit, is dropped whole.
  const Case cases[] = {
      {"HLineNoClip", [](Canvas& v) { v.HLineNoClip(-3, 20, 2); }, 8},
      {"HLineNoClip row outside", [](Canvas& v) { v.HLineNoClip(0, 5, 8); }, 0},
      {"VLineNoClip", [](Canvas& v) { v.VLineNoClip(7, -30, 3); }, 4},
      {"VLineNoClip column outside", [](Canvas& v) { v.VLineNoClip(-1, 0, 7); }, 0},
      {"FillRectNoClip", [](Canvas& v) { v.FillRectNoClip(-4, 6, 30, 9); }, 16},
      {"Line leaving the canvas", [](Canvas& v) { v.Line(0, 0, 12, 3); }, 0},
      {"Line inside", [](Canvas& v) { v.Line(0, 0, 7, 7); }, 8},
      {"Blit without clip flags",
       [](Canvas& v) {
         Canvas src(4, 4, 1, kCanvasMemory | kCanvasDepth8);
         // The first blit passes the view's far edges, as 6 + 4 > 8; the second starts left of the
         // source.
         src.Fill(1);
         src.Blit(0, 0, 6, 6, 4, 4, &v, 0);
         src.Blit(-2, 0, 0, 0, 4, 4, &v, 0);
       },
       0},
  };
  for (const Case& k : cases) {
    // The view sits in the middle with 8 pixels of parent on each side, so a stray write shows up
    // as an outside pixel.
    Canvas parent(24, 24, 1, kCanvasMemory | kCanvasDepth8);
    Canvas view;
    view.CreateSubCanvas(8, 8, 8, 8, &parent, 0);
    ASSERT_EQ(view.Lock(nullptr), kOk);
    view.SetColor(1);
    k.draw(view);
    view.Unlock();
    std::size_t inside = 0, outside = 0;
    for (auto [x, y] : Drawn(parent)) ++(x >= 8 && x < 16 && y >= 8 && y < 16 ? inside : outside);
    EXPECT_EQ(outside, 0u) << k.name;
    EXPECT_EQ(inside, k.pixels) << k.name;
  }
}

TEST_F(CanvasTest, LineRunsAndSymmetry) {
  Canvas c(32, 32, 1, kCanvasMemory | kCanvasDepth8);
  c.SetColor(1);
  c.Line(0, 0, 5, 2);
  // Six columns over three rows make three runs of two pixels.
  std::set<std::pair<int, int>> expect = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}};
  EXPECT_EQ(Drawn(c), expect);
  struct Case {
    i16 x1, y1, x2, y2;
    std::size_t pixels;
  };
  // The expected count is the longer of the two distances plus one: (20, 1) to (2, 30) spans 18 by
  // 29 and gives 30.
  for (Case k : {Case{0, 0, 0, 4, 5}, Case{3, 3, 3, 3, 1}, Case{0, 0, 10, 20, 21},
                 Case{20, 1, 2, 30, 30}, Case{0, 7, 7, 0, 8}, Case{1, 1, 30, 4, 30}}) {
    Canvas a(32, 32, 1, kCanvasMemory | kCanvasDepth8), b(32, 32, 1, kCanvasMemory | kCanvasDepth8);
    a.SetColor(1);
    b.SetColor(1);
    a.Line(k.x1, k.y1, k.x2, k.y2);
    // The same line drawn from its other end must cover exactly the same pixels.
    b.Line(k.x2, k.y2, k.x1, k.y1);
    auto pa = Drawn(a);
    EXPECT_EQ(pa, Drawn(b));
    EXPECT_EQ(pa.size(), k.pixels);
    EXPECT_TRUE(pa.count({k.x1, k.y1}) && pa.count({k.x2, k.y2}));
    // Connected: every pixel but the first has a neighbour drawn before it in y or x.
    for (auto [x, y] : pa) {
      bool near = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if ((dx || dy) && pa.count({x + dx, y + dy})) near = true;
      EXPECT_TRUE(near || pa.size() == 1);
    }
  }
}

TEST_F(CanvasTest, BlitClipsToSourceAndDestination) {
  Canvas src(32, 32, 1, kCanvasMemory | kCanvasDepth8);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) src.Row(y)[x] = static_cast<u8>(x + 1);
  Canvas dst(64, 32, 1, kCanvasMemory | kCanvasDepth8);
  src.Blit(0, 0, -8, 0, 32, 32, &dst, kBlitClipDest);
  EXPECT_EQ(dst.Row(5)[0], 9);    // source column 8
  EXPECT_EQ(dst.Row(5)[23], 32);  // source column 31
  EXPECT_EQ(dst.Row(5)[24], 0);
  Canvas dst2(64, 32, 1, kCanvasMemory | kCanvasDepth8);
  // Cutting 8 missing source columns also moves the destination from 10 to 18; the 24 columns left
  // fill 18 to 41.
  src.Blit(-8, 0, 10, 0, 32, 32, &dst2, kBlitClipSource);
  EXPECT_EQ(dst2.Row(0)[17], 0);
  EXPECT_EQ(dst2.Row(0)[18], 1);  // source column 0 at dstX + 8
  EXPECT_EQ(dst2.Row(0)[41], 24);
  EXPECT_EQ(dst2.Row(0)[42], 0);
}

TEST_F(CanvasTest, EightBitBlitOntoSixteenThroughPalette) {
  Palette pal;
  pal.SetRGB(3, 255, 0, 0, 0);
  pal.SetRGB(7, 0, 0, 255, 0);
  Canvas src(4, 1, 1, kCanvasMemory | kCanvasDepth8);
  src.Row(0)[0] = 3;
  src.Row(0)[1] = 7;
  // The palette belongs to the source, whose indexes need it to become 16-bit colours: entry 3 is
  // pure red, 0xF800, and entry 7 pure blue, 0x001F.
  src.AssociatePalette(&pal);
  Canvas dst(4, 1, 1, kCanvasMemory | kCanvasDepth16);
  src.Blit(0, 0, 0, 0, 2, 1, &dst, kBlitClipSource | kBlitClipDest);
  EXPECT_EQ(reinterpret_cast<const u16*>(dst.Row(0))[0], 0xF800);
  EXPECT_EQ(reinterpret_cast<const u16*>(dst.Row(0))[1], 0x001F);
}

}  // namespace
