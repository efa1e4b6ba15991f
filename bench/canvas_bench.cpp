// The canvas calls that take coordinates on trust (HLineNoClip, VLineNoClip,
// FillRectNoClip, Line) on a 16-bit 800 x 600 canvas, inside the canvas: the
// cost of their check at the canvas edge shows against a build without it.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "canvas/canvas.h"

namespace {

constexpr int kW = 800, kH = 600;

struct Spot {
  i16 x1, y1, x2, y2;
};

const std::vector<Spot>& Spots(int size) {
  static std::vector<Spot> spots[3];
  std::vector<Spot>& v = spots[size == 4 ? 0 : size == 64 ? 1 : 2];
  if (v.empty()) {
    std::mt19937 rng(size);
    for (int i = 0; i < 1024; ++i) {
      const i16 x = static_cast<i16>(rng() % (kW - size)),
                y = static_cast<i16>(rng() % (kH - size));
      v.push_back({x, y, static_cast<i16>(x + size - 1), static_cast<i16>(y + size - 1)});
    }
  }
  return v;
}

Canvas& TheCanvas() {
  static Canvas canvas(kW, kH, 1, kCanvasMemory | kCanvasDepth16);
  return canvas;
}

template <class Draw>
void Run(benchmark::State& state, Draw draw) {
  Canvas& c = TheCanvas();
  c.FillPacked16(0);
  const auto& spots = Spots(static_cast<int>(state.range(0)));
  std::size_t i = 0;
  for (auto _ : state) {
    draw(c, spots[i++ & 1023]);
    benchmark::ClobberMemory();
  }
}

void BM_HLineNoClip(benchmark::State& state) {
  Run(state, [](Canvas& c, const Spot& s) { c.HLineNoClip(s.x1, s.x2, s.y1); });
}
BENCHMARK(BM_HLineNoClip)->Arg(4)->Arg(64);

void BM_VLineNoClip(benchmark::State& state) {
  Run(state, [](Canvas& c, const Spot& s) { c.VLineNoClip(s.x1, s.y1, s.y2); });
}
BENCHMARK(BM_VLineNoClip)->Arg(4)->Arg(64);

void BM_FillRectNoClip(benchmark::State& state) {
  Run(state, [](Canvas& c, const Spot& s) { c.FillRectNoClip(s.x1, s.y1, s.x2, s.y2); });
}
BENCHMARK(BM_FillRectNoClip)->Arg(4)->Arg(64);

void BM_Line(benchmark::State& state) {
  Run(state, [](Canvas& c, const Spot& s) { c.Line(s.x1, s.y1, s.x2, s.y2); });
}
BENCHMARK(BM_Line)->Arg(4)->Arg(64);

}  // namespace
