#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <random>
#include <vector>

#include "base/bytes.h"
#include "canvas/canvas.h"
#include "palette/palette.h"
#include "sprite/sprite_copy.h"
#include "sprite/sprite_display.h"
#include "sprite/sprite_draw.h"
#include "sprite/sprite_manager.h"
#include "sprite/sprite_writer.h"

namespace {

// Builds sprite records run by run.
struct SpriteBuilder {
  ByteWriter w;
  std::size_t rowStart = 0;
  bool withLength = false;
  SpriteBuilder(u16 kind, u16 width, u16 height, i16 hotX = 0, i16 hotY = 0) {
    w.U16(kind);
    w.U16(width);
    w.U16(height);
    w.I16(hotX);
    w.I16(hotY);
    withLength = kind == kSpriteDirectRows || kind == kSpriteRows;
  }
  void Row(std::initializer_list<std::vector<u8>> runs) {
    rowStart = w.size();
    if (withLength) w.U16(0);
    w.U8(static_cast<u8>(runs.size()));
    for (const auto& r : runs) w.Bytes(r.data(), r.size());
    if (withLength) w.PatchU16(rowStart, static_cast<u16>(w.size() - rowStart));
  }
  std::vector<u8> Take() { return w.Take(); }
};

class SpriteBlitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Canvas::SetRGBFormat(0xF800, 0x07E0, 0x001F);
    for (u32 i = 0; i < 256; ++i)
      pal.SetRGB(i, static_cast<u8>(i), static_cast<u8>(i * 3), static_cast<u8>(i * 7), 0);
    pal.Convert(kPaletteDisplay);
  }
  // Back to the widest copies the processor has.
  void TearDown() override { SetSpriteCopyWidth(64); }
  SpriteTarget Target(Canvas* c, u32 kind, u32 flags = 0) {
    SpriteTarget t;
    t.canvas = c;
    t.bookKind = kind;
    t.bookFlags = flags;
    t.palette = &pal;
    return t;
  }
  Palette pal;
};

u16 P16(const Canvas& c, int x, int y) {
  return reinterpret_cast<const u16*>(c.Row(y))[x];
}

TEST_F(SpriteBlitTest, PatternRunsAtBothDepthsAndClipped) {
  SpriteBuilder b(kSpriteIndexed, 10, 1);
  b.Row({{0x43, 5, 9}, {0x81, 2}});  // a b a b a b, then one pixel of 2
  std::vector<u8> rec = b.Take();
  ASSERT_TRUE(ValidateSprite(rec.data(), rec.size(), 0));
  SpriteView s = ReadSpriteHeader(rec.data());
  Canvas c8(16, 2, 1, kCanvasMemory | kCanvasDepth8);
  DrawSprite(Target(&c8, 6), s, 0, 0, 0, false, nullptr);
  const u8 expect[] = {5, 9, 5, 9, 5, 9, 2, 0};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(c8.Row(0)[i], expect[i]) << i;
  Canvas c16(16, 2, 1, kCanvasMemory | kCanvasDepth16);
  DrawSprite(Target(&c16, 6), s, 0, 0, 0, false, nullptr);
  EXPECT_EQ(P16(c16, 0, 0), pal.Entry16(5));
  EXPECT_EQ(P16(c16, 5, 0), pal.Entry16(9));
  EXPECT_EQ(P16(c16, 6, 0), pal.Entry16(2));
  // Clipped from the second pixel: b a b a b keeps its order by position.
  Canvas cc(16, 2, 1, kCanvasMemory | kCanvasDepth8);
  i32 clip[4] = {1, 0, 16, 2};
  DrawSprite(Target(&cc, 6), s, 0, 0, 0, true, clip);
  EXPECT_EQ(cc.Row(0)[0], 0);
  for (int i = 1; i < 7; ++i) EXPECT_EQ(cc.Row(0)[i], expect[i]) << i;
}

TEST_F(SpriteBlitTest, ZeroLengthRunsStillReadTheirData) {
  SpriteBuilder b(kSpriteIndexed, 4, 1);
  b.Row({{0x80, 7}, {0x40, 1, 2}, {0x02, 3, 4}});
  std::vector<u8> rec = b.Take();
  ASSERT_TRUE(ValidateSprite(rec.data(), rec.size(), 0));
  Canvas c(4, 1, 1, kCanvasMemory | kCanvasDepth8);
  DrawSprite(Target(&c, 6), ReadSpriteHeader(rec.data()), 0, 0, 0, false, nullptr);
  EXPECT_EQ(c.Row(0)[0], 3);
  EXPECT_EQ(c.Row(0)[1], 4);
}

TEST_F(SpriteBlitTest, DataRecordsTakeBytesNotPixels) {
  for (u32 flags : {0u, kBookByteRecords}) {
    SpriteBuilder b(kSpriteDirectRows, 4, 1);
    std::vector<u8> record = {0x85};
    record.resize(1 + (flags ? 5 : 10), 0xEE);
    b.Row({record, {0x01, 0x34, 0x12}});
    std::vector<u8> rec = b.Take();
    ASSERT_TRUE(ValidateSprite(rec.data(), rec.size(), flags));
    Canvas c(4, 1, 1, kCanvasMemory | kCanvasDepth16);
    DrawSprite(Target(&c, 9, kBookDirectColour | flags), ReadSpriteHeader(rec.data()), 0, 0, 0,
               false, nullptr);
    EXPECT_EQ(P16(c, 0, 0), 0x1234);  // the next run starts at the same pixel
    // The other record size breaks the row.
    EXPECT_FALSE(ValidateSprite(rec.data(), rec.size(), flags ^ kBookByteRecords));
  }
}

TEST_F(SpriteBlitTest, TranslucentAndShadowRunsInKindTen) {
  SpriteBuilder b(kSpriteRows, 40, 1);
  b.Row({{0x62, 4, 0, 0, 255}});  // translucent: (4, w 0), (0, w 255)
  std::vector<u8> rec = b.Take();
  ASSERT_TRUE(ValidateSprite(rec.data(), rec.size(), kBookTranslucent));
  // Without the book flag 0x62 is a shadow run of 34 pixels, which the data does not fit.
  SpriteBuilder shadowOnly(kSpriteRows, 40, 1);
  shadowOnly.Row({{0x65}});
  std::vector<u8> srec = shadowOnly.Take();
  EXPECT_TRUE(ValidateSprite(srec.data(), srec.size(), 0));

  Palette zero;
  zero.SetRGB(4, 255, 128, 8, 0);
  zero.Convert(kPaletteDisplay);
  Canvas c(40, 1, 1, kCanvasMemory | kCanvasDepth16);
  c.Fill(0xFFFFFF00);
  SpriteTarget t = Target(&c, 10, kBookTranslucent);
  t.palette = &zero;
  DrawSprite(t, ReadSpriteHeader(rec.data()), 0, 0, 0, false, nullptr);
  EXPECT_EQ(P16(c, 0, 0), zero.Entry16(4));              // weight 0: exactly the palette
  EXPECT_EQ(P16(c, 1, 0), (30 << 11) | (30 << 6) | 30);  // (31 * 255) >> 8
  EXPECT_EQ(P16(c, 2, 0), 0xFFDF);

  Canvas s(40, 1, 1, kCanvasMemory | kCanvasDepth16);
  s.Fill(0xFFFFFF00);
  SpriteView sv = ReadSpriteHeader(srec.data());
  DrawSprite(Target(&s, 10), sv, 0, 0, 0, false, nullptr);
  EXPECT_EQ(P16(s, 36, 0), 0xFFDF);
  DrawSprite(Target(&s, 10), sv, 0, 0, kSpriteShadows, false, nullptr);
  EXPECT_EQ(P16(s, 36, 0), 0);  // the shadow colour of an unchanged manager
  EXPECT_EQ(P16(s, 37, 0), 0xFFDF);
}

TEST_F(SpriteBlitTest, HitTests) {
  SpriteBuilder b(kSpriteIndexed, 8, 2);
  b.Row({{0xC2}, {0x42, 1, 2}});
  b.Row({{0x03, 1, 2, 3}});
  std::vector<u8> rec = b.Take();
  SpriteView s = ReadSpriteHeader(rec.data());
  EXPECT_EQ(HitTestSprite(s, 0, 1, 0), 0);  // skip
  EXPECT_EQ(HitTestSprite(s, 0, 3, 0), 1);  // second pixel of the pattern
  EXPECT_EQ(HitTestSprite(s, 0, 6, 0), 0);  // past the row's runs
  EXPECT_EQ(HitTestSprite(s, 0, 2, 1), 1);
  EXPECT_EQ(HitTestSprite(s, 0, 8, 0), 0);
  EXPECT_EQ(HitTestSprite(s, 0, 0, -1), 0);
  SpriteBuilder k(kSpriteRows, 8, 1);
  k.Row({{0x42}, {0x61, 1, 0}, {0x01, 9}});
  std::vector<u8> krec = k.Take();
  SpriteView ks = ReadSpriteHeader(krec.data());
  EXPECT_EQ(HitTestSprite(ks, kBookTranslucent, 0, 0), 0);  // shadow
  EXPECT_EQ(HitTestSprite(ks, kBookTranslucent, 2, 0), 0);  // translucent
  EXPECT_EQ(HitTestSprite(ks, kBookTranslucent, 3, 0), 1);
}

TEST_F(SpriteBlitTest, ValidationRefusesBadRecords) {
  struct Case {
    const char* what;
    std::vector<u8> rec;
  };
  SpriteBuilder wide(kSpriteIndexed, 4, 1);
  wide.Row({{0x85, 1}});
  SpriteBuilder rows(kSpriteIndexed, 4, 2);
  rows.Row({{0x81, 1}});
  SpriteBuilder kind(5, 4, 1);
  kind.Row({});
  SpriteBuilder shortRun(kSpriteIndexed, 4, 1);
  shortRun.Row({{0x03, 1}});
  std::vector<Case> cases = {{"run past width", wide.Take()},
                             {"missing row", rows.Take()},
                             {"unknown kind", kind.Take()},
                             {"data past end", shortRun.Take()},
                             {"short header", {6, 0, 1, 0}}};
  SpriteBuilder len(kSpriteRows, 4, 1);
  len.Row({{0x01, 1}});
  std::vector<u8> bad = len.Take();
  bad[10] = 2;  // a row length too small for its own run count
  cases.push_back({"row length", bad});
  for (auto& c : cases) EXPECT_FALSE(ValidateSprite(c.rec.data(), c.rec.size(), 0)) << c.what;
}

TEST_F(SpriteBlitTest, ColourRamps) {
  SpriteBuilder b(kSpriteRows, 2, 6, 0, 30);
  for (int i = 0; i < 6; ++i) b.Row({{0x01, 1}});
  std::vector<u8> rec = b.Take();
  SpriteView s = ReadSpriteHeader(rec.data());
  Canvas c(4, 8, 1, kCanvasMemory | kCanvasDepth16);
  pal.SetRGB(1, 0, 0, 160, 0);  // blue 20 gives a packed colour of 20
  c.AssociatePalette(&pal);
  c.SetColor(1);
  ASSERT_EQ(c.QueryPackedColor(), 20);
  FillSprite(Target(&c, 10), s, 0, 0, kSpriteRamp2, false, nullptr);
  // Starts 10 above, falls by one after every third row while downward.
  const u16 expect[] = {30, 30, 30, 29, 29, 29};
  for (int r = 0; r < 6; ++r) EXPECT_EQ(P16(c, 0, r), expect[r]) << r;
  FillSprite(Target(&c, 10), s, 0, 0, kSpriteRamp, false, nullptr);
  for (int r = 0; r < 6; ++r) EXPECT_EQ(P16(c, 0, r), static_cast<u16>(20 - 30 + r)) << r;
}

// A random sprite of the kind, every row a random mix of the kind's runs.
std::vector<u8> RandomSprite(std::mt19937& rng, u16 kind, u32 bookFlags, int maxWidth = 90) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const u16 width = static_cast<u16>(pick(1, maxWidth)), height = static_cast<u16>(pick(1, 40));
  SpriteBuilder b(kind, width, height, static_cast<i16>(pick(-5, 5)), static_cast<i16>(pick(0, 9)));
  for (int r = 0; r < height; ++r) {
    ByteWriter runs;
    int px = 0, count = 0;
    while (count < 20) {
      int room = width - px;
      if (room <= 0 || pick(0, 9) == 0) break;
      int code = pick(0, 3);
      int n = pick(0, std::min(room, 63));
      const bool plain = kind == kSpriteIndexed || kind == kSpriteDirect;
      if (code == 3) {
        runs.U8(static_cast<u8>(0xC0 | n));
        px += n;
      } else if (code == 2) {
        if (kind == kSpriteIndexed) {
          runs.U8(static_cast<u8>(0x80 | n)), runs.U8(static_cast<u8>(pick(0, 255)));
          px += n;
        } else if (kind == kSpriteDirect) {
          runs.U8(static_cast<u8>(0x80 | n)), runs.U16(static_cast<u16>(pick(0, 65535)));
          px += n;
        } else {
          n = pick(0, 63);
          runs.U8(static_cast<u8>(0x80 | n));
          for (int i = 0; i < n * ((bookFlags & kBookByteRecords) ? 1 : 2); ++i) runs.U8(0x5A);
        }
      } else if (code == 1) {
        if (kind == kSpriteIndexed) {
          n = std::min(n, room / 2);
          runs.U8(static_cast<u8>(0x40 | n)), runs.U8(static_cast<u8>(pick(0, 255))),
              runs.U8(static_cast<u8>(pick(0, 255)));
          px += 2 * n;
        } else if (kind == kSpriteRows && (bookFlags & kBookTranslucent) && pick(0, 1)) {
          int m = std::min(n, 31);
          runs.U8(static_cast<u8>(0x60 | m));
          for (int i = 0; i < m; ++i)
            runs.U8(static_cast<u8>(pick(0, 255))), runs.U8(static_cast<u8>(pick(0, 255)));
          px += m;
        } else {
          if (kind == kSpriteRows) n &= 0x1F;  // keep bit 0x20 clear: a shadow
          runs.U8(static_cast<u8>(0x40 | n));
          px += n;
        }
      } else {
        runs.U8(static_cast<u8>(n));
        for (int i = 0; i < n; ++i) {
          if (plain && kind == kSpriteIndexed)
            runs.U8(static_cast<u8>(pick(0, 255)));
          else if (kind == kSpriteRows)
            runs.U8(static_cast<u8>(pick(0, 255)));
          else
            runs.U16(static_cast<u16>(pick(0, 65535)));
        }
        px += n;
      }
      ++count;
    }
    std::vector<u8> bytes = runs.Take();
    std::size_t start = b.w.size();
    if (b.withLength) b.w.U16(0);
    b.w.U8(static_cast<u8>(count));
    b.w.Bytes(bytes.data(), bytes.size());
    if (b.withLength) b.w.PatchU16(start, static_cast<u16>(b.w.size() - start));
  }
  return b.Take();
}

// A background that differs at every pixel, so untouched pixels show.
void Background(Canvas& c, int dx, int dy) {
  for (int y = 0; y < c.QueryHeight(); ++y)
    for (int x = 0; x < c.QueryWidth(); ++x) {
      u32 v = static_cast<u32>((x + dx) * 7 + (y + dy) * 13);
      if (c.QueryBits() == 8)
        c.Row(y)[x] = static_cast<u8>(v);
      else
        reinterpret_cast<u16*>(c.Row(y))[x] = static_cast<u16>(v * 2654435761u >> 8);
    }
}

u32 PixelAt(const Canvas& c, int x, int y) {
  return c.QueryBits() == 8 ? c.Row(y)[x] : reinterpret_cast<const u16*>(c.Row(y))[x];
}

// The clipped draw writes exactly what the unclipped one writes inside the
// clip rectangle, and nothing outside it: random sprites of every kind, at
// random places (partly off the canvas too), under random rectangles, for
// drawing and colour fill at both depths.
TEST_F(SpriteBlitTest, ClippedDrawMatchesUnclippedInsideTheRectangle) {
  std::mt19937 rng(1234);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  constexpr int kMargin = 100, kW = 64, kH = 48;
  struct Kind {
    u16 kind;
    u32 bookKind, bookFlags;
  };
  const Kind kinds[] = {{kSpriteIndexed, 6, 0},
                        {kSpriteDirect, 8, kBookDirectColour},
                        {kSpriteDirectRows, 9, kBookDirectColour},
                        {kSpriteDirectRows, 9, kBookDirectColour | kBookByteRecords},
                        {kSpriteRows, 10, kBookTranslucent},
                        {kSpriteRows, 10, kBookByteRecords}};
  int compared = 0, drawn = 0;
  for (int iter = 0; iter < 600; ++iter) {
    const Kind& k = kinds[iter % 6];
    const bool depth16 = k.kind != kSpriteIndexed ? true : (iter / 6) % 2 == 0;
    const bool fill = (iter / 12) % 3 == 2 && k.kind != kSpriteDirectRows;
    std::vector<u8> rec = RandomSprite(rng, k.kind, k.bookFlags);
    ASSERT_TRUE(ValidateSprite(rec.data(), rec.size(), k.bookFlags)) << iter;
    SpriteView s = ReadSpriteHeader(rec.data());
    const u32 depth = depth16 ? kCanvasDepth16 : kCanvasDepth8;
    Canvas big(kW + 2 * kMargin, kH + 2 * kMargin, 1, kCanvasMemory | depth);
    Canvas small(kW, kH, 1, kCanvasMemory | depth);
    Background(big, -kMargin, -kMargin);
    Background(small, 0, 0);
    for (Canvas* c : {&big, &small}) {
      c->AssociatePalette(&pal);
      c->SetColor(static_cast<u32>(iter & 0xFF));
    }
    const int x = pick(-s.width - 4, kW + 4), y = pick(-s.height - 4, kH + 4);
    i32 clip[4] = {pick(-10, kW), pick(-10, kH), 0, 0};
    clip[2] = clip[0] + pick(0, kW + 10);
    clip[3] = clip[1] + pick(0, kH + 10);
    const u32 flags = static_cast<u32>(pick(0, 1)) * kSpriteShadows |
                      (fill ? static_cast<u32>(pick(0, 3)) * kSpriteRamp : 0);
    SpriteTarget tb = Target(&big, k.bookKind, k.bookFlags);
    SpriteTarget ts = Target(&small, k.bookKind, k.bookFlags);
    if (fill) {
      FillSprite(tb, s, x + kMargin, y + kMargin, flags, false, nullptr);
      FillSprite(ts, s, x, y, flags, true, clip);
    } else {
      DrawSprite(tb, s, x + kMargin, y + kMargin, flags, false, nullptr);
      DrawSprite(ts, s, x, y, flags, true, clip);
    }
    for (int py = 0; py < kH; ++py)
      for (int px = 0; px < kW; ++px) {
        const bool inside = px >= clip[0] && px < clip[2] && py >= clip[1] && py < clip[3];
        const u32 bg = static_cast<u32>(px * 7 + py * 13);
        const u32 expectBg =
            depth16 ? static_cast<u16>(bg * 2654435761u >> 8) : static_cast<u8>(bg);
        if (!inside) {
          // Outside the rectangle the background stays.
          ASSERT_EQ(PixelAt(small, px, py), expectBg)
              << "iter " << iter << " at " << px << "," << py;
        } else {
          ASSERT_EQ(PixelAt(small, px, py), PixelAt(big, px + kMargin, py + kMargin))
              << "iter " << iter << " at " << px << "," << py;
          ++compared;
          drawn += PixelAt(small, px, py) != expectBg;
        }
      }
  }
  EXPECT_GT(compared, 10000);
  EXPECT_GT(drawn, 3000);  // the sprites did draw
}

// A plain drawer of the test's own: reads the record pixel by pixel and
// writes what each pixel of the sprite becomes on canvas c, inside box.
void ReferenceDraw(Canvas& c, const std::vector<u8>& rec, u32 bookFlags, const Palette& pal, int x,
                   int y, u32 flags, const ClipBox& box, u16 shadow16, u8 shadow8) {
  const bool depth16 = c.QueryBits() == 16;
  const u16 kind = LoadU16(rec.data()), width = LoadU16(rec.data() + 2),
            height = LoadU16(rec.data() + 4);
  (void)width;
  const bool withLength = kind == kSpriteDirectRows || kind == kSpriteRows;
  const bool indexed = kind == kSpriteIndexed || kind == kSpriteIndexedAlt || kind == kSpriteRows;
  std::size_t i = kSpriteHeaderBytes;
  auto put = [&](int px, int py, u32 v) {
    if (px < std::max(box.left, 0) || px >= std::min<int>(box.right, c.QueryWidth()) ||
        py < std::max(box.top, 0) || py >= std::min<int>(box.bottom, c.QueryHeight()))
      return;
    if (depth16)
      reinterpret_cast<u16*>(c.Row(py))[px] = static_cast<u16>(v);
    else
      c.Row(py)[px] = static_cast<u8>(v);
  };
  auto index = [&](u8 v) -> u32 { return depth16 ? pal.Entry16(v) : v; };
  for (int r = 0; r < height; ++r) {
    const int py = y + r;
    if (withLength) i += 2;
    int runs = rec[i++];
    int px = x;
    while (runs-- > 0) {
      const u8 code = rec[i++];
      const int n = code & 0x3F;
      const int top = code >> 6;
      if (top == 3) {
        px += n;
      } else if (top == 2 && withLength) {
        i += static_cast<std::size_t>(n) * ((bookFlags & kBookByteRecords) ? 1 : 2);
      } else if (top == 2) {
        const u32 v = indexed ? index(rec[i]) : LoadU16(&rec[i]);
        i += indexed ? 1 : 2;
        for (int k = 0; k < n; ++k) put(px++, py, v);
      } else if (top == 1 && !withLength && indexed) {
        const u8 a = rec[i], b = rec[i + 1];
        i += 2;
        for (int k = 0; k < 2 * n; ++k) put(px++, py, index(k % 2 ? b : a));
      } else if (top == 1 && kind == kSpriteRows && (bookFlags & kBookTranslucent) &&
                 (code & 0x20)) {
        for (int k = 0; k < (code & 0x1F); ++k, ++px, i += 2) {
          if (!depth16 || px < 0 || px >= c.QueryWidth() || py < 0 || py >= c.QueryHeight())
            continue;
          const u32 below = reinterpret_cast<const u16*>(c.Row(py))[px], w = rec[i + 1];
          // Five bits a channel: green keeps its top five.
          const u32 red = ((below >> 11) * w) >> 8, green = (((below >> 6) & 31) * w) >> 8,
                    blue = ((below & 31) * w) >> 8;
          put(px, py, (red << 11) + (green << 6) + blue + pal.Entry16(rec[i]));
        }
      } else if (top == 1) {
        for (int k = 0; k < n; ++k, ++px)
          if (flags & kSpriteShadows) put(px, py, depth16 ? shadow16 : shadow8);
      } else {
        for (int k = 0; k < n; ++k) {
          put(px++, py, indexed ? index(rec[i]) : LoadU16(&rec[i]));
          i += indexed ? 1 : 2;
        }
      }
    }
  }
}

// Every kind at every depth it draws at, clipped and unclipped, on canvases
// stored top-down and bottom-up, with each width of row copy the processor
// has, equals the plain drawer pixel for pixel; kind 8 also through its pair
// rows, as a loaded book draws it.
TEST_F(SpriteBlitTest, DrawMatchesAPlainPixelByPixelDrawer) {
  std::mt19937 rng(99);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  struct Kind {
    u16 kind;
    u32 bookKind, bookFlags;
    bool depth8;
    bool pairs = false;
  };
  const Kind kinds[] = {{kSpriteIndexed, 6, 0, true},
                        {kSpriteIndexedAlt, 6, 0, true},
                        {kSpriteDirect, 8, kBookDirectColour, false},
                        {kSpriteDirect, 8, kBookDirectColour, false, true},
                        {kSpriteDirectRows, 9, kBookDirectColour, false},
                        {kSpriteDirectRows, 9, kBookDirectColour | kBookByteRecords, false},
                        {kSpriteRows, 10, kBookTranslucent, true},
                        {kSpriteRows, 10, kBookByteRecords, true}};
  constexpr int kKinds = static_cast<int>(std::size(kinds));
  constexpr int kW = 96, kH = 64;
  int drawn = 0;
  for (int iter = 0; iter < 2400; ++iter) {
    SetSpriteCopyWidth(16 << (iter / 800));
    const Kind& k = kinds[iter % kKinds];
    const bool depth16 = !k.depth8 || (iter / kKinds) % 2 == 0;
    std::vector<u8> rec =
        RandomSprite(rng, k.kind == kSpriteIndexedAlt ? kSpriteIndexed : k.kind, k.bookFlags);
    rec[0] = static_cast<u8>(k.kind);
    ASSERT_TRUE(ValidateSprite(rec.data(), rec.size(), k.bookFlags)) << iter;
    SpriteView s = ReadSpriteHeader(rec.data());
    // Plain rows draw with their row starts every other round, as a loaded book draws them.
    std::vector<u32> starts(s.height);
    const RowLayout layout = LayoutOf(s.kind);
    if ((layout == RowLayout::kPlainIndexed || layout == RowLayout::kPlainDirect) &&
        (iter / (4 * kKinds)) % 2) {
      FindRowStarts(s, starts.data());
      s.rowStarts = starts.data();
    }
    std::vector<u8> pairs;
    std::vector<u32> pairStarts(s.height);
    SpriteView pairView;
    if (k.pairs) {
      pairs.resize(PairRecordBytes(s));
      ASSERT_EQ(WritePairRecord(s, pairs.data(), pairStarts.data()), pairs.size()) << iter;
      pairView = ReadSpriteHeader(pairs.data());
      pairView.rowStarts = pairStarts.data();
    }
    const u32 depth = depth16 ? kCanvasDepth16 : kCanvasDepth8;
    const u32 topDown = iter % 3 != 0;
    Canvas fast(kW, kH, topDown, kCanvasMemory | depth),
        plain(kW, kH, topDown, kCanvasMemory | depth);
    Background(fast, 0, 0);
    Background(plain, 0, 0);
    // Half the draws take the unclipped path with the sprite wholly inside.
    const bool clipped = iter % 4 >= 2 || s.width > kW || s.height > kH;
    int x = 0, y = 0;
    if (clipped) {
      x = pick(-s.width - 2, kW + 2), y = pick(-s.height - 2, kH + 2);
    } else {
      x = pick(0, kW - s.width), y = pick(0, kH - s.height);
    }
    i32 clip[4] = {pick(-10, kW), pick(-10, kH), 0, 0};
    clip[2] = clip[0] + pick(0, kW + 10);
    clip[3] = clip[1] + pick(0, kH + 10);
    const bool withRect = clipped && pick(0, 1);
    const u32 flags = pick(0, 1) ? kSpriteShadows : 0;
    SpriteTarget t = Target(&fast, k.bookKind, k.bookFlags);
    t.shadowColour = 0x1234;
    t.shadowIndex = 77;
    if (k.pairs) t.display = &pairView;
    DrawSprite(t, s, x, y, flags, clipped, withRect ? clip : nullptr);
    const ClipBox box =
        withRect ? ClipBox{clip[0], clip[1], clip[2], clip[3]} : ClipBox{0, 0, kW, kH};
    ReferenceDraw(plain, rec, k.bookFlags, pal, x, y, flags, box, 0x1234, 77);
    for (int py = 0; py < kH; ++py)
      for (int px = 0; px < kW; ++px) {
        ASSERT_EQ(PixelAt(fast, px, py), PixelAt(plain, px, py))
            << "iter " << iter << " kind " << k.kind << " copies " << SpriteCopyWidth() << " at "
            << px << "," << py;
        drawn += PixelAt(fast, px, py) !=
                 static_cast<u32>(depth16 ? static_cast<u16>((px * 7 + py * 13) * 2654435761u >> 8)
                                          : static_cast<u8>(px * 7 + py * 13));
      }
  }
  EXPECT_GT(drawn, 20000);  // the sprites did draw
}

// Pair rows of a wide kind-8 sprite: gaps longer than a pair's skip, solid
// runs, colour runs, shadows drawn or not, with the clipped draw cut inside
// each of them.
TEST_F(SpriteBlitTest, PairRowsKeepLongGapsShadowsAndSolidRuns) {
  SpriteBuilder c(kSpriteDirect, 420, 2);
  std::vector<u8> colours = {0x3F};
  for (int i = 0; i < 63; ++i) colours.push_back(static_cast<u8>(i)), colours.push_back(0x70);
  c.Row({{0xFF},
         {0xFF},
         {0xFF},
         {0xFF},
         {0xFF},
         {0xC5},
         {0x83, 0x21, 0x43},
         {0x02, 1, 2, 3, 4},
         {0x44},
         {0xC0},
         colours,
         {0x81, 9, 9}});
  c.Row({{0x00}, {0xC1}, {0x41}});
  const std::vector<u8> full = c.Take();
  ASSERT_TRUE(ValidateSprite(full.data(), full.size(), kBookDirectColour));
  const SpriteView s = ReadSpriteHeader(full.data());
  std::vector<u8> pairs(PairRecordBytes(s));
  std::vector<u32> starts(s.height);
  ASSERT_EQ(WritePairRecord(s, pairs.data(), starts.data()), pairs.size());
  SpriteView v = ReadSpriteHeader(pairs.data());
  v.rowStarts = starts.data();
  EXPECT_EQ(v.kind, kSpriteDirectPairs);
  // Row 0: a gap of 320 (a pair of 255 that copies nothing, then one of 65
  // with the solid run of 3), the 2 colours, the shadow of 4, the 63 colours,
  // and the solid run of 1 as a colour of its own: 6 pairs.
  const u8 row0[] = {6, 255, 0, 65, 0x43, 0x21, 0x43, 0, 2, 1, 2, 3, 4, 0, 0x84, 0, 63};
  for (std::size_t i = 0; i < std::size(row0); ++i) EXPECT_EQ(v.rows[i], row0[i]) << i;
  // Row 1 has nothing but a skip and a shadow.
  EXPECT_EQ(v.rows[starts[1]], 1);
  for (const i32 left : {0, 100, 300, 332, 337, 380, 400}) {
    for (const u32 flags : {0u, kSpriteShadows}) {
      Canvas fast(440, 3, 1, kCanvasMemory | kCanvasDepth16),
          plain(440, 3, 1, kCanvasMemory | kCanvasDepth16);
      Background(fast, 0, 0);
      Background(plain, 0, 0);
      SpriteTarget t = Target(&fast, 8, kBookDirectColour);
      t.shadowColour = 0x1234;
      t.display = &v;
      i32 clip[4] = {left, 0, left + 30, 3};
      DrawSprite(t, s, 10, 1, flags, left != 0, left != 0 ? clip : nullptr);
      ReferenceDraw(plain, full, kBookDirectColour, pal, 10, 1, flags,
                    left != 0 ? ClipBox{clip[0], clip[1], clip[2], clip[3]} : ClipBox{0, 0, 440, 3},
                    0x1234, 0);
      for (int py = 0; py < 3; ++py)
        for (int px = 0; px < 440; ++px)
          ASSERT_EQ(PixelAt(fast, px, py), PixelAt(plain, px, py))
              << "left " << left << " flags " << flags << " at " << px << "," << py;
    }
  }
}

// A clipped draw through the rows' spans (a row of one copy cut without
// reading its pairs) writes what the plain drawer writes inside the clip, for
// kind 8 and the display copy of kind 6: clip edges inside a copy, on its
// first and last pixel and just past them, inside a row of several pairs,
// rows cut off above and below, empty and wholly transparent rows, each copy
// width.
TEST_F(SpriteBlitTest, ClippedPairRowsBySpansMatchThePlainDrawer) {
  auto colours = [](int n, u8 seed) {
    std::vector<u8> run = {static_cast<u8>(n)};
    for (int i = 0; i < n; ++i) run.push_back(static_cast<u8>(seed + 3 * i)), run.push_back(0x55);
    return run;
  };
  // The rows again and again, so that the rows' copies are found in blocks
  // both whole and cut short (the last rows of a sprite).
  constexpr int kRepeats = 11;
  SpriteBuilder k8(kSpriteDirect, 70, 8 * kRepeats);
  SpriteBuilder k6(kSpriteIndexed, 70, 5 * kRepeats);
  for (int i = 0; i < kRepeats; ++i) {
    k8.Row({});                        // empty
    k8.Row({{0xE8}});                  // transparent: a skip of 40
    k8.Row({{0xC5}, colours(20, 1)});  // skip 5, one copy of 20
    k8.Row({colours(30, 7)});          // one copy from the first pixel
    k8.Row({{0xC3}, colours(4, 9), {0xC2}, {0x86, 1, 2}, {0x43}, colours(5, 11)});  // pairs
    k8.Row({{0xCA}, colours(1, 13)});                                               // one pixel
    k8.Row({colours(63, 17), colours(2, 19)});  // a copy of 63 and one more
    k8.Row({{0xC6}, colours(63, 23)});          // the longest copy, to the right edge
    k6.Row({});
    k6.Row({{0xE8}});
    k6.Row({{0xC5}, {0x14, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}});
    k6.Row({{0xC3}, {0x86, 30}, {0x45, 40, 41}, {0xC4}, {0x03, 50, 51, 52}});  // joined, a gap
    k6.Row({{0x9E, 60}});  // one solid run of 30 from pixel 0
  }
  struct Case {
    const char* what;
    ClipBox box;  // in canvas pixels; the sprite's left edge is at 10
    bool clipped = true;
  };
  constexpr int kH = 96;
  const Case cases[] = {{"left inside the copies", {22, 0, 200, kH}},
                        {"left on a copy's first pixel", {15, 0, 200, kH}},
                        {"left on a copy's last pixel", {34, 0, 200, kH}},
                        {"left just past a copy", {35, 0, 200, kH}},
                        {"right inside the copies", {0, 0, 27, kH}},
                        {"right on a copy's first pixel", {0, 0, 16, kH}},
                        {"right just before a copy", {0, 0, 15, kH}},
                        {"a narrow band", {24, 0, 25, kH}},
                        {"left of the sprite", {0, 0, 10, kH}},
                        {"right of the sprite", {80, 0, 200, kH}},
                        {"rows cut above and below", {12, 4, 60, 7}},
                        {"rows cut across a block of rows", {12, 50, 60, 70}},
                        {"both sides inside one copy", {18, 0, 30, kH}},
                        {"inside the pairs of a row", {17, 0, 23, kH}},
                        {"unclipped", {0, 0, 100, kH}, false}};
  struct Sprite {
    const char* kind;
    std::vector<u8> record;
  };
  const Sprite sprites[] = {{"kind 8", k8.Take()}, {"kind 6", k6.Take()}};
  for (const Sprite& sp : sprites) {
    const bool direct = LoadU16(sp.record.data()) == kSpriteDirect;
    const u32 bookFlags = direct ? kBookDirectColour : 0;
    ASSERT_TRUE(ValidateSprite(sp.record.data(), sp.record.size(), bookFlags)) << sp.kind;
    const SpriteView s = ReadSpriteHeader(sp.record.data());
    const u16* display = reinterpret_cast<const u16*>(PaletteDisplayPixels(&pal));
    std::vector<u8> pairs(direct ? PairRecordBytes(s) : DisplayRecordBytes(s));
    std::vector<u32> starts(s.height);
    ASSERT_EQ(direct ? WritePairRecord(s, pairs.data(), starts.data())
                     : WriteDisplayRecord(s, display, pairs.data(), starts.data()),
              pairs.size())
        << sp.kind;
    SpriteView v = ReadSpriteHeader(pairs.data());
    v.rowStarts = starts.data();
    std::vector<u16> spans(s.height);
    FindPairSpans(v, spans.data());
    // The rows of one copy or none have spans, the others walk their pairs.
    EXPECT_EQ(spans[0], kSpanOneCopy) << sp.kind;
    EXPECT_EQ(spans[1], kSpanOneCopy) << sp.kind;
    EXPECT_EQ(spans[2], kSpanOneCopy | 20 << 8 | 5) << sp.kind;
    EXPECT_EQ(spans[direct ? 4 : 3], 0) << sp.kind;
    v.rowSpans = spans.data();
    // The rows that draw, as copies: the empty ones are left out, rows of
    // other pairs are marked to draw by their pairs.
    std::vector<PairCopy> copies(s.height);
    const u32 copyCount = FindPairCopies(v, copies.data());
    EXPECT_EQ(copyCount, (direct ? 6u : 3u) * kRepeats) << sp.kind;
    EXPECT_EQ(copies[0].row, 2) << sp.kind;
    EXPECT_EQ(copies[0].skip, 5) << sp.kind;
    EXPECT_EQ(copies[0].pixels, 20) << sp.kind;
    EXPECT_EQ(copies[0].src, starts[2] + 3) << sp.kind;
    EXPECT_EQ(copies[direct ? 2 : 1].row, direct ? 4 : 3) << sp.kind;
    EXPECT_EQ(copies[direct ? 2 : 1].pixels, kPairCopyPairs) << sp.kind;
    EXPECT_EQ(copies[direct ? 2 : 1].src, starts[direct ? 4 : 3]) << sp.kind;
    for (const bool withCopies : {false, true})
      for (const int width : {16, 32, 64}) {
        SetSpriteCopyWidth(width);
        v.pairCopies = withCopies ? copies.data() : nullptr;
        v.pairCopyCount = withCopies ? copyCount : 0;
        for (const Case& c : cases)
          for (const u32 flags : {0u, kSpriteShadows}) {
            Canvas fast(100, kH, 1, kCanvasMemory | kCanvasDepth16),
                plain(100, kH, 1, kCanvasMemory | kCanvasDepth16);
            Background(fast, 0, 0);
            Background(plain, 0, 0);
            SpriteTarget t = Target(&fast, direct ? 8 : 6, bookFlags);
            t.shadowColour = 0x1234;
            t.display = &v;
            const i32 clip[4] = {c.box.left, c.box.top, c.box.right, c.box.bottom};
            DrawSprite(t, s, 10, 2, flags, c.clipped, c.clipped ? clip : nullptr);
            ReferenceDraw(plain, sp.record, bookFlags, pal, 10, 2, flags, c.box, 0x1234, 0);
            for (int py = 0; py < kH; ++py)
              for (int px = 0; px < 100; ++px)
                ASSERT_EQ(PixelAt(fast, px, py), PixelAt(plain, px, py))
                    << sp.kind << ", " << c.what << (withCopies ? ", by copies" : ", by spans")
                    << ", copies " << SpriteCopyWidth() << ", flags " << flags << " at " << px
                    << "," << py;
          }
      }
  }
}

TEST_F(SpriteBlitTest, TexturedRowsWrapAndPeriodZeroDrawsNothing) {
  SpriteBuilder b(kSpriteIndexed, 6, 2);
  b.Row({{0x86, 1}});
  b.Row({{0x06, 1, 1, 1, 1, 1, 1}});
  std::vector<u8> rec = b.Take();
  SpriteView s = ReadSpriteHeader(rec.data());
  Canvas tex(8, 4, 1, kCanvasMemory | kCanvasDepth8);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) tex.Row(y)[x] = static_cast<u8>(y * 16 + x);
  Canvas c(8, 2, 1, kCanvasMemory | kCanvasDepth8);
  TextureSprite(Target(&c, 6), s, 0, 0, 0, 0, 2, 1, 0, 2, &tex, 0, false);
  EXPECT_EQ(c.Row(0)[0], 0);  // period 0: no texture
  TextureSprite(Target(&c, 6), s, 0, 0, 0, 0, 2, 1, 3, 2, &tex, 0, false);
  const u8 row0[] = {18, 19, 20, 18, 19, 20};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(c.Row(0)[i], row0[i]) << i;
  EXPECT_EQ(c.Row(1)[4], 16 * 2 + 3);
  // A window outside the texture draws nothing.
  Canvas d(8, 2, 1, kCanvasMemory | kCanvasDepth8);
  TextureSprite(Target(&d, 6), s, 0, 0, 0, 0, 6, 0, 3, 2, &tex, 0, false);
  EXPECT_EQ(d.Row(0)[0], 0);
}

}  // namespace

namespace {

// Sprites of a loaded book drawn on a 16-bit canvas, as the game draws them
// (the indexed ones in display pixels made on first draw, kind 8 as pair
// rows), against the plain drawer: kinds 6 and 7, kind 10 with and without
// translucent runs, and kind 8, clipped and not, under a rectangle or not,
// with each width of row copy, again while and after the palette changes
// (also to shades that change after they were drawn with), and after the
// book's indexes are remapped.
TEST_F(SpriteBlitTest, LoadedSpritesDrawAsThePlainDrawerThroughPaletteChanges) {
  struct Book {
    u32 kind, flags;
  };
  for (const Book& kind :
       {Book{6, kBookIndexed}, Book{10, kBookTranslucent},
        Book{10, kBookTranslucent | kBookByteRecords}, Book{10, 0}, Book{8, kBookDirectColour}}) {
    SCOPED_TRACE(testing::Message() << "book kind " << kind.kind << " flags " << kind.flags);
    std::mt19937 rng(31 + kind.flags);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::vector<std::vector<u8>> recs;
    for (int i = 0; i < 12; ++i) {
      if (kind.kind == 6) {
        recs.push_back(RandomSprite(rng, kSpriteIndexed, 0));
        recs.back()[0] = static_cast<u8>(i % 3 ? kSpriteIndexed : kSpriteIndexedAlt);
      } else if (kind.kind == 8) {
        recs.push_back(RandomSprite(rng, kSpriteDirect, kind.flags));
      } else {
        recs.push_back(RandomSprite(rng, kSpriteRows, kind.flags));
      }
    }
    const std::vector<u8> block = BuildSpriteBook(kind.kind, kind.flags, recs, nullptr);
    SpriteManager sm;
    u16 book = 0;
    ASSERT_EQ(sm.ProcessBookBlock("indexed", block.data(), static_cast<u32>(block.size()), &book),
              kOk);
    // The book takes this palette itself (and frees it).
    Palette* bookPalette = new Palette;
    bookPalette->CopyPaletteColors(&pal);
    sm.SetBookPalette(book, bookPalette, 1, nullptr);
    constexpr int kW = 96, kH = 64;
    Canvas fast(kW, kH, 1, kCanvasMemory | kCanvasDepth16);
    Canvas plain(kW, kH, 1, kCanvasMemory | kCanvasDepth16);
    sm.SetCanvas(&fast);
    int drawn = 0;
    // Each draw may first give the book's palette other colours, as the map
    // shades each region.
    std::function<void(u16, int)> shade = [](u16, int) {};
    auto round = [&](int draws, const char* what) {
      for (int d = 0; d < draws; ++d) {
        const u16 i = static_cast<u16>(pick(0, static_cast<int>(recs.size()) - 1));
        shade(i, d);
        const u8* rec = sm.SpriteRecord(book, i);
        ASSERT_NE(rec, nullptr);
        const SpriteView s = ReadSpriteHeader(rec);
        const bool clipped = d % 2;
        const int x = clipped ? pick(-s.width, kW) : pick(0, std::max(0, kW - s.width));
        const int y = clipped ? pick(-s.height, kH) : pick(0, std::max(0, kH - s.height));
        i32 clip[4] = {pick(-10, kW), pick(-10, kH), 0, 0};
        clip[2] = clip[0] + pick(0, kW + 10);
        clip[3] = clip[1] + pick(0, kH + 10);
        const bool withRect = d % 4 == 3;
        Background(fast, d, 0);
        Background(plain, d, 0);
        SetSpriteCopyWidth(16 << (d % 3));
        sm.PutSprite(static_cast<i16>(x), static_cast<i16>(y), book, i, 0, 0,
                     withRect ? clip : nullptr);
        const std::vector<u8> bytes(rec, rec + recs[i].size());  // the book's own, remapped too
        ReferenceDraw(
            plain, bytes, kind.flags, *bookPalette, x, y, 0,
            withRect ? ClipBox{clip[0], clip[1], clip[2], clip[3]} : ClipBox{0, 0, kW, kH}, 0, 0);
        for (int py = 0; py < kH; ++py)
          for (int px = 0; px < kW; ++px) {
            ASSERT_EQ(PixelAt(fast, px, py), PixelAt(plain, px, py))
                << what << " draw " << d << " sprite " << i << " at " << px << "," << py;
            drawn +=
                PixelAt(fast, px, py) != static_cast<u16>((px + d) * 7 + py * 13) * 2654435761u;
          }
      }
    };
    round(60, "first");
    // A fade: the palette changes before every draw, then stays.
    for (int step = 0; step < 40; ++step) {
      bookPalette->SetGradient(0, 0, 256, step, 10, 200, 255 - step, 90, 30);
      round(1, "fading");
    }
    round(80, "after the fade");
    // Every sprite in a shade of its own, many times over, and then each in
    // a shade that changes at every draw.
    Palette shades[3];
    for (int k = 0; k < 3; ++k) {
      shades[k].SetGradient(0, 0, 256, 40 * k, 255 - 60 * k, 9, 200, 30 * k, 255);
      shades[k].Convert(kPaletteDisplay);
    }
    shade = [&](u16 i, int) { bookPalette->CopyPaletteColors(&shades[i % 3]); };
    round(200, "each in its own shade");
    shade = [&](u16, int d) { bookPalette->CopyPaletteColors(&shades[d % 2]); };
    round(40, "in shades that change at every draw");
    // Shades given other colours after they were drawn with.
    for (int k = 0; k < 3; ++k)
      shades[k].SetGradient(0, 0, 256, 9, 40 * k, 255 - 50 * k, 255, 9, 30 * k);
    shade = [&](u16 i, int) { bookPalette->CopyPaletteColors(&shades[i % 3]); };
    round(60, "in shades changed since");
    shade = [](u16, int) {};
    if (kind.kind == 6) {
      u8 table[256];
      for (int v = 0; v < 256; ++v) table[v] = static_cast<u8>(255 - v);
      sm.SetRemapTable(table);
      sm.RemapBook(book);
      round(40, "remapped");
    }
    EXPECT_GT(drawn, 20000);
  }
}

// A canvas that narrowed after the sprite manager took it: a draw that was
// wholly inside the old size is clipped at the new one, for the sprites that
// draw from their made records (kind 6 once its palette settled, kind 8).
TEST_F(SpriteBlitTest, ADrawAfterTheCanvasNarrowedStaysInsideIt) {
  for (const u32 kind : {6u, 8u}) {
    SCOPED_TRACE(testing::Message() << "kind " << kind);
    std::mt19937 rng(7);
    std::vector<u8> rec;
    do {
      rec = RandomSprite(rng, kind == 6 ? kSpriteIndexed : kSpriteDirect,
                         kind == 6 ? kBookIndexed : kBookDirectColour, 60);
    } while (LoadU16(rec.data() + 2) < 30 || LoadU16(rec.data() + 4) < 20);
    const u32 flags = kind == 6 ? kBookIndexed : kBookDirectColour;
    const std::vector<u8> block = BuildSpriteBook(kind, flags, {rec}, kind == 6 ? &pal : nullptr);
    SpriteManager sm;
    u16 book = 0;
    ASSERT_EQ(sm.ProcessBookBlock("shrink", block.data(), static_cast<u32>(block.size()), &book),
              kOk);
    Canvas c(96, 64, 1, kCanvasMemory | kCanvasDepth16);
    sm.SetCanvas(&c);
    for (int d = 0; d < 40; ++d) sm.PutSprite(1, 1, book, 0, 0, 0, nullptr);
    // Narrower only: the rows the draw covers are still rows of the canvas.
    c.Resize(16, 64);
    Canvas plain(16, 64, 1, kCanvasMemory | kCanvasDepth16);
    Background(c, 0, 0);
    Background(plain, 0, 0);
    sm.PutSprite(1, 1, book, 0, 0, 0, nullptr);
    const u8* own = sm.SpriteRecord(book, 0);
    ReferenceDraw(plain, std::vector<u8>(own, own + rec.size()), flags, pal, 1, 1, 0,
                  ClipBox{0, 0, 16, 64}, 0, 0);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 16; ++x)
        ASSERT_EQ(PixelAt(c, x, y), PixelAt(plain, x, y)) << x << "," << y;
  }
}

// Colour fills of a loaded book's sprites (kept as shapes when they draw
// no shadows or ramps) against the walk's fill on a twin canvas: every kind
// that fills, narrow and wide sprites, inside the canvas, against its edges
// (the right edge within 16 pixels too) and under rectangles.
TEST_F(SpriteBlitTest, LoadedSpritesFillAsTheWalkFills) {
  struct Book {
    u16 kind;
    u32 bookKind, flags;
  };
  for (const Book& k :
       {Book{kSpriteIndexed, 6, kBookIndexed}, Book{kSpriteDirect, 8, kBookDirectColour},
        Book{kSpriteRows, 10, kBookTranslucent}, Book{kSpriteRows, 10, 0}}) {
    SCOPED_TRACE(testing::Message() << "kind " << k.kind << " flags " << k.flags);
    std::mt19937 rng(7 + k.kind + k.flags);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::vector<std::vector<u8>> recs;
    for (int i = 0; i < 16; ++i)
      recs.push_back(RandomSprite(rng, k.kind, k.flags, i % 2 ? 16 : 60));
    const std::vector<u8> block = BuildSpriteBook(k.bookKind, k.flags, recs, &pal);
    SpriteManager sm;
    u16 book = 0;
    ASSERT_EQ(sm.ProcessBookBlock("fills", block.data(), static_cast<u32>(block.size()), &book),
              kOk);
    constexpr int kW = 80, kH = 50;
    Canvas fast(kW, kH, 1, kCanvasMemory | kCanvasDepth16);
    Canvas walk(kW, kH, 1, kCanvasMemory | kCanvasDepth16);
    for (Canvas* c : {&fast, &walk}) c->AssociatePalette(&pal);
    sm.SetCanvas(&fast);
    int filled = 0;
    for (int d = 0; d < 400; ++d) {
      const u16 i = static_cast<u16>(pick(0, 15));
      const u8* rec = sm.SpriteRecord(book, i);
      ASSERT_NE(rec, nullptr);
      const SpriteView s = ReadSpriteHeader(rec);
      int x = pick(0, std::max(0, kW - s.width)), y = pick(0, std::max(0, kH - s.height));
      if (d % 4 == 1) x = pick(-s.width, kW), y = pick(-s.height, kH);
      if (d % 4 == 2) x = pick(kW - 16, kW - 1);
      i32 clip[4] = {pick(-10, kW), pick(-10, kH), 0, 0};
      clip[2] = clip[0] + pick(0, kW + 10);
      clip[3] = clip[1] + pick(0, kH + 10);
      const bool withRect = d % 4 == 3;
      const u32 flags = d % 8 == 5 ? kSpriteRamp : 0;
      Background(fast, d, 0);
      Background(walk, d, 0);
      for (Canvas* c : {&fast, &walk}) c->SetColor(static_cast<u32>(d & 0xFF));
      sm.PutSpriteColored(static_cast<i16>(x), static_cast<i16>(y), book, i, flags, 0,
                          withRect ? clip : nullptr);
      const bool inside = x >= 0 && y >= 0 && x + s.width < kW && y + s.height < kH && !withRect;
      SpriteTarget t = Target(&walk, k.bookKind, k.flags);
      FillSprite(t, s, x, y, flags, !inside, withRect ? clip : nullptr);
      for (int py = 0; py < kH; ++py)
        for (int px = 0; px < kW; ++px) {
          ASSERT_EQ(PixelAt(fast, px, py), PixelAt(walk, px, py))
              << "draw " << d << " sprite " << i << " at " << px << "," << py;
          filled += PixelAt(fast, px, py) == walk.QueryPackedColor();
        }
    }
    EXPECT_GT(filled, 5000);
  }
}

// Kind-10 rows textured from a 16-bit texture used whole: canvas pixel
// (px, py) of a code-00 run takes the texture pixel at ((px + originX) mod
// width, (py + originY) mod height), with origins below 0 and beyond the
// texture, a texture narrower than the runs, clipped and not.
TEST_F(SpriteBlitTest, TexturedRowsTakeTheTexturePixelOfEachPlace) {
  std::mt19937 rng(5);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  constexpr int kW = 96, kH = 64;
  for (int iter = 0; iter < 300; ++iter) {
    const std::vector<u8> rec = RandomSprite(rng, kSpriteRows, kBookTranslucent);
    const SpriteView s = ReadSpriteHeader(rec.data());
    Canvas tex(pick(1, 40), pick(1, 20), 1, kCanvasMemory | kCanvasDepth16);
    Background(tex, iter, 3);
    Canvas c(kW, kH, 1, kCanvasMemory | kCanvasDepth16);
    Canvas want(kW, kH, 1, kCanvasMemory | kCanvasDepth16);
    Background(c, 0, 0);
    Background(want, 0, 0);
    const bool clipped = iter % 2 || s.width > kW || s.height > kH;
    const int x = clipped ? pick(-s.width, kW) : pick(0, kW - s.width);
    const int y = clipped ? pick(-s.height, kH) : pick(0, kH - s.height);
    const int ox = pick(-200, 200), oy = pick(-200, 200);
    const u32 flags = iter % 3 ? 0 : kSpriteShadows;
    TextureSprite(Target(&c, 10, kBookTranslucent), s, x, y, ox, oy, 0, 0, 0, 0, &tex, flags,
                  clipped);
    // The plain drawer: every kind-10 pixel as the rows say.
    std::size_t i = kSpriteHeaderBytes;
    auto wrap = [](int v, int n) { return ((v % n) + n) % n; };
    for (int r = 0; r < s.height; ++r) {
      const int py = y + r;
      const std::size_t next = i + LoadU16(&rec[i]);
      i += 2;
      int px = x;
      for (int runs = rec[i++]; runs > 0; --runs) {
        const u8 code = rec[i++];
        const int n = code & 0x3F;
        for (int q = 0; q < (code >> 6 == 1 && (code & 0x20) ? (code & 0x1F) : n); ++q) {
          const int at = px + q;
          if (at < 0 || at >= kW || py < 0 || py >= kH) continue;
          u16* d = reinterpret_cast<u16*>(want.Row(py)) + at;
          if (code >> 6 == 0)
            *d = reinterpret_cast<const u16*>(
                tex.Row(wrap(py + oy, tex.QueryHeight())))[wrap(at + ox, tex.QueryWidth())];
          else if (code >> 6 == 1 && !(code & 0x20) && flags)
            *d = 0;  // the shadow colour of the target
        }
        if (code >> 6 == 0 || code >> 6 == 3) px += n;
        if (code >> 6 == 1) px += (code & 0x20) ? (code & 0x1F) : n;
        // The bytes after the code: indexes, a data record, (index, weight) pairs.
        i += code >> 6 == 0                    ? n
             : code >> 6 == 2                  ? 2 * n
             : code >> 6 == 1 && (code & 0x20) ? 2 * (code & 0x1F)
                                               : 0;
      }
      i = next;
    }
    for (int py = 0; py < kH; ++py)
      for (int px = 0; px < kW; ++px)
        ASSERT_EQ(PixelAt(c, px, py), PixelAt(want, px, py))
            << "iter " << iter << " at " << px << "," << py;
  }
}

}  // namespace
