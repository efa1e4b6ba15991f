// Sprite drawing throughput on a 16-bit 800 x 600 canvas, in sprite pixels
// per second, for every kind, clipped and unclipped; memcpy of the same bytes.
// The Pair benchmarks time ours and a peer in turn on the same pixels within
// one run and report both rates and "speedup" (the peer's time over ours, so
// above 1 means ours is faster), overall and for each machine state a short
// probe of independent adds before each iteration tells (a quiet core, or
// one shared with a busy neighbour: "_quiet" and "_busy"), so that figures of
// the two states are never mixed; a clipped pair with SDL also gives its
// rate per pixel over the unclipped pair's of the same run
// ("per_pixel_vs_unclipped"): kind 8 and kind 6 each beside SDL2's RLE
// colour-key blit of the same sprite as a 16-bit surface (the same pixels
// written, the peer on its run-length path), and the full 800 x 600 redraw
// beside one whole-frame memcpy. Each side of a pair draws into its own canvas of the
// same size, pitch and alignment, as often, and which side goes first
// alternates, so neither finds its lines left in the cache by the other.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <vector>

#include "canvas/canvas.h"
#include "machine_state.h"
#include "palette/palette.h"
#include "sprite/sprite_draw.h"
#include "sprite/sprite_manager.h"
#include "sprite/sprite_writer.h"

namespace {

constexpr int kW = 800, kH = 600, kSize = 64, kSprites = 16;

// A kind-8 record in the kind-9 layout: a u16 row length before each row,
// and solid runs (data records in kind 9) written out as colours.
std::vector<u8> ToKind9(const std::vector<u8>& kind8) {
  std::vector<u8> out(kind8.begin(), kind8.begin() + 10);
  out[0] = 9;
  SpriteView s = ReadSpriteHeader(kind8.data());
  const u8* p = s.rows;
  for (int r = 0; r < s.height; ++r) {
    std::vector<u8> row;
    const int runs = *p++;
    row.push_back(static_cast<u8>(runs));
    for (int k = 0; k < runs; ++k) {
      const u8 code = *p++;
      const int n = code & 0x3F;
      if ((code >> 6) == 2) {
        row.push_back(static_cast<u8>(n));
        for (int i = 0; i < n; ++i) row.insert(row.end(), p, p + 2);
        p += 2;
      } else {
        row.push_back(code);
        if ((code >> 6) == 0) row.insert(row.end(), p, p + 2 * n), p += 2 * n;
      }
    }
    const std::size_t len = row.size() + 2;
    out.push_back(static_cast<u8>(len));
    out.push_back(static_cast<u8>(len >> 8));
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

// Blobs with a transparent border, solid runs and detail, the shape of game art.
SpriteSource Blob(std::mt19937& rng, bool translucent) {
  SpriteSource s;
  s.width = s.height = kSize;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const int dx = x - kSize / 2, dy = y - kSize / 2;
      const bool in = dx * dx + dy * dy < (kSize / 2 - 2) * (kSize / 2 - 2);
      const bool detail = (x / 5 + y / 7) % 3 == 0;
      // Index 0 stays unused: the peer's 8-bit surfaces key on it.
      const u8 v = static_cast<u8>(detail ? 1 + rng() % 255 : 40 + y);
      s.indexes.push_back(v);
      s.colours.push_back(StoredColour(v, static_cast<u8>(x * 8), static_cast<u8>(y * 4)));
      s.alpha.push_back(!in ? 0 : translucent && (x + y) % 9 == 0 ? 128 : 255);
    }
  return s;
}

const char* const kKindNames[5] = {"kind6", "kind7", "kind8", "kind9", "kind10"};

struct Scene {
  Canvas canvas{kW, kH, 1, kCanvasMemory | kCanvasDepth16};
  SpriteManager sm;
  u16 books[5] = {};
  Palette pal;
  Scene() {
    Canvas::SetRGBFormat(0xF800, 0x07E0, 0x001F);
    pal.SetGradient(0, 0, 256, 0, 20, 40, 255, 240, 200);
    std::mt19937 rng(5);
    std::vector<std::vector<u8>> k6, k7, k8, k9, k10;
    for (int i = 0; i < kSprites; ++i) {
      SpriteSource s = Blob(rng, false);
      k6.push_back(EncodeSprite(kSpriteIndexed, s));
      k7.push_back(k6.back());
      k7.back()[0] = 7;
      k8.push_back(EncodeSprite(kSpriteDirect, s));
      k9.push_back(ToKind9(k8.back()));
      k10.push_back(EncodeSprite(kSpriteRows, Blob(rng, true)));
    }
    const std::vector<u8> blocks[5] = {BuildSpriteBook(6, kBookIndexed, k6, &pal),
                                       BuildSpriteBook(6, kBookIndexed, k7, &pal),
                                       BuildSpriteBook(8, kBookDirectColour, k8, nullptr),
                                       BuildSpriteBook(9, kBookDirectColour, k9, nullptr),
                                       BuildSpriteBook(10, kBookTranslucent, k10, &pal)};
    for (int b = 0; b < 5; ++b)
      // A benchmark times the work; its results are checked by the tests.
      (void)sm.ProcessBookBlock(kKindNames[b], blocks[b].data(), static_cast<u32>(blocks[b].size()),
                                &books[b]);
    sm.SetCanvas(&canvas);
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void BM_PutSprite(benchmark::State& state) {
  Scene& sc = TheScene();
  const int b = static_cast<int>(state.range(0));
  const bool clipped = state.range(1);
  std::mt19937 rng(1);
  std::vector<std::pair<i16, i16>> at;
  for (int i = 0; i < 256; ++i) {
    if (clipped)  // straddling an edge
      at.push_back({static_cast<i16>(i % 2 ? -kSize / 2 : kW - kSize / 2),
                    static_cast<i16>(rng() % (kH - kSize))});
    else
      at.push_back(
          {static_cast<i16>(rng() % (kW - kSize)), static_cast<i16>(rng() % (kH - kSize))});
  }
  std::size_t i = 0;
  for (auto _ : state) {
    auto [x, y] = at[i % at.size()];
    benchmark::DoNotOptimize(
        sc.sm.PutSprite(x, y, sc.books[b], static_cast<u16>(i % kSprites), 0, 0, nullptr));
    ++i;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSize * kSize /
                          (clipped ? 2 : 1));
  state.SetLabel(std::string(kKindNames[b]) + (clipped ? " clipped" : " unclipped"));
}
BENCHMARK(BM_PutSprite)->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}});

// The same bytes as a 64 x 64 16-bit sprite, row by row.
void BM_MemcpyRows(benchmark::State& state) {
  Scene& sc = TheScene();
  std::vector<u16> src(kSize * kSize, 0x1234);
  std::mt19937 rng(1);
  for (auto _ : state) {
    const int x = static_cast<int>(rng() % (kW - kSize)),
              y = static_cast<int>(rng() % (kH - kSize));
    for (int r = 0; r < kSize; ++r)
      std::memcpy(sc.canvas.Row(y + r) + x * 2, src.data() + r * kSize, kSize * 2);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSize * kSize);
}
BENCHMARK(BM_MemcpyRows);

// Sprite positions: inside the canvas, or straddling its left or right edge.
std::vector<std::pair<int, int>> Positions(bool clipped) {
  std::mt19937 rng(1);
  std::vector<std::pair<int, int>> at;
  for (int i = 0; i < 256; ++i) {
    if (clipped)
      at.push_back({i % 2 ? -kSize / 2 : kW - kSize / 2, static_cast<int>(rng() % (kH - kSize))});
    else
      at.push_back(
          {static_cast<int>(rng() % (kW - kSize)), static_cast<int>(rng() % (kH - kSize))});
  }
  return at;
}

// The machine states a pair ran in: each iteration is counted with the
// probe run just before it, as quiet or busy; each state's figures are
// reported apart.
struct StateTimes {
  double ours = 0, peer = 0, probe = 0;
  u64 iterations = 0;
};

// Per book, the rate of our unclipped draw in the last run of it, overall
// and by state, so that the clipped run can report its rate per pixel
// against it (both run in one process: their states are comparable).
struct UnclippedRate {
  double all = 0, quiet = 0, busy = 0;
};
UnclippedRate unclippedRates[5];

// Times ours() and peer() in turn, each once an iteration (the first of the
// two alternating), then calls step(); reports both rates in million pixels
// per second and the peer's time over ours, overall and by machine state
// (suffixes _quiet and _busy), with the probe's figure of each state.
template <class Ours, class Peer, class Step>
void TimePair(benchmark::State& state, double pixelsPerCall, Ours ours, Peer peer, Step step,
              UnclippedRate* rates = nullptr) {
  using Clock = std::chrono::steady_clock;
  struct Sample {
    float probe, ours, peer;
  };
  std::vector<Sample> samples;
  samples.reserve(1 << 16);
  bool oursFirst = true;
  for (auto _ : state) {
    const float probe = static_cast<float>(bench::ProbeAdds());
    const auto t0 = Clock::now();
    oursFirst ? ours() : peer();
    benchmark::ClobberMemory();
    const auto t1 = Clock::now();
    oursFirst ? peer() : ours();
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    const float a = std::chrono::duration<float>(t1 - t0).count(),
                b = std::chrono::duration<float>(t2 - t1).count();
    samples.push_back({probe, oursFirst ? a : b, oursFirst ? b : a});
    oursFirst = !oursFirst;
    step();
  }
  for (const Sample& s : samples) bench::AllProbes().push_back(s.probe);
  const float best = bench::BestProbe();
  StateTimes all, quiet, busy;
  for (const Sample& s : samples) {
    StateTimes& st = bench::IsQuiet(s.probe, best) ? quiet : busy;
    for (StateTimes* t : {&all, &st}) {
      t->ours += s.ours, t->peer += s.peer, t->probe += s.probe;
      ++t->iterations;
    }
  }
  auto report = [&](const StateTimes& t, const std::string& suffix) -> double {
    if (t.iterations == 0 || t.ours <= 0 || t.peer <= 0) return 0;
    const double n = static_cast<double>(t.iterations) * pixelsPerCall;
    state.counters["ours_Mpix_s" + suffix] = n / t.ours * 1e-6;
    state.counters["peer_Mpix_s" + suffix] = n / t.peer * 1e-6;
    state.counters["speedup" + suffix] = t.peer / t.ours;
    state.counters["probe_adds_ns" + suffix] = t.probe / static_cast<double>(t.iterations);
    if (!suffix.empty())
      state.counters["share" + suffix] =
          static_cast<double>(t.iterations) / static_cast<double>(all.iterations);
    return n / t.ours * 1e-6;
  };
  state.counters["probe_best_adds_ns"] = best;
  const double rAll = report(all, ""), rQuiet = report(quiet, "_quiet"),
               rBusy = report(busy, "_busy");
  if (!rates) return;
  // A clipped run: its rate over the unclipped run's, where both have one.
  auto ratio = [&](double r, double unclipped, const char* name) {
    if (r > 0 && unclipped > 0) state.counters[name] = r / unclipped;
  };
  ratio(rAll, rates->all, "per_pixel_vs_unclipped");
  ratio(rQuiet, rates->quiet, "per_pixel_vs_unclipped_quiet");
  ratio(rBusy, rates->busy, "per_pixel_vs_unclipped_busy");
}

// The two canvases of a pair: the halves of one canvas, so that both have
// the same size, pitch and alignment. Ours is the sprite manager's while the
// pair lives.
struct PairCanvases {
  Canvas both{kW, 2 * kH, 1, kCanvasMemory | kCanvasDepth16};
  Canvas ours, peer;
  SpriteManager& sm;
  Canvas* old;
  explicit PairCanvases(SpriteManager& m) : sm(m) {
    ours.CreateSubCanvas(0, 0, kW, kH, &both, 0);
    peer.CreateSubCanvas(0, kH, kW, kH, &both, 0);
    // A benchmark times the work; its results are checked by the tests.
    (void)ours.Lock(nullptr), (void)peer.Lock(nullptr);
    old = sm.SetCanvas(&ours);
  }
  ~PairCanvases() {
    sm.SetCanvas(old);
    ours.Unlock(), peer.Unlock();
  }
};

// 16-bit SDL surfaces of the scene's sprites, drawn by our own blitter onto a
// canvas filled with the key, so both sides draw the same pixels.
struct PeerSprites {
  std::vector<SDL_Surface*> sprites;
  SDL_Surface* dst;
  PeerSprites(Scene& sc, int book, Canvas& canvas)
      : dst(SDL_CreateRGBSurfaceWithFormatFrom(canvas.Row(0), kW, kH, 16, canvas.QueryPitch(),
                                               SDL_PIXELFORMAT_RGB565)) {
    const u16 key16 = 0xF81F;
    for (int i = 0; i < kSprites; ++i) {
      Canvas pic(kSize, kSize, 1, kCanvasMemory | kCanvasDepth16);
      pic.FillPacked16(key16);
      Canvas* old = sc.sm.SetCanvas(&pic);
      sc.sm.PutSprite(0, 0, sc.books[book], static_cast<u16>(i), 0, 0, nullptr);
      sc.sm.SetCanvas(old);
      SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 16, SDL_PIXELFORMAT_RGB565);
      for (int r = 0; r < kSize; ++r)
        std::memcpy(static_cast<u8*>(s->pixels) + r * s->pitch, pic.Row(r), kSize * 2);
      SDL_SetColorKey(s, SDL_TRUE, key16);
      SDL_SetSurfaceRLE(s, 1);
      sprites.push_back(s);
    }
  }
  ~PeerSprites() {
    for (SDL_Surface* s : sprites) SDL_FreeSurface(s);
    SDL_FreeSurface(dst);
  }
};

constexpr int kBatch = 64;

// Our side of a pair: a batch of the book's sprites at the places from next on.
void DrawBatch(Scene& sc, int book, const std::vector<std::pair<int, int>>& at, std::size_t next) {
  for (int k = 0; k < kBatch; ++k) {
    auto [x, y] = at[(next + k) % at.size()];
    sc.sm.PutSprite(static_cast<i16>(x), static_cast<i16>(y), sc.books[book],
                    static_cast<u16>((next + k) % kSprites), 0, 0, nullptr);
  }
}

// 64 sprites a call on each side, at the same places.
void PairWithSdl(benchmark::State& state, int book, const char* label) {
  Scene& sc = TheScene();
  const bool clipped = state.range(0);
  PairCanvases canvases(sc.sm);
  PeerSprites peer(sc, book, canvases.peer);
  const auto at = Positions(clipped);
  std::size_t next = 0;
  TimePair(
      state, kBatch * kSize * kSize / (clipped ? 2.0 : 1.0), [&] { DrawBatch(sc, book, at, next); },
      [&] {
        for (int k = 0; k < kBatch; ++k) {
          auto [x, y] = at[(next + k) % at.size()];
          SDL_Rect r{x, y, kSize, kSize};
          SDL_BlitSurface(peer.sprites[(next + k) % kSprites], nullptr, peer.dst, &r);
        }
      },
      [&] { next += kBatch; }, clipped ? &unclippedRates[book] : nullptr);
  if (!clipped) {
    // The figures the clipped run of this book compares with.
    auto get = [&](const char* name) {
      auto it = state.counters.find(name);
      return it == state.counters.end() ? 0.0 : static_cast<double>(it->second);
    };
    unclippedRates[book] = {get("ours_Mpix_s"), get("ours_Mpix_s_quiet"), get("ours_Mpix_s_busy")};
  }
  // Both sides drew the same sprites at the same places: their halves agree.
  std::size_t differ = 0;
  for (int r = 0; r < kH; ++r)
    for (int i = 0; i < 2 * kW; ++i) differ += canvases.ours.Row(r)[i] != canvases.peer.Row(r)[i];
  state.counters["bytes_differ"] = static_cast<double>(differ);
  state.SetLabel(std::string(label) + (clipped ? " clipped" : " unclipped"));
}

void BM_PairKind8WithSdl(benchmark::State& state) {
  PairWithSdl(state, 2, "kind8 vs SDL 16-bit");
}
BENCHMARK(BM_PairKind8WithSdl)->Arg(0)->Arg(1);

void BM_PairKind6WithSdl16(benchmark::State& state) {
  PairWithSdl(state, 0, "kind6 vs SDL 16-bit");
}
BENCHMARK(BM_PairKind6WithSdl16)->Arg(0)->Arg(1);

// Every kind, 64 sprites a call, beside copying the same rows with memcpy
// at the same places: "times_memcpy" is our time over the copy's.
void BM_PairWithMemcpyRows(benchmark::State& state) {
  Scene& sc = TheScene();
  const int b = static_cast<int>(state.range(0));
  const auto at = Positions(false);
  std::vector<u16> src(kSize * kSize, 0x1234);
  PairCanvases canvases(sc.sm);
  std::size_t next = 0;
  TimePair(
      state, kBatch * kSize * kSize, [&] { DrawBatch(sc, b, at, next); },
      [&] {
        for (int k = 0; k < kBatch; ++k) {
          auto [x, y] = at[(next + k) % at.size()];
          for (int r = 0; r < kSize; ++r)
            std::memcpy(canvases.peer.Row(y + r) + x * 2, src.data() + r * kSize, kSize * 2);
        }
      },
      [&] { next += kBatch; });
  state.counters["times_memcpy"] = 1.0 / state.counters["speedup"];
  state.SetLabel(std::string(kKindNames[b]) + " vs memcpy rows");
}
BENCHMARK(BM_PairWithMemcpyRows)->DenseRange(0, 4);

// A whole 800 x 600 frame: a background tiled with kind-6 sprites (the last
// column and row clipped), then a layer of 40 kind-8 and kind-10 sprites;
// beside one memcpy of a whole frame.
void BM_PairFullScreenRedrawWithMemcpy(benchmark::State& state) {
  Scene& sc = TheScene();
  std::vector<u8> frame(static_cast<std::size_t>(kW) * kH * 2, 0x5A);
  PairCanvases canvases(sc.sm);
  TimePair(
      state, kW * kH,
      [&] {
        for (int y = 0; y < kH; y += kSize)
          for (int x = 0; x < kW; x += kSize)
            sc.sm.PutSprite(static_cast<i16>(x), static_cast<i16>(y), sc.books[0],
                            static_cast<u16>((x + y) % kSprites), 0, 0, nullptr);
        for (int i = 0; i < 40; ++i)
          sc.sm.PutSprite(static_cast<i16>((i * 97) % kW), static_cast<i16>((i * 53) % kH),
                          sc.books[i % 2 ? 2 : 4], static_cast<u16>(i % kSprites), 0, 0, nullptr);
      },
      [&] { std::memcpy(canvases.peer.Row(0), frame.data(), frame.size()); }, [] {});
}
BENCHMARK(BM_PairFullScreenRedrawWithMemcpy)->Unit(benchmark::kMicrosecond);

}  // namespace
