/*
 * Checks a sprite record's rows against its byte count and width, and lists where plain rows
 * begin. ValidateSprite tests for room before each read, while FindRowStarts reads with no bounds,
 * so it may only run on a record that passed. Both must step over runs exactly as WalkRows does,
 * or a walk would lose its place.
 */
#include "sprite/sprite_record.h"

bool ValidateSprite(const u8* record, std::size_t available, BookFlags bookFlags) {
  if (!record || available < kSpriteHeaderBytes) return false;
  if ((LoadU16(record) & kSpriteLongHeader) && available < kSpriteLongHeaderBytes) return false;
  const SpriteView s = ReadSpriteHeader(record);
  const RowLayout layout = LayoutOf(s.kind);
  if (layout == RowLayout::kNone) return false;
  const bool withLength = layout == RowLayout::kDirectRows || layout == RowLayout::kIndexedRows;
  const std::size_t recordUnit = (bookFlags & kBookByteRecords) ? 1 : 2;
  const bool translucent = layout == RowLayout::kIndexedRows && (bookFlags & kBookTranslucent);
  const u8* end = record + available;
  const u8* p = s.rows;
  auto has = [&](std::size_t n) { return static_cast<std::size_t>(end - p) >= n; };
  for (int r = 0; r < s.height; ++r) {
    const u8* rowEnd = end;
    if (withLength) {
      if (!has(2)) return false;
      std::size_t length = LoadU16(p);
      // The length counts its own two bytes, so 3 is the least: the length and a run count of 0.
      if (length < 3 || !has(length)) return false;
      rowEnd = p + length;
      p += 2;
    }
    auto inRow = [&](std::size_t n) { return static_cast<std::size_t>(rowEnd - p) >= n; };
    if (!inRow(1)) return false;
    int runs = *p++;
    long px = 0;
    for (; runs > 0; --runs) {
      if (!inRow(1)) return false;
      const u8 code = *p++;
      const int n = code & 0x3F;
      std::size_t bytes = 0;
      long pixels = 0;
      switch (code >> 6) {
        case 3:
          pixels = n;
          break;
        case 2:
          if (layout == RowLayout::kPlainIndexed) {
            bytes = 1, pixels = n;
          } else if (layout == RowLayout::kPlainDirect) {
            bytes = 2, pixels = n;
          } else {
            bytes = static_cast<std::size_t>(n) * recordUnit;
          }
          break;
        case 1:
          if (layout == RowLayout::kPlainIndexed) {
            bytes = 2, pixels = 2 * n;
          } else if (translucent && (code & 0x20)) {
            // Code 0x63 has bit 0x20 set and a low-five count of 3: 6 bytes, 3 pixels.
            bytes = 2 * static_cast<std::size_t>(code & 0x1F), pixels = code & 0x1F;
          } else {
            pixels = n;
          }
          break;
        default:
          pixels = n;
          bytes = layout == RowLayout::kPlainDirect || layout == RowLayout::kDirectRows
                      ? 2 * static_cast<std::size_t>(n)
                      : static_cast<std::size_t>(n);
          break;
      }
      if (!inRow(bytes)) return false;
      p += bytes;
      px += pixels;
      // A row may end short of the width but not pass it; unclipped walks write without checking.
      if (px > s.width) return false;
    }
    // Bytes left after the last run are passed over, as the walker does by jumping to the next
    // row.
    if (withLength) p = rowEnd;
  }
  return true;
}

void FindRowStarts(const SpriteView& s, u32* starts) {
  const bool indexed = LayoutOf(s.kind) == RowLayout::kPlainIndexed;
  const u8* p = s.rows;
  for (int r = 0; r < s.height; ++r) {
    // Each start points at the row's run count byte, so a walk can resume there.
    starts[r] = static_cast<u32>(p - s.rows);
    for (int runs = *p++; runs > 0; --runs) {
      const u8 code = *p++;
      p += indexed ? RunBytes<RowLayout::kPlainIndexed>(code)
                   : RunBytes<RowLayout::kPlainDirect>(code);
    }
  }
}
