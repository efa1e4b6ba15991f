// A window's bitmap background, painted from the window's copy of its decode,
// lands exactly where and as the painter's own decode would draw it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "canvas/canvas.h"
#include "image/bitmap.h"
#include "window/mwin.h"

namespace {

std::vector<u8> Tga(u8 type, u16 w, u16 h, const std::vector<u8>& pixels) {
  std::vector<u8> b = {0, 0, type, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (u16 v : {w, h}) b.push_back(static_cast<u8>(v)), b.push_back(static_cast<u8>(v >> 8));
  b.push_back(32), b.push_back(0);
  b.insert(b.end(), pixels.begin(), pixels.end());
  return b;
}

// B, G, R, A of pixel n: alpha 0 on every third.
std::vector<u8> Pixel(int n) {
  return {static_cast<u8>(n * 40), static_cast<u8>(n * 7 + 3), static_cast<u8>(255 - n),
          static_cast<u8>(n % 3 ? 200 : 0)};
}

// 5 x 4, run-length coded: a repeat packet of 7 that runs 2 past the first
// row's end, literal and repeat packets with transparent pixels, and a last
// row cut short by the end of the file.
std::vector<u8> RunLengthPicture() {
  std::vector<u8> px;
  auto repeat = [&](int n, int p) {
    px.push_back(static_cast<u8>(0x80 | (n - 1)));
    for (u8 b : Pixel(p)) px.push_back(b);
  };
  auto literal = [&](std::initializer_list<int> ps) {
    px.push_back(static_cast<u8>(ps.size() - 1));
    for (int p : ps)
      for (u8 b : Pixel(p)) px.push_back(b);
  };
  repeat(7, 1);
  literal({2, 3, 4, 5, 6});
  repeat(2, 3), literal({7, 8, 9});
  literal({10, 11});
  return Tga(10, 5, 4, px);
}

std::vector<u8> PlainPicture(int seed) {
  std::vector<u8> px;
  for (int i = 0; i < 5 * 4; ++i)
    for (u8 b : Pixel(i + seed)) px.push_back(b);
  return Tga(2, 5, 4, px);
}

void Clear(Canvas* c, int bytes) {
  for (int r = 0; r < c->QueryHeight(); ++r)
    std::memset(c->Row(r), 0x5A, static_cast<std::size_t>(c->QueryWidth()) * bytes);
}

bool Same(const Canvas& a, const Canvas& b, int bytes) {
  for (int r = 0; r < a.QueryHeight(); ++r)
    if (std::memcmp(a.Row(r), b.Row(r), static_cast<std::size_t>(a.QueryWidth()) * bytes) != 0)
      return false;
  return true;
}

TEST(WindowBitmapTest, PaintsItsPictureAsTheDecodeDrawsIt) {
  Canvas::SetRGBFormat(0xF800, 0x07E0, 0x001F);
  struct At {
    i16 x, y;
  };
  const At positions[] = {{0, 0}, {2, 1}, {-3, 2}, {17, -2}, {18, 9}, {-6, -5}, {30, 3}};
  for (const std::vector<u8>& file : {RunLengthPicture(), PlainPicture(0)}) {
    for (int bits : {16, 32}) {
      for (u32 skip : {0u, 1u}) {
        const u32 depth = bits == 16 ? kCanvasDepth16 : kCanvasDepth32;
        Canvas direct(20, 10, 1, kCanvasMemory | depth), painted(20, 10, 1, kCanvasMemory | depth);
        BitmapPainter picture;
        EXPECT_EQ(picture.LoadImage(file.data(), static_cast<u32>(file.size()), "tga"), kOk);
        picture.transparentFlag = skip;
        MWin window(nullptr);
        window.canvas = &painted;
        window.bitmapPainter = &picture;
        window.backgroundMode = kBackBitmap;
        for (const At& at : positions) {
          Clear(&direct, bits / 8);
          picture.target = &direct;
          picture.x = at.x, picture.y = at.y;
          ASSERT_EQ(picture.Decode(0, 0), kOk);
          window.SetPosition(at.x, at.y);
          // The first paint decodes, the second copies.
          for (int pass = 0; pass < 2; ++pass) {
            Clear(&painted, bits / 8);
            MWin::DefaultPaint(&window);
            EXPECT_TRUE(Same(direct, painted, bits / 8))
                << bits << " bits, skip " << skip << ", at " << at.x << "," << at.y << ", pass "
                << pass;
          }
        }
        // Another picture in the same painter is painted, not the old copy.
        const std::vector<u8> other = PlainPicture(9);
        EXPECT_EQ(picture.LoadImage(other.data(), static_cast<u32>(other.size()), "tga"), kOk);
        picture.transparentFlag = skip;
        Clear(&direct, bits / 8);
        picture.target = &direct;
        picture.x = 1, picture.y = 1;
        EXPECT_EQ(picture.Decode(0, 0), kOk);
        window.SetPosition(1, 1);
        Clear(&painted, bits / 8);
        MWin::DefaultPaint(&window);
        EXPECT_TRUE(Same(direct, painted, bits / 8)) << "after another picture";
        window.bitmapPainter = nullptr;
      }
    }
  }
}

}  // namespace
