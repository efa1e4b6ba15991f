/*
 * Packs pictures into run-coded sprite records and joins such records into one book block.
 * EncodeSprite sorts pixels into Px classes, cuts each row into runs of one class and collects
 * them in a buffer of their own, because the run count goes in front of them. BuildSpriteBook lays
 * finished records end to end and writes header, offset table, data, palette and tile name in that
 * order. Both append through Out, low byte first. A source that cannot be encoded gives an empty
 * vector, which BuildSpriteBook stores as an empty sprite.
 */
#include "sprite/sprite_writer.h"

#include <cstring>

#include "palette/palette.h"

namespace {

struct Out {
  std::vector<u8> v;
  void U8(u32 x) { v.push_back(static_cast<u8>(x)); }
  void U16(u32 x) { U8(x), U8(x >> 8); }
  void U32(u32 x) { U16(x), U16(x >> 16); }
};

// What a pixel is in the record.
enum class Px { kSkip, kOpaque, kShadow, kTranslucent };

}  // namespace

std::vector<u8> EncodeSprite(u16 kind, const SpriteSource& s) {
  const std::size_t n = static_cast<std::size_t>(s.width) * s.height;
  if (kind != kSpriteIndexed && kind != kSpriteDirect && kind != kSpriteRows) return {};
  if (kind == kSpriteDirect ? s.colours.size() != n : s.indexes.size() != n) return {};
  if ((!s.alpha.empty() && s.alpha.size() != n) || (!s.shadow.empty() && s.shadow.size() != n))
    return {};
  auto what = [&](std::size_t i) {
    // Shadow is tested before alpha, so a marked pixel stays a shadow even where its alpha is 0.
    // The indexed kind ignores the shadow plane.
    if (!s.shadow.empty() && s.shadow[i] && kind != kSpriteIndexed) return Px::kShadow;
    const u8 a = s.alpha.empty() ? 255 : s.alpha[i];
    if (a == 0) return Px::kSkip;
    // Only kSpriteRows keeps partial alpha; in the other kinds an alpha of 1 already makes the
    // pixel opaque.
    if (a == 255 || kind != kSpriteRows) return Px::kOpaque;
    return Px::kTranslucent;
  };
  Out out;
  out.U16(kind);
  out.U16(s.width);
  out.U16(s.height);
  out.U16(static_cast<u16>(s.hotX));
  out.U16(static_cast<u16>(s.hotY));
  for (u32 y = 0; y < s.height; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * s.width;
    Out runs;
    u32 count = 0;
    for (u32 x = 0; x < s.width;) {
      const Px p = what(row + x);
      u32 len = 1;
      auto sameKind = [&](u32 at) { return at < s.width && what(row + at) == p; };
      if (p == Px::kSkip || p == Px::kShadow) {
        while (len < 63 && sameKind(x + len)) ++len;
        // A trailing skip needs no run.
        if (p == Px::kSkip && x + len == s.width) break;
        runs.U8((p == Px::kSkip ? 0xC0 : 0x40) | len);
      } else if (p == Px::kTranslucent) {
        while (len < 31 && sameKind(x + len)) ++len;
        // The length has five bits here, hence the limit of 31. Each pixel is then two bytes, its
        // index and the share kept from below: alpha 200 is stored as 55.
        runs.U8(0x60 | len);
        for (u32 i = 0; i < len; ++i) {
          runs.U8(s.indexes[row + x + i]);
          runs.U8(255 - s.alpha[row + x + i]);
        }
      } else if (kind == kSpriteRows) {
        while (len < 63 && sameKind(x + len)) ++len;
        runs.U8(len);
        for (u32 i = 0; i < len; ++i) runs.U8(s.indexes[row + x + i]);
      } else {
        // Kinds 6 and 8: a run of one value where it repeats, else literals.
        auto value = [&](u32 at) -> u32 {
          return kind == kSpriteDirect ? s.colours[row + at] : s.indexes[row + at];
        };
        while (len < 63 && sameKind(x + len) && value(x + len) == value(x)) ++len;
        if (len >= 2) {
          runs.U8(0x80 | len);
          if (kind == kSpriteDirect)
            runs.U16(value(x));
          else
            runs.U8(value(x));
        } else {
          // Literals stop just before a pixel that begins a repeat. Values 1 2 3 3 become a
          // literal run of two (02 01 02) and a repeat (82 03) in the indexed kind. sameKind comes
          // before value, which keeps the look-ahead inside the row.
          len = 0;
          while (len < 63 && sameKind(x + len) &&
                 !(sameKind(x + len + 1) && value(x + len + 1) == value(x + len)))
            ++len;
          if (len == 0) len = 1;
          runs.U8(len);
          for (u32 i = 0; i < len; ++i) {
            if (kind == kSpriteDirect)
              runs.U16(value(x + i));
            else
              runs.U8(value(x + i));
          }
        }
      }
      x += len;
      ++count;
    }
    // The run count is stored in one byte, so one row with too many runs fails the whole sprite.
    if (count > 255) return {};
    // The stored length counts itself and the run count: a single literal run of 3 pixels takes 4
    // bytes and gives 4 + 1 + 2 = 7.
    const std::size_t rowBytes = runs.v.size() + 1 + (kind == kSpriteRows ? 2 : 0);
    if (kind == kSpriteRows) {
      if (rowBytes > 0xFFFF) return {};
      out.U16(static_cast<u32>(rowBytes));
    }
    out.U8(count);
    out.v.insert(out.v.end(), runs.v.begin(), runs.v.end());
  }
  return out.v;
}

std::vector<u8> BuildSpriteBook(u32 kind, BookFlags flags,
                                const std::vector<std::vector<u8>>& records, const Palette* palette,
                                const std::string& tileName, u32 headerValue) {
  // These flags follow from the arguments, so a caller cannot announce a palette or name that the
  // block does not carry.
  flags &= ~(kBookPalette | kBookTileName | kBookTrailing);
  if (palette) flags |= kBookPalette;
  if (!tileName.empty()) flags |= kBookTileName;
  std::vector<u8> data;
  std::vector<u32> offsets;
  for (const auto& r : records) {
    // Offsets count from the start of the data, not of the block: records of 10, 0 and 20 bytes
    // get 0, kSpriteEmpty and 10.
    offsets.push_back(r.empty() ? kSpriteEmpty : static_cast<u32>(data.size()));
    data.insert(data.end(), r.begin(), r.end());
  }
  Out out;
  out.U16(0);
  out.U32(kind);
  out.U16(static_cast<u32>(records.size()));
  out.U32(flags);
  out.U32(0);
  out.U32(headerValue);
  out.U32(static_cast<u32>(data.size()));
  for (u32 o : offsets) out.U32(o);
  out.v.insert(out.v.end(), data.begin(), data.end());
  if (palette) {
    // Converts a copy, leaving the caller's palette in its own format.
    Palette stored;
    stored.CopyPaletteColors(palette);
    stored.Convert(kPaletteStored16);
    const u8* set = stored.SetData(stored.QueryCurrentSet());
    out.v.insert(out.v.end(), set, set + 512);
  }
  if (!tileName.empty()) {
    char name[20] = {};
    // Copying at most 19 characters into a zeroed buffer keeps the ending zero; a longer name is
    // cut.
    std::strncpy(name, tileName.c_str(), 19);
    out.v.insert(out.v.end(), name, name + 20);
  }
  return out.v;
}
