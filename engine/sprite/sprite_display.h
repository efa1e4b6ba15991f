// The records a book makes from its sprites for drawing on 16-bit canvases,
// once and kept: display copies of indexed sprites in display pixels, pair
// rows of kind-8 sprites and blend rows of kind-10 ones. Each is a sprite
// record of a kind no book holds, with the sprite's size and hot spot, that
// draws exactly the pixels the sprite it was made from draws. Each writer
// only counts the bytes with out null, and says 0 when a row does not fit.
#pragma once

#include <cstddef>

#include "sprite/sprite_record.h"

class Palette;

// The palette's display pixels (converting it to them), or null.
const u16* PaletteDisplayPixels(Palette* palette);

// Writes the validated indexed (kind 6 or 7) sprite s as a pair record
// (kSpriteDirectPairs, below) in the display pixels pal to out, which holds
// DisplayRecordBytes(s), and each row's start to rowStarts (s.height values)
// when not null; returns the bytes written (with out null, only counts them),
// or 0 when a row would need more pairs than a row holds.
std::size_t DisplayRecordBytes(const SpriteView& s);
std::size_t WriteDisplayRecord(const SpriteView& s, const u16* pal, u8* out, u32* rowStarts);

// A kind-10 sprite in display pixels for 16-bit canvases: a record of kind
// kSpriteBlendRows (a kind no book holds), plain rows (u8 run count, runs)
// whose code byte's top two bits are 3: skip n, 1: a shadow run of n, 0: n u16
// colours, 2: a blend of n pixels, n u16 colours and then n u16 weights. An
// opaque pixel in a blend has the weight 0, which draws exactly its colour, so
// that short opaque stretches between translucent pixels join the blend
// rather than cutting it into runs. Data records are gone.
constexpr u16 kSpriteBlendRows = 0x20A;
// Writes the validated kind-10 sprite s of a book with bookFlags in the
// display pixels pal to out (which holds BlendRecordBytes(s, bookFlags)), and
// each row's start (from the rows) to rowStarts (s.height values) when not
// null; returns the bytes written (with out null, only counts them), or 0
// when a row would need more runs than a row holds.
std::size_t BlendRecordBytes(const SpriteView& s, BookFlags bookFlags);
std::size_t WriteBlendRecord(const SpriteView& s, BookFlags bookFlags, const u16* pal, u8* out,
                             u32* rowStarts);

// A kind-8 sprite laid out for drawing on 16-bit canvases: a record of kind
// kSpriteDirectPairs (a kind no book holds), plain rows (u8 pair count, pairs)
// in which each pair is a u8 skip and a code byte whose top two bits are 0: n
// u16 colours follow; 1: a solid run of n of the u16 colour that follows; 2:
// a shadow run of n (n = the low six bits). A row is one pass over its pairs,
// where the stored row takes a skip and a colour run as two runs. Colour runs
// next to each other are joined (up to 63 pixels), and so are solid runs of
// one or two pixels.
constexpr u16 kSpriteDirectPairs = 0x208;
// Writes the validated kind-8 sprite s as such a record to out (which holds
// PairRecordBytes(s)), and each row's start (from the rows) to rowStarts
// (s.height values) when not null; returns the bytes written (with out null,
// only counts them), or 0 when a row would need more pairs than a row holds.
std::size_t PairRecordBytes(const SpriteView& s);
std::size_t WritePairRecord(const SpriteView& s, u8* out, u32* rowStarts);

// A pair row's span: 0 for a row of several pairs or of a run other than a
// copy; else kSpanOneCopy with the row's skip (bits 0-7) and the pixels of its
// one copy (bits 8-13, 0 for an empty row), whose colours start 3 bytes after
// the row's start.
constexpr u16 kSpanOneCopy = 0x8000;
inline u16 PairRowSpan(const u8* row) {
  if (row[0] == 0) return kSpanOneCopy;
  if (row[0] == 1 && row[2] < 0x40) return static_cast<u16>(kSpanOneCopy | (row[2] << 8) | row[1]);
  return 0;
}
// Writes the span of each row of the pair record s (with its row starts) to
// spans (s.height values).
void FindPairSpans(const SpriteView& s, u16* spans);

// Writes the copies (PairCopy) of the rows of the pair record s (with its
// row starts) that draw anything to copies (s.height at most); returns how
// many.
u32 FindPairCopies(const SpriteView& s, PairCopy* copies);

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
