/*
 * Checks the picture decoders behind BitmapPainter against small files built in memory. Pcx and
 * Tga use Out to put a header before coded pixels; a test hands the bytes to LoadImage with an
 * extension, sets target and optionally position, colours or transparency, then calls Decode and
 * reads the canvas rows. LoadImage returns kOk here even when the codec refuses the header or the
 * extension is unknown, so the refusal has to be read from status or QueryCodec, or from Decode
 * returning kFailed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "canvas/canvas.h"
#include "image/bitmap.h"

namespace {

// Appends little-endian fields to a vector.
struct Out {
  std::vector<u8> v;
  void U8(u8 x) { v.push_back(x); }
  void U16(u16 x) { U8(static_cast<u8>(x)), U8(static_cast<u8>(x >> 8)); }
  void Zeros(std::size_t n) { v.insert(v.end(), n, 0); }
  void Bytes(const u8* p, std::size_t n) { v.insert(v.end(), p, p + n); }
  // Moves the bytes out, so an Out is finished once this has been called.
  std::vector<u8> Take() { return std::move(v); }
};

// A PCX header for an 8-bit image of w x h, then the coded rows and optionally a palette.
std::vector<u8> Pcx(u16 w, u16 h, const std::vector<u8>& rows, bool palette, u8 version = 5) {
  Out b;
  b.U8(10), b.U8(version), b.U8(1), b.U8(8);
  // The corners are inclusive: a width of 8 is stored as 0 and 7.
  b.U16(0), b.U16(0), b.U16(static_cast<u16>(w - 1)), b.U16(static_cast<u16>(h - 1));
  b.Zeros(54);
  // This field lands at offset 66 (4 + 8 + 54 bytes before it), where OneBitPcxWritesTheTwoColours
  // patches it.
  b.U16(w);
  b.Zeros(128 - 68);
  b.Bytes(rows.data(), rows.size());
  if (palette) {
    // The byte 12 announces the 768 palette bytes. Entry i is pure red of strength i, so a decoded
    // 16-bit pixel tells which index it came from.
    b.U8(12);
    for (int i = 0; i < 256; ++i) b.U8(static_cast<u8>(i)), b.U8(0), b.U8(0);
  }
  return b.Take();
}

std::vector<u8> Tga(u8 type, u16 w, u16 h, u8 depth, const std::vector<u8>& pixels) {
  Out b;
  // The header is 3 + 9 + 4 + 2 = 18 bytes. The id length is 0, so pixels follow at once, and the
  // closing descriptor byte of 0 means that the bottom row is stored first.
  b.U8(0), b.U8(0), b.U8(type), b.Zeros(9);
  b.U16(w), b.U16(h), b.U8(depth), b.U8(0);
  b.Bytes(pixels.data(), pixels.size());
  return b.Take();
}

class ImageTest : public ::testing::Test {
 protected:
  // The RGB format is static, shared by every canvas, so it is set before each test; the 16-bit
  // values expected below assume 5-6-5.
  void SetUp() override { Canvas::SetRGBFormat(0xF800, 0x07E0, 0x001F); }
};

TEST_F(ImageTest, CodecByExtension) {
  std::vector<u8> tga = Tga(2, 1, 1, 32, {1, 2, 3, 4});
  for (const char* ext : {"tga", "TGA"}) {
    BitmapPainter p;
    EXPECT_EQ(p.LoadImage(tga.data(), static_cast<u32>(tga.size()), ext), kOk);
    ASSERT_NE(p.QueryCodec(), nullptr) << ext;
    EXPECT_EQ(p.rowOrder, 0u);
  }
  // An unknown extension is no load error; it leaves the painter without a codec, and Decode then
  // fails.
  BitmapPainter none;
  EXPECT_EQ(none.LoadImage(tga.data(), static_cast<u32>(tga.size()), "bmp"), kOk);
  EXPECT_EQ(none.QueryCodec(), nullptr);
  EXPECT_EQ(none.Decode(0, 0), kFailed);
}

TEST_F(ImageTest, PcxRunsClippingAndTransparency) {
  // Row 0: 0xC5 7 (five pixels of 7), 0xC0 9 (nothing), 3 single pixels 1 2 255.
  std::vector<u8> rows = {0xC5, 7, 0xC0, 9, 1, 2, 0xC1, 255};
  std::vector<u8> file = Pcx(8, 1, rows, false);
  Canvas c(8, 1, 1, kCanvasMemory | kCanvasDepth8);
  BitmapPainter p;
  EXPECT_EQ(p.LoadImage(file.data(), static_cast<u32>(file.size()), "pcx"), kOk);
  p.target = &c;
  c.Fill(0xEE);
  p.transparentFlag = 1;
  // The last pixel has index 255 and must leave the 0xEE of the fill. It is coded as 0xC1 255, a
  // run of one, because a bare byte of 0xC0 or more would be read as a run count.
  p.transparentIndex = 255;
  ASSERT_EQ(p.Decode(0, 1), kOk);
  const u8 expect[] = {7, 7, 7, 7, 7, 1, 2, 0xEE};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(c.Row(0)[i], expect[i]) << i;
}

TEST_F(ImageTest, OneBitPcxWritesTheTwoColours) {
  // 0xA5 is below 0xC0 and stands for itself, while 0xF0 needs the run-of-one prefix 0xC1.
  std::vector<u8> file = Pcx(16, 1, {0xA5, 0xC1, 0xF0}, false);
  file[3] = 1;   // one bit per pixel
  // Pcx stored the width, 16, as the line length; at one bit per pixel 16 pixels take 2 bytes.
  file[66] = 2;  // two bytes per line
  Canvas c(16, 1, 1, kCanvasMemory | kCanvasDepth8);
  BitmapPainter p;
  EXPECT_EQ(p.LoadImage(file.data(), static_cast<u32>(file.size()), "pcx"), kOk);
  p.oneColour = 9;
  p.zeroColour = 2;
  p.target = &c;
  p.x = -1;
  ASSERT_EQ(p.Decode(0, 1), kOk);
  // 0xA5 0xF0 from column -1: 0 1 0 0 1 0 1 | 1 1 1 1 0 0 0 0, the first cut off.
  const u8 expect[] = {2, 9, 2, 2, 9, 2, 9, 9, 9, 9, 9, 2, 2, 2, 2};
  // Shifted left by one, the 16 pixels reach canvas column 14, so column 15 is not compared.
  for (int i = 0; i < 15; ++i) EXPECT_EQ(c.Row(0)[i], expect[i]) << i;
}

TEST_F(ImageTest, PcxOntoSixteenBitsClipsColumnsAndRows) {
  // 100 x 20 picture of index k on row k, each row one run pair.
  std::vector<u8> rows;
  // 0xFF is a run of 63 and 0xE5 a run of 37, together the 100 pixels of a row.
  for (int r = 0; r < 20; ++r)
    rows.insert(rows.end(), {0xFF, static_cast<u8>(r), 0xE5, static_cast<u8>(r)});
  std::vector<u8> file = Pcx(100, 20, rows, true);
  Canvas c(160, 16, 1, kCanvasMemory | kCanvasDepth16);
  c.Fill(0);
  BitmapPainter p;
  EXPECT_EQ(p.LoadImage(file.data(), static_cast<u32>(file.size()), "pcx"), kOk);
  EXPECT_EQ(p.width, 100);
  p.target = &c;
  p.x = 100;
  // At (100, -10) the 160 x 16 canvas shows image columns 0 to 59, and image rows 10 to 19 on
  // canvas rows 0 to 9.
  p.y = -10;
  ASSERT_EQ(p.Decode(0, 0), kOk);
  auto px = [&](int x, int y) { return reinterpret_cast<const u16*>(c.Row(y))[x]; };
  EXPECT_EQ(px(99, 0), 0);
  EXPECT_EQ(px(100, 0), (10 >> 3) << 11);  // image row 10, index 10 = red 10
  EXPECT_EQ(px(159, 9), (19 >> 3) << 11);
  EXPECT_EQ(px(100, 10), 0);  // the image has ended
}

TEST_F(ImageTest, TruncatedAndOversizePicturesStayInsideTheTarget) {
  // A header claiming 60000 x 60000 with a few bytes of data.
  std::vector<u8> pcx = Pcx(60000, 60000, {0xFF, 3, 0xFF, 3, 4}, false);
  // 0xFF repeats one pixel 128 times; 0x85 promises 6 more but has one byte left of the four its
  // pixel needs.
  std::vector<u8> tga = Tga(10, 60000, 60000, 32, {0xFF, 1, 2, 3, 255, 0x85, 1});
  for (auto [file, ext] : {std::pair{&pcx, "pcx"}, std::pair{&tga, "tga"}}) {
    for (int y : {-5, 0, 3}) {
      Canvas c(8, 4, 1, kCanvasMemory | kCanvasDepth16);
      BitmapPainter p;
      EXPECT_EQ(p.LoadImage(file->data(), static_cast<u32>(file->size()), ext), kOk);
      p.target = &c;
      p.x = -3;
      p.y = static_cast<i16>(y);
      // Running out of data counts as success. The canvas content is not compared here, just the
      // result.
      EXPECT_EQ(p.Decode(0, 0), kOk) << ext;
    }
  }
}

TEST_F(ImageTest, TgaPixelsRowsAndTransparency) {
  // 2 x 10, plain: row r holds (B, G, R, A) = (8, 128, 255, r ? 255 : 0).
  std::vector<u8> px;
  for (int r = 0; r < 10; ++r)
    for (int i = 0; i < 2; ++i) px.insert(px.end(), {8, 128, 255, static_cast<u8>(r ? 255 : 0)});
  std::vector<u8> file = Tga(2, 2, 10, 32, px);
  Canvas c(4, 10, 1, kCanvasMemory | kCanvasDepth16);
  BitmapPainter p;
  EXPECT_EQ(p.LoadImage(file.data(), static_cast<u32>(file.size()), "tga"), kOk);
  p.target = &c;
  ASSERT_EQ(p.Decode(0, 0), kOk);
  auto at = [&](int x, int y) { return reinterpret_cast<const u16*>(c.Row(y))[x]; };
  // The stored bytes B, G, R, A = 8, 128, 255, 0 read as 0xFF800800 with red on top. Alpha 0 is
  // still painted, as transparentFlag is not set yet.
  EXPECT_EQ(at(0, 9), PackRgb(0xFF800800));  // first stored row at the bottom
  c.Fill(0);
  p.transparentFlag = 1;
  EXPECT_EQ(p.Decode(0, 0), kOk);
  EXPECT_EQ(at(0, 9), 0);  // alpha 0 skipped
  EXPECT_EQ(at(0, 8), PackRgb(0xFF800800));
  c.Fill(0);
  EXPECT_EQ(p.Decode(0, 1), kOk);  // mode 1 decodes nothing
  EXPECT_EQ(at(0, 8), 0);
  // Run-length: one literal packet of 2, then a repeat packet crossing nothing.
  std::vector<u8> rle = Tga(10, 2, 1, 32, {0x01, 1, 2, 3, 4, 5, 6, 7, 8});
  Canvas d(2, 1, 1, kCanvasMemory | kCanvasDepth32);
  BitmapPainter q;
  EXPECT_EQ(q.LoadImage(rle.data(), static_cast<u32>(rle.size()), "tga"), kOk);
  q.target = &d;
  EXPECT_EQ(q.Decode(0, 0), kOk);
  // The second pixel's bytes 5, 6, 7, 8 are B, G, R, A, hence 0x07060508.
  EXPECT_EQ(reinterpret_cast<const u32*>(d.Row(0))[1], 0x07060508u);
}

TEST_F(ImageTest, RefusedHeadersAndReleasedImages) {
  struct Case {
    std::vector<u8> file;
    const char* ext;
    u16 status;
  };
  std::vector<Case> cases = {
      {Tga(1, 1, 1, 32, {0, 0, 0, 0}), "tga", kBitmapUnsupported},
      {Tga(3, 1, 1, 32, {0, 0, 0, 0}), "tga", kBitmapUnsupported},
      {Tga(9, 1, 1, 32, {0, 0, 0, 0}), "tga", kBitmapUnsupported},
      {Tga(2, 1, 1, 24, {0, 0, 0}), "tga", kBitmapUnsupported},
      {Tga(5, 1, 1, 32, {0, 0, 0, 0}), "tga", kBitmapWrongKind},
      {std::vector<u8>(18, 0), "tga", kBitmapTooShort},
      {Pcx(1, 1, {1}, false, 6), "pcx", kBitmapUnsupported},
      {std::vector<u8>(128, 10), "pcx", kBitmapTooShort},
  };
  std::vector<u8> notPcx = Pcx(1, 1, {1}, false);
  notPcx[0] = 11;
  cases.push_back({notPcx, "pcx", kBitmapWrongKind});
  for (auto& k : cases) {
    BitmapPainter p;
    // LoadImage succeeds even on these files; the reason for the refusal is in status, and Decode
    // must then fail although a usable target is set.
    EXPECT_EQ(p.LoadImage(k.file.data(), static_cast<u32>(k.file.size()), k.ext), kOk);
    EXPECT_EQ(p.status, k.status);
    Canvas c(4, 4, 1, kCanvasMemory | kCanvasDepth16);
    p.target = &c;
    EXPECT_EQ(p.Decode(0, 0), kFailed);
  }
  std::vector<u8> ok = Pcx(1, 1, {1}, false);
  BitmapPainter p;
  EXPECT_EQ(p.LoadImage(ok.data(), static_cast<u32>(ok.size()), "pcx"), kOk);
  // A default-constructed canvas has no pixels to write to, so a good image still fails, with a
  // status that names the target.
  Canvas unlocked;
  p.target = &unlocked;
  EXPECT_EQ(p.Decode(0, 0), kFailed);
  EXPECT_EQ(p.status, kBitmapNoTarget);
  // Releasing drops the image but the painter can still be asked to decode: it then reports
  // kBitmapNoImage. A null codec is accepted.
  ReleaseImageData(p.QueryCodec());
  ReleaseImageData(nullptr);
  Canvas c(4, 4, 1, kCanvasMemory | kCanvasDepth8);
  p.target = &c;
  EXPECT_EQ(p.Decode(0, 0), kFailed);
  EXPECT_EQ(p.status, kBitmapNoImage);
}

}  // namespace
