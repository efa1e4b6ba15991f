/*
 * Encodes generated pictures with EncodePcx8 and EncodeTga32, loads them through BitmapPainter and
 * compares the decoded canvas with the source pixel by pixel. The random generators have fixed
 * seeds, so a failure repeats.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "canvas/canvas.h"
#include "image/bitmap.h"
#include "image/image_writer.h"

namespace {

TEST(ImageWriterTest, PcxRoundTrip) {
  std::mt19937 rng(7);
  // Widths on both sides of 63, the longest run a PCX count byte can hold.
  for (u32 w : {1u, 37u, 64u, 200u}) {
    const u32 h = 13;
    std::vector<u8> idx(w * h), pal(768);
    // About a third of the bytes are 0xC7, which PCX must code as a run even when single; the
    // others come in groups of five.
    for (std::size_t i = 0; i < idx.size(); ++i)
      idx[i] = static_cast<u8>(rng() % 3 == 0 ? 0xC7 : (i / 5) % 256);  // runs and bytes >= 0xC0
    for (std::size_t i = 0; i < pal.size(); ++i) pal[i] = static_cast<u8>(rng());
    std::vector<u8> file = EncodePcx8(w, h, idx.data(), pal.data());
    BitmapPainter p;
    EXPECT_EQ(p.LoadImage(file.data(), static_cast<u32>(file.size()), "PCX"), kOk);
    ASSERT_EQ(p.status, 0);
    EXPECT_EQ(p.width, w);
    EXPECT_EQ(p.height, h);
    EXPECT_EQ(std::vector<u8>(p.rawPalette, p.rawPalette + 768), pal);
    Canvas c(static_cast<u16>(w), static_cast<u16>(h), 1, kCanvasMemory | kCanvasDepth8);
    p.target = &c;
    ASSERT_EQ(p.Decode(1, 1), kOk);
    for (u32 y = 0; y < h; ++y)
      for (u32 x = 0; x < w; ++x) ASSERT_EQ(c.Row(static_cast<int>(y))[x], idx[y * w + x]) << w;
  }
}

TEST(ImageWriterTest, TgaRoundTripPlainAndRunLength) {
  std::mt19937 rng(9);
  for (bool rle : {false, true}) {
    const u32 w = 150, h = 7;
    std::vector<u8> rgba(w * h * 4);
    for (std::size_t i = 0; i < w * h; ++i) {
      // Nine equal pixels out of every 17 give the run-length coder repeats, the random rest gives
      // it literals.
      const u32 v = (i % 17 < 9) ? 0x11223344u : static_cast<u32>(rng());
      for (int k = 0; k < 4; ++k) rgba[i * 4 + k] = static_cast<u8>(v >> (8 * k));
    }
    std::vector<u8> file = EncodeTga32(w, h, rgba.data(), rle);
    BitmapPainter p;
    EXPECT_EQ(p.LoadImage(file.data(), static_cast<u32>(file.size()), "tga"), kOk);
    ASSERT_EQ(p.status, 0);
    Canvas c(w, h, 1, kCanvasMemory | kCanvasDepth32);
    p.target = &c;
    ASSERT_EQ(p.Decode(0, 0), kOk);
    for (u32 y = 0; y < h; ++y)
      for (u32 x = 0; x < w; ++x) {
        const u8* s = &rgba[(y * w + x) * 4];
        // The source is in R, G, B, A order and the canvas holds red on top: 0x11223344, split low
        // byte first, comes back as 0x44332211.
        const u32 want = (u32{s[0]} << 24) | (u32{s[1]} << 16) | (u32{s[2]} << 8) | s[3];
        ASSERT_EQ(reinterpret_cast<const u32*>(c.Row(static_cast<int>(y)))[x], want) << rle;
      }
  }
}

}  // namespace
