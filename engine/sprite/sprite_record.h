// Sprite records and the one row walker that every blitter, fill, texture and
// hit test shares.
//
// Sprite record (little-endian, packed):
//   0  u16 type word: the kind with bit 0x1000 cleared; 0x1000: 12 more header bytes
//   2  u16 width     4  u16 height     6  i16 hot x     8  i16 hot y
//  10  (12 bytes with bit 0x1000, not read)
//  10 or 22: the rows, top row first.
// Plain row (kinds 6, 7, 8): u8 run count, runs. Row with length (kinds 9, 10):
// u16 bytes of the whole row, u8 run count, runs. A run is a code byte, top two
// bits the code, low six the length n:
//   code 3: skip n.   code 2: kinds 6/7 one index drawn n times; kind 8 one u16
//   colour n times; kinds 9/10 a data record (n bytes with book flag 0x20, else
//   2n) that takes no pixels.   code 1: kinds 6/7 indexes a, b drawn as a b
//   pattern of 2n pixels; kinds 8/9 a shadow run of n; kind 10 a translucent run
//   of code & 0x1F (index, weight) pairs when bit 0x20 is set and the book has
//   flag 0x40, else a shadow run of n.   code 0: n indexes (kinds 6, 7, 10) or n
//   u16 colours (8, 9).
// A sprite is validated once when its book loads (ValidateSprite), so the
// walker trusts the record it is given.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>

#include "base/types.h"

static_assert(std::endian::native == std::endian::little);

using SpriteKind = u32;
constexpr SpriteKind kSpriteIndexed = 6;
constexpr SpriteKind kSpriteIndexedAlt = 7;
constexpr SpriteKind kSpriteDirect = 8;
constexpr SpriteKind kSpriteDirectRows = 9;
constexpr SpriteKind kSpriteRows = 10;

using BookFlags = u32;
constexpr BookFlags kBookDirectColour = 0x01;
constexpr BookFlags kBookIndexed = 0x02;
constexpr BookFlags kBookPalette = 0x04;
constexpr BookFlags kBookByteRecords = 0x20;
constexpr BookFlags kBookTranslucent = 0x40;
constexpr BookFlags kBookTileName = 0x80;
constexpr BookFlags kBookTrailing = 0x10000000;

// The offset of an empty sprite in a book.
constexpr u32 kSpriteEmpty = 0xFFFFFFFF;
constexpr std::size_t kSpriteHeaderBytes = 10;
constexpr std::size_t kSpriteLongHeaderBytes = 22;
constexpr u16 kSpriteLongHeader = 0x1000;

// One copy of a pair record's unclipped draw (sprite_display.h): a row of
// one copy is its colours (from the rows), its row, skip and pixels; a row
// of other pairs has pixels kPairCopyPairs and src at the row's start.
struct PairCopy {
  u32 src = 0;
  u16 row = 0;
  u8 skip = 0;
  u8 pixels = 0;
};
constexpr u8 kPairCopyPairs = 0xFF;

// The header of a sprite record and where its rows start.
struct SpriteView {
  u16 kind = 0;
  u16 width = 0;
  u16 height = 0;
  i16 hotX = 0;
  i16 hotY = 0;
  const u8* rows = nullptr;
  // For plain rows (kinds 6, 7, 8), optionally where each row starts, in
  // bytes from `rows`: a clipped walk then jumps over hidden rows and the
  // hidden rest of a row instead of passing their runs one by one.
  const u32* rowStarts = nullptr;
  // For pair rows (sprite_display.h), optionally each row's span
  // (PairRowSpan): a row of one copy is cut at the clip without reading its
  // pairs.
  const u16* rowSpans = nullptr;
  // For pair rows, optionally the rows that draw anything as one list of
  // copies in row order: an unclipped draw is then one loop over it.
  const PairCopy* pairCopies = nullptr;
  u32 pairCopyCount = 0;
};

inline u16 LoadU16(const u8* p) {
  return static_cast<u16>(p[0] | (p[1] << 8));
}

// Reads the header of the record at `record` (which must hold a header).
inline SpriteView ReadSpriteHeader(const u8* record) {
  SpriteView v;
  u16 type = LoadU16(record);
  v.kind = static_cast<u16>(type & ~kSpriteLongHeader);
  v.width = LoadU16(record + 2);
  v.height = LoadU16(record + 4);
  v.hotX = static_cast<i16>(LoadU16(record + 6));
  v.hotY = static_cast<i16>(LoadU16(record + 8));
  v.rows = record + ((type & kSpriteLongHeader) ? kSpriteLongHeaderBytes : kSpriteHeaderBytes);
  return v;
}

// True when the record at `record`, with `available` bytes up to the end of
// its book's data, is a sprite of kinds 6 to 10 whose every row and run lies
// inside those bytes and inside its width, with exactly `height` rows.
bool ValidateSprite(const u8* record, std::size_t available, BookFlags bookFlags);

// Writes the start of each of the validated plain-row sprite's rows (see
// SpriteView::rowStarts) to starts, which holds s.height values.
void FindRowStarts(const SpriteView& s, u32* starts);

// The rectangle a walk may write, in canvas pixels (right and bottom exclusive).
struct ClipBox {
  int left = 0, top = 0, right = 0, bottom = 0;
};

enum class RowLayout { kPlainIndexed, kPlainDirect, kDirectRows, kIndexedRows, kNone };

inline RowLayout LayoutOf(u32 kind) {
  switch (kind) {
    case kSpriteIndexed:
    case kSpriteIndexedAlt:
      return RowLayout::kPlainIndexed;
    case kSpriteDirect:
      return RowLayout::kPlainDirect;
    case kSpriteDirectRows:
      return RowLayout::kDirectRows;
    case kSpriteRows:
      return RowLayout::kIndexedRows;
    default:
      return RowLayout::kNone;
  }
}

// For plain rows: the data bytes after a code byte and the pixels its run
// takes, by arithmetic rather than a table, so that passing runs outside the
// clip is a short chain from one code byte to the next.
template <RowLayout kLayout>
inline int RunBytes(u8 code) {
  const int top = code >> 6, n = code & 0x3F;
  if constexpr (kLayout == RowLayout::kPlainIndexed)
    return top ? 3 - top : n;  // skip 0, solid 1, pattern 2, indexes n
  else
    return top == 0 ? 2 * n : top == 2 ? 2 : 0;  // colours 2n, solid 2
}
template <RowLayout kLayout>
inline int RunPixels(u8 code) {
  const int n = code & 0x3F;
  if constexpr (kLayout == RowLayout::kPlainIndexed)
    return (code >> 6) == 1 ? 2 * n : n;
  else
    return n;
}

// Walks the rows of a sprite of one layout (see WalkSprite). The layout is a
// template argument so that each run dispatches on its code alone.
template <bool kClip, RowLayout kLayout, class Painter>
void WalkRows(const SpriteView& s, BookFlags bookFlags, int x, int y, const ClipBox& box,
              Painter& paint) {
  constexpr bool withLength =
      kLayout == RowLayout::kDirectRows || kLayout == RowLayout::kIndexedRows;
  const int recordUnit = (bookFlags & kBookByteRecords) ? 1 : 2;
  const bool translucent = kLayout == RowLayout::kIndexedRows && (bookFlags & kBookTranslucent);
  const u8* p = s.rows;
  // The visible part [start + first, start + first + count) of a span of n pixels.
  auto visible = [&](int start, int n, int& first, int& count) {
    if constexpr (!kClip) {
      first = 0;
      count = n;
      return n > 0;
    } else {
      int a = std::max(start, box.left), b = std::min(start + n, box.right);
      first = a - start;
      count = b - a;
      return count > 0;
    }
  };
  constexpr bool plain = kLayout == RowLayout::kPlainIndexed || kLayout == RowLayout::kPlainDirect;
  // Passes the rest of a plain row, runs runs from p on.
  [[maybe_unused]] auto passRuns = [&](int runs) {
    for (; runs > 0; --runs) p += 1 + RunBytes<kLayout>(*p);
  };
  [[maybe_unused]] const u32* starts = plain ? s.rowStarts : nullptr;
  int r = 0;
  if constexpr (kClip && plain) {
    if (starts && y < box.top) {
      for (const int hidden = std::min<int>(box.top - y, s.height); r < hidden; ++r)
        paint.BeginRow(r);
      if (r == s.height) return;
      p = s.rows + starts[r];
    }
  }
  for (; r < s.height; ++r) {
    const int py = y + r;
    paint.BeginRow(r);
    if constexpr (kClip) {
      if (py >= box.bottom) return;
      if constexpr (plain) {
        if (py < box.top) {
          passRuns(*p++);
          continue;
        }
      }
    }
    const u8* next = nullptr;
    if constexpr (withLength) {
      next = p + LoadU16(p);
      if constexpr (kClip) {
        if (py < box.top) {
          p = next;
          continue;
        }
      }
      p += 2;
    }
    bool draw = true;
    if constexpr (kClip) draw = py >= box.top;
    if (draw) paint.SetRow(py);
    int runs = *p++;
    int px = x;
    if constexpr (kClip && plain) {
      // Runs wholly left of the clip.
      for (; runs > 0 && px + RunPixels<kLayout>(*p) <= box.left; --runs) {
        px += RunPixels<kLayout>(*p);
        p += 1 + RunBytes<kLayout>(*p);
      }
    }
    for (; runs > 0; --runs) {
      if constexpr (kClip) {
        // Past the right edge nothing more of the row shows.
        if (px >= box.right) {
          if constexpr (plain) {
            if (!starts)
              passRuns(runs);
            else if (r + 1 < s.height)
              p = s.rows + starts[r + 1];
            runs = 0;
          }
          break;
        }
      }
      const u8 code = *p++;
      const int n = code & 0x3F;
      int first = 0, count = 0;
      switch (code >> 6) {
        case 3:
          px += n;
          break;
        case 2:
          if constexpr (kLayout == RowLayout::kPlainIndexed) {
            if (draw && visible(px, n, first, count)) paint.SolidIndex(px + first, count, p[0]);
            p += 1;
            px += n;
          } else if constexpr (kLayout == RowLayout::kPlainDirect) {
            if (draw && visible(px, n, first, count))
              paint.SolidColour(px + first, count, LoadU16(p));
            p += 2;
            px += n;
          } else {
            p += n * recordUnit;  // a data record: no pixels
          }
          break;
        case 1:
          if constexpr (kLayout == RowLayout::kPlainIndexed) {
            if (draw && visible(px, 2 * n, first, count))
              paint.Pattern(px + first, count, p[0], p[1], first & 1);
            p += 2;
            px += 2 * n;
          } else {
            if (translucent && (code & 0x20)) {
              const int m = code & 0x1F;
              if (draw && visible(px, m, first, count))
                paint.Translucent(px + first, count, p + 2 * first);
              p += 2 * m;
              px += m;
            } else {
              if (draw && visible(px, n, first, count)) paint.Shadow(px + first, count);
              px += n;
            }
          }
          break;
        default:
          if constexpr (kLayout == RowLayout::kPlainIndexed || kLayout == RowLayout::kIndexedRows) {
            if (draw && visible(px, n, first, count)) paint.Indexes(px + first, count, p + first);
            p += n;
          } else {
            if (draw && visible(px, n, first, count))
              paint.Colours(px + first, count, p + 2 * first);
            p += 2 * n;
          }
          px += n;
          break;
      }
    }
    if constexpr (withLength) p = next;
  }
}

// Walks the sprite's rows with its top-left corner at canvas (x, y) and hands
// each run's visible part to the painter:
//   BeginRow(r) for every sprite row in order (ramps), SetRow(py) before a drawn row,
//   SolidIndex(px, n, index), Pattern(px, n, a, b, phase), Indexes(px, n, p),
//   SolidColour(px, n, colour), Colours(px, n, p), Shadow(px, n), Translucent(px, n, p).
// With kClip false the whole sprite must lie inside the canvas and `box` is not read.
template <bool kClip, class Painter>
void WalkSprite(const SpriteView& s, BookFlags bookFlags, int x, int y, const ClipBox& box,
                Painter& paint) {
  switch (LayoutOf(s.kind)) {
    case RowLayout::kPlainIndexed:
      return WalkRows<kClip, RowLayout::kPlainIndexed>(s, bookFlags, x, y, box, paint);
    case RowLayout::kPlainDirect:
      return WalkRows<kClip, RowLayout::kPlainDirect>(s, bookFlags, x, y, box, paint);
    case RowLayout::kDirectRows:
      return WalkRows<kClip, RowLayout::kDirectRows>(s, bookFlags, x, y, box, paint);
    case RowLayout::kIndexedRows:
      return WalkRows<kClip, RowLayout::kIndexedRows>(s, bookFlags, x, y, box, paint);
    case RowLayout::kNone:
      return;
  }
}
