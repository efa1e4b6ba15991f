/*
 * Checks the WAV reader and writer against each other and against hand-built files. Fmt makes a
 * format body, Riff wraps chunks into a complete file, and Cat puts bytes in front of one, so a
 * case can bend a single chunk while the rest stays well formed. The tests cover a round trip,
 * files whose samples sit at unusual offsets, and broken input, where the status must match and
 * the caller's info must stay as it was.
 */
#include "sound/wave.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/bytes.h"

namespace {

// A file is built from chunks: an id and a body (odd bodies get a pad byte).
struct Chunk {
  std::string id;
  std::vector<u8> body;
  // The default means "use the real size", so that one value cannot itself be claimed; the 4 GiB
  // cases use 0xFFFFFFF0 instead.
  u32 claimed = 0xFFFFFFFF;  // a length other than the body's, when set
};

// The extra bytes stay zero behind the 16 bytes of fields; an odd count makes Riff add a pad byte.
std::vector<u8> Fmt(u16 channels = 1, u32 rate = 22050, u16 bits = 16, u32 extra = 0) {
  std::vector<u8> body(kWaveFmtBytes + extra, 0);
  ByteWriter w(body.data(), body.size());
  w.U16(1);
  w.U16(channels);
  w.U32(rate);
  w.U32(rate * channels * (bits / 8));
  w.U16(static_cast<u16>(channels * (bits / 8)));
  w.U16(bits);
  return body;
}

std::vector<u8> Riff(const std::vector<Chunk>& chunks, const char* form = "WAVE") {
  ByteWriter body;
  body.Bytes(form, 4);
  for (const Chunk& c : chunks) {
    // Copies exactly four characters, so ids need their trailing space, as in "fmt ".
    body.Bytes(c.id.data(), 4);
    // A claim changes only this field: {"data", kSamples, 7} says 7 but is still followed by 6
    // bytes.
    body.U32(c.claimed != 0xFFFFFFFF ? c.claimed : static_cast<u32>(c.body.size()));
    body.Bytes(c.body.data(), c.body.size());
    // The pad byte is left out of the chunk's own length but counted in the RIFF length below.
    if (c.body.size() & 1) body.U8(0);
  }
  ByteWriter w;
  w.Bytes("RIFF", 4);
  w.U32(static_cast<u32>(body.size()));
  w.Bytes(body.data(), body.size());
  return w.Take();
}

std::vector<u8> Cat(std::vector<u8> a, const std::vector<u8>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::vector<u8> kSamples = {1, 2, 3, 4, 5, 6};
// A chunk of three bytes outside any RIFF chunk, with its pad byte.
const std::vector<u8> kJunk = {'J', 'U', 'N', 'K', 3, 0, 0, 0, 9, 9, 9, 0};

TEST(SoundWaveTest, WrittenFileReadsBack) {
  std::vector<u8> file = WriteWave(22050, 1, 16, kSamples);
  ASSERT_EQ(file.size(), kWaveHeaderBytes + kSamples.size());
  WaveInfo info;
  std::span<const u8> samples;
  ASSERT_EQ(ParseWave(file, &info, &samples), 0);
  EXPECT_EQ(info.format_tag, 1);
  EXPECT_EQ(info.channels, 1);
  EXPECT_EQ(info.samples_per_second, 22050u);
  EXPECT_EQ(info.bytes_per_second, 44100u);
  EXPECT_EQ(info.block_align, 2);
  EXPECT_EQ(info.bits_per_sample, 16);
  EXPECT_EQ(info.data_offset, kWaveHeaderBytes);
  EXPECT_EQ(info.data_bytes, 6u);
  EXPECT_EQ(info.Frames(), 3u);
  EXPECT_EQ(std::vector<u8>(samples.begin(), samples.end()), kSamples);
}

TEST(SoundWaveTest, FindsDataBehindOtherChunks) {
  struct Case {
    const char* name;
    std::vector<u8> file;
    u32 data_offset;
  };
  // Offsets count from the start of the file. First case: 12 for RIFF and form, 24 for fmt, 14 for
  // LIST (8 + 5 + 1 pad) and 8 for the data header give 58.
  const std::vector<Case> cases = {
      {"odd LIST chunk between fmt and data",
       Riff({{"fmt ", Fmt()}, {"LIST", {'I', 'N', 'F', 'O', 'x'}}, {"data", kSamples}}), 58},
      {"fmt longer than 16 bytes, odd", Riff({{"fmt ", Fmt(1, 22050, 16, 3)}, {"data", kSamples}}),
       48},
      {"junk chunk before RIFF", Cat(kJunk, Riff({{"fmt ", Fmt()}, {"data", kSamples}})), 56},
      {"RIFF of another form first",
       Cat(Riff({}, "AVI "), Riff({{"fmt ", Fmt()}, {"data", kSamples}})), 56},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WaveInfo info;
    std::span<const u8> samples;
    ASSERT_EQ(ParseWave(c.file, &info, &samples), 0);
    EXPECT_EQ(info.data_offset, c.data_offset);
    EXPECT_EQ(std::vector<u8>(samples.begin(), samples.end()), kSamples);
  }
}

TEST(SoundWaveTest, RejectsBrokenFiles) {
  std::vector<u8> good = WriteWave(22050, 1, 16, kSamples);
  struct Case {
    const char* name;
    std::vector<u8> file;
    StatusCode status;
  };
  // A wrong structure gives kWaveNotWave; bytes that run out, or data that never comes, give
  // kWaveReadFailed. With 0xFFFFFFF0, a 32-bit sum with data offset 44 would wrap to 28, inside
  // the file, so the length check must not overflow.
  const std::vector<Case> cases = {
      {"empty file", {}, kWaveNotWave},
      {"no RIFF chunk", kJunk, kWaveNotWave},
      {"RIFF of another form only", Riff({{"fmt ", Fmt()}}, "AVI "), kWaveNotWave},
      {"LIST before fmt", Riff({{"LIST", {}}, {"fmt ", Fmt()}, {"data", kSamples}}), kWaveNotWave},
      {"fmt shorter than 16 bytes", Riff({{"fmt ", {1, 0, 1, 0}}, {"data", kSamples}}),
       kWaveNotWave},
      {"cut inside the first chunk header", {'R', 'I', 'F', 'F', 0}, kWaveReadFailed},
      {"cut inside the form", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A'}, kWaveReadFailed},
      {"cut inside fmt", std::vector<u8>(good.begin(), good.begin() + 30), kWaveReadFailed},
      {"fmt claims more than the file", Riff({{"fmt ", Fmt(), 1000}}), kWaveReadFailed},
      {"no data chunk", Riff({{"fmt ", Fmt()}, {"LIST", {}}}), kWaveReadFailed},
      {"data claims more than the file", Riff({{"fmt ", Fmt()}, {"data", kSamples, 7}}),
       kWaveReadFailed},
      {"data claims 4 GiB", Riff({{"fmt ", Fmt()}, {"data", kSamples, 0xFFFFFFF0}}),
       kWaveReadFailed},
      {"skipped chunk claims 4 GiB",
       Riff({{"fmt ", Fmt()}, {"LIST", {}, 0xFFFFFFF0}, {"data", kSamples}}), kWaveReadFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WaveInfo info;
    // A marker value that shows whether a failed parse wrote to info.
    info.data_bytes = 77;
    EXPECT_EQ(ParseWave(c.file, &info), c.status);
    EXPECT_EQ(info.data_bytes, 77u);  // untouched on failure
  }
}

}  // namespace
