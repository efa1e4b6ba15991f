/*
 * Checks a 256-colour palette across its storage formats, its file and block forms, and the change
 * count that lets users keep results derived from it. Colours are set and read as 8-bit channels,
 * while Convert rewrites the stored bytes and may lose low bits. Display pixels depend on a global
 * RGB format, so the fixture sets that before a palette is used. Loading takes two steps,
 * associating a buffer and then Load, and the status tells why a step failed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/bytes.h"
#include "canvas/rgb_format.h"
#include "palette/palette.h"

namespace {

struct Rgb {
  u8 r, g, b;
  bool operator==(const Rgb&) const = default;
};

// Goes through QueryRGB, so the result is in red, green, blue order even when the palette stores
// blue first.
Rgb At(Palette& p, u32 i) {
  Rgb c{};
  p.QueryRGB(i, &c.r, &c.g, &c.b, 0);
  return c;
}

class PaletteTest : public ::testing::Test {
 protected:
  // Five bits of red, six of green and five of blue; the expected display pixels below are worked
  // out for these masks.
  void SetUp() override { SetRgbFormat(0xF800, 0x07E0, 0x001F); }
};

TEST_F(PaletteTest, NewAndBlack) {
  Palette p;
  EXPECT_EQ(p.QueryNumSets(), 1u);
  EXPECT_EQ(p.QueryFormat(), kPaletteRgb8);
  EXPECT_EQ(At(p, 255), (Rgb{0, 0, 0}));
  p.Black(0);
  // Black leaves entry 255 white, unlike a new palette, where it is black too.
  EXPECT_EQ(At(p, 255), (Rgb{255, 255, 255}));
  EXPECT_EQ(At(p, 254), (Rgb{0, 0, 0}));
  p.Default16(1);  // no such set
  EXPECT_EQ(At(p, 1), (Rgb{0, 0, 0}));
  p.Default16(0);
  EXPECT_EQ(At(p, 6), (Rgb{171, 85, 0}));
}

TEST_F(PaletteTest, ConversionsRoundTrip) {
  Palette p;
  p.SetRGB(0, 255, 128, 7, 0);
  p.SetRGB(1, 255, 63, 0, 0);
  p.Convert(kPaletteDisplay);
  // 255 keeps 31 in five bits, 128 keeps 32 in six and 7 keeps 0, so the pixel is 31 << 11 | 32 <<
  // 5 = 0xFC00. Converting back shifts up without filling the low bits, giving 248, 128, 0.
  EXPECT_EQ(p.Entry16(0), 0xFC00);
  p.Convert(kPaletteRgb8);
  EXPECT_EQ(At(p, 0), (Rgb{248, 128, 0}));
  p.Convert(kPaletteRgb6);
  // Six-bit channels are the 8-bit ones divided by 4: 248 becomes 62, and 63 comes back as 252,
  // not 255. Entries take three bytes here, so index 3 is the red of entry 1.
  EXPECT_EQ(p.SetData(0)[0], 62);
  p.SetData(0)[3] = 63;
  p.Convert(kPaletteRgb8);
  EXPECT_EQ(p.SetData(0)[3], 252);
  // Through every format and back: five-bit channels survive.
  for (u32 f : {3u, 4u, 5u, 6u, 2u, 1u}) p.Convert(f);
  EXPECT_EQ(At(p, 0), (Rgb{248, 128, 0}));
  // The flag appears as the fourth byte of an entry in the four-byte formats. Going to BGRX moves
  // red from byte 0 to byte 2.
  p.SetFlag(1);
  p.Convert(kPaletteRgbx);
  EXPECT_EQ(p.SetData(0)[3], 1);
  EXPECT_EQ(p.SetData(0)[0], 248);
  p.Convert(kPaletteBgrx);
  EXPECT_EQ(p.SetData(0)[2], 248);
  p.Convert(kPaletteRgb8);
  EXPECT_EQ(At(p, 0), (Rgb{248, 128, 0}));
}

TEST_F(PaletteTest, Gradient) {
  Palette p;
  // Five entries make four steps: entry 11 is a quarter of the way, 100/4, 200/4 and 40/4, and
  // entry 14 is the end colour itself.
  p.SetGradient(0, 10, 5, 0, 0, 0, 100, 200, 40);
  EXPECT_EQ(At(p, 10), (Rgb{0, 0, 0}));
  EXPECT_EQ(At(p, 11), (Rgb{25, 50, 10}));
  EXPECT_EQ(At(p, 14), (Rgb{100, 200, 40}));
  // A single entry leaves no step to divide by; nothing is written and entry 20 stays black.
  p.SetGradient(0, 20, 1, 9, 9, 9, 9, 9, 9);
  EXPECT_EQ(At(p, 20), (Rgb{0, 0, 0}));
  p.SetGradient(0, 250, 20, 200, 0, 0, 0, 0, 0);  // clipped at entry 255
  EXPECT_EQ(At(p, 250), (Rgb{200, 0, 0}));
}

TEST_F(PaletteTest, FileRoundTripAndRefusals) {
  Palette p;
  // Red rises while green falls, so swapped channels or shifted entries would not compare equal.
  for (u32 i = 0; i < 256; ++i) p.SetRGB(i, static_cast<u8>(i), static_cast<u8>(255 - i), 7, 0);
  std::vector<u8> file = p.SaveImage();
  ASSERT_EQ(file.size(), kPaletteFileBytes);
  Palette q;
  ASSERT_EQ(q.AssociateBuffer(file.data(), static_cast<u32>(file.size())), kOk);
  ASSERT_EQ(q.Load(), kOk);
  for (u32 i = 0; i < 256; ++i) ASSERT_EQ(At(q, i), At(p, i));

  // Each case patches one byte of a good file cut to keep bytes. AssociateBuffer accepts them all
  // and Load does the checking; the file cut to 100 bytes gets the same status as one with a wrong
  // first byte.
  struct Bad {
    std::size_t offset;
    u8 value;
    std::size_t keep;
    u16 status;
  };
  for (Bad b : {Bad{6, 2, file.size(), kPalBadVersion}, Bad{0, 'X', file.size(), kPalBadMagic},
                Bad{0, 'K', 100, kPalBadMagic}, Bad{10, 0xFF, file.size(), kPalBadMagic}}) {
    std::vector<u8> f(file.begin(), file.begin() + static_cast<long>(b.keep));
    f[b.offset] = b.value;
    Palette r;
    EXPECT_EQ(r.AssociateBuffer(f.data(), static_cast<u32>(f.size())), kOk);
    EXPECT_EQ(r.Load(), kFailed);
    EXPECT_EQ(r.QueryStatus(), b.status);
  }
  Palette none;
  EXPECT_EQ(none.Load(), kFailed);
  EXPECT_EQ(none.QueryStatus(), kPalNoBuffer);
  EXPECT_EQ(none.AssociateBuffer(file.data(), 0), kFailed);
  EXPECT_EQ(none.QueryStatus(), kPalEmptyBuffer);
}

TEST_F(PaletteTest, Blocks) {
  Palette p;
  p.SetRGB(5, 10, 20, 30, 0);
  p.SetFlag(1);
  p.Convert(kPaletteBgrx);
  u8* block = nullptr;
  u32 size = 0;
  ASSERT_EQ(p.RequestSaveBlock(&block, &size), kOk);
  // 256 entries of four bytes would take 1024 bytes, so the fourth bytes are not saved one by one.
  // The flag and the BGRX format still come back in q.
  ASSERT_EQ(size, 771u);
  Palette q;
  ASSERT_EQ(q.PaletteFromBlock("x", block, size), kOk);
  EXPECT_EQ(q.QueryFormat(), kPaletteBgrx);
  EXPECT_EQ(q.SetData(0)[5 * 4 + 3], 1);
  EXPECT_EQ(At(q, 5), (Rgb{10, 20, 30}));
  EXPECT_EQ(p.ReleaseSaveBlock(&block), kOk);
  EXPECT_EQ(block, nullptr);

  // Colours start at byte 2 of a block, so small[2] is the red of entry 0. A short block is
  // accepted, and the entries it lacks read as Black leaves them: 254 black, 255 white.
  std::vector<u8> small(50, 0);
  small[0] = 1;
  small[2] = 200;
  Palette s;
  ASSERT_EQ(s.PaletteFromBlock("s", small.data(), 50), kOk);
  EXPECT_EQ(At(s, 0), (Rgb{200, 0, 0}));
  EXPECT_EQ(At(s, 254), (Rgb{0, 0, 0}));
  EXPECT_EQ(At(s, 255), (Rgb{255, 255, 255}));

  // One block has a first byte that was accepted above but is 1030 bytes long; the other starts
  // with 5. Both get the same status.
  std::vector<u8> big(1030, 0);
  big[0] = 1;
  std::vector<u8> five(770, 0);
  five[0] = 5;
  for (auto* b : {&big, &five}) {
    Palette r;
    EXPECT_EQ(r.PaletteFromBlock("r", b->data(), static_cast<u32>(b->size())), kFailed);
    EXPECT_EQ(r.QueryStatus(), kPalBadBlock);
  }
  u8 one = 1;
  Palette r;
  EXPECT_EQ(r.PaletteFromBlock("r", &one, 1), kFailed);
}

TEST_F(PaletteTest, CopyKeepsOwnFormatAndRaw16) {
  Palette src;
  src.SetRGB(9, 255, 0, 0, 0);
  Palette dst;
  dst.Convert(kPaletteDisplay);
  dst.CopyPaletteColors(&src);
  EXPECT_EQ(dst.QueryFormat(), kPaletteDisplay);
  EXPECT_EQ(dst.Entry16(9), 0xF800);
  // The stored layout has its blue bits one place higher than the display format: 0x003E is 31 <<
  // 1 and becomes 0x001F. Red sits in the same bits in both.
  u16 stored[2] = {0xF800, 0x003E};  // red; blue
  dst.SetValuesFromRaw16(stored, 0, 2);
  EXPECT_EQ(dst.Entry16(0), 0xF800);
  EXPECT_EQ(dst.Entry16(1), 0x001F);
}

// What the sprites make from a palette is kept while its change count
// stays: every call that can change what an entry reads as must move it,
// reading must not, and two palettes share a count only while one is a
// whole copy of the other.
TEST_F(PaletteTest, EveryChangeMovesTheChangeCount) {
  Palette p, other;
  EXPECT_NE(p.QueryChanges(), other.QueryChanges());
  p.SetNumSets(2);
  p.Convert(kPaletteDisplay);
  const u16 raw[2] = {0x1234, 0x4321};
  const std::vector<u8> image = other.SaveImage();
  u8* block = nullptr;
  u32 blockSize = 0;
  ASSERT_EQ(other.RequestSaveBlock(&block, &blockSize), kOk);
  // Copied because the save block is released at once, while the table's functions use the bytes
  // later.
  const std::vector<u8> blockBytes(block, block + blockSize);
  ASSERT_EQ(other.ReleaseSaveBlock(&block), kOk);
  // The functions act on one p in turn, so each starts from what the previous ones left. Writable
  // SetData is listed because the palette cannot see writes made through the pointer it hands out.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"SetRGB", [&] { p.SetRGB(3, 1, 2, 3, 0); }},
      {"SetValuesFromRaw8", [&] { p.SetValuesFromRaw8(image.data() + 14, 0, 4); }},
      {"SetValuesFromRaw16", [&] { p.SetValuesFromRaw16(raw, 5, 2); }},
      {"SetGradient", [&] { p.SetGradient(0, 0, 9, 0, 0, 0, 90, 90, 90); }},
      {"Black", [&] { p.Black(0); }},
      {"Default16", [&] { p.Default16(0); }},
      {"Convert", [&] { p.Convert(kPaletteRgb6); }},
      {"CopyPaletteColors", [&] { p.CopyPaletteColors(&other); }},
      {"SetNumSets", [&] { p.SetNumSets(3); }},
      {"SetCurrentSet", [&] { p.SetCurrentSet(0); }},
      {"writable SetData", [&] { p.SetData(0)[0] = 7; }},
      {"Load",
       [&] {
         EXPECT_EQ(p.AssociateBuffer(image.data(), static_cast<u32>(image.size())), kOk);
         EXPECT_EQ(p.Load(), kOk);
       }},
      {"PaletteFromBlock",
       [&] {
         EXPECT_EQ(p.PaletteFromBlock("b", blockBytes.data(), static_cast<u32>(blockBytes.size())),
                   kOk);
       }},
  };
  // From the format the change converts to, and from another.
  for (const PaletteFormat from : {kPaletteRgb8, kPaletteDisplay})
    for (const auto& [name, change] : changes) {
      SCOPED_TRACE(testing::Message() << name << " from format " << from);
      p.Convert(from);
      // Selecting the last set makes SetCurrentSet(0) a real change, as SetNumSets(3) runs just
      // before it. The count is read after these preparations because they can move it themselves.
      p.SetCurrentSet(p.QueryNumSets() - 1);
      const u64 before = p.QueryChanges();
      change();
      EXPECT_NE(p.QueryChanges(), before);
      // The two counts may agree in one case alone: copying from other, which is in RGB8, while p
      // is in RGB8 too. From display format the copy has to convert and gets a count of its own.
      const bool copy = name == std::string("CopyPaletteColors") && from == kPaletteRgb8;
      EXPECT_EQ(p.QueryChanges() == other.QueryChanges(), copy);
    }
  p.Convert(kPaletteDisplay);
  const u64 settled = p.QueryChanges();
  p.Convert(kPaletteDisplay);
  // The const reference selects the reading SetData, which leaves the count alone. The same goes
  // for converting to the current format, selecting the current set again and asking for set 99,
  // which does not exist.
  const Palette& read = p;
  EXPECT_NE(read.SetData(0), nullptr);
  EXPECT_EQ(p.Entry16(2), p.Entry16(2));
  p.SetCurrentSet(p.QueryCurrentSet());
  p.SetCurrentSet(99);
  EXPECT_EQ(p.QueryChanges(), settled);

  // A copy in the source's format shares its count, and keeps it when copied
  // again; a change to either parts them, and a copy of another set does not share.
  Palette copy;
  // Converted first so that the copy needs no conversion and can share p's count.
  copy.Convert(kPaletteDisplay);
  copy.CopyPaletteColors(&p);
  EXPECT_EQ(copy.QueryChanges(), p.QueryChanges());
  copy.CopyPaletteColors(&p);
  EXPECT_EQ(copy.QueryChanges(), p.QueryChanges());
  // A shared count promises equal contents: 256 display pixels of two bytes are 512 bytes.
  EXPECT_EQ(std::memcmp(copy.SetData(0), read.SetData(0), 512), 0);
  p.SetRGB(9, 1, 1, 1, 0);
  EXPECT_NE(copy.QueryChanges(), p.QueryChanges());
  copy.CopyPaletteColors(&p);  // back in display pixels: a conversion
  EXPECT_NE(copy.QueryChanges(), p.QueryChanges());
  Palette twoSets;
  twoSets.SetNumSets(2);
  twoSets.SetCurrentSet(1);
  copy.CopyPaletteColors(&twoSets);
  EXPECT_NE(copy.QueryChanges(), twoSets.QueryChanges());
  // The source had set 1 selected; the copy keeps its own selection.
  EXPECT_EQ(copy.QueryCurrentSet(), 0u);
}

}  // namespace
