// The animation player against tiny hand-made frames and files, and against
// our encoder.
#include <gtest/gtest.h>

#include <random>

#include "anim/vdo_encoder.h"
#include "anim/vdo_player.h"
#include "base/bytes.h"
#include "platform/file.h"
#include "platform/path.h"
#include "scratch_dir.h"

namespace {

// Builds small animation files in memory, loads them into the player and compares the decoded
// pixels and return codes with exact values. The first tests hand-write the codes, so each run
// length and offset can be checked on its own. The last one encodes a series of pictures and plays
// them back into one buffer, which has to be carried from frame to frame because a frame holds
// only what changed.
constexpr u32 kWidth = 640;
constexpr u32 kHeight = 480;
constexpr u32 kPicture = kWidth * kHeight;

// A file of the given frames: packing and data each.
std::vector<u8> FileOf(const std::vector<std::pair<u8, std::vector<u8>>>& frames,
                       u8 format = kVdoFormatByte) {
  // Header layout: 4 bytes of tag, the format at byte 4, width at 5, height at 9, frame count at
  // 13, then the palette from byte 17. The tests below cut and patch files by these offsets.
  ByteWriter w;
  w.Bytes("TEST", 4);
  w.U8(format);
  w.U32(kWidth);
  w.U32(kHeight);
  w.U32(static_cast<u32>(frames.size()));
  // The values wrap at 256, so the first colour is stored as 0, 1, 2 and a change of byte order
  // shows.
  for (int i = 0; i < 768; ++i) w.U8(static_cast<u8>(i));
  for (const auto& [packing, data] : frames) {
    w.U8(packing);
    w.U32(static_cast<u32>(data.size()));
    w.Bytes(data.data(), data.size());
  }
  return w.Take();
}

// Decodes frame 0 of a one-frame file into a picture of `size` bytes
// (followed by guard bytes that must stay untouched).
struct Decoded {
  i32 result;
  std::vector<u8> picture;
};
// Pixels that no code writes keep the background value, which is how skipped pixels show in the
// result.
Decoded DecodeOne(u8 packing, const std::vector<u8>& data, u32 size, u8 background = 7) {
  VdoPlayer player;
  // The file is a temporary that is gone before decoding, so Load must keep its own copy. EXPECT
  // is used because ASSERT cannot return from a function with a value.
  EXPECT_EQ(player.Load(FileOf({{packing, data}})), 0);
  std::vector<u8> buffer(size + 16, background);
  i32 result = player.DecodeCurrentFrame(buffer.data(), size);
  for (u32 i = size; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], background) << "guard " << i;
  buffer.resize(size);
  return {result, buffer};
}

// A run's length is its low bits plus one. With fills only, the top bit marks a fill and seven
// bits count: 0x81 fills 2 and 0x40 copies 65. With skips and fills, the top bit marks a skip and
// 0x40 a fill of six bits: 0x42 fills 3. The offset packings put a little-endian 32-bit start
// position first.
TEST(VdoPlayer, EachPackingDrawsItsCodes) {
  struct Case {
    const char* what;
    u8 packing;
    std::vector<u8> data;
    std::vector<u8> expected;  // the first bytes of the picture afterwards
  };
  const Case cases[] = {
      {"raw copies to the start", kVdoRaw, {1, 2, 3}, {1, 2, 3, 7}},
      {"runs: fill and copy", kVdoRunsFill, {0x81, 9, 0x01, 4, 5}, {9, 9, 4, 5, 7}},
      {"runs: a copy of 65 and more", kVdoRunsFill,
       [] {
         std::vector<u8> d = {0x40};
         d.insert(d.end(), 65, 3);
         return d;
       }(),
       std::vector<u8>(65, 3)},
      {"skips: skip then copy", kVdoRunsSkip, {0x81, 0x00, 5}, {7, 7, 5, 7}},
      {"skips and runs: skip, fill, copy",
       kVdoRunsSkipFill,
       {0x80, 0x42, 8, 0x00, 1},
       {7, 8, 8, 8, 1, 7}},
      {"skips at an offset", kVdoRunsSkipAtOffset, {3, 0, 0, 0, 0x00, 5}, {7, 7, 7, 5, 7}},
      {"skips and runs at an offset",
       kVdoRunsSkipFillAtOffset,
       {1, 0, 0, 0, 0x41, 6},
       {7, 6, 6, 7}},
      {"packing 6 draws nothing", 6, {0x00, 1, 0x81, 2}, {7, 7, 7, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Decoded d = DecodeOne(c.packing, c.data, kPicture);
    EXPECT_EQ(d.result, 0);
    // Only a prefix is compared; a closing 7 in the expected bytes shows that drawing stopped
    // there.
    EXPECT_EQ(std::vector<u8>(d.picture.begin(), d.picture.begin() + c.expected.size()),
              c.expected);
  }

  // Offset 640 then one skip changes no pixel.
  Decoded d = DecodeOne(kVdoRunsSkipAtOffset, {0x80, 0x02, 0, 0, 0x80}, kPicture);
  EXPECT_EQ(d.result, 0);
  EXPECT_EQ(d.picture, std::vector<u8>(kPicture, 7));
}

TEST(VdoPlayer, CodesThatPassAnEndStopWithoutWritingOutside) {
  struct Case {
    const char* what;
    u8 packing;
    std::vector<u8> data;
  };
  // The picture is 16 bytes, so most cases overrun by one: 0x90 runs for 17, and 0x8c skips 13
  // before 0x03 copies 4. A skip too far fails although it writes nothing.
  const Case cases[] = {
      {"raw longer than the picture", kVdoRaw, std::vector<u8>(20, 1)},
      {"fill past the picture", kVdoRunsFill, {0x90, 1}},
      {"copy past the picture", kVdoRunsFill,
       [] {
         std::vector<u8> d = {0x10};
         d.insert(d.end(), 17, 1);
         return d;
       }()},
      {"copy past the data", kVdoRunsFill, {0x05, 1, 2}},
      {"fill without its byte", kVdoRunsFill, {0x81}},
      {"skip past the picture", kVdoRunsSkip, {0x90}},
      {"copy after a skip past the picture", kVdoRunsSkip, {0x8c, 0x03, 1, 2, 3, 4}},
      {"fill of packing 3 past the picture", kVdoRunsSkipFill, {0x50, 1}},
      {"offset past the picture", kVdoRunsSkipAtOffset, {17, 0, 0, 0}},
      {"offset cut short", kVdoRunsSkipFillAtOffset, {1, 0}},
      {"huge offset", kVdoRunsSkipFillAtOffset, {0xff, 0xff, 0xff, 0xff, 0x00, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The header still says 640 by 480; the limit that counts is the size passed to the decoder.
    Decoded d = DecodeOne(c.packing, c.data, 16);
    EXPECT_EQ(d.result, -2);
  }
  // Codes that end exactly at the picture's end are fine.
  EXPECT_EQ(DecodeOne(kVdoRunsFill, {0x8f, 1}, 16).result, 0);
  // Skips 12 and fills 4, exactly 16.
  EXPECT_EQ(DecodeOne(kVdoRunsSkipFill, {0x8b, 0x43, 2}, 16).result, 0);
}

TEST(VdoPlayer, OpenRefusesFilesThatDoNotHoldWhatTheySay) {
  std::filesystem::path dir = MakeScratchDir("vdo");
  platform::SetDataFolder(dir.string());
  VdoPlayer player;
  EXPECT_EQ(player.Open("missing.vdo"), -1);

  EXPECT_EQ(player.Load(FileOf({}, '1')), -1);
  EXPECT_FALSE(player.loaded());

  std::vector<u8> twoFrames = FileOf({{kVdoRaw, {1, 2, 3}}, {kVdoRaw, {4}}});
  // The cuts fall in the file header, in the first frame's five-byte header, and one byte before
  // the end of the last frame's data. Load has to check every frame before it accepts a file.
  for (std::size_t cut : {std::size_t{10}, std::size_t{17 + 768 + 2}, twoFrames.size() - 1}) {
    SCOPED_TRACE(cut);
    EXPECT_EQ(player.Load(std::span<const u8>(twoFrames.data(), cut)), -1);
    EXPECT_FALSE(player.loaded());
    EXPECT_EQ(player.HasMoreFrames(), 0);
  }
  std::vector<u8> hugeCount = FileOf({});
  hugeCount[13] = hugeCount[14] = hugeCount[15] = hugeCount[16] = 0xff;
  EXPECT_EQ(player.Load(hugeCount), -1);

  // No frames: it opens and has none to play.
  EXPECT_EQ(player.Load(FileOf({})), 0);
  EXPECT_EQ(player.HasMoreFrames(), 0);
  u8 pixel = 0;
  // With no current frame the result is -1, unlike the -2 for bad codes.
  EXPECT_EQ(player.DecodeCurrentFrame(&pixel, 1), -1);

  // From a file: the palette turns from blue, green, red around.
  platform::File f;
  ASSERT_TRUE(f.Open("logo.vdo", platform::FileMode::kWrite));
  f.Write(twoFrames.data(), twoFrames.size());
  ASSERT_TRUE(f.Close());
  // Written in lower case and opened in upper case: the lookup ignores case.
  ASSERT_EQ(player.Open("LOGO.VDO"), 0);
  EXPECT_EQ(player.frameCount(), 2u);
  EXPECT_EQ(player.palette()[0], 2);
  EXPECT_EQ(player.palette()[2], 0);
  // The result tells whether a frame is left after the step: 1 on reaching the second, 0 past the
  // last.
  EXPECT_EQ(player.NextFrame(), 1);
  EXPECT_EQ(player.NextFrame(), 0);
  EXPECT_EQ(player.SeekFrame(0), 1);
  RemoveScratchDir(dir);
}

// Pictures that make each packing the smallest once, then noise.
std::vector<std::vector<u8>> Pictures() {
  std::vector<std::vector<u8>> pics;
  std::vector<u8> pic(kPicture, 0);
  // A fixed seed gives the same noise on each run, which the expected packings rely on.
  std::mt19937 random(5);
  auto noise = [&](std::size_t from, std::size_t n) {
    // Setting the low bit makes noise odd, so it always differs from the even backgrounds 0 and
    // 200 and no pixel inside a literal counts as unchanged.
    for (std::size_t i = 0; i < n; ++i) pic[from + i] = static_cast<u8>(random() | 1);
  };
  noise(0, 40);  // raw: changes at the very start
  pics.push_back(pic);
  std::fill(pic.begin(), pic.end(), 200);  // runs: one colour everywhere
  pics.push_back(pic);
  noise(100, 200);  // skips: a long literal near the start
  pics.push_back(pic);
  // 64 pixels is the longest fill one code can hold in this packing.
  std::fill(pic.begin() + 500, pic.begin() + 564, 3);  // skips and runs near the start
  pics.push_back(pic);
  // Skips reach at most 128 pixels a code, so getting here would take over 1,500 of them against a
  // four-byte offset.
  noise(200000, 300);  // skips at an offset: a literal far in
  pics.push_back(pic);
  std::fill(pic.begin() + 250000, pic.begin() + 250064, 9);  // runs far in
  pics.push_back(pic);
  pics.push_back(pic);  // nothing changes
  for (int k = 0; k < 4; ++k) {
    for (int i = 0; i < 30; ++i) {
      // Runs are at most 199 long, so a start below kPicture - 200 keeps them inside the picture.
      std::size_t at = random() % (kPicture - 200);
      if (i % 2)
        std::fill(pic.begin() + at, pic.begin() + at + random() % 200, static_cast<u8>(random()));
      else
        noise(at, random() % 200);
    }
    pics.push_back(pic);
  }
  return pics;
}

TEST(VdoEncoder, UsesEveryPackingAndThePlayerDrawsEachPictureBack) {
  std::array<u8, kVdoPaletteSize> palette;
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<u8>(i * 7);
  std::vector<std::vector<u8>> pics = Pictures();
  std::vector<u8> packings;
  std::vector<u8> file = EncodeVdoFile(palette, kWidth, kHeight, pics, &packings);
  // The order of the first six pictures in Pictures() decides this list; the later ones may use
  // any packing.
  EXPECT_EQ(std::vector<u8>(packings.begin(), packings.begin() + 6),
            (std::vector<u8>{0, 1, 2, 3, 4, 5}));

  VdoPlayer player;
  ASSERT_EQ(player.Load(file), 0);
  // The player turns each colour's bytes around on loading, so the encoder must store them turned.
  EXPECT_EQ(player.palette(), palette);
  // Starts at zero like the first picture's background, since pixels a frame leaves out are taken
  // from here.
  std::vector<u8> picture(kPicture, 0);
  std::size_t n = 0;
  for (; player.HasMoreFrames(); player.NextFrame(), ++n) {
    // Stops at the first failure, because later frames build on this picture.
    ASSERT_EQ(player.DecodeCurrentFrame(picture.data(), kPicture), 0) << n;
    ASSERT_EQ(picture, pics[n]) << n;
  }
  // Catches playback that ends early, which the loop alone would pass.
  EXPECT_EQ(n, pics.size());
  EXPECT_EQ(player.frame(6).data.size(), 0u);  // an unchanged picture costs nothing
}

}  // namespace
