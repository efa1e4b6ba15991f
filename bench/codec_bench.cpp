// The block codec against zlib (level 6) on the same few MB of game-like
// data: sprite rows with runs of one colour, repeated rows, German and
// English text, and some noise. Reports MB/s of uncompressed bytes.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "compress/lz_codec.h"
#include "memory/mem_manager.h"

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
  codec.Compress(&n);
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
    codec.Compress(&n);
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
    codec.Decompress(&n);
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

}  // namespace

BENCHMARK(BM_LzCompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzDecompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibDeflate6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibInflate)->Unit(benchmark::kMillisecond);
