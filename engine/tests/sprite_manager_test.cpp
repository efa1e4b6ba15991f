/*
 * Builds sprite records and books byte by byte, then checks how SpriteManager loads, converts,
 * remaps, saves, draws and unloads them, and that PutKeptSprite draws the same as PutSprite. Small
 * helpers make single records and NewBook packs them into a block of the newer form; tests of the
 * older form write the block by hand. Load returns the book number that the later calls take. The
 * display format and the current canvas are state that outlives a call, so a format has to be set
 * before the load that converts to it, and a canvas before drawing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/bytes.h"
#include "canvas/canvas.h"
#include "palette/palette.h"
#include "sprite/sprite_kept.h"
#include "sprite/sprite_manager.h"
#include "sprite/sprite_writer.h"
#include "testing/engine_reset.h"

namespace {

// A kind-6 sprite of w x h filled with one index per row.
std::vector<u8> Solid6(u16 w, u16 h, u8 index, i16 hotX = 0, i16 hotY = 0) {
  // After ten header bytes each row has a run count, then a code and an index per run. The first
  // row's code is therefore byte 11 of the record, which a later test patches by position.
  ByteWriter s;
  s.U16(6), s.U16(w), s.U16(h), s.I16(hotX), s.I16(hotY);
  for (int r = 0; r < h; ++r) {
    int left = w;
    // A run covers at most 63 pixels, so the division rounds up: a width of 130 gives 192 / 63 = 3
    // runs, of 63, 63 and 4.
    int runs = (w + 62) / 63;
    s.U8(static_cast<u8>(runs));
    for (; left > 0; left -= 63) s.U8(static_cast<u8>(0x80 | std::min(left, 63))), s.U8(index);
  }
  return s.Take();
}

// One row of two pixels, stored as a single fill run. The colour sits at byte 12, behind the
// header, the run count and the code, and the tests read it there through SpriteRecord.
std::vector<u8> Kind8(u16 colour) {
  ByteWriter s;
  s.U16(8), s.U16(2), s.U16(1), s.I16(0), s.I16(0);
  s.U8(1), s.U8(0x82), s.U16(colour);
  return s.Take();
}

// Writes a 24-byte header, one four-byte offset per sprite, the records and the tail. The leading
// zero stands where the older form has its sprite count. The caller must make the tail match the
// flags, as nothing here checks it.
std::vector<u8> NewBook(u32 kind, u32 flags, const std::vector<std::vector<u8>>& sprites,
                        const std::vector<u8>& tail = {}) {
  ByteWriter data;
  std::vector<u32> offsets;
  for (const auto& s : sprites) {
    // Taken before the record is appended, so the offset counts from the start of the data part,
    // not of the block.
    offsets.push_back(s.empty() ? kSpriteEmpty : static_cast<u32>(data.size()));
    data.Bytes(s.data(), s.size());
  }
  ByteWriter b;
  b.U16(0), b.U32(kind), b.U16(static_cast<u16>(sprites.size())), b.U32(flags), b.U32(0);
  b.U32(77), b.U32(static_cast<u32>(data.size()));
  for (u32 o : offsets) b.U32(o);
  b.Bytes(data.data(), data.size());
  b.Bytes(tail.data(), tail.size());
  return b.Take();
}

class SpriteManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEngineForTests();
    Canvas::SetRGBFormat(0xF800, 0x07E0, 0x001F);
    Palette def;
    // Only red follows the index, so an expected pixel can be worked out from the index alone.
    for (u32 i = 0; i < 256; ++i) def.SetRGB(i, static_cast<u8>(i), 0, 0, 0);
    sm.SetDefaultPalette(&def);
  }
  // Uses EXPECT because gtest's ASSERT macros return without a value and cannot be used in a
  // function that has a result.
  u16 Load(const std::vector<u8>& block, const char* name = "book") {
    u16 index = 0xFFFF;
    EXPECT_EQ(sm.ProcessBookBlock(name, block.data(), static_cast<u32>(block.size()), &index), kOk);
    return index;
  }
  SpriteManager sm;
};

TEST_F(SpriteManagerTest, OldFormTakesKindFromFirstSpriteAndConvertsColours) {
  // The only real record belongs to the second sprite, so the kind has to be found past the empty
  // first one.
  std::vector<u8> sprite = Kind8(0xF800);  // red 31 stored
  ByteWriter b;
  b.U16(2), b.U32(kSpriteEmpty), b.U32(0);
  b.Bytes(sprite.data(), sprite.size());
  std::vector<u8> block = b.Take();
  // Loading converts stored colours to this format: red 31 moves from bit 11 to bit 10, 0xF800 to
  // 0x7C00.
  Canvas::SetRGBFormat(0x7C00, 0x03E0, 0x001F);
  u16 book = Load(block);
  EXPECT_EQ(sm.QueryBookKind(book), 8u);
  EXPECT_EQ(sm.QueryBookFlags(book), kBookDirectColour);
  const u8* rec = sm.SpriteRecord(book, 1);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(LoadU16(rec + 12), 31 << 10);
  // The colours are turned back in place, so the pointer fetched earlier shows the stored value
  // again.
  sm.RevertDirectColorBook(book);
  EXPECT_EQ(LoadU16(rec + 12), 0xF800);
}

TEST_F(SpriteManagerTest, SharedRecordsAreConvertedOnce) {
  std::vector<u8> sprite = Kind8(0xF800);
  ByteWriter b;
  b.U16(2), b.U32(0), b.U32(0);  // both sprites name one record
  b.Bytes(sprite.data(), sprite.size());
  std::vector<u8> block = b.Take();
  Canvas::SetRGBFormat(0x7C00, 0x03E0, 0x001F);
  u16 book = Load(block);
  // A second conversion would read 0x7C00 as red 15 and green 16 and leave 0x3E00.
  EXPECT_EQ(LoadU16(sm.SpriteRecord(book, 0) + 12), 31 << 10);
  EXPECT_EQ(sm.SpriteRecord(book, 1), sm.SpriteRecord(book, 0));
}

TEST_F(SpriteManagerTest, NewFormFlagsPaletteTagAndUnload) {
  const u32 before = sm.loaded_bytes();
  // The tail has a fixed order: 256 two-byte palette entries, the 20-byte tag, then the trailing
  // block as a four-byte length and its bytes.
  std::vector<u8> tail(512, 0);
  tail[255 * 2] = 0x3E;  // entry 255: blue 31 stored
  const char tile[20] = "Tiles";
  tail.insert(tail.end(), tile, tile + 20);
  tail.insert(tail.end(), {4, 0, 0, 0, 1, 2, 3, 4});  // trailing block
  u16 book =
      Load(NewBook(6, kBookPalette | kBookTileName | kBookTrailing, {Solid6(4, 2, 1), {}}, tail));
  // kBookTrailing does not stay in the flags of the loaded book.
  EXPECT_EQ(sm.QueryBookFlags(book), kBookPalette | kBookTileName);
  EXPECT_EQ(sm.QueryHeaderValue(book), 77u);
  ASSERT_NE(sm.book_palette(book), nullptr);
  EXPECT_EQ(sm.book_palette(book)->QueryFormat(), kPaletteDisplay);
  EXPECT_EQ(sm.book_palette(book)->Entry16(255), 0x001F);
  EXPECT_STREQ(sm.QueryBookTag(book), "Tiles");
  EXPECT_EQ(sm.SpriteRecord(book, 1), nullptr);
  sm.UnloadBook(book);
  char name[20];
  EXPECT_EQ(sm.QueryBookName(book, name), kFailed);
  EXPECT_EQ(sm.QueryBookTag(book), nullptr);
  EXPECT_EQ(sm.loaded_bytes(), before);
}

TEST_F(SpriteManagerTest, RebuiltBlocksMatchTheLoadedOnes) {
  Palette pal;
  pal.SetGradient(0, 0, 256, 0, 8, 16, 248, 240, 232);
  std::vector<u8> block =
      BuildSpriteBook(8, kBookDirectColour, {Kind8(0xF800), {}, Kind8(0x003E)}, &pal, "Water", 99);
  u16 book = Load(block);
  u8* saved = nullptr;
  u32 size = 0;
  ASSERT_EQ(sm.RequestSaveBlock(book, &saved, &size), kOk);
  // The loaded colours are in the display format, so saving has to turn them back to match the
  // block byte for byte: 0x001F in memory is 0x003E when stored.
  EXPECT_EQ(std::vector<u8>(saved, saved + size), block);
  sm.ReleaseSaveBlock(&saved);
  EXPECT_EQ(saved, nullptr);
  // The book's colours are in the display format again.
  EXPECT_EQ(LoadU16(sm.SpriteRecord(book, 0) + 12), 0xF800);
  EXPECT_EQ(LoadU16(sm.SpriteRecord(book, 2) + 12), 0x001F);
  EXPECT_EQ(sm.RequestSaveBlock(200, &saved, &size), kFailed);

  std::vector<u8> trailing = NewBook(6, kBookTrailing, {Solid6(2, 1, 1)}, {3, 0, 0, 0, 7, 8, 9});
  u8* extra = nullptr;
  u32 extraSize = 0;
  // This reads the raw block and needs no loaded book. The size leaves out the four length bytes.
  sm.RequestExtraData(trailing.data(), static_cast<u32>(trailing.size()), &extra, &extraSize);
  ASSERT_EQ(extraSize, 3u);
  EXPECT_EQ(extra[2], 9);
  sm.ReleaseSaveBlock(&extra);
  sm.RequestExtraData(block.data(), static_cast<u32>(block.size()), &extra, &extraSize);
  EXPECT_EQ(extra, nullptr);
}

TEST_F(SpriteManagerTest, RemapReplacesEveryIndexOnce) {
  ByteWriter s;
  s.U16(6), s.U16(9), s.U16(1), s.I16(0), s.I16(0);
  // The indexes land at bytes 13, 15, 16, 18 and 19. No index follows the 0xC1 run, and two follow
  // 0x41.
  s.U8(4), s.U8(0xC1), s.U8(0x82), s.U8(10), s.U8(0x41), s.U8(20), s.U8(21), s.U8(0x02), s.U8(30),
      s.U8(31);
  std::vector<u8> rec = s.Take();
  ByteWriter b;
  b.U16(2), b.U32(0), b.U32(0);  // one record named twice
  b.Bytes(rec.data(), rec.size());
  std::vector<u8> block = b.Take();
  u16 book = Load(block);
  u8 table[256];
  // 255 - i undoes itself, so if the shared record were remapped twice, byte 13 would be back at
  // 10 instead of 245.
  for (int i = 0; i < 256; ++i) table[i] = static_cast<u8>(255 - i);
  sm.SetRemapTable(table);
  sm.RemapBook(book);
  const u8* r = sm.SpriteRecord(book, 0);
  EXPECT_EQ(r[13], 245);
  EXPECT_EQ(r[15], 235);
  EXPECT_EQ(r[16], 234);
  EXPECT_EQ(r[18], 225);
  EXPECT_EQ(r[19], 224);
  EXPECT_EQ(r[11], 0xC1);  // codes are left alone
  EXPECT_EQ(sm.book_flag(book), 1);
}

TEST_F(SpriteManagerTest, BadBlocksRefusedBadSpritesEmpty) {
  std::vector<u8> good = NewBook(6, 0, {Solid6(4, 2, 1)});
  // The cuts fall within the first fields, just before the data size at byte 20, and one byte
  // short of the full 44.
  for (std::size_t cut : {std::size_t{3}, std::size_t{20}, good.size() - 1}) {
    std::vector<u8> b(good.begin(), good.begin() + static_cast<long>(cut));
    u16 index = 0;
    EXPECT_EQ(sm.ProcessBookBlock("bad", b.data(), static_cast<u32>(b.size()), &index), kFailed);
    EXPECT_EQ(sm.status(), kSpriteBadBlock);
  }
  std::vector<u8> broken = Solid6(4, 3, 1);
  // The last row keeps its run count but loses its code and index. The next record follows
  // directly in the data, and its first byte, 6, would be a run too long for a width of 4.
  broken.resize(broken.size() - 2);  // the last row is missing
  std::vector<u8> wide = Solid6(4, 1, 1);
  wide[11] = 0x85;  // a run past the width
  // Bad records do not fail the load: the sprites keep their numbers and the bad ones give a null
  // record.
  u16 book = Load(NewBook(6, 0, {broken, wide, Solid6(2, 2, 3)}));
  EXPECT_EQ(sm.SpriteRecord(book, 0), nullptr);
  EXPECT_EQ(sm.SpriteRecord(book, 1), nullptr);
  EXPECT_NE(sm.SpriteRecord(book, 2), nullptr);
  // An offset past the data part.
  std::vector<u8> off = NewBook(6, 0, {Solid6(2, 2, 3)});
  // Byte 24 is the low byte of the first offset. It now says 64, while the data part holds 16
  // bytes.
  off[24] = 0x40;
  u16 b2 = Load(off, "off");
  EXPECT_EQ(sm.SpriteRecord(b2, 0), nullptr);
}

TEST_F(SpriteManagerTest, PlacementRejectionsAndTiling) {
  u16 book = Load(NewBook(6, 0, {Solid6(4, 4, 9, 2, 1)}));
  Canvas c(32, 16, 1, kCanvasMemory | kCanvasDepth8);
  EXPECT_EQ(sm.SetCanvas(&c), nullptr);
  EXPECT_EQ(sm.PutSprite(0, 0, book, 1, 0, 0, nullptr), 0);       // index = count
  EXPECT_EQ(sm.PutSprite(0, 0, book, 0xCCCC, 0, 0, nullptr), 0);  // unset
  EXPECT_EQ(sm.PutSprite(0, 0, 0xFFFF, 0, 0, 0, nullptr), 0);
  // At x 31 one column is still on the canvas, which is enough to count as drawn.
  EXPECT_EQ(sm.PutSprite(31, 0, book, 0, 0, 0, nullptr), 1);
  EXPECT_EQ(c.Row(0)[31], 9);
  EXPECT_EQ(sm.PutSprite(32, 0, book, 0, 0, 0, nullptr), 0);
  EXPECT_EQ(sm.PutSprite(22, 0, book, 0, 0, 5, nullptr), 0);  // limit is width - 10
  EXPECT_EQ(sm.PutSprite(21, 0, book, 0, 0, 5, nullptr), 1);
  c.Fill(0);
  // The two flags cancel out, so the sprite's corner lands on 5,5. With kSpriteAtHotSpot alone it
  // would start at 3,4 and colour row 4 too.
  sm.PutSprite(5, 5, book, 0, kSpriteAtHotSpot | kSpritePlusHotSpot, 0, nullptr);
  EXPECT_EQ(c.Row(5)[5], 9);
  EXPECT_EQ(c.Row(4)[5], 0);
  // The point is relative to the hot spot at 2,1: 0,0 is inside the sprite, while 2,3 is its
  // column 4, row 4, one past the last of each.
  EXPECT_EQ(sm.HitTest(0, 0, book, 0, kSpriteAtHotSpot), 1);
  EXPECT_EQ(sm.HitTest(2, 3, book, 0, kSpriteAtHotSpot), 0);
  c.Fill(0);
  sm.TileSprite(1, 1, 0, 10, book, 0, 0);
  EXPECT_EQ(c.Row(1)[1], 0);
  // Tiles start at columns 1, 5 and 9 and at rows 1 and 5. The last ones show two of their four
  // columns or rows, so 10 x 6 pixels are set.
  sm.TileSprite(1, 1, 10, 6, book, 0, 0);
  int drawn = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) drawn += c.Row(y)[x] == 9;
  EXPECT_EQ(drawn, 60);  // cut at the rectangle's right and bottom edges
  EXPECT_EQ(c.Row(6)[10], 9);
  EXPECT_EQ(c.Row(7)[10], 0);
  EXPECT_EQ(c.Row(6)[11], 0);
  u16 w = 0, h = 0;
  sm.QuerySpriteInfo(book, 0, &w, &h, nullptr, nullptr);
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 4);
  EXPECT_EQ(sm.SetCanvas(nullptr), &c);
}

TEST_F(SpriteManagerTest, IndexedSpritesUseTheDefaultPaletteAtSixteenBits) {
  u16 book = Load(NewBook(6, 0, {Solid6(4, 1, 200)}));
  Canvas c(8, 2, 1, kCanvasMemory | kCanvasDepth16);
  sm.SetCanvas(&c);
  sm.PutSprite(0, 0, book, 0, 0, 0, nullptr);
  // Five bits of red remain, 200 >> 3 = 25, at the top of the 5-6-5 pixel.
  EXPECT_EQ(reinterpret_cast<const u16*>(c.Row(0))[0], (200 >> 3) << 11);
}

TEST_F(SpriteManagerTest, TexturedRowsDrawShadowRunsWithTheShadowFlag) {
  ByteWriter rec;
  rec.U16(10), rec.U16(6), rec.U16(1), rec.I16(0), rec.I16(0);
  // The runs cover columns 0 to 4 of a width of 6, so column 5 keeps the background in both
  // passes.
  rec.U16(7), rec.U8(2), rec.U8(0x02), rec.U8(1), rec.U8(2), rec.U8(0x43);  // 2 texels, shadow 3
  u16 book = Load(NewBook(10, 0, {rec.Take()}));
  Canvas tex(4, 4, 1, kCanvasMemory | kCanvasDepth16);
  tex.FillPacked16(0x1234);
  Canvas c(8, 1, 1, kCanvasMemory | kCanvasDepth16);
  sm.SetCanvas(&c);
  auto at = [&](int x) { return reinterpret_cast<const u16*>(c.Row(0))[x]; };
  for (u32 flags : {0u, kSpriteShadows}) {
    c.FillPacked16(0xFFFF);
    sm.PutSpriteTextured(0, 0, book, 0, 0, 0, 0, 0, 0, 0, &tex, flags);
    EXPECT_EQ(at(1), 0x1234);
    for (int x = 2; x < 5; ++x) EXPECT_EQ(at(x), flags ? 0 : 0xFFFF) << flags << " at " << x;
    EXPECT_EQ(at(5), 0xFFFF);
  }
}

// A kind-8 sprite of colour, fill, skip and shadow runs, with the colours a
// two-background probe could take for its backgrounds.
std::vector<u8> Runs8(u16 first) {
  // The runs of each row add up to 7: 2 + 3 + 2, 4 + 1 + 2 and 2 + 1 + 4. Sprites made with
  // different values of first differ only at column 2 of row 0.
  ByteWriter s;
  s.U16(8), s.U16(7), s.U16(3), s.I16(0), s.I16(0);
  s.U8(3), s.U8(0xC2), s.U8(0x03), s.U16(first), s.U16(0x0000), s.U16(0xFFFF), s.U8(0x82),
      s.U16(0x1234);
  s.U8(3), s.U8(0x84), s.U16(0xFFFF), s.U8(0xC1), s.U8(0x02), s.U16(0x0000), s.U16(0x5678);
  s.U8(3), s.U8(0x42), s.U8(0x01), s.U16(0x9ABC), s.U8(0xC4);
  return s.Take();
}

// An opaque kind-8 rectangle, a colour and a fill run a row.
std::vector<u8> Opaque8() {
  ByteWriter s;
  s.U16(8), s.U16(5), s.U16(3), s.I16(0), s.I16(0);
  for (u16 r = 0; r < 3; ++r)
    s.U8(2), s.U8(0x02), s.U16(0x0000), s.U16(0xFFFF), s.U8(0x83),
        s.U16(static_cast<u16>(0x1111 * r));
  return s.Take();
}

TEST_F(SpriteManagerTest, KeptLooksDrawWhatTheSpriteDraws) {
  const u16 book = Load(NewBook(8, kBookDirectColour, {Runs8(0x4321), Opaque8()}));
  const u16 indexed = Load(NewBook(6, 0, {Solid6(3, 2, 200)}));
  Canvas kept(12, 6, 1, kCanvasMemory | kCanvasDepth16),
      drawn(12, 6, 1, kCanvasMemory | kCanvasDepth16);
  auto pixels = [](const Canvas& c) {
    std::vector<u16> p;
    for (int y = 0; y < c.QueryHeight(); ++y)
      for (int x = 0; x < c.QueryWidth(); ++x)
        p.push_back(reinterpret_cast<const u16*>(c.Row(y))[x]);
    return p;
  };
  auto compare = [&](u16 from, u16 sprite, const char* what) {
    // Inside, cut at each edge, and wholly outside.
    const int places[][2] = {{2, 1},   {-3, 0}, {8, 2}, {1, -2}, {3, 4},
                             {-6, -2}, {12, 0}, {0, 6}, {-7, 0}, {0, -3}};
    // For the 7 x 3 sprite, -6,-2 leaves a single corner pixel, while -7,0 and 0,-3 are just
    // outside.
    for (const auto& at : places) {
      // Each pixel gets its own background value, up to 0x5B5B at 11,5, so a look that wrongly
      // carried background along would differ once drawn elsewhere.
      for (Canvas* c : {&kept, &drawn})
        for (int y = 0; y < 6; ++y)
          for (int x = 0; x < 12; ++x)
            reinterpret_cast<u16*>(c->Row(y))[x] = static_cast<u16>(0x0101 * (x + 16 * y));
      sm.SetCanvas(&kept);
      const int k =
          PutKeptSprite(&sm, static_cast<i16>(at[0]), static_cast<i16>(at[1]), from, sprite);
      sm.SetCanvas(&drawn);
      const int d = sm.PutSprite(static_cast<i16>(at[0]), static_cast<i16>(at[1]), from, sprite, 0,
                                 0, nullptr);
      EXPECT_EQ(k, d) << what << " at " << at[0] << "," << at[1];
      EXPECT_EQ(pixels(kept), pixels(drawn)) << what << " at " << at[0] << "," << at[1];
    }
  };
  compare(book, 0, "runs");
  compare(book, 1, "an opaque rectangle");
  compare(indexed, 0, "an indexed sprite");
  EXPECT_EQ(PutKeptSprite(&sm, 0, 0, book, 7), 0);
  // A book loaded in the slot of the one unloaded draws its own look.
  sm.UnloadBook(book);
  // The check needs the same slot, hence the ASSERT. A look still held for the old book would show
  // 0x4321 where the new record has 0x2468.
  ASSERT_EQ(Load(NewBook(8, kBookDirectColour, {Runs8(0x2468)})), book);
  compare(book, 0, "the new book's");
}

TEST_F(SpriteManagerTest, KeptLooksAreDroppedPastTheirBound) {
  // Sixteen looks of 256 KiB fill the bound, a seventeenth drops them; a
  // sprite larger than a look may be is drawn and not kept.
  auto sprite = [](u16 width, u16 height, u16 colour) {
    ByteWriter s;
    s.U16(8), s.U16(width), s.U16(height), s.I16(0), s.I16(0);
    for (int r = 0; r < height; ++r) {
      const int runs = (width + 62) / 63;
      s.U8(static_cast<u8>(runs));
      for (int i = 0, left = width; i < runs; ++i, left -= 63)
        s.U8(static_cast<u8>(0x80 | std::min(left, 63))), s.U16(colour);
    }
    return s.Take();
  };
  std::vector<std::vector<u8>> sprites;
  // At two bytes a pixel, 256 x 512 is 262,144 bytes, and 800 x 600 is 960,000. Each sprite has
  // its own colour, so a mixed-up look can be told apart.
  for (u16 i = 0; i < 17; ++i)
    sprites.push_back(sprite(256, 512, static_cast<u16>(0x0421 * (i + 1))));
  sprites.push_back(sprite(800, 600, 0x1CE7));
  const u16 book = Load(NewBook(8, kBookDirectColour, sprites));
  Canvas c(16, 16, 1, kCanvasMemory | kCanvasDepth16);
  sm.SetCanvas(&c);
  for (u16 i = 0; i < 16; ++i) EXPECT_EQ(PutKeptSprite(&sm, 0, 0, book, i), 1);
  EXPECT_EQ(KeptSpriteLooks(), 16u);
  EXPECT_EQ(PutKeptSprite(&sm, 0, 0, book, 16), 1);
  // The seventeenth look is itself kept after the drop, so the count is 1 and not 0.
  EXPECT_EQ(KeptSpriteLooks(), 1u);
  EXPECT_EQ(PutKeptSprite(&sm, 0, 0, book, 17), 1);
  EXPECT_EQ(KeptSpriteLooks(), 1u);
  for (u16 i : {u16{16}, u16{17}}) {
    ASSERT_EQ(PutKeptSprite(&sm, 0, 0, book, i), 1);
    Canvas drawn(16, 16, 1, kCanvasMemory | kCanvasDepth16);
    sm.SetCanvas(&drawn);
    sm.PutSprite(0, 0, book, i, 0, 0, nullptr);
    // drawn is destroyed at the end of this pass, and the next PutKeptSprite must draw on c again.
    sm.SetCanvas(&c);
    EXPECT_EQ(reinterpret_cast<const u16*>(c.Row(15))[15],
              reinterpret_cast<const u16*>(drawn.Row(15))[15]);
  }
}

}  // namespace
