#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "compress/lz_codec.h"
#include "library/library.h"
#include "memory/mem_manager.h"
#include "platform/path.h"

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

namespace {

// A decoder of the test's own, one bit at a time, with its own ring that
// carries over from one stream to the next as the codec's does.
struct PlainDecoder {
  std::vector<u8> ring = std::vector<u8>(LzCodec::kRing, 0);
  StatusCode Decode(const std::vector<u8>& stream, u32 capacity, std::vector<u8>* out) {
    std::size_t bit = 0;
    auto read = [&](u32 n) {
      u32 v = 0;
      for (u32 i = 0; i < n; ++i, ++bit) {
        const u32 b = bit / 8 < stream.size() ? (stream[bit / 8] >> (bit % 8)) & 1 : 0;
        v = (v << 1) | b;
      }
      return v;
    };
    out->clear();
    u32 width = 0;
    auto put = [&](u8 b) {
      ring[out->size() % LzCodec::kRing] = b;
      out->push_back(b);
    };
    for (;;) {
      if (read(1) == 0) {
        const u8 b = static_cast<u8>(read(8));
        if (out->size() >= capacity) return LzCodec::kOutputFull;
        put(b);
      } else {
        const u32 distance = read(width);
        if (distance == 0) return 0;
        const u32 length = read(4) + 3;
        if (length > capacity - out->size()) return LzCodec::kOutputFull;
        for (u32 i = 0; i < length; ++i)
          put(ring[(out->size() + LzCodec::kRing - distance) % LzCodec::kRing]);
      }
      while (out->size() <= LzCodec::kHistory && out->size() >= (1u << width)) ++width;
    }
  }
};

}  // namespace

// Streams of every sort (valid ones, damaged ones, noise, distances before
// the data) decode as the plain decoder decodes them, one codec and one
// plain decoder taking them in turn so the ring carries over.
TEST(LzCodec, DecodesAsAPlainBitByBitDecoder) {
  std::mt19937 rng(7);
  auto pick = [&](u32 lo, u32 hi) { return std::uniform_int_distribution<u32>(lo, hi)(rng); };
  LzCodec codec(&CodecMemory());
  PlainDecoder plain;
  // A first whole ring of output gives both rings the same contents.
  {
    const std::vector<u8> first = Mixed(LzCodec::kRing, 3);
    const std::vector<u8> stream = Compress(first);
    std::vector<u8> expect, got(first.size());
    ASSERT_EQ(plain.Decode(stream, static_cast<u32>(first.size()), &expect), 0);
    codec.SetInput(stream.data(), static_cast<u32>(stream.size()));
    codec.SetOutput(got.data(), static_cast<u32>(got.size()));
    u32 n = 0;
    ASSERT_EQ(codec.Decompress(&n), kOk);
    ASSERT_EQ(got, first);
  }
  for (int iter = 0; iter < 300; ++iter) {
    std::vector<u8> stream;
    const u32 size = pick(0, 3) == 0 ? pick(0, 40) : pick(0, 30000);
    switch (iter % 3) {
      case 0:  // a valid stream
        stream = Compress(Mixed(size, static_cast<u32>(iter)));
        break;
      case 1:  // a valid stream, damaged
        stream = Compress(Mixed(size, static_cast<u32>(iter)));
        for (u32 k = 0, n = pick(1, 4); k < n && !stream.empty(); ++k)
          stream[pick(0, static_cast<u32>(stream.size() - 1))] ^= static_cast<u8>(pick(1, 255));
        break;
      default:  // noise
        for (u32 k = 0; k < size / 4; ++k) stream.push_back(static_cast<u8>(pick(0, 255)));
    }
    const u32 capacity = pick(0, 1) ? pick(0, 80000) : size;
    std::vector<u8> expect, got(capacity);
    const StatusCode want = plain.Decode(stream, capacity, &expect);
    codec.SetInput(stream.data(), static_cast<u32>(stream.size()));
    codec.SetOutput(got.data(), capacity);
    u32 n = 0;
    const ERRORSTATUS r = codec.Decompress(&n);
    ASSERT_EQ(r == kOk ? 0 : codec.status(), want) << iter;
    if (r == kOk) {
      ASSERT_EQ(n, expect.size()) << iter;
    }
    got.resize(expect.size());
    ASSERT_EQ(got, expect) << iter;
  }
}

// Random data of many sizes and kinds comes back byte for byte.
TEST(LzCodec, RoundTripsRandomData) {
  std::mt19937 rng(11);
  auto pick = [&](u32 lo, u32 hi) { return std::uniform_int_distribution<u32>(lo, hi)(rng); };
  for (int iter = 0; iter < 60; ++iter) {
    const u32 size = pick(0, 70000);
    std::vector<u8> in;
    if (iter % 3 == 0) {
      for (u32 k = 0; k < size; ++k) in.push_back(static_cast<u8>(pick(0, 255)));
    } else if (iter % 3 == 1) {
      // Few symbols: short matches at every distance.
      for (u32 k = 0; k < size; ++k) in.push_back(static_cast<u8>(pick(0, 3)));
    } else {
      in = Mixed(size, static_cast<u32>(iter));
    }
    std::vector<u8> out;
    ASSERT_EQ(Decompress(Compress(in), size, &out), 0) << iter;
    ASSERT_EQ(out, in) << iter;
  }
}

// Every compressed block of the game's own libraries decodes, and encoding
// the bytes again gives the stored stream.
TEST(LzCodec, RoundTripsTheGamesOwnBlocks) {
  if (!std::filesystem::exists(std::string(VENDARIA_DATA_DIR) + "/qor2.kvl"))
    GTEST_SKIP() << "the content build made no libraries";
  const std::string old = platform::DataFolder();
  platform::SetDataFolder(VENDARIA_DATA_DIR);
  Library lib;
  // A pattern may match no file of this build; the count below checks the rest.
  for (const char* pattern : {"*.kvl", "*.qmr", "*.qmp", "*.mg", "*.tech", "*.reg"})
    (void)lib.RegisterBlocks(pattern, LibraryBlockTypeAll);
  int blocks = 0;
  for (_LIBDATA* rec = lib.head(); rec; rec = rec->next) {
    if (!rec->compressed) continue;
    std::string path;
    ASSERT_TRUE(platform::ResolvePath(rec->path, &path)) << rec->path;
    std::ifstream f(path, std::ios::binary);
    std::vector<u8> stored(rec->size);
    f.seekg(rec->offset);
    ASSERT_TRUE(f.read(reinterpret_cast<char*>(stored.data()), rec->size)) << rec->name;
    ASSERT_GE(stored.size(), 4u) << rec->name;
    const u32 raw =
        stored[0] | stored[1] << 8 | stored[2] << 16 | static_cast<u32>(stored[3]) << 24;
    const std::vector<u8> stream(stored.begin() + 4, stored.end());
    std::vector<u8> out;
    ASSERT_EQ(Decompress(stream, raw, &out), 0) << rec->name;
    ASSERT_EQ(out.size(), raw) << rec->name;
    EXPECT_EQ(Compress(out), stream) << rec->name;
    ++blocks;
  }
  platform::SetDataFolder(old);
  EXPECT_GT(blocks, 5);
}
