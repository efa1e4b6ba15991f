#include "sprite/sprite_draw.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "canvas/canvas.h"
#include "canvas/pixels.h"
#include "palette/palette.h"

// The vector helpers are always inlined into the members built for one
// processor, so how a vector would be passed between functions never matters
// (the warning is reported at the end of the file, so it is off for all of it).
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

// Short row copies and fills in whole 16-byte blocks from both ends, the
// middle ones overlapping: runs are a few dozen bytes, where a string copy is
// slow to start and a loop mispredicts its exit.
struct Block16 {
  u8 b[16];
};
inline Block16 Load16(const u8* p) {
  Block16 v;
  __builtin_memcpy(&v, p, 16);
  return v;
}
inline void Store16(u8* p, const Block16& v) {
  __builtin_memcpy(p, &v, 16);
}

inline void CopyBytes(u8* d, const u8* s, std::size_t n) {
  if (n >= 32) {
    if (n > 128) {
      for (; n > 64; n -= 64, d += 64, s += 64) {
        Store16(d, Load16(s)), Store16(d + 16, Load16(s + 16));
        Store16(d + 32, Load16(s + 32)), Store16(d + 48, Load16(s + 48));
      }
    }
    if (n >= 64) {
      const Block16 a = Load16(s), b = Load16(s + 16), c = Load16(s + 32), e = Load16(s + 48);
      const Block16 f = Load16(s + n - 64), g = Load16(s + n - 48), h = Load16(s + n - 32),
                    i = Load16(s + n - 16);
      Store16(d, a), Store16(d + 16, b), Store16(d + 32, c), Store16(d + 48, e);
      Store16(d + n - 64, f), Store16(d + n - 48, g), Store16(d + n - 32, h);
      Store16(d + n - 16, i);
    } else {
      const Block16 a = Load16(s), b = Load16(s + 16), c = Load16(s + n - 32),
                    e = Load16(s + n - 16);
      Store16(d, a), Store16(d + 16, b), Store16(d + n - 32, c), Store16(d + n - 16, e);
    }
  } else if (n >= 16) {
    const Block16 a = Load16(s), b = Load16(s + n - 16);
    Store16(d, a), Store16(d + n - 16, b);
  } else if (n >= 8) {
    u64 a, b;
    __builtin_memcpy(&a, s, 8), __builtin_memcpy(&b, s + n - 8, 8);
    __builtin_memcpy(d, &a, 8), __builtin_memcpy(d + n - 8, &b, 8);
  } else if (n >= 4) {
    u32 a, b;
    __builtin_memcpy(&a, s, 4), __builtin_memcpy(&b, s + n - 4, 4);
    __builtin_memcpy(d, &a, 4), __builtin_memcpy(d + n - 4, &b, 4);
  } else {
    for (std::size_t i = 0; i < n; ++i) d[i] = s[i];
  }
}

// A copy of one kind-8 colour run (at most 63 pixels, 126 bytes) in blocks
// of kWidth bytes from both ends, for code built for a processor with
// registers that wide (32: AVX2, 64: AVX-512): fewer stores, which is what a
// row copy waits on when the canvas rows are not in the cache.
#if defined(__x86_64__)
typedef u8 Block32 __attribute__((vector_size(32), aligned(1), may_alias));
typedef u8 Block64 __attribute__((vector_size(64), aligned(1), may_alias));
#endif
template <int kWidth>
[[gnu::always_inline]] inline void CopyRun(u8* d, const u8* s, std::size_t n) {
#if defined(__x86_64__)
  if constexpr (kWidth == 64) {
    if (n > 64) {
      const Block64 a = *reinterpret_cast<const Block64*>(s),
                    e = *reinterpret_cast<const Block64*>(s + n - 64);
      *reinterpret_cast<Block64*>(d) = a, *reinterpret_cast<Block64*>(d + n - 64) = e;
      return;
    }
  }
  if constexpr (kWidth == 32) {
    if (n >= 64) {
      const Block32 a = *reinterpret_cast<const Block32*>(s),
                    b = *reinterpret_cast<const Block32*>(s + 32),
                    c = *reinterpret_cast<const Block32*>(s + n - 64),
                    e = *reinterpret_cast<const Block32*>(s + n - 32);
      *reinterpret_cast<Block32*>(d) = a, *reinterpret_cast<Block32*>(d + 32) = b;
      *reinterpret_cast<Block32*>(d + n - 64) = c, *reinterpret_cast<Block32*>(d + n - 32) = e;
      return;
    }
  }
  if constexpr (kWidth >= 32) {
    if (n >= 32) {
      const Block32 a = *reinterpret_cast<const Block32*>(s),
                    e = *reinterpret_cast<const Block32*>(s + n - 32);
      *reinterpret_cast<Block32*>(d) = a, *reinterpret_cast<Block32*>(d + n - 32) = e;
      return;
    }
  }
#endif
  if constexpr (kWidth >= 32) {
    // The short copies a clipped run leaves, inline: a call from code built
    // for wider registers costs a register clear and the call.
    if (n >= 16) {
      const Block16 a = Load16(s), b = Load16(s + n - 16);
      Store16(d, a), Store16(d + n - 16, b);
    } else if (n >= 4) {
      u64 a, b;
      if (n >= 8) {
        __builtin_memcpy(&a, s, 8), __builtin_memcpy(&b, s + n - 8, 8);
        __builtin_memcpy(d, &a, 8), __builtin_memcpy(d + n - 8, &b, 8);
      } else {
        u32 c, e;
        __builtin_memcpy(&c, s, 4), __builtin_memcpy(&e, s + n - 4, 4);
        __builtin_memcpy(d, &c, 4), __builtin_memcpy(d + n - 4, &e, 4);
      }
    } else if (n >= 2) {  // colours: an even count of bytes
      __builtin_memcpy(d, s, 2);
    }
    return;
  }
  CopyBytes(d, s, n);
}

// n pixels of value v (u8 or u16) from bytes on.
template <typename T>
inline void FillPixels(u8* bytes, int n, T v) {
  const std::size_t size = static_cast<std::size_t>(n) * sizeof(T);
  if (size >= 16) {
    T block[16 / sizeof(T)];
    for (T& b : block) b = v;
    std::size_t i = 0;
    for (; i + 16 < size; i += 16) __builtin_memcpy(bytes + i, block, 16);
    __builtin_memcpy(bytes + size - 16, block, 16);
  } else {
    for (int i = 0; i < n; ++i) __builtin_memcpy(bytes + i * sizeof(T), &v, sizeof(T));
  }
}

// A translucent pixel: each five-bit field c of the pixel below becomes
// (c * w) >> 8, and the colour is added to the scaled fields as a number.
// Red and blue, placed 16 bits apart, share one 32-bit multiplication; the
// products stay below 2^13, so neither reaches the other.
inline u16 BlendPixel(u32 below, u32 w, u16 colour, const RgbFormat& f) {
  const u32 rb =
      ((((below & f.redMask) >> f.redShift) | (((below & f.blueMask) >> f.blueShift) << 16)) * w) >>
      8;
  const u32 g = static_cast<u16>(((below & f.greenMask) >> f.greenShift) * w) >> 8;
  return static_cast<u16>(((rb & 0xFF) << f.redShift) + (g << f.greenShift) +
                          ((rb >> 16) << f.blueShift) + colour);
}

// The canvas pixel that a value of type T is stored as.
template <typename T>
struct PixelOf;
template <>
struct PixelOf<u8> {
  using type = u8;
};
template <>
struct PixelOf<u16> {
  using type = Pixel16;
};

// Writes pixels of type T (u8 or u16) into the current row.
template <typename T>
struct RowWriter {
  using Pixel = typename PixelOf<T>::type;
  const Canvas* canvas = nullptr;
  Pixel* row = nullptr;
  void SetRow(int py) { row = reinterpret_cast<Pixel*>(canvas->Row(py)); }
  void Fill(int px, int n, T v) { FillPixels<T>(reinterpret_cast<u8*>(row + px), n, v); }
};

// Draws the sprite's own pixels. Index lookups go through the palette's
// display pixels at 16 bits; at 8 bits the index is the pixel.
template <typename T>
struct DrawPainter : RowWriter<T> {
  using RowWriter<T>::row;
  const Pixel16* pal = nullptr;
  bool shadows = false;
  T shadow = 0;
  const RgbFormat* rgb = nullptr;

  T Map(u8 index) const {
    if constexpr (sizeof(T) == 1)
      return index;
    else
      return pal[index];
  }
  void BeginRow(int) {}
  void SolidIndex(int px, int n, u8 index) { this->Fill(px, n, Map(index)); }
  void Pattern(int px, int n, u8 a, u8 b, int phase) {
    const T v[2] = {Map(a), Map(b)};
    auto* d = row + px;
    for (int i = 0; i < n; ++i) d[i] = v[(i + phase) & 1];
  }
  void Indexes(int px, int n, const u8* p) {
    auto* d = row + px;
    if constexpr (sizeof(T) == 1) {
      CopyBytes(d, p, static_cast<std::size_t>(n));
    } else {
      // Eight lookups a step from one load of indexes, stored as one block.
      int i = 0;
      for (; i + 8 <= n; i += 8) {
        u64 x;
        __builtin_memcpy(&x, p + i, 8);
        const u64 lo = pal[x & 0xFF] | (u64{pal[(x >> 8) & 0xFF]} << 16) |
                       (u64{pal[(x >> 16) & 0xFF]} << 32) | (u64{pal[(x >> 24) & 0xFF]} << 48);
        const u64 hi = pal[(x >> 32) & 0xFF] | (u64{pal[(x >> 40) & 0xFF]} << 16) |
                       (u64{pal[(x >> 48) & 0xFF]} << 32) | (u64{pal[x >> 56]} << 48);
        __builtin_memcpy(d + i, &lo, 8);
        __builtin_memcpy(d + i + 4, &hi, 8);
      }
      if (i + 4 <= n) {
        const u64 four = pal[p[i]] | (u64{pal[p[i + 1]]} << 16) | (u64{pal[p[i + 2]]} << 32) |
                         (u64{pal[p[i + 3]]} << 48);
        __builtin_memcpy(d + i, &four, 8);
        i += 4;
      }
      for (; i < n; ++i) d[i] = pal[p[i]];
    }
  }
  void SolidColour(int px, int n, u16 colour) {
    if constexpr (sizeof(T) == 2) this->Fill(px, n, colour);
  }
  void Colours(int px, int n, const u8* p) {
    if constexpr (sizeof(T) == 2)
      CopyBytes(reinterpret_cast<u8*>(row + px), p, static_cast<std::size_t>(n) * 2);
  }
  void Shadow(int px, int n) {
    if (shadows) this->Fill(px, n, shadow);
  }
  void Translucent(int px, int n, const u8* p) {
    if constexpr (sizeof(T) == 2) {
      auto* d = row + px;
      for (int i = 0; i < n; ++i) d[i] = BlendPixel(d[i], p[2 * i + 1], pal[p[2 * i]], *rgb);
    }
  }
};

// Fills the sprite's shape with one value per row.
template <typename T>
struct FillPainter : RowWriter<T> {
  T value = 0;
  // Ramps (16-bit only).
  u32 flags = 0;
  u16 base = 0;
  int hotY = 0;
  bool down = true;
  bool shadows = false;
  T shadow = 0;

  void BeginRow(int r) {
    if constexpr (sizeof(T) == 2) {
      if (!(flags & (kSpriteRamp | kSpriteRamp2))) return;
      if (r == 0) {
        int v = base;
        if (flags & kSpriteRamp) v -= hotY;
        if (flags & kSpriteRamp2) v += hotY / 3;
        value = static_cast<T>(v);
        down = true;
        return;
      }
      if (flags & kSpriteRamp) ++value;
      if (flags & kSpriteRamp2) {
        if (!down) {
          ++value;
        } else if (r % 3 == 0) {
          --value;
          if (value < static_cast<u16>(base + 6)) down = false;
        }
      }
    }
  }
  void SolidIndex(int px, int n, u8) { this->Fill(px, n, value); }
  void Pattern(int px, int n, u8, u8, int) { this->Fill(px, n, value); }
  void Indexes(int px, int n, const u8*) { this->Fill(px, n, value); }
  void SolidColour(int px, int n, u16) { this->Fill(px, n, value); }
  void Colours(int px, int n, const u8*) { this->Fill(px, n, value); }
  void Shadow(int px, int n) {
    if (shadows) this->Fill(px, n, shadow);
  }
  void Translucent(int, int, const u8*) {}
};

int Wrap(int v, int period) {
  int m = v % period;
  return m < 0 ? m + period : m;
}

// Plain rows: every pixel of an index run takes a byte of an 8-bit texture
// window that repeats with the periods.
template <typename T>
struct TexturePainter : RowWriter<T> {
  using RowWriter<T>::row;
  const Canvas* texture = nullptr;
  const Pixel16* pal = nullptr;
  int originX = 0, originY = 0, textureX = 0, textureY = 0, periodX = 1, periodY = 1;
  const u8* textureRow = nullptr;

  void BeginRow(int) {}
  void SetRow(int py) {
    RowWriter<T>::SetRow(py);
    textureRow = texture->Row(textureY + Wrap(py - originY, periodY));
  }
  void Texels(int px, int n) {
    auto* d = row + px;
    int tx = Wrap(px - originX, periodX);
    for (int i = 0; i < n; ++i) {
      const u8 b = textureRow[textureX + tx];
      if constexpr (sizeof(T) == 1)
        d[i] = b;
      else
        d[i] = pal[b];
      if (++tx == periodX) tx = 0;
    }
  }
  void SolidIndex(int px, int n, u8) { Texels(px, n); }
  void Pattern(int px, int n, u8, u8, int) { Texels(px, n); }
  void Indexes(int px, int n, const u8*) { Texels(px, n); }
  void SolidColour(int, int, u16) {}
  void Colours(int, int, const u8*) {}
  void Shadow(int, int) {}
  void Translucent(int, int, const u8*) {}
};

// Kind-10 rows: code-00 pixels take the pixel of a 16-bit texture used whole.
struct TextureRowsPainter : RowWriter<u16> {
  const Canvas* texture = nullptr;
  // The origin brought into the texture, and its size: canvas pixel (px, py)
  // takes texture pixel ((px + originX) mod width, (py + originY) mod height).
  int originX = 0, originY = 0, width = 1, height = 1;
  bool shadows = false;
  u16 shadow = 0;
  const Pixel16* textureRow = nullptr;
  int lastPy = -2, lastTy = 0;

  void Start(const Canvas* t, int ox, int oy) {
    texture = t;
    width = t->QueryWidth(), height = t->QueryHeight();
    originX = Wrap(ox, width), originY = Wrap(oy, height);
  }
  void BeginRow(int) {}
  // Rows come one after the other: the texture row steps on with them.
  void SetRow(int py) {
    RowWriter<u16>::SetRow(py);
    int ty = 0;
    if (py == lastPy + 1) {
      ty = lastTy + 1;
      if (ty == height) ty = 0;
    } else {
      ty = Wrap(py + originY, height);
    }
    lastPy = py, lastTy = ty;
    textureRow = As16(texture->Row(ty));
  }
  // The run's pixels are copied from the texture row in pieces that end where
  // the row wraps.
  void Indexes(int px, int n, const u8*) {
    int tx = px + originX;  // px is a canvas column: at least 0
    if (tx >= width) tx = tx < 2 * width ? tx - width : tx % width;
    u8* d = reinterpret_cast<u8*>(row + px);
    while (n > 0) {
      const int m = std::min(n, width - tx);
      CopyBytes(d, reinterpret_cast<const u8*>(textureRow + tx), 2 * static_cast<std::size_t>(m));
      d += 2 * m, n -= m, tx = 0;
    }
  }
  void SolidIndex(int, int, u8) {}
  void Pattern(int, int, u8, u8, int) {}
  void SolidColour(int, int, u16) {}
  void Colours(int, int, const u8*) {}
  void Shadow(int px, int n) {
    if (shadows) Fill(px, n, shadow);
  }
  void Translucent(int, int, const u8*) {}
};

struct HitPainter {
  bool hit = false;
  void BeginRow(int) {}
  void SetRow(int) {}
  void SolidIndex(int, int, u8) { hit = true; }
  void Pattern(int, int, u8, u8, int) { hit = true; }
  void Indexes(int, int, const u8*) { hit = true; }
  void SolidColour(int, int, u16) { hit = true; }
  void Colours(int, int, const u8*) { hit = true; }
  void Shadow(int, int) {}
  void Translucent(int, int, const u8*) {}
};

// Kind-8 rows drawn with their own colours on a 16-bit canvas: the
// direct-colour sprites, and the indexed ones through their display copy.
// Writes exactly what Walk with DrawPainter<u16> writes, in a loop kept as
// short as it goes. Each row starts where the sprite's row starts say, not
// where the runs of the row before ended: decoding a row is a chain of
// loads (each run's length says where the next run is), and rows that do
// not wait on each other's chains are decoded side by side.
struct DirectJob {
  u8* base = nullptr;
  const u32* table = nullptr;
  bool shadows = false;
  u16 shadow = 0;
  // From canvas row py to the next, over rows that are evenly spaced.
  std::ptrdiff_t Pitch(int py, int rows) const {
    return rows > 1 ? static_cast<std::ptrdiff_t>(i64{table[py + 1]} - table[py]) : 0;
  }
};

// The draw of rows [r, end); the row table is evenly spaced there
// (EvenRows), so the rows are a pointer stepped by the pitch.
template <bool kClip, int kWidth>
[[gnu::always_inline]] inline void DirectRows(const DirectJob& j, const SpriteView& s, int r,
                                              int end, int x, int y, const ClipBox& box) {
  // Locals: the stores may alias anything read through a reference.
  const bool shadows = j.shadows;
  const u16 shadow = j.shadow;
  const int left = box.left, right = box.right;
  const u8* const rows = s.rows;
  const u32* const starts = s.rowStarts;
  u8* row = j.base + j.table[y + r];
  const std::ptrdiff_t pitch = j.Pitch(y + r, end - r);
  for (; r < end; ++r, row += pitch) {
    const u8* p = rows + starts[r];
    int runs = *p++;
    if constexpr (!kClip) {
      u8* d = row + 2 * x;
      for (; runs > 0; --runs) {
        const u8 code = *p++;
        const std::size_t bytes = 2 * static_cast<std::size_t>(code & 0x3F);
        // Colours and skips are nearly every run: tested first.
        if (code < 0x40) {
          CopyRun<kWidth>(d, p, bytes);
          p += bytes;
        } else if (code < 0xC0) {
          if (code >= 0x80) {
            FillPixels<u16>(d, code & 0x3F, LoadU16(p));
            p += 2;
          } else if (shadows) {
            FillPixels<u16>(d, code & 0x3F, shadow);
          }
        }
        d += bytes;
      }
    } else {
      // Past the right edge the row is left: the next starts at its own start.
      for (int px = x; runs > 0 && px < right; --runs) {
        const u8 code = *p++;
        const int n = code & 0x3F;
        const int a = std::max(px, left), b = std::min(px + n, right);
        if (code < 0x40) {
          if (b > a)
            CopyRun<kWidth>(row + 2 * a, p + 2 * (a - px), 2 * static_cast<std::size_t>(b - a));
          p += 2 * n;
        } else if (code < 0xC0) {
          if (code >= 0x80) {
            if (b > a) FillPixels<u16>(row + 2 * a, b - a, LoadU16(p));
            p += 2;
          } else if (shadows && b > a) {
            FillPixels<u16>(row + 2 * a, b - a, shadow);
          }
        }
        px += n;
      }
    }
  }
}

// The same for pair rows (kSpriteDirectPairs).
template <bool kClip, int kWidth>
[[gnu::always_inline]] inline void PairRows(const DirectJob& j, const SpriteView& s, int r, int end,
                                            int x, int y, const ClipBox& box) {
  const bool shadows = j.shadows;
  const u16 shadow = j.shadow;
  const int left = box.left, right = box.right;
  const u8* const rows = s.rows;
  const u32* const starts = s.rowStarts;
  u8* row = j.base + j.table[y + r];
  const std::ptrdiff_t pitch = j.Pitch(y + r, end - r);
  for (; r < end; ++r, row += pitch) {
    const u8* p = rows + starts[r];
    int pairs = *p++;
    if constexpr (!kClip) {
      u8* d = row + 2 * x;
      for (; pairs > 0; --pairs) {
        const u8 code = p[1];
        d += 2 * static_cast<std::size_t>(p[0]);
        p += 2;
        const std::size_t bytes = 2 * static_cast<std::size_t>(code & 0x3F);
        if (code < 0x40) {
          CopyRun<kWidth>(d, p, bytes);
          p += bytes;
        } else if (code < 0x80) {
          FillPixels<u16>(d, code & 0x3F, LoadU16(p));
          p += 2;
        } else if (shadows) {
          FillPixels<u16>(d, code & 0x3F, shadow);
        }
        d += bytes;
      }
    } else {
      // Past the right edge the row is left: the next starts at its own start.
      for (int px = x; pairs > 0; --pairs) {
        px += p[0];
        const u8 code = p[1];
        p += 2;
        if (px >= right) break;
        const int n = code & 0x3F;
        const int a = std::max(px, left), b = std::min(px + n, right);
        if (code < 0x40) {
          if (b > a)
            CopyRun<kWidth>(row + 2 * a, p + 2 * (a - px), 2 * static_cast<std::size_t>(b - a));
          p += 2 * n;
        } else if (code < 0x80) {
          if (b > a) FillPixels<u16>(row + 2 * a, b - a, LoadU16(p));
          p += 2;
        } else if (shadows && b > a) {
          FillPixels<u16>(row + 2 * a, b - a, shadow);
        }
        px += n;
      }
    }
  }
}

template <bool kClip, int kWidth>
[[gnu::always_inline]] inline void DrawDirectRows(const DirectJob& j, const SpriteView& s, int x,
                                                  int y, const ClipBox& box) {
  int r = 0, end = s.height;
  if constexpr (kClip) {
    end = std::min<int>(s.height, box.bottom - y);
    if (y < box.top) r = std::min<int>(box.top - y, s.height);
    if (r >= end) return;
  }
  if (s.kind == kSpriteDirectPairs)
    PairRows<kClip, kWidth>(j, s, r, end, x, y, box);
  else
    DirectRows<kClip, kWidth>(j, s, r, end, x, y, box);
}

template <int kWidth>
[[gnu::always_inline]] inline void DrawDirectAt(const DirectJob& j, const SpriteView& s, int x,
                                                int y, bool clipped, const ClipBox& box) {
  if (clipped)
    DrawDirectRows<true, kWidth>(j, s, x, y, box);
  else
    DrawDirectRows<false, kWidth>(j, s, x, y, box);
}

// The draws start on a cache line, so that where their loops lie does not
// move with the code before them.
[[gnu::aligned(64)]] void DrawDirect16(const DirectJob& j, const SpriteView& s, int x, int y,
                                       bool clipped, const ClipBox& box) {
  DrawDirectAt<16>(j, s, x, y, clipped, box);
}

#if defined(__x86_64__)
__attribute__((target("avx2"), aligned(64))) void DrawDirect32(const DirectJob& j,
                                                               const SpriteView& s, int x, int y,
                                                               bool clipped, const ClipBox& box) {
  DrawDirectAt<32>(j, s, x, y, clipped, box);
}

__attribute__((target("avx512f"), aligned(64))) void DrawDirect64(const DirectJob& j,
                                                                  const SpriteView& s, int x, int y,
                                                                  bool clipped,
                                                                  const ClipBox& box) {
  DrawDirectAt<64>(j, s, x, y, clipped, box);
}

int WidestCopy() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") ? 64 : __builtin_cpu_supports("avx2") ? 32 : 16;
}
#else
int WidestCopy() {
  return 16;
}
#endif
int copyWidth = WidestCopy();

void DrawDirect(const DirectJob& j, const SpriteView& s, int x, int y, bool clipped,
                const ClipBox& box) {
#if defined(__x86_64__)
  if (copyWidth == 64) return DrawDirect64(j, s, x, y, clipped, box);
  if (copyWidth == 32) return DrawDirect32(j, s, x, y, clipped, box);
#endif
  DrawDirect16(j, s, x, y, clipped, box);
}

// Blend rows (kSpriteBlendRows) on a 16-bit canvas. Blends take lanes of
// pixels at once: each lane scales the three fields of the pixel below by its
// weight and adds its colour, as BlendPixel does one pixel.
struct BlendJob {
  u8* base = nullptr;
  const u32* table = nullptr;
  bool shadows = false;
  u16 shadow = 0;
  const RgbFormat* rgb = nullptr;
};

typedef u16 U16x8 __attribute__((vector_size(16)));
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

void DrawBlend(const BlendJob& j, const SpriteView& s, int x, int y, bool clipped,
               const ClipBox& box) {
#if defined(__x86_64__)
  if (copyWidth >= 32) return DrawBlend32(j, s, x, y, clipped, box);
#endif
  DrawBlend16(j, s, x, y, clipped, box);
}

template <class Painter>
void Walk(const SpriteView& s, BookFlags flags, int x, int y, bool clipped, const ClipBox& box,
          Painter& paint) {
  if (clipped)
    WalkSprite<true>(s, flags, x, y, box, paint);
  else
    WalkSprite<false>(s, flags, x, y, box, paint);
}

const Pixel16* DisplayPixels(Palette* palette) {
  return reinterpret_cast<const Pixel16*>(PaletteDisplayPixels(palette));
}

// Which sprites a book draws, by the book's kind and flags and the depth.
bool Drawable(const SpriteTarget& t, u32 kind, bool depth16) {
  if (t.bookFlags & kBookDirectColour) {
    if (t.bookKind == kSpriteDirectRows)
      return kind == kSpriteIndexed ||
             (depth16 && (kind == kSpriteDirectRows || kind == kSpriteRows));
    return kind == kSpriteIndexed || (depth16 && kind == kSpriteDirect);
  }
  if (t.bookKind == kSpriteRows) return kind == kSpriteRows || (depth16 && kind == kSpriteIndexed);
  return kind == kSpriteIndexed || kind == kSpriteIndexedAlt;
}

// An unclipped draw that would leave the canvas is clipped at it instead:
// positions come from game data, and a release build must not write outside.
bool Fits(const Canvas& c, const SpriteView& s, int x, int y) {
  return x >= 0 && y >= 0 && x + s.width <= c.QueryWidth() && y + s.height <= c.QueryHeight();
}

// Whether the canvas rows [top, bottom) (cut to the canvas) are evenly
// spaced, as every canvas builds its row table; the direct rows step a
// pointer by the pitch and leave any other table to the walk.
bool EvenRows(const Canvas& c, int top, int bottom) {
  top = std::max(top, 0);
  bottom = std::min<int>(bottom, c.QueryHeight());
  if (bottom - top < 3) return true;
  const u32* t = c.QueryRowTable();
  const i64 step = i64{t[top + 1]} - t[top];
  return i64{t[bottom - 1]} - t[top] == step * (bottom - 1 - top);
}

bool NeedsPalette(u32 kind) {
  return kind == kSpriteIndexed || kind == kSpriteIndexedAlt || kind == kSpriteRows;
}

}  // namespace

namespace {

// The bytes of a record being written to out, or only counted with out null.
struct RecordWriter {
  u8* out = nullptr;
  std::size_t bytes = 0;
  void U8(u8 v) {
    if (out) out[bytes] = v;
    ++bytes;
  }
  void U16(u16 v) { U8(static_cast<u8>(v)), U8(static_cast<u8>(v >> 8)); }
  // The header of a record of the kind with the sprite's size and hot spot.
  void Header(u16 kind, const SpriteView& s) {
    U16(kind), U16(s.width), U16(s.height);
    U16(static_cast<u16>(s.hotX)), U16(static_cast<u16>(s.hotY));
  }
};

}  // namespace

const u16* PaletteDisplayPixels(Palette* palette) {
  if (!palette) return nullptr;
  palette->Convert(kPaletteDisplay);
  if (palette->QueryFormat() != kPaletteDisplay) return nullptr;
  return reinterpret_cast<const u16*>(palette->SetData(palette->QueryCurrentSet()));
}

namespace {

constexpr int kPairClear = -1, kPairShadow = -2;

// One row laid out in pixels (a colour, kPairClear or kPairShadow) as pairs
// (kSpriteDirectPairs); false when it needs more pairs than a row holds.
bool PutPairRow(RecordWriter& w, const std::vector<int>& row) {
  int end = static_cast<int>(row.size());
  while (end > 0 && row[end - 1] == kPairClear) --end;
  const std::size_t countAt = w.bytes;
  w.U8(0);
  int pairs = 0;
  for (int i = 0; i < end; ++pairs) {
    int skip = 0;
    while (skip < 255 && row[i] == kPairClear) ++i, ++skip;
    if (row[i] == kPairClear) {  // a longer gap: a pair that copies nothing
      w.U8(static_cast<u8>(skip)), w.U8(0);
      continue;
    }
    const bool shadow = row[i] == kPairShadow;
    int m = 0;
    while (m < 63 && i + m < end && row[i + m] != kPairClear &&
           (row[i + m] == kPairShadow) == shadow)
      ++m;
    w.U8(static_cast<u8>(skip)), w.U8(static_cast<u8>(shadow ? 0x80 | m : m));
    if (!shadow)
      for (int k = 0; k < m; ++k) w.U16(static_cast<u16>(row[i + k]));
    i += m;
  }
  if (pairs > 255) return false;
  if (w.out) w.out[countAt] = static_cast<u8>(pairs);
  return true;
}

}  // namespace

std::size_t DisplayRecordBytes(const SpriteView& s) {
  return WriteDisplayRecord(s, nullptr, nullptr, nullptr);
}

// Each row is laid out in pixels first: solid and pattern runs become
// colours, so that a row is a few long copies rather than many short runs.
std::size_t WriteDisplayRecord(const SpriteView& s, const u16* pal, u8* out, u32* rowStarts) {
  RecordWriter w{out};
  w.Header(kSpriteDirectPairs, s);
  std::vector<int> row(s.width);  // an index, then its colour; or kPairClear
  const u8* p = s.rows;
  for (int r = 0; r < s.height; ++r) {
    if (rowStarts) rowStarts[r] = static_cast<u32>(w.bytes - kSpriteHeaderBytes);
    std::fill(row.begin(), row.end(), kPairClear);
    int px = 0;
    for (int runs = *p++; runs > 0; --runs) {
      const u8 code = *p++;
      const int n = code & 0x3F;
      switch (code >> 6) {
        case 3:
          px += n;
          break;
        case 2:
          for (int i = 0; i < n; ++i) row[px + i] = p[0];
          px += n, p += 1;
          break;
        case 1:
          for (int i = 0; i < 2 * n; ++i) row[px + i] = p[i & 1];
          px += 2 * n, p += 2;
          break;
        default:
          for (int i = 0; i < n; ++i) row[px + i] = p[i];
          px += n, p += n;
          break;
      }
    }
    for (int& v : row)
      if (v >= 0) v = pal ? pal[v] : 0;
    if (!PutPairRow(w, row)) return 0;
  }
  return w.bytes;
}

std::size_t PairRecordBytes(const SpriteView& s) {
  return WritePairRecord(s, nullptr, nullptr);
}

std::size_t WritePairRecord(const SpriteView& s, u8* out, u32* rowStarts) {
  RecordWriter w{out};
  w.Header(kSpriteDirectPairs, s);
  const u8* p = s.rows;
  for (int r = 0; r < s.height; ++r) {
    if (rowStarts) rowStarts[r] = static_cast<u32>(w.bytes - kSpriteHeaderBytes);
    const std::size_t countAt = w.bytes;
    w.U8(0);
    int pairs = 0, skip = 0;
    // The code byte of a copy that the next colours may join, and its count.
    std::size_t open = 0;
    int openCount = 64;
    auto pair = [&](u8 code) {
      for (; skip > 255; skip -= 255, ++pairs) w.U8(255), w.U8(0);
      open = w.bytes + 1, openCount = code < 0x40 ? code : 64;
      w.U8(static_cast<u8>(skip)), w.U8(code);
      skip = 0, ++pairs;
    };
    // n colours, each v or read from at.
    auto colours = [&](int n, const u8* at, u16 v) {
      if (skip > 0 || openCount + n > 63) {
        pair(0);
      }
      openCount += n;
      if (out) out[open] = static_cast<u8>(openCount);
      for (int i = 0; i < n; ++i) w.U16(at ? LoadU16(at + 2 * i) : v);
    };
    for (int runs = *p++; runs > 0; --runs) {
      const u8 code = *p++;
      const int n = code & 0x3F;
      switch (code >> 6) {
        case 3:
          skip += n;
          break;
        case 2:
          // A solid run of a pixel or two costs no more as colours.
          if (n > 2)
            pair(static_cast<u8>(0x40 | n)), w.U16(LoadU16(p));
          else if (n > 0)
            colours(n, nullptr, LoadU16(p));
          p += 2;
          break;
        case 1:
          if (n > 0) pair(static_cast<u8>(0x80 | n));
          break;
        default:
          if (n > 0) colours(n, p, 0);
          p += 2 * n;
          break;
      }
    }
    if (pairs > 255) return 0;
    if (out) out[countAt] = static_cast<u8>(pairs);
  }
  return w.bytes;
}

namespace {

// One pixel of a kind-10 row as the walk paints it.
enum class RowPx : u8 { kClear, kOpaque, kShadow, kTranslucent };
struct RowPixel {
  RowPx what = RowPx::kClear;
  u8 index = 0;
  u8 weight = 0;
};

// Lays each row of a walked sprite out in pixels; Emit gets a row when the
// next one begins (and Finish the last).
template <class Emit>
struct LayoutPainter {
  std::vector<RowPixel> row;
  Emit& emit;
  bool begun = false;
  void BeginRow(int) {
    if (begun) emit(row);
    begun = true;
    std::fill(row.begin(), row.end(), RowPixel{});
  }
  void Finish() {
    if (begun) emit(row);
  }
  void SetRow(int) {}
  void SolidIndex(int, int, u8) {}
  void Pattern(int, int, u8, u8, int) {}
  void SolidColour(int, int, u16) {}
  void Colours(int, int, const u8*) {}
  void Indexes(int px, int n, const u8* p) {
    for (int i = 0; i < n; ++i) row[px + i] = {RowPx::kOpaque, p[i], 0};
  }
  void Shadow(int px, int n) {
    for (int i = 0; i < n; ++i) row[px + i] = {RowPx::kShadow, 0, 0};
  }
  void Translucent(int px, int n, const u8* p) {
    for (int i = 0; i < n; ++i) row[px + i] = {RowPx::kTranslucent, p[2 * i], p[2 * i + 1]};
  }
};

// Opaque stretches shorter than this beside a translucent pixel join its
// blend: blending a few pixels costs less than a run of their own.
constexpr int kBlendJoin = 24;

}  // namespace

std::size_t BlendRecordBytes(const SpriteView& s, BookFlags bookFlags) {
  return WriteBlendRecord(s, bookFlags, nullptr, nullptr, nullptr);
}

std::size_t WriteBlendRecord(const SpriteView& s, BookFlags bookFlags, const u16* pal, u8* out,
                             u32* rowStarts) {
  RecordWriter w{out};
  std::size_t& bytes = w.bytes;
  auto put8 = [&](u8 v) { w.U8(v); };
  auto put16 = [&](u16 v) { w.U16(v); };
  w.Header(kSpriteBlendRows, s);
  bool fits = true;
  int r = 0;
  enum class Out : u8 { kSkip, kShadow, kCopy, kBlend };
  std::vector<Out> kinds(s.width);
  auto emit = [&](const std::vector<RowPixel>& row) {
    if (rowStarts) rowStarts[r] = static_cast<u32>(bytes - kSpriteHeaderBytes);
    ++r;
    int end = s.width;
    while (end > 0 && row[end - 1].what == RowPx::kClear) --end;
    for (int i = 0; i < end;) {
      int j = i + 1;
      while (j < end && row[j].what == row[i].what) ++j;
      Out k = Out::kSkip;
      switch (row[i].what) {
        case RowPx::kClear:
          break;
        case RowPx::kShadow:
          k = Out::kShadow;
          break;
        case RowPx::kTranslucent:
          k = Out::kBlend;
          break;
        case RowPx::kOpaque:
          k = j - i < kBlendJoin && ((i > 0 && row[i - 1].what == RowPx::kTranslucent) ||
                                     (j < end && row[j].what == RowPx::kTranslucent))
                  ? Out::kBlend
                  : Out::kCopy;
          break;
      }
      std::fill(kinds.begin() + i, kinds.begin() + j, k);
      i = j;
    }
    const std::size_t countAt = bytes;
    put8(0);
    int runs = 0;
    for (int i = 0; i < end; ++runs) {
      const Out k = kinds[i];
      int m = 1;
      while (m < 63 && i + m < end && kinds[i + m] == k) ++m;
      static constexpr u8 kCode[4] = {0xC0, 0x40, 0x00, 0x80};
      put8(static_cast<u8>(kCode[static_cast<int>(k)] | m));
      if (k == Out::kCopy || k == Out::kBlend)
        for (int q = 0; q < m; ++q) put16(pal ? pal[row[i + q].index] : 0);
      if (k == Out::kBlend)
        for (int q = 0; q < m; ++q) put16(row[i + q].weight);
      i += m;
    }
    if (runs > 255) fits = false;
    if (out) out[countAt] = static_cast<u8>(runs);
  };
  LayoutPainter<decltype(emit)> layout{std::vector<RowPixel>(s.width), emit};
  WalkSprite<false>(s, bookFlags, 0, 0, ClipBox{}, layout);
  layout.Finish();
  return fits && r == s.height ? bytes : 0;
}

namespace {

// Sprites at most this wide keep a mask of each row's filled pixels.
constexpr int kShapeMaskWidth = 16;

// Collects the pixels each row of a walked sprite fills, as merged spans.
template <class Emit>
struct SpanPainter {
  Emit& emit;
  std::vector<std::pair<int, int>> spans;  // start, end
  bool begun = false;
  void BeginRow(int) {
    if (begun) emit(spans);
    begun = true;
    spans.clear();
  }
  void Finish() {
    if (begun) emit(spans);
  }
  void Add(int px, int n) {
    if (n <= 0) return;
    if (!spans.empty() && spans.back().second == px)
      spans.back().second += n;
    else
      spans.push_back({px, px + n});
  }
  void SetRow(int) {}
  void SolidIndex(int px, int n, u8) { Add(px, n); }
  void Pattern(int px, int n, u8, u8, int) { Add(px, n); }
  void Indexes(int px, int n, const u8*) { Add(px, n); }
  void SolidColour(int px, int n, u16) { Add(px, n); }
  void Colours(int px, int n, const u8*) { Add(px, n); }
  void Shadow(int, int) {}
  void Translucent(int, int, const u8*) {}
};

}  // namespace

std::size_t ShapeRecordBytes(const SpriteView& s, BookFlags bookFlags) {
  return WriteShapeRecord(s, bookFlags, nullptr);
}

std::size_t WriteShapeRecord(const SpriteView& s, BookFlags bookFlags, u8* out) {
  RecordWriter w{out};
  std::size_t& bytes = w.bytes;
  auto put8 = [&](u8 v) { w.U8(v); };
  // A narrow sprite's rows first as masks.
  const bool masks = s.width <= kShapeMaskWidth;
  if (masks) bytes += 2 * static_cast<std::size_t>(s.height);
  int r = 0;
  auto emit = [&](const std::vector<std::pair<int, int>>& spans) {
    put8(static_cast<u8>(spans.size()));  // never more than the row's runs
    u32 mask = 0;
    for (auto [a, b] : spans) {
      put8(static_cast<u8>(a)), put8(static_cast<u8>(a >> 8));
      put8(static_cast<u8>(b - a)), put8(static_cast<u8>((b - a) >> 8));
      if (masks) mask |= ((1u << (b - a)) - 1) << a;
    }
    if (masks && out)
      out[2 * r] = static_cast<u8>(mask), out[2 * r + 1] = static_cast<u8>(mask >> 8);
    ++r;
  };
  SpanPainter<decltype(emit)> spans{emit, {}};
  WalkSprite<false>(s, bookFlags, 0, 0, ClipBox{}, spans);
  spans.Finish();
  return bytes;
}

void FillShape(Canvas& canvas, const u8* shape, int width, int height, int x, int y, u16 value,
               bool clipped, const i32* clip) {
  if (!canvas.QueryRowTable() || !canvas.QueryPixelBase()) return;
  u8* const base = canvas.QueryPixelBase();
  const u32* const table = canvas.QueryRowTable();
  const u8* p = shape;
  const bool masks = width <= kShapeMaskWidth;
  if (masks) p += 2 * static_cast<std::size_t>(height);
  const bool inside = !clipped && x >= 0 && y >= 0 && x + width <= canvas.QueryWidth() &&
                      y + height <= canvas.QueryHeight();
  if (inside && masks && x + kShapeMaskWidth <= canvas.QueryWidth()) {
    // A row is one read of its 16 pixels, the mask's lanes taking the value,
    // and one write back: pixels outside the shape are written as they were.
    const U16x8 bits = {1, 2, 4, 8, 16, 32, 64, 128};
    const U16x8 fill = U16x8{} + value;
    for (int r = 0; r < height; ++r) {
      const u16 m = LoadU16(shape + 2 * r);
      if (!m) continue;
      u8* d = base + table[y + r] + 2 * x;
      for (int half = 0; half < 2; ++half, d += 16) {
        const u16 eight = static_cast<u16>((m >> (8 * half)) & 0xFF);
        if (!eight) continue;
        const U16x8 lanes = reinterpret_cast<U16x8>(((U16x8{} + eight) & bits) != 0);
        U16x8 below;
        __builtin_memcpy(&below, d, 16);
        below = (below & ~lanes) | (fill & lanes);
        __builtin_memcpy(d, &below, 16);
      }
    }
    return;
  }
  if (inside) {
    // The spans lie inside the sprite, which lies inside the canvas.
    for (int r = 0; r < height; ++r) {
      u8* row = base + table[y + r] + 2 * x;
      for (int n = *p++; n > 0; --n, p += 4)
        FillPixels<u16>(row + 2 * LoadU16(p), LoadU16(p + 2), value);
    }
    return;
  }
  const ClipBox box = CanvasClip(canvas, clip);
  const int end = std::min(height, box.bottom - y);
  for (int r = 0; r < end; ++r) {
    const int spans = *p++;
    if (y + r < box.top) {
      p += 4 * spans;
      continue;
    }
    u8* row = base + table[y + r];
    for (int n = spans; n > 0; --n, p += 4) {
      const int a = std::max(x + LoadU16(p), box.left),
                b = std::min(x + LoadU16(p) + LoadU16(p + 2), box.right);
      if (b > a) FillPixels<u16>(row + 2 * a, b - a, value);
    }
  }
}

ClipBox CanvasClip(const Canvas& canvas, const i32* clip) {
  ClipBox box{0, 0, canvas.QueryWidth(), canvas.QueryHeight()};
  if (clip) {
    box.left = std::max<int>(clip[0], 0);
    box.top = std::max<int>(clip[1], 0);
    box.right = std::min<int>(clip[2], box.right);
    box.bottom = std::min<int>(clip[3], box.bottom);
  }
  return box;
}

void DrawSprite(const SpriteTarget& t, const SpriteView& s, int x, int y, u32 flags, bool clipped,
                const i32* clip) {
  Canvas* c = t.canvas;
  if (!c || !c->QueryRowTable() || !c->QueryPixelBase()) return;
  const bool depth16 = c->QueryBits() == 16;
  if (!depth16 && c->QueryBits() != 8) return;
  if (!Drawable(t, s.kind, depth16)) return;
  const ClipBox box = CanvasClip(*c, clip);
  // A display copy was made with the palette: it is not looked up again.
  const bool lookUp = NeedsPalette(s.kind) && !t.display;
  const Pixel16* pal = lookUp ? DisplayPixels(t.palette) : nullptr;
  if (lookUp && !pal && (depth16 || s.kind == kSpriteRows)) return;
  clipped = clipped || !Fits(*c, s, x, y);
  if (depth16) {
    // Pair rows step a pointer by the pitch; any other row table draws the
    // sprite's own rows.
    const SpriteView* d = t.display;
    if (d && d->kind == kSpriteDirectPairs && !EvenRows(*c, y, y + s.height)) d = nullptr;
    const SpriteView& v = d ? *d : s;
    if (v.kind == kSpriteBlendRows) {
      BlendJob j;
      j.base = c->QueryPixelBase();
      j.table = c->QueryRowTable();
      j.shadows = flags & kSpriteShadows;
      j.shadow = t.shadowColour;
      j.rgb = &DisplayRgb();
      DrawBlend(j, v, x, y, clipped, box);
      return;
    }
    if (v.kind == kSpriteDirectPairs || (LayoutOf(v.kind) == RowLayout::kPlainDirect &&
                                         v.rowStarts && EvenRows(*c, y, y + v.height))) {
      DirectJob j;
      j.base = c->QueryPixelBase();
      j.table = c->QueryRowTable();
      j.shadows = flags & kSpriteShadows;
      j.shadow = t.shadowColour;
      DrawDirect(j, v, x, y, clipped, box);
      return;
    }
    DrawPainter<u16> p{{c}};
    p.pal = pal;
    p.shadows = flags & kSpriteShadows;
    p.shadow = t.shadowColour;
    p.rgb = &DisplayRgb();
    Walk(v, &v != &s ? kBookDirectColour : t.bookFlags, x, y, clipped, box, p);
  } else {
    DrawPainter<u8> p{{c}};
    p.shadows = flags & kSpriteShadows;
    p.shadow = t.shadowIndex;
    Walk(s, t.bookFlags, x, y, clipped, box, p);
  }
}

void FillSprite(const SpriteTarget& t, const SpriteView& s, int x, int y, u32 flags, bool clipped,
                const i32* clip) {
  Canvas* c = t.canvas;
  if (!c || !c->QueryRowTable() || !c->QueryPixelBase()) return;
  const bool depth16 = c->QueryBits() == 16;
  if (!depth16 && c->QueryBits() != 8) return;
  if (s.kind != kSpriteIndexed && s.kind != kSpriteRows && !(depth16 && s.kind == kSpriteDirect))
    return;
  const ClipBox box = CanvasClip(*c, clip);
  clipped = clipped || !Fits(*c, s, x, y);
  if (depth16) {
    FillPainter<u16> p{{c}};
    p.value = p.base = c->QueryPackedColor();
    p.flags = flags & (s.kind == kSpriteRows ? (kSpriteRamp | kSpriteRamp2) : kSpriteRamp);
    p.hotY = s.hotY;
    p.shadows = flags & kSpriteShadows;
    p.shadow = t.shadowColour;
    Walk(s, t.bookFlags, x, y, clipped, box, p);
  } else {
    FillPainter<u8> p{{c}};
    p.value = static_cast<u8>(c->QueryColor());
    p.shadows = flags & kSpriteShadows;
    p.shadow = t.shadowIndex;
    Walk(s, t.bookFlags, x, y, clipped, box, p);
  }
}

void TextureSprite(const SpriteTarget& t, const SpriteView& s, int x, int y, int originX,
                   int originY, int textureX, int textureY, int periodX, int periodY,
                   const Canvas* texture, u32 flags, bool clipped) {
  Canvas* c = t.canvas;
  if (!c || !c->QueryRowTable() || !c->QueryPixelBase()) return;
  if (!texture || !texture->QueryRowTable() || !texture->QueryPixelBase()) return;
  const ClipBox box = CanvasClip(*c, nullptr);
  clipped = clipped || !Fits(*c, s, x, y);
  const bool depth16 = c->QueryBits() == 16;
  if (depth16 && t.bookKind == kSpriteRows) {
    if (s.kind != kSpriteRows || texture->QueryBits() != 16 || !texture->QueryWidth() ||
        !texture->QueryHeight())
      return;
    TextureRowsPainter p{{c}};
    p.Start(texture, originX, originY);
    p.shadows = flags & kSpriteShadows;
    p.shadow = t.shadowColour;
    Walk(s, t.bookFlags, x, y, clipped, box, p);
    return;
  }
  // A window of period 0 is no texture; a window outside the texture draws nothing.
  if (periodX <= 0 || periodY <= 0 || textureX < 0 || textureY < 0 ||
      textureX + periodX > texture->QueryWidth() || textureY + periodY > texture->QueryHeight() ||
      texture->QueryBits() != 8)
    return;
  auto setup = [&](auto& p) {
    p.texture = texture;
    p.originX = originX;
    p.originY = originY;
    p.textureX = textureX;
    p.textureY = textureY;
    p.periodX = periodX;
    p.periodY = periodY;
  };
  if (depth16) {
    const Pixel16* pal = DisplayPixels(t.palette);
    if (s.kind != kSpriteIndexed || !pal) return;
    TexturePainter<u16> p{{c}};
    setup(p);
    p.pal = pal;
    Walk(s, t.bookFlags, x, y, clipped, box, p);
  } else if (c->QueryBits() == 8) {
    if (s.kind != kSpriteIndexed && s.kind != kSpriteIndexedAlt) return;
    TexturePainter<u8> p{{c}};
    setup(p);
    Walk(s, t.bookFlags, x, y, clipped, box, p);
  }
}

int SpriteCopyWidth() {
  return copyWidth;
}

void SetSpriteCopyWidth(int bytes) {
  copyWidth = std::min(bytes >= 64 ? 64 : bytes >= 32 ? 32 : 16, WidestCopy());
}

int HitTestSprite(const SpriteView& s, BookFlags bookFlags, int x, int y) {
  if (x < 0 || y < 0 || x >= s.width || y >= s.height) return 0;
  HitPainter p;
  WalkSprite<true>(s, bookFlags, 0, 0, ClipBox{x, y, x + 1, y + 1}, p);
  return p.hit ? 1 : 0;
}
