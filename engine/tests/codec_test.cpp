#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compress/lz_codec.h"
#include "memory/mem_manager.h"

namespace {

MemManager& CodecMemory() {
  static MemManager memory("CodecTest");
  return memory;
}

std::vector<u8> Compress(const std::vector<u8>& in) {
  LzCodec codec(&CodecMemory());
  EXPECT_EQ(codec.status(), 0);
  std::vector<u8> out(in.size() + in.size() / 8 + 16);
  codec.SetInput(in.data(), static_cast<u32>(in.size()));
  codec.SetOutput(out.data(), static_cast<u32>(out.size()));
  u32 n = 0;
  EXPECT_EQ(codec.Compress(&n), kOk);
  out.resize(n);
  return out;
}

// Decodes into exactly `capacity` bytes; returns the status (0 on success).
StatusCode Decompress(const std::vector<u8>& stream, u32 capacity, std::vector<u8>* out) {
  LzCodec codec(&CodecMemory());
  out->assign(capacity, 0);
  codec.SetInput(stream.data(), static_cast<u32>(stream.size()));
  codec.SetOutput(out->data(), capacity);
  u32 n = 0;
  if (codec.Decompress(&n) != kOk) return codec.status();
  out->resize(n);
  return 0;
}

// Game-like bytes: runs of one colour, repeated rows, text and noise.
std::vector<u8> Mixed(std::size_t size, u32 seed) {
  std::vector<u8> v;
  u32 s = seed;
  auto next = [&] {
    s = s * 214013u + 2531011u;
    return (s >> 16) & 0x7FFF;
  };
  const std::string text = "Produktion steigt im Norden; Preis anpassen. ";
  while (v.size() < size) {
    switch (next() % 4) {
      case 0:
        v.insert(v.end(), 1 + next() % 300, static_cast<u8>(next()));
        break;
      case 1:
        v.insert(v.end(), text.begin(), text.end());
        break;
      case 2:
        for (u32 i = 0, n = next() % 64; i < n; ++i) v.push_back(static_cast<u8>(next()));
        break;
      default:
        if (v.size() > 100) {
          std::size_t from = v.size() - 1 - next() % 100;
          for (int i = 0; i < 40; ++i) v.push_back(v[from + i % 20]);
        }
    }
  }
  v.resize(size);
  return v;
}

}  // namespace

TEST(LzCodec, MatchesTheKnownStreams) {
  struct Case {
    std::vector<u8> in;
    std::vector<u8> stream;
  } cases[] = {
      {{}, {0x01}},
      {{0x41}, {0x04, 0x03}},
      {{0x41, 0x41, 0x41, 0x41}, {0x04, 0x87, 0x00}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Compress(c.in), c.stream);
    std::vector<u8> out;
    ASSERT_EQ(Decompress(c.stream, static_cast<u32>(c.in.size()), &out), 0);
    EXPECT_EQ(out, c.in);
  }
}

TEST(LzCodec, RoundTripsAcrossTheRingAndWindowSlides) {
  // Sizes around the history, the ring and several window slides.
  for (std::size_t size : {17u, 16383u, 16384u, 16385u, 40000u, 150000u}) {
    std::vector<u8> in = Mixed(size, static_cast<u32>(size));
    std::vector<u8> stream = Compress(in);
    std::vector<u8> out;
    ASSERT_EQ(Decompress(stream, static_cast<u32>(in.size()), &out), 0) << size;
    EXPECT_EQ(out, in) << size;
  }
  // A long run of one byte is nearly all 18-byte matches.
  std::vector<u8> run(100000, 7);
  std::vector<u8> stream = Compress(run);
  EXPECT_LT(stream.size(), run.size() / 7);
  std::vector<u8> out;
  ASSERT_EQ(Decompress(stream, static_cast<u32>(run.size()), &out), 0);
  EXPECT_EQ(out, run);
}

TEST(LzCodec, FailsWhenTheOutputIsFull) {
  std::vector<u8> in = Mixed(3000, 5);
  std::vector<u8> stream = Compress(in);
  std::vector<u8> out;
  EXPECT_EQ(Decompress(stream, static_cast<u32>(in.size()), &out), 0);
  EXPECT_EQ(Decompress(stream, static_cast<u32>(in.size() - 1), &out), LzCodec::kOutputFull);

  LzCodec codec(&CodecMemory());
  std::vector<u8> small(10);
  codec.SetInput(in.data(), static_cast<u32>(in.size()));
  codec.SetOutput(small.data(), static_cast<u32>(small.size()));
  u32 n = 0;
  EXPECT_EQ(codec.Compress(&n), kFailed);
  EXPECT_EQ(codec.status(), LzCodec::kOutputFull);
}

TEST(LzCodec, DamagedStreamsStayInsideTheirBuffers) {
  // A truncated stream reads zeros (literal zero bytes) and never finds its
  // end, so it runs into the capacity instead of past it.
  std::vector<u8> in = Mixed(5000, 9);
  std::vector<u8> stream = Compress(in);
  stream.resize(stream.size() / 2);
  std::vector<u8> out;
  EXPECT_EQ(Decompress(stream, static_cast<u32>(in.size()), &out), LzCodec::kOutputFull);
  // A distance reaching before the data copies from the ring, within bounds.
  const std::vector<u8> far = {0x04, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(Decompress(far, 64, &out), LzCodec::kOutputFull);
}

TEST(LzCodec, DecodedSizeBoundHoldsForTheDensestStream) {
  std::vector<u8> run(200000, 0);
  std::vector<u8> stream = Compress(run);
  EXPECT_LE(run.size(), LzMaxDecodedSize(stream.size()));
}
