// Row copies and fills of the blitters: short runs of pixels copied or filled
// in whole blocks from both ends (the middle blocks overlapping), inlined into
// each row loop. The widest block a blitter copies in (16, 32 or 64 bytes)
// depends on the processor; each blitter is built once per width with
// CopyRun<width> and chosen by SpriteCopyWidth() when it draws. Every copy and
// fill writes exactly its n bytes or pixels and nothing beside them.
#pragma once

#include <cstddef>

#include "base/types.h"

// The widest block, in bytes, that rows on 16-bit canvases copy in: 64, 32 or
// 16 by what the processor has. Tests set it lower (it never goes above what
// the processor has) to draw with each of the copies.
extern int spriteCopyWidth;  // read on every draw: through SpriteCopyWidth
inline int SpriteCopyWidth() {
  return spriteCopyWidth;
}
void SetSpriteCopyWidth(int bytes);

// Eight 16-bit pixels as one vector.
typedef u16 U16x8 __attribute__((vector_size(16)));

// Short row copies in whole 16-byte blocks from both ends, the middle ones
// overlapping: runs are a few dozen bytes, where a string copy is slow to
// start and a loop mispredicts its exit.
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

// A copy of one colour run (at most 63 pixels, 126 bytes) in blocks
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

// n 16-bit pixels of colour v from d on, in blocks of kWidth bytes from
// both ends (the middle ones overlapping), as CopyRun copies.
#if defined(__x86_64__)
typedef u16 Fill32 __attribute__((vector_size(32), aligned(1), may_alias));
typedef u16 Fill64 __attribute__((vector_size(64), aligned(1), may_alias));
#endif
template <int kWidth>
[[gnu::always_inline]] inline void FillRun(u8* d, int n, u16 v) {
  const std::size_t bytes = 2 * static_cast<std::size_t>(n);
#if defined(__x86_64__)
  if constexpr (kWidth == 64) {
    if (bytes >= 64) {
      const Fill64 b = Fill64{} + v;
      for (std::size_t i = 0; i + 64 < bytes; i += 64) *reinterpret_cast<Fill64*>(d + i) = b;
      *reinterpret_cast<Fill64*>(d + bytes - 64) = b;
      return;
    }
  }
  if constexpr (kWidth >= 32) {
    if (bytes >= 32) {
      const Fill32 b = Fill32{} + v;
      for (std::size_t i = 0; i + 32 < bytes; i += 32) *reinterpret_cast<Fill32*>(d + i) = b;
      *reinterpret_cast<Fill32*>(d + bytes - 32) = b;
      return;
    }
  }
#endif
  if (bytes >= 16) {
    FillPixels<u16>(d, n, v);
  } else if (bytes >= 4) {
    const u32 two = v * 0x10001u;
    if (bytes >= 8) {
      const u64 four = two * 0x100000001ull;
      __builtin_memcpy(d, &four, 8), __builtin_memcpy(d + bytes - 8, &four, 8);
    } else {
      __builtin_memcpy(d, &two, 4), __builtin_memcpy(d + bytes - 4, &two, 4);
    }
  } else if (bytes == 2) {
    __builtin_memcpy(d, &v, 2);
  }
}
