/*
 * Runs the encoders and hands their output to the engine's own readers, so writer and reader are
 * tested against each other and no stored sample files are needed. The first test takes sprite
 * books through the writer's drawing check and then loads them again in a separate manager. The
 * second sends palettes and pictures through their encoders and decoders and compares chosen
 * entries and pixels. Both build their input from Gradient and Grey, whose values can be worked
 * out by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canvas/canvas.h"
#include "image/bitmap.h"
#include "imagetools/imagetools.h"
#include "sprite/sprite_manager.h"

namespace {

using imagetools::Picture;

// Gives each position a predictable colour. With `alpha`, the columns cycle through 0, 85, 170 and
// 255, so transparent, translucent and opaque pixels sit side by side, and both sides of the cut
// at 128 are covered.
Picture Gradient(int w, int h, bool alpha) {
  Picture p;
  p.width = w;
  p.height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      p.rgba.push_back(static_cast<u8>(x * 255 / w));
      p.rgba.push_back(static_cast<u8>(y * 255 / h));
      p.rgba.push_back(static_cast<u8>((x + y) % 256));
      p.rgba.push_back(alpha ? static_cast<u8>((x % 4) * 85) : 255);
    }
  return p;
}

void Grey(Palette* p) {
  p->SetGradient(0, 0, 256, 0, 0, 0, 255, 255, 255);
}

TEST(ImageToolsTest, SpriteBooksOfEveryKindPassTheirDrawingCheck) {
  Palette pal;
  Grey(&pal);
  for (u16 kind : {u16{6}, u16{8}, u16{10}}) {
    // Kind 8 stores colours directly, so it is the one built without a palette.
    imagetools::SpriteBookWriter w(kind, kind == 8 ? nullptr : &pal);
    std::string error;
    ASSERT_TRUE(w.AddPicture(Gradient(70, 9, true), 3, 4, &error)) << error;
    w.AddEmpty();
    ASSERT_TRUE(w.AddPicture(Gradient(5, 130, false), 0, 0, &error)) << error;
    if (kind != 8) {
      std::vector<u8> idx(12 * 3, 7);
      // Index 0 is passed as the transparent one, so this single pixel is left out of an otherwise
      // solid sprite.
      idx[5] = 0;
      ASSERT_TRUE(w.AddIndexed(12, 3, idx, 0, 0, 0, &error)) << error;
    }
    std::vector<u8> block;
    ASSERT_TRUE(w.Finish(&block, &error, kind == 10 ? "Tiles" : "")) << error;
    SpriteManager sm;
    u16 book = 0;
    ASSERT_EQ(sm.ProcessBookBlock("x", block.data(), static_cast<u32>(block.size()), &book), kOk);
    // Two pictures and the empty sprite make three entries; the indexed sprite, skipped for kind
    // 8, makes the fourth. The empty one has to be counted.
    EXPECT_EQ(sm.book_entries(book), kind == 8 ? 3 : 4);
    EXPECT_EQ(sm.QueryBookKind(book), kind);
    u16 width = 0;
    i16 hx = 0;
    sm.QuerySpriteInfo(book, 0, &width, nullptr, &hx, nullptr);
    EXPECT_EQ(width, 70);
    EXPECT_EQ(hx, 3);
  }
  // An indexed kind without a palette must be refused when the picture is added, before Finish.
  imagetools::SpriteBookWriter noPalette(6, nullptr);
  std::string error;
  EXPECT_FALSE(noPalette.AddPicture(Gradient(4, 4, false), 0, 0, &error));
}

TEST(ImageToolsTest, PicturesAndPalettesRoundTripThroughTheDecoders) {
  Palette pal;
  Grey(&pal);
  // Palette file and block.
  std::vector<u8> file = imagetools::PaletteFile(pal);
  Palette back;
  EXPECT_EQ(back.AssociateBuffer(file.data(), static_cast<u32>(file.size())), kOk);
  ASSERT_EQ(back.Load(), kOk);
  std::vector<u8> block = imagetools::PaletteBlock(pal);
  Palette fromBlock;
  ASSERT_EQ(fromBlock.PaletteFromBlock("p", block.data(), static_cast<u32>(block.size())), kOk);
  // Steps of 17 visit 16 entries and include both ends, 0 and 255. In the grey ramp each entry
  // equals its own index.
  for (u32 i = 0; i < 256; i += 17) {
    u8 r, g, b, r2, g2, b2;
    back.QueryRGB(i, &r, &g, &b, 0);
    fromBlock.QueryRGB(i, &r2, &g2, &b2, 0);
    EXPECT_EQ(r, i);
    EXPECT_EQ(r2, i);
  }
  // A grey picture quantised to the grey ramp comes back exactly.
  Picture grey;
  grey.width = 33;
  grey.height = 4;
  // The 132 pixels hold the greys 0 to 131, each once, so every colour has an exact match in the
  // ramp and the index equals the grey.
  for (int i = 0; i < 33 * 4; ++i) grey.rgba.insert(grey.rgba.end(), {u8(i), u8(i), u8(i), 255});
  std::vector<u8> pcx = imagetools::PcxFromPicture(grey, pal);
  BitmapPainter p;
  EXPECT_EQ(p.LoadImage(pcx.data(), static_cast<u32>(pcx.size()), "pcx"), kOk);
  Canvas c(33, 4, 1, kCanvasMemory | kCanvasDepth8);
  p.target = &c;
  ASSERT_EQ(p.Decode(0, 1), kOk);
  // The last pixel of the last row, 131, comes out wrong if any earlier row is decoded to the
  // wrong length.
  EXPECT_EQ(c.Row(3)[32], 3 * 33 + 32);
  // TGA keeps every byte.
  Picture colour = Gradient(20, 6, true);
  std::vector<u8> tga = imagetools::TgaFromPicture(colour, true);
  BitmapPainter t;
  EXPECT_EQ(t.LoadImage(tga.data(), static_cast<u32>(tga.size()), "tga"), kOk);
  Canvas d(20, 6, 1, kCanvasMemory | kCanvasDepth32);
  t.target = &d;
  ASSERT_EQ(t.Decode(0, 0), kOk);
  // Pixel 7 of row 5 is 89, 212, 12 with alpha 255, so the canvas should hold 0x59D40CFF, red in
  // the top byte.
  const u8* s = &colour.rgba[(5 * 20 + 7) * 4];
  EXPECT_EQ(reinterpret_cast<const u32*>(d.Row(5))[7],
            (u32{s[0]} << 24) | (u32{s[1]} << 16) | (u32{s[2]} << 8) | s[3]);
}

}  // namespace
