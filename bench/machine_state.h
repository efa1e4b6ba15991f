// The machine state a measurement ran in. The host alternates between a
// quiet core and one shared with a busy neighbour, which slows our drawing
// more than a memcpy; a short probe of independent adds before each
// iteration tells the two apart, so that their figures are never mixed.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bench {

// Independent adds per nanosecond on this core just now: eight chains the
// processor runs side by side, which a neighbour busy on the same core (the
// host's other thread of it) slows at once. About a microsecond a call.
inline double ProbeAdds() {
  using Clock = std::chrono::steady_clock;
  constexpr int kRounds = 256;
  std::uint64_t a = 1, b = 2, c = 3, d = 4, e = 5, f = 6, g = 7, h = 8;
  const auto t0 = Clock::now();
  for (int i = 0; i < kRounds; ++i) {
    a += i, b += i, c += i, d += i, e += i, f += i, g += i, h += i;
    // Kept in registers and done each round, not folded or vectorised.
    asm volatile("" : "+r"(a), "+r"(b), "+r"(c), "+r"(d), "+r"(e), "+r"(f), "+r"(g), "+r"(h));
  }
  const auto t1 = Clock::now();
  benchmark::DoNotOptimize(a + b + c + d + e + f + g + h);
  const double ns = std::chrono::duration<double, std::nano>(t1 - t0).count();
  return ns > 0 ? 8.0 * kRounds / ns : 0;
}

// The probes of this process: a few thousand at start, then every
// measurement's, so that all measurements of one run tell the states by the
// same figure.
inline std::vector<float>& AllProbes() {
  static std::vector<float> probes = [] {
    std::vector<float> p;
    for (int i = 0; i < 4000; ++i) p.push_back(static_cast<float>(ProbeAdds()));
    return p;
  }();
  return probes;
}

// The 95th percentile of the process's probes, which a lucky probe or two
// does not move.
inline float BestProbe() {
  std::vector<float> p = AllProbes();
  auto at = p.begin() + static_cast<std::ptrdiff_t>(p.size() * 95 / 100);
  std::nth_element(p.begin(), at, p.end());
  return *at;
}

// Quiet: at least 85% of the best probe of the process.
inline bool IsQuiet(float probe, float best) {
  return probe >= 0.85f * best;
}

}  // namespace bench
