// Renders the game's bitmap fonts from outline fonts: one sprite book per face
// with a glyph for each of the 256 Windows-1252 codes. Every glyph is a cell
// as wide as its advance and as tall as the line, with the baseline at the
// font's ascent, so glyphs drawn at a pen position line up without hot spots.
// Glyph 127 is an empty cell of full line height: the controls read the line
// height and the list margin from it.
//
//   fonts_build OUT.spr FONT.ttf PIXELS WIDTH TRACKING [PNG-SHEET [PITCH]]
//
// WIDTH is the horizontal pixel size (PIXELS again for the face's own
// proportions, less to condense it). TRACKING is added to every advance: the
// game's font definitions add one pixel after each character, so -1 keeps the
// face's own letter spacing on screen.
//
// PITCH makes a book for a fixed-width font whose pen moves PITCH pixels per
// character whatever the glyph: each glyph's ink is centred in that pitch, so
// an "i" or "l" does not stand at the left of its place with a gap after it.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/png.h"
#include "sprite/sprite_writer.h"

namespace {

// Windows-1252 bytes 0x80 to 0x9F; 0 marks the five unassigned ones.
constexpr char32_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char32_t CodePoint(int c) {
  if (c < 0x20 || c == 0x7F) return 0;
  if (c >= 0x80 && c < 0xA0) return kHigh[c - 0x80];
  return static_cast<char32_t>(c);
}

struct Cell {
  int width = 0;
  std::vector<unsigned char> on;  // width x line height
};

// The cell with its ink centred in `pitch` pixels (wider ink starts at 0).
Cell CentredCell(const Cell& cell, int line, int pitch) {
  int first = cell.width, last = -1;
  for (int y = 0; y < line; ++y)
    for (int x = 0; x < cell.width; ++x)
      if (cell.on[static_cast<std::size_t>(y) * cell.width + x]) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
  if (last < first) return cell;  // no ink: keep it as it is
  const int ink = last - first + 1;
  const int left = std::max(0, (pitch - ink) / 2);
  Cell out;
  out.width = std::max(pitch, left + ink);
  out.on.assign(static_cast<std::size_t>(out.width) * line, 0);
  for (int y = 0; y < line; ++y)
    for (int x = first; x <= last; ++x)
      out.on[static_cast<std::size_t>(y) * out.width + left + x - first] =
          cell.on[static_cast<std::size_t>(y) * cell.width + x];
  return out;
}

int Fail(const char* what) {
  std::fprintf(stderr, "fonts_build: %s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6)
    return Fail("usage: fonts_build OUT.spr FONT.ttf PIXELS WIDTH TRACKING [SHEET.png [PITCH]]");
  const int pixels = std::atoi(argv[3]);
  const int widthPixels = std::atoi(argv[4]);
  const int tracking = std::atoi(argv[5]);
  if (pixels < 4 || pixels > 64) return Fail("pixel size out of range");
  if (widthPixels < 4 || widthPixels > 64) return Fail("width out of range");
  if (tracking < -3 || tracking > 3) return Fail("tracking out of range");
  const int pitch = argc > 7 ? std::atoi(argv[7]) : 0;
  if (pitch < 0 || pitch > 64) return Fail("pitch out of range");
  FT_Library ft;
  FT_Face face;
  if (FT_Init_FreeType(&ft)) return Fail("cannot start FreeType");
  if (FT_New_Face(ft, argv[2], 0, &face)) return Fail("cannot open the font");
  if (FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(widthPixels), static_cast<FT_UInt>(pixels)))
    return Fail("cannot size the font");
  const int ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
  const int descent = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
  const int line = ascent + descent;

  std::vector<Cell> cells(256);
  for (int c = 0; c < 256; ++c) {
    Cell& cell = cells[c];
    if (c == 0x7F) {
      cell.width = 4;  // also the text margin of list lines
      cell.on.assign(static_cast<std::size_t>(cell.width) * line, 0);
      continue;
    }
    const char32_t cp = CodePoint(c);
    if (!cp) continue;
    const FT_UInt index = FT_Get_Char_Index(face, cp);
    if (!index) continue;
    if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO)) continue;
    const FT_GlyphSlot g = face->glyph;
    cell.width = static_cast<int>((g->advance.x + 32) >> 6) + tracking;
    // The outlines' own hints set the advance; the auto-hinter draws the ink,
    // keeping the thin shoulders of "h", "n" and "m" that the hints drop at
    // these condensed sizes ("h" read as "li").
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_FORCE_AUTOHINT))
      continue;
    // Ink that would stick out of a narrowed cell moves in rather than being cut.
    const int ink = g->bitmap_left + static_cast<int>(g->bitmap.width);
    const int shift =
        ink > cell.width && g->bitmap_left > 0 ? std::min(ink - cell.width, g->bitmap_left) : 0;
    // What still sticks out (the stem of a narrow J) widens the cell: cut, the
    // letter would vanish.
    cell.width = std::max(cell.width, ink - shift);
    if (cell.width <= 0) continue;
    cell.on.assign(static_cast<std::size_t>(cell.width) * line, 0);
    const FT_Bitmap& bm = g->bitmap;
    for (unsigned r = 0; r < bm.rows; ++r) {
      const int y = ascent - g->bitmap_top + static_cast<int>(r);
      if (y < 0 || y >= line) continue;
      for (unsigned k = 0; k < bm.width; ++k) {
        const int x = g->bitmap_left - shift + static_cast<int>(k);
        if (x < 0 || x >= cell.width) continue;
        const unsigned char byte = bm.buffer[r * bm.pitch + (k >> 3)];
        if (byte & (0x80 >> (k & 7))) cell.on[static_cast<std::size_t>(y) * cell.width + x] = 1;
      }
    }
  }

  if (pitch > 0)
    for (int c = 0; c < 256; ++c)
      if (c != 0x7F && cells[c].width > 0) cells[c] = CentredCell(cells[c], line, pitch);

  std::vector<std::vector<u8>> records(256);
  for (int c = 0; c < 256; ++c) {
    const Cell& cell = cells[c];
    if (cell.width <= 0) continue;
    SpriteSource s;
    s.width = static_cast<u16>(cell.width);
    s.height = static_cast<u16>(line);
    s.indexes.assign(cell.on.size(), 255);
    s.alpha.resize(cell.on.size());
    for (std::size_t i = 0; i < cell.on.size(); ++i) s.alpha[i] = cell.on[i] ? 255 : 0;
    records[c] = EncodeSprite(kSpriteIndexed, s);
    if (records[c].empty()) return Fail("a glyph did not encode");
  }
  const std::vector<u8> book = BuildSpriteBook(kSpriteIndexed, kBookIndexed, records, nullptr);
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(book.data()), static_cast<std::streamsize>(book.size()));
  if (!out) return Fail("cannot write the book");

  if (argc > 6) {
    // A contact sheet of the 256 codes, 16 a row, for people to review.
    int cellW = 1;
    for (const Cell& cell : cells) cellW = std::max(cellW, cell.width);
    cellW += 2;
    const int cellH = line + 2, w = 16 * cellW, h = 16 * cellH;
    std::vector<u8> rgb(static_cast<std::size_t>(w) * h * 3, 255);
    for (int c = 0; c < 256; ++c) {
      const int ox = (c % 16) * cellW + 1, oy = (c / 16) * cellH + 1;
      const Cell& cell = cells[c];
      for (int y = 0; y < line; ++y)
        for (int x = 0; x < cell.width; ++x) {
          u8* p = &rgb[(static_cast<std::size_t>(oy + y) * w + ox + x) * 3];
          if (cell.on[static_cast<std::size_t>(y) * cell.width + x])
            p[0] = p[1] = p[2] = 0;
          else
            p[0] = 220, p[1] = 230, p[2] = 255;
        }
    }
    if (!platform::SavePngRgb(argv[6], rgb.data(), w, h, false))
      return Fail("cannot write the sheet");
  }
  FT_Done_Face(face);
  FT_Done_FreeType(ft);
  return 0;
}
