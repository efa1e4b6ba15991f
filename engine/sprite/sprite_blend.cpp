#include "sprite/sprite_blend.h"

#include <algorithm>
#include <cstring>

#include "canvas/pixels.h"
#include "sprite/sprite_copy.h"

// The vector helpers are always inlined into the members built for one
// processor, so how a vector would be passed between functions never matters
// (the warning is reported at the end of the file, so it is off for all of it).
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

// Blends take lanes of 8 or 16 pixels at once: each lane scales the three
// fields of the pixel below by its weight and adds its colour, as BlendPixel
// does one pixel.
#if defined(__x86_64__)
typedef u16 U16x16 __attribute__((vector_size(32)));
#endif

template <class V>
[[gnu::always_inline]] inline V LoadLanes(const u8* p) {
  V v;
  __builtin_memcpy(&v, p, sizeof v);
  return v;
}

// The lanes at d blended with the colours and weights at c and w.
template <class V>
[[gnu::always_inline]] inline V BlendLanes(const u8* d, const u8* c, const u8* w,
                                           const RgbFormat& f) {
  const V below = LoadLanes<V>(d), weight = LoadLanes<V>(w);
  const int rs = static_cast<int>(f.redShift), gs = static_cast<int>(f.greenShift),
            bs = static_cast<int>(f.blueShift);
  const V r = (((below >> rs) & 31) * weight) >> 8;
  const V g = (((below >> gs) & 31) * weight) >> 8;
  const V b = (((below >> bs) & 31) * weight) >> 8;
  return (r << rs) + (g << gs) + (b << bs) + LoadLanes<V>(c);
}

// n >= the lanes pixels at d blended with n colours and n weights. The last
// lanes are taken from the pixels below before any store, so the overlapping
// last store writes what the lanes before it wrote.
template <class V>
[[gnu::always_inline]] inline void BlendLaneSpan(u8* d, const u8* colours, const u8* weights, int n,
                                                 const RgbFormat& f) {
  constexpr int kLanes = sizeof(V) / 2;
  const std::size_t tail = 2 * static_cast<std::size_t>(n - kLanes);
  const V last = BlendLanes<V>(d + tail, colours + tail, weights + tail, f);
  for (int i = 0; i + kLanes < n; i += kLanes) {
    const V v = BlendLanes<V>(d + 2 * i, colours + 2 * i, weights + 2 * i, f);
    __builtin_memcpy(d + 2 * i, &v, sizeof v);
  }
  __builtin_memcpy(d + tail, &last, sizeof last);
}

// n pixels: the widest lanes that fit, then eight, then one by one.
template <class V>
[[gnu::always_inline]] inline void BlendSpan(u8* d, const u8* colours, const u8* weights, int n,
                                             const RgbFormat& f) {
  if (n >= static_cast<int>(sizeof(V) / 2)) {
    BlendLaneSpan<V>(d, colours, weights, n, f);
  } else if (n >= 8) {
    BlendLaneSpan<U16x8>(d, colours, weights, n, f);
  } else {
    Pixel16* p = As16(d);
    for (int i = 0; i < n; ++i)
      p[i] = BlendPixel(p[i], LoadU16(weights + 2 * i), LoadU16(colours + 2 * i), f);
  }
}

constexpr int kBlendAhead = 4;

template <bool kClip, class V, int kWidth>
[[gnu::always_inline]] inline void BlendRows(const BlendJob& j, const SpriteView& s, int x, int y,
                                             const ClipBox& box) {
  const bool shadows = j.shadows;
  const u16 shadow = j.shadow;
  const RgbFormat rgb = *j.rgb;
  const u8* p = s.rows;
  int r = 0, end = s.height;
  if constexpr (kClip) {
    end = std::min<int>(s.height, box.bottom - y);
    if (y < box.top) r = std::min<int>(box.top - y, s.height);
    if (r >= end) return;
    p = s.rows + s.rowStarts[r];
  }
  const int left = box.left, right = box.right;
  // A blend reads the pixels below before it writes, and those reads wait
  // on lines that are mostly not in the cache: the lines of the row a few
  // rows ahead are asked for while this one is drawn.
  const std::ptrdiff_t from = 2 * static_cast<std::ptrdiff_t>(kClip ? std::max(x, left) : x);
  const std::ptrdiff_t to =
      2 * static_cast<std::ptrdiff_t>(kClip ? std::min(x + s.width, right) : x + s.width);
  for (; r < end; ++r) {
    u8* row = j.base + j.table[y + r];
    if (r + kBlendAhead < end) {
      const u8* ahead = j.base + j.table[y + r + kBlendAhead];
      for (std::ptrdiff_t a = from; a < to; a += 64) __builtin_prefetch(ahead + a, 1, 3);
      if (to > from) __builtin_prefetch(ahead + to - 1, 1, 3);
    }
    int runs = *p++;
    if constexpr (!kClip) {
      u8* d = row + 2 * x;
      for (; runs > 0; --runs) {
        const u8 code = *p++;
        const int n = code & 0x3F;
        const std::size_t bytes = 2 * static_cast<std::size_t>(n);
        if (code < 0x40) {
          CopyRun<kWidth>(d, p, bytes);
          p += bytes;
        } else if (code >= 0x80) {
          if (code < 0xC0) {
            BlendSpan<V>(d, p, p + bytes, n, rgb);
            p += 2 * bytes;
          }
        } else if (shadows) {
          FillPixels<u16>(d, n, shadow);
        }
        d += bytes;
      }
    } else {
      // Past the right edge the row is left: the next starts at its own start.
      for (int px = x; runs > 0 && px < right; --runs) {
        const u8 code = *p++;
        const int n = code & 0x3F;
        const int a = std::max(px, left), b = std::min(px + n, right);
        const std::size_t skip = 2 * static_cast<std::size_t>(a - px);
        if (code < 0x40) {
          if (b > a) CopyRun<kWidth>(row + 2 * a, p + skip, 2 * static_cast<std::size_t>(b - a));
          p += 2 * n;
        } else if (code >= 0x80) {
          if (code < 0xC0) {
            if (b > a) BlendSpan<V>(row + 2 * a, p + skip, p + 2 * n + skip, b - a, rgb);
            p += 4 * n;
          }
        } else if (shadows && b > a) {
          FillPixels<u16>(row + 2 * a, b - a, shadow);
        }
        px += n;
      }
      if (r + 1 < s.height) p = s.rows + s.rowStarts[r + 1];
    }
  }
}

template <class V, int kWidth>
[[gnu::always_inline]] inline void DrawBlendAt(const BlendJob& j, const SpriteView& s, int x, int y,
                                               bool clipped, const ClipBox& box) {
  if (clipped)
    BlendRows<true, V, kWidth>(j, s, x, y, box);
  else
    BlendRows<false, V, kWidth>(j, s, x, y, box);
}

}  // namespace

void DrawBlend16(const BlendJob& j, const SpriteView& s, int x, int y, bool clipped,
                 const ClipBox& box) {
  DrawBlendAt<U16x8, 16>(j, s, x, y, clipped, box);
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void DrawBlend32(const BlendJob& j, const SpriteView& s, int x,
                                                 int y, bool clipped, const ClipBox& box) {
  DrawBlendAt<U16x16, 32>(j, s, x, y, clipped, box);
}
#endif
