// The block codec against zlib (level 6) on the same few MB of game-like
// data: sprite rows with runs of one colour, repeated rows, German and
// English text, and some noise. Reports MB/s of uncompressed bytes.
// BM_PairDecodeGameBlocks decodes every compressed block of the built game's
// libraries (VENDARIA_DATA_DIR) with ours and with a reused raw-inflate zlib
// stream of the same bytes, in turn within one run, and reports both rates
// and "speedup" (zlib's time over ours).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "compress/lz_codec.h"
#include "library/library.h"
#include "memory/mem_manager.h"
#include "platform/path.h"

namespace {

constexpr std::size_t kDataSize = 4 << 20;

const std::vector<u8>& Data() {
  static const std::vector<u8> data = [] {
    std::vector<u8> v;
    v.reserve(kDataSize);
    u32 s = 12345;
    auto next = [&] {
      s = s * 214013u + 2531011u;
      return (s >> 16) & 0x7FFF;
    };
    const std::string text[] = {
        "Die Produktion im Werk steigt um zwei Prozent. ",
        "Sales executive arrives in the region next week. ",
        "Preis anpassen, Marketing starten, Forschung fertig. ",
    };
    std::vector<u8> row(64);
    while (v.size() < kDataSize) {
      switch (next() % 5) {
        case 0:
        case 1: {  // a sprite row: transparent run, a few colour runs
          v.insert(v.end(), next() % 40, 0);
          for (u32 k = 0, n = 1 + next() % 6; k < n; ++k) {
            v.insert(v.end(), 1 + next() % 24, static_cast<u8>(160 + next() % 16));
          }
          break;
        }
        case 2: {  // the same row again, as pictures repeat
          for (u8& b : row) b = static_cast<u8>(next() % 4 == 0 ? next() : 24);
          for (int k = 0; k < 3; ++k) v.insert(v.end(), row.begin(), row.end());
          break;
        }
        case 3: {
          const std::string& t = text[next() % 3];
          v.insert(v.end(), t.begin(), t.end());
          break;
        }
        default:
          for (u32 k = 0, n = next() % 32; k < n; ++k) v.push_back(static_cast<u8>(next()));
      }
    }
    v.resize(kDataSize);
    return v;
  }();
  return data;
}

MemManager& Memory() {
  static MemManager memory("CodecBench");
  return memory;
}

std::vector<u8> LzPacked() {
  const auto& in = Data();
  LzCodec codec(&Memory());
  std::vector<u8> out(in.size() + in.size() / 8 + 16);
  codec.SetInput(in.data(), static_cast<u32>(in.size()));
  codec.SetOutput(out.data(), static_cast<u32>(out.size()));
  u32 n = 0;
  // A benchmark times the work; its results are checked by the tests.
  (void)codec.Compress(&n);
  out.resize(n);
  return out;
}

std::vector<u8> ZPacked() {
  const auto& in = Data();
  uLongf n = compressBound(in.size());
  std::vector<u8> out(n);
  compress2(out.data(), &n, in.data(), in.size(), 6);
  out.resize(n);
  return out;
}

void Report(benchmark::State& state, std::size_t packed) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(Data().size()));
  state.counters["ratio"] = static_cast<double>(packed) / static_cast<double>(Data().size());
}

void BM_LzCompress(benchmark::State& state) {
  const auto& in = Data();
  LzCodec codec(&Memory());
  std::vector<u8> out(in.size() + in.size() / 8 + 16);
  u32 n = 0;
  for (auto _ : state) {
    codec.SetInput(in.data(), static_cast<u32>(in.size()));
    codec.SetOutput(out.data(), static_cast<u32>(out.size()));
    // A benchmark times the work; its results are checked by the tests.
    (void)codec.Compress(&n);
    benchmark::DoNotOptimize(n);
  }
  Report(state, n);
}

void BM_LzDecompress(benchmark::State& state) {
  const auto packed = LzPacked();
  LzCodec codec(&Memory());
  std::vector<u8> out(Data().size());
  for (auto _ : state) {
    codec.SetInput(packed.data(), static_cast<u32>(packed.size()));
    codec.SetOutput(out.data(), static_cast<u32>(out.size()));
    u32 n = 0;
    // A benchmark times the work; its results are checked by the tests.
    (void)codec.Decompress(&n);
    benchmark::DoNotOptimize(n);
  }
  if (out != Data()) state.SkipWithError("round trip differs");
  Report(state, packed.size());
}

void BM_ZlibDeflate6(benchmark::State& state) {
  const auto& in = Data();
  std::vector<u8> out(compressBound(in.size()));
  uLongf n = 0;
  for (auto _ : state) {
    n = out.size();
    compress2(out.data(), &n, in.data(), in.size(), 6);
    benchmark::DoNotOptimize(n);
  }
  Report(state, n);
}

void BM_ZlibInflate(benchmark::State& state) {
  const auto packed = ZPacked();
  std::vector<u8> out(Data().size());
  for (auto _ : state) {
    uLongf n = out.size();
    uncompress(out.data(), &n, packed.data(), packed.size());
    benchmark::DoNotOptimize(n);
  }
  if (out != Data()) state.SkipWithError("round trip differs");
  Report(state, packed.size());
}

// Every compressed block of the game's libraries: our stream (without the
// size prefix), the decoded bytes and the same bytes as raw deflate.
struct GameBlocks {
  std::vector<std::vector<u8>> ours, raw, deflated;
  std::size_t rawBytes = 0;
  GameBlocks() {
    const char* env = std::getenv("VENDARIA_DATA_DIR");
    platform::SetDataFolder(env ? env : VENDARIA_DATA_DIR);
    Library lib;
    for (const char* pattern :
         {"*.kvl", "*.qmr", "*.qmp", "*.mg", "*.tech", "*.reg", "*.mar", "*.qrg", "*.dim"})
      // A benchmark times the work; its results are checked by the tests.
      (void)lib.RegisterBlocks(pattern, LibraryBlockTypeAll);
    for (_LIBDATA* rec = lib.head(); rec; rec = rec->next) {
      if (!rec->compressed || rec->size <= 4) continue;
      std::string path;
      if (!platform::ResolvePath(rec->path, &path)) continue;
      std::ifstream f(path, std::ios::binary);
      std::vector<u8> stored(rec->size);
      f.seekg(rec->offset);
      if (!f.read(reinterpret_cast<char*>(stored.data()), rec->size)) continue;
      u8* data = nullptr;
      u32 size = 0;
      if (lib.RequestLibrary(rec->name, &data, &size) != kOk) continue;
      raw.emplace_back(data, data + size);
      lib.ReleaseLibrary(&data);
      ours.emplace_back(stored.begin() + 4, stored.end());
      rawBytes += size;
      z_stream z{};
      deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
      std::vector<u8> out(deflateBound(&z, size));
      z.next_in = raw.back().data();
      z.avail_in = size;
      z.next_out = out.data();
      z.avail_out = static_cast<uInt>(out.size());
      deflate(&z, Z_FINISH);
      out.resize(z.total_out);
      deflateEnd(&z);
      deflated.push_back(std::move(out));
    }
  }
};

void BM_PairDecodeGameBlocks(benchmark::State& state) {
  static const GameBlocks blocks;
  if (blocks.raw.empty()) {
    state.SkipWithError("no compressed blocks: build the game data or set VENDARIA_DATA_DIR");
    return;
  }
  LzCodec codec(&Memory());
  z_stream z{};
  inflateInit2(&z, -15);
  std::size_t largest = 0;
  for (const auto& r : blocks.raw) largest = std::max(largest, r.size());
  std::vector<u8> ours(largest), theirs(largest);
  using Clock = std::chrono::steady_clock;
  Clock::duration tOurs{}, tZlib{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (std::size_t i = 0; i < blocks.ours.size(); ++i) {
      codec.SetInput(blocks.ours[i].data(), static_cast<u32>(blocks.ours[i].size()));
      codec.SetOutput(ours.data(), static_cast<u32>(blocks.raw[i].size()));
      u32 n = 0;
      // A benchmark times the work; its results are checked by the tests.
      (void)codec.Decompress(&n);
      benchmark::DoNotOptimize(n);
    }
    const auto t1 = Clock::now();
    for (std::size_t i = 0; i < blocks.deflated.size(); ++i) {
      inflateReset(&z);
      z.next_in = const_cast<u8*>(blocks.deflated[i].data());
      z.avail_in = static_cast<uInt>(blocks.deflated[i].size());
      z.next_out = theirs.data();
      z.avail_out = static_cast<uInt>(blocks.raw[i].size());
      benchmark::DoNotOptimize(inflate(&z, Z_FINISH));
    }
    const auto t2 = Clock::now();
    tOurs += t1 - t0;
    tZlib += t2 - t1;
  }
  inflateEnd(&z);
  // Both decoded the last block to its bytes.
  const auto& last = blocks.raw.back();
  if (std::memcmp(ours.data(), last.data(), last.size()) != 0 ||
      std::memcmp(theirs.data(), last.data(), last.size()) != 0)
    state.SkipWithError("a decoder produced other bytes");
  const double bytes = static_cast<double>(state.iterations()) * blocks.rawBytes;
  const double so = std::chrono::duration<double>(tOurs).count();
  const double sz = std::chrono::duration<double>(tZlib).count();
  state.counters["blocks"] = static_cast<double>(blocks.raw.size());
  state.counters["ours_MB_s"] = bytes / so * 1e-6;
  state.counters["zlib_MB_s"] = bytes / sz * 1e-6;
  state.counters["speedup"] = sz / so;
}

}  // namespace

BENCHMARK(BM_PairDecodeGameBlocks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzCompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzDecompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibDeflate6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibInflate)->Unit(benchmark::kMillisecond);
