/*
 * Encodes random pixel sources, packs each record into a book, loads and draws it, and compares
 * every canvas pixel with a value worked out from the source. A record goes through
 * ValidateSprite, BuildSpriteBook and ProcessBookBlock before PutSprite draws it. The display
 * format is set first, as the drawn and the expected colours both depend on it. A second test
 * checks that EncodeSprite returns an empty record for sources whose arrays do not fit.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "canvas/canvas.h"
#include "palette/palette.h"
#include "sprite/sprite_draw.h"
#include "sprite/sprite_manager.h"
#include "sprite/sprite_writer.h"

namespace {

// Every kind the writer makes draws back what its source holds: opaque
// pixels as themselves, transparent ones as the background, shadows (with
// the shadow flag) in the shadow colour, translucent ones blended.
TEST(SpriteWriterTest, EncodedSpritesDrawTheirSource) {
  Canvas::SetRGBFormat(0xF800, 0x07E0, 0x001F);
  Palette pal;
  for (u32 i = 0; i < 256; ++i)
    pal.SetRGB(i, static_cast<u8>(i * 5), static_cast<u8>(i), static_cast<u8>(255 - i), 0);
  // The fixed seed repeats the same sequence on each run. All rounds share it, so adding or
  // removing a draw changes every source after it.
  std::mt19937 rng(3);
  for (u16 kind : {kSpriteIndexed, kSpriteDirect, kSpriteRows}) {
    for (int round = 0; round < 20; ++round) {
      SpriteSource s;
      s.width = static_cast<u16>(1 + rng() % 150);
      s.height = static_cast<u16>(1 + rng() % 12);
      const std::size_t n = std::size_t{s.width} * s.height;
      for (std::size_t i = 0; i < n; ++i) {
        // Stretches of seven pixels alternate: indexes 0 to 6 are all 40, 7 to 13 are random, so
        // rows hold both repeats and changes.
        const bool runny = (i / 7) % 2 == 0;
        s.indexes.push_back(static_cast<u8>(runny ? 40 : rng()));
        s.colours.push_back(StoredColour(static_cast<u8>(runny ? 200 : rng()),
                                         static_cast<u8>(rng()), static_cast<u8>(rng())));
        // One value in six makes a transparent pixel. Another makes a partial alpha of 1 to 254,
        // but for kSpriteRows alone.
        const u32 a = rng() % 6;
        s.alpha.push_back(a == 0                          ? 0
                          : a == 1 && kind == kSpriteRows ? static_cast<u8>(rng() % 254 + 1)
                                                          : 255);
        s.shadow.push_back(kind != kSpriteIndexed && rng() % 9 == 0);
      }
      std::vector<u8> rec = EncodeSprite(kind, s);
      const BookFlags flags = kind == kSpriteDirect ? kBookDirectColour
                              : kind == kSpriteRows ? kBookTranslucent
                                                    : 0;
      ASSERT_TRUE(ValidateSprite(rec.data(), rec.size(), flags)) << kind;
      std::vector<u8> block = BuildSpriteBook(kind, flags, {rec}, &pal);
      SpriteManager sm;
      u16 book = 0;
      ASSERT_EQ(sm.ProcessBookBlock("b", block.data(), static_cast<u32>(block.size()), &book), kOk);
      ASSERT_NE(sm.SpriteRecord(book, 0), nullptr);
      Canvas c(s.width, s.height, 1, kCanvasMemory | kCanvasDepth16);
      const u16 bg = 0x1234;
      c.FillPacked16(bg);
      sm.SetCanvas(&c);
      ASSERT_EQ(sm.PutSprite(0, 0, book, 0, kSpriteShadows, 0, nullptr), 1);
      const Palette* bp = sm.book_palette(book);
      const RgbFormat& f = DisplayRgb();
      for (u32 y = 0; y < s.height; ++y)
        for (u32 x = 0; x < s.width; ++x) {
          const std::size_t i = y * s.width + x;
          u16 want = bg;
          // Tested before alpha, so a shadow pixel is expected as 0 even where its alpha is 0 or
          // partial.
          if (s.shadow[i] && kind != kSpriteIndexed) {
            want = 0;
          } else if (s.alpha[i] == 255 || (s.alpha[i] != 0 && kind != kSpriteRows)) {
            // Stored colours hold five bits per channel at bits 11, 6 and 1. Indexes are looked up
            // in the loaded book's palette, not in pal.
            want = kind == kSpriteDirect ? PackFive(s.colours[i] >> 11, (s.colours[i] >> 6) & 31,
                                                    (s.colours[i] >> 1) & 31)
                                         : bp->Entry16(s.indexes[i]);
          } else if (s.alpha[i] != 0) {
            // Only the background is weighted; the palette colour is added whole. For alpha 55, w
            // is 200, and the background's red 2, green 17 and blue 20 become 1, 13 and 15.
            const u32 w = 255u - s.alpha[i];
            const u32 r = (((bg & f.redMask) >> f.redShift) * w) >> 8;
            const u32 g = (((bg & f.greenMask) >> f.greenShift) * w) >> 8;
            const u32 b = (((bg & f.blueMask) >> f.blueShift) * w) >> 8;
            want = static_cast<u16>((r << f.redShift) + (g << f.greenShift) + (b << f.blueShift) +
                                    bp->Entry16(s.indexes[i]));
          }
          ASSERT_EQ(reinterpret_cast<const u16*>(c.Row(static_cast<int>(y)))[x], want)
              << "kind " << kind << " round " << round << " at " << x << "," << y;
        }
    }
  }
}

TEST(SpriteWriterTest, RefusesSourcesThatDoNotFit) {
  SpriteSource s;
  s.width = 4;
  s.height = 2;
  // One index short of the 4 x 2 = 8 pixels.
  s.indexes.assign(7, 0);
  EXPECT_TRUE(EncodeSprite(kSpriteIndexed, s).empty());
  s.indexes.assign(8, 0);
  // The indexes fit now, but the source has no colours.
  EXPECT_TRUE(EncodeSprite(kSpriteDirectRows, s).empty());
  EXPECT_TRUE(EncodeSprite(kSpriteDirect, s).empty());
  // alpha and shadow are still empty, so an indexed source may leave them out.
  EXPECT_FALSE(EncodeSprite(kSpriteIndexed, s).empty());
}

}  // namespace
