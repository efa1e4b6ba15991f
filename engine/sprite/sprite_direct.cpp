#include "sprite/sprite_direct.h"

#include <algorithm>

#include "sprite/sprite_copy.h"
#include "sprite/sprite_display.h"

// The vector helpers are always inlined into the members built for one
// processor, so how a vector would be passed between functions never matters
// (the warning is reported at the end of the file, so it is off for all of it).
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

// Each row starts where the sprite's row starts say, not where the runs of
// the row before ended: decoding a row is a chain of loads (each run's length
// says where the next run is), and rows that do not wait on each other's
// chains are decoded side by side.

// The draw of rows [r, end); the row table is evenly spaced there, so the
// rows are a pointer stepped by the pitch.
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
      // Many rows are a skip and one colour run.
      if (runs == 2 && p[0] >= 0xC0 && p[1] < 0x40) {
        CopyRun<kWidth>(d + 2 * static_cast<std::size_t>(p[0] & 0x3F), p + 2,
                        2 * static_cast<std::size_t>(p[1]));
        continue;
      }
      for (; runs > 0; --runs) {
        const u8 code = *p++;
        const std::size_t bytes = 2 * static_cast<std::size_t>(code & 0x3F);
        // Colours and skips are nearly every run: tested first.
        if (code < 0x40) {
          CopyRun<kWidth>(d, p, bytes);
          p += bytes;
        } else if (code < 0xC0) {
          if (code >= 0x80) {
            FillRun<kWidth>(d, code & 0x3F, LoadU16(p));
            p += 2;
          } else if (shadows) {
            FillRun<kWidth>(d, code & 0x3F, shadow);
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
            if (b > a) FillRun<kWidth>(row + 2 * a, b - a, LoadU16(p));
            p += 2;
          } else if (shadows && b > a) {
            FillRun<kWidth>(row + 2 * a, b - a, shadow);
          }
        }
        px += n;
      }
    }
  }
}

// Rows of pair records by their spans (PairRowSpan), kBlock at a time:
// first where each row's copy goes and how long it is, cut at the clip, for
// all rows of the block at once in vector arithmetic; then the copies, which
// a row loop of a few instructions does (the loop's own instructions, not
// the bytes, are what a row of a small sprite costs). A row of another
// shape is marked (length -1) and drawn by its pairs. An unclipped draw of a
// record with its copies (PairCopy) needs none of this: the copies were
// found when the record was made.
constexpr int kBlock = 64;
struct RowCopies {
  i32 dst[kBlock];  // from the canvas row's start, in bytes
  i32 src[kBlock];  // from the sprite's rows
  i32 bytes[kBlock];
};

// Vectors of a row each, as wide as the copies.
template <int kWidth>
struct RowVectors;
template <>
struct RowVectors<16> {
  typedef i32 I32s __attribute__((vector_size(16)));
  typedef u16 U16s __attribute__((vector_size(8)));
};
template <>
struct RowVectors<32> {
  typedef i32 I32s __attribute__((vector_size(32)));
  typedef u16 U16s __attribute__((vector_size(16)));
};
template <>
struct RowVectors<64> {
  typedef i32 I32s __attribute__((vector_size(64)));
  typedef u16 U16s __attribute__((vector_size(32)));
};

// The copies of rows [r, r + n) (n at most kBlock) of a sprite drawn at
// column x, cut at columns [left, right), in vectors as wide as the copies.
template <int kWidth>
[[gnu::always_inline]] inline void FindRowCopies(const u16* spans, const u32* starts, int r, int n,
                                                 int x, int left, int right, RowCopies& out) {
  using I32s = typename RowVectors<kWidth>::I32s;
  using U16s = typename RowVectors<kWidth>::U16s;
  constexpr int kLanes = kWidth / 4;
  auto lanes = [&](int k, const U16s& span16, const I32s& start) {
    const I32s span = __builtin_convertvector(span16, I32s);
    const I32s px = x + (span & 0xFF), end = px + ((span >> 8) & 0x3F);
    const I32s a = px > left ? px : left, b = end < right ? end : right;
    const I32s bytes = b > a ? 2 * (b - a) : 0;
    const I32s dst = 2 * a, src = start + 3 + 2 * (a - px);
    const I32s marked = span == 0 ? -1 : bytes;
    __builtin_memcpy(out.dst + k, &dst, sizeof dst);
    __builtin_memcpy(out.src + k, &src, sizeof src);
    __builtin_memcpy(out.bytes + k, &marked, sizeof marked);
  };
  // Whole vectors loaded straight from the spans and starts (a load of
  // part of one goes through memory, which the next rows would wait on).
  int k = 0;
  for (; k + kLanes <= n; k += kLanes) {
    U16s span16;
    I32s start;
    __builtin_memcpy(&span16, spans + r + k, sizeof span16);
    __builtin_memcpy(&start, starts + r + k, sizeof start);
    lanes(k, span16, start);
  }
  if (k < n) {  // the sprite's last rows
    U16s span16 = {};
    I32s start = {};
    __builtin_memcpy(&span16, spans + r + k, 2 * static_cast<std::size_t>(n - k));
    __builtin_memcpy(&start, starts + r + k, 4 * static_cast<std::size_t>(n - k));
    lanes(k, span16, start);
  }
}

// One unclipped pair row from p on, drawn from d.
template <int kWidth>
[[gnu::always_inline]] inline void UnclippedPairs(const u8* p, u8* d, bool shadows, u16 shadow) {
  for (int pairs = *p++; pairs > 0; --pairs) {
    const u8 code = p[1];
    d += 2 * static_cast<std::size_t>(p[0]);
    p += 2;
    const std::size_t bytes = 2 * static_cast<std::size_t>(code & 0x3F);
    if (code < 0x40) {
      CopyRun<kWidth>(d, p, bytes);
      p += bytes;
    } else if (code < 0x80) {
      FillRun<kWidth>(d, code & 0x3F, LoadU16(p));
      p += 2;
    } else if (shadows) {
      FillRun<kWidth>(d, code & 0x3F, shadow);
    }
    d += bytes;
  }
}

// An unclipped pair record's rows that draw, as its one list of copies.
template <int kWidth>
[[gnu::always_inline]] inline void PairCopiesAt(u8* origin, std::ptrdiff_t pitch, const u8* rows,
                                                const PairCopy* c, u32 count, bool shadows,
                                                u16 shadow) {
  for (const PairCopy* const last = c + count; c < last; ++c) {
    u8* const d = origin + c->row * pitch;
    if (c->pixels != kPairCopyPairs)
      CopyRun<kWidth>(d + 2 * static_cast<std::size_t>(c->skip), rows + c->src,
                      2 * static_cast<std::size_t>(c->pixels));
    else
      UnclippedPairs<kWidth>(rows + c->src, d, shadows, shadow);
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
  // One clipped row's pairs from p on.
  auto clippedPairs = [&](const u8* p, u8* row) {
    int pairs = *p++;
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
        if (b > a) FillRun<kWidth>(row + 2 * a, b - a, LoadU16(p));
        p += 2;
      } else if (shadows && b > a) {
        FillRun<kWidth>(row + 2 * a, b - a, shadow);
      }
      px += n;
    }
  };
  auto pairs = [&](const u8* p, u8* d) { UnclippedPairs<kWidth>(p, d, shadows, shadow); };
  if constexpr (!kClip) {
    // Unclipped, the rows that draw are one list: a loop of copies, with no
    // row of it to find or cut.
    if (s.pairCopies) {
      PairCopiesAt<kWidth>(row + 2 * static_cast<std::ptrdiff_t>(x), pitch, rows, s.pairCopies,
                           s.pairCopyCount, shadows, shadow);
      return;
    }
  }
  if (const u16* const spans = s.rowSpans) {
    // Unclipped, a cut that cuts nothing: a row's skip and copy reach at
    // most 255 + 63 pixels from x.
    const int cutLeft = kClip ? left : x, cutRight = kClip ? right : x + 320;
    RowCopies copies;
    while (r < end) {
      const int n = std::min(end - r, kBlock);
      FindRowCopies<kWidth>(spans, starts, r, n, x, cutLeft, cutRight, copies);
      for (int k = 0; k < n; ++k, row += pitch) {
        const i32 bytes = copies.bytes[k];
        if (bytes > 0) {
          CopyRun<kWidth>(row + copies.dst[k], rows + static_cast<u32>(copies.src[k]),
                          static_cast<std::size_t>(bytes));
        } else if (bytes < 0) {
          if constexpr (kClip)
            clippedPairs(rows + starts[r + k], row);
          else
            pairs(rows + starts[r + k], row + 2 * x);
        }
      }
      r += n;
    }
    return;
  }
  for (; r < end; ++r, row += pitch) {
    const u8* p = rows + starts[r];
    if constexpr (!kClip) {
      // Most rows of a display copy are one skip and one copy.
      if (p[0] == 1 && p[2] < 0x40) {
        CopyRun<kWidth>(row + 2 * x + 2 * static_cast<std::size_t>(p[1]), p + 3,
                        2 * static_cast<std::size_t>(p[2]));
        continue;
      }
      pairs(p, row + 2 * x);
    } else {
      if (p[0] == 1 && p[2] < 0x40) {
        const int px = x + p[1];
        const int a = std::max(px, left), b = std::min(px + p[2], right);
        if (b > a)
          CopyRun<kWidth>(row + 2 * a, p + 3 + 2 * (a - px), 2 * static_cast<std::size_t>(b - a));
        continue;
      }
      clippedPairs(p, row);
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

}  // namespace

// The draws start on a cache line, so that where their loops lie does not
// move with the code before them.
[[gnu::aligned(64)]] void DrawDirect16(const DirectJob& j, const SpriteView& s, int x, int y,
                                       bool clipped, const ClipBox& box) {
  DrawDirectAt<16>(j, s, x, y, clipped, box);
}

[[gnu::aligned(64)]] void DrawPairCopies16(u8* origin, std::ptrdiff_t pitch, const u8* rows,
                                           const PairCopy* copies, u32 count, bool shadows,
                                           u16 shadow) {
  PairCopiesAt<16>(origin, pitch, rows, copies, count, shadows, shadow);
}

#if defined(__x86_64__)
__attribute__((target("avx2"), aligned(64))) void DrawPairCopies32(u8* origin, std::ptrdiff_t pitch,
                                                                   const u8* rows,
                                                                   const PairCopy* copies,
                                                                   u32 count, bool shadows,
                                                                   u16 shadow) {
  PairCopiesAt<32>(origin, pitch, rows, copies, count, shadows, shadow);
}

__attribute__((target("avx512f"), aligned(64))) void DrawPairCopies64(
    u8* origin, std::ptrdiff_t pitch, const u8* rows, const PairCopy* copies, u32 count,
    bool shadows, u16 shadow) {
  PairCopiesAt<64>(origin, pitch, rows, copies, count, shadows, shadow);
}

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
#endif
