#include "sprite/sprite_display.h"

#include <algorithm>
#include <vector>

#include "palette/palette.h"

const u16* PaletteDisplayPixels(Palette* palette) {
  if (!palette) return nullptr;
  palette->Convert(kPaletteDisplay);
  if (palette->QueryFormat() != kPaletteDisplay) return nullptr;
  const Palette& read = *palette;  // reading is no change
  return reinterpret_cast<const u16*>(read.SetData(read.QueryCurrentSet()));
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

void FindPairSpans(const SpriteView& s, u16* spans) {
  for (int r = 0; r < s.height; ++r) spans[r] = PairRowSpan(s.rows + s.rowStarts[r]);
}

u32 FindPairCopies(const SpriteView& s, PairCopy* copies) {
  u32 n = 0;
  for (int r = 0; r < s.height; ++r) {
    const u8* row = s.rows + s.rowStarts[r];
    const u16 span = PairRowSpan(row);
    PairCopy c;
    c.row = static_cast<u16>(r);
    if (span == 0) {
      c.src = s.rowStarts[r], c.pixels = kPairCopyPairs;
    } else {
      c.src = s.rowStarts[r] + 3, c.skip = static_cast<u8>(span), c.pixels = (span >> 8) & 0x3F;
      if (c.pixels == 0) continue;
    }
    copies[n++] = c;
  }
  return n;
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
