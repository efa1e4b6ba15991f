/*
 * Draws text whose glyphs are sprites of one book, and measures it from a table of 256 widths and
 * heights. ActivateFont must come first: it stores the definition and can load the table, and the
 * string functions draw nothing while the font is inactive. Plain strings go glyph by glyph
 * through PutCharacter. Shadowed strings try three ways in turn: a kept picture of the whole
 * string, one pass that draws glyph and shadow together, and two full passes, shadow before face.
 * Kept metrics and kept strings are both tied to the sprite manager's shape-change counter, so a
 * changed glyph makes them stale.
 */
#include "font/font.h"

#include <algorithm>
#include <cstring>

#include "canvas/canvas.h"
#include "sprite/sprite_copy.h"
#include "sprite/sprite_manager.h"

namespace {

// The active bit is left out because the stored definition has it set, while a caller's copy from
// QueryFont has it cleared.
bool SameDef(const _FontDef& a, const _FontDef& b) {
  return a.book == b.book && a.spaceWidth == b.spaceWidth && a.reserved == b.reserved &&
         a.spacing == b.spacing && a.yOffset == b.yOffset &&
         (a.style & ~kFontActive) == (b.style & ~kFontActive);
}

}  // namespace

void Font::AssociateCanvas(Canvas* canvas) {
  // Sprites draw to the manager's own canvas, so both must be switched together; the one-pass
  // shadow code compares the two.
  if (sprites_) sprites_->SetCanvas(canvas);
  canvas_ = canvas;
}

void Font::ActivateFont(const _FontDef* def, int loadMetrics) {
  if (!sprites_ || !def) return;
  // An equal definition that is already active returns here and leaves the loaded metrics as they
  // are.
  if (active() && SameDef(def_, *def)) return;
  def_ = *def;
  def_.style |= kFontActive;
  if (loadMetrics) LoadCharMetrics();
}

namespace {

// The metrics of the books fonts read last, kept while no book changes:
// fonts take turns on one Font, each turn reading 256 glyphs' sizes.
struct KeptMetrics {
  const SpriteManager* sprites = nullptr;
  u16 book = 0;
  bool loaded = false;
  u64 changes = 0;
  u64 id = 0;  // 0: empty
  u16 widths[256] = {};
  u16 heights[256] = {};
};
constexpr int kKeptMetrics = 8;
KeptMetrics g_keptMetrics[kKeptMetrics];
// The next slot to overwrite. Slots are reused in turn, so the ninth different set replaces the
// first.
int g_nextKeptMetrics = 0;
u64 g_metricsIds = 0;

}  // namespace

// Copies a kept set when manager, book, loaded state and change counter all agree; otherwise reads
// the sizes from the sprites and keeps them under a new id.
void Font::LoadCharMetrics() {
  // An unloaded book reads as all zeros; a loaded one changes only with the
  // shape changes.
  const bool loaded = sprites_ && def_.book < sprites_->high_water() &&
                      sprites_->book_state(def_.book) == kBookLoaded;
  const u64 changes = SpriteManager::QueryShapeChanges();
  for (const KeptMetrics& m : g_keptMetrics)
    if (m.id && m.sprites == sprites_ && m.book == def_.book && m.loaded == loaded &&
        m.changes == changes) {
      std::memcpy(widths_, m.widths, sizeof widths_);
      std::memcpy(heights_, m.heights, sizeof heights_);
      // Taking over the old id matters as much as the sizes: it is part of the key for kept shadow
      // strings, so those are found again when a font comes back.
      metricsId_ = m.id;
      return;
    }
  for (u32 c = 0; c < 256; ++c) {
    u16 w = 0, h = 0;
    if (sprites_)
      sprites_->QuerySpriteInfo(def_.book, static_cast<u16>(c), &w, &h, nullptr, nullptr);
    widths_[c] = w;
    heights_[c] = h;
  }
  KeptMetrics& m = g_keptMetrics[g_nextKeptMetrics];
  g_nextKeptMetrics = (g_nextKeptMetrics + 1) % kKeptMetrics;
  m.sprites = sprites_;
  m.book = def_.book;
  m.loaded = loaded;
  m.changes = changes;
  // Counting up before use makes the first id 1, which leaves 0 free to mark an empty slot.
  m.id = metricsId_ = ++g_metricsIds;
  std::memcpy(m.widths, widths_, sizeof widths_);
  std::memcpy(m.heights, heights_, sizeof heights_);
}

void Font::QueryFont(_FontDef* out) const {
  *out = def_;
  out->style &= ~kFontActive;
}

i16 Font::QueryCharWidth(u16 c) const {
  c &= 0xFF;
  // The space has its width from the definition, not from its glyph. For other characters the
  // fixed style is tested before the proportional one, and with neither style set the width is 0.
  if (c == 0x20 || c == 0) return static_cast<i16>(def_.spaceWidth);
  if (def_.style & kFontFixed) return static_cast<i16>(def_.spaceWidth);
  if (def_.style & kFontProportional) return static_cast<i16>(widths_[c]);
  return 0;
}

i16 Font::QueryCharHeight(u16 c) const {
  c &= 0xFF;
  // Glyph 127 lends its height to the space and to code 0.
  if (c == 0x20 || c == 0) return static_cast<i16>(heights_[127]);
  return static_cast<i16>(heights_[c]);
}

// Asks the sprites directly, so it does not depend on the metrics having been loaded. The code is
// not cut to 8 bits as in QueryCharHeight.
u16 Font::QueryCharHeightCalc(u16 c) const {
  const u16 glyph = (c == 0x20 || c == 0) ? 127 : c;
  u16 w = 0, h = 0xFFFF;
  if (sprites_) sprites_->QuerySpriteInfo(def_.book, glyph, &w, &h, nullptr, nullptr);
  return h == 0xFFFF ? c : h;
}

// Spacing is added after the last character too: widths 5 and 7 with spacing 1 give 14. The text
// must hold at least count characters, as no terminator is looked for, and code 0x01 counts by its
// table width rather than as a tab.
u16 Font::QueryStringWidth(const char* text, u16 count) const {
  u32 sum = 0;
  for (u16 i = 0; i < count; ++i)
    sum += static_cast<u16>(QueryCharWidth(static_cast<u8>(text[i]))) + def_.spacing;
  return static_cast<u16>(sum);
}

void Font::PutCharacter(i16 x, i16 y, u16 c, i16* width) {
  c &= 0xFF;
  // The width is stored before the early return, so a space still moves the caller's pen although
  // nothing is drawn.
  if (width) *width = QueryCharWidth(c);
  if (c == 0x20 || !sprites_) return;
  const i16 gy = static_cast<i16>(y + def_.yOffset);
  if (def_.style & kFontColored)
    sprites_->PutSpriteColored(x, gy, def_.book, c, 0, 0, nullptr);
  else
    sprites_->PutSprite(x, gy, def_.book, c, 1, 0, nullptr);
  // The second layer comes from the glyph 256 places further on in the same book and is drawn
  // last, over the first.
  if (def_.style & kFontTwoLayers)
    sprites_->PutSprite(x, gy, def_.book, static_cast<u16>(c + 256), 0, 0, nullptr);
}

// Calls put with the pen position and code of each character except 0x01, and moves on by the
// width put returns plus the spacing. Code 0x01 jumps to the next tab stop, counted from x: with x
// 10, tab 40 and the pen at 95, 85 / 40 + 1 is 3, so the pen goes to 130. A pen already on a stop
// moves to the following one.
template <typename Put>
void Font::WalkPen(i16 x, std::string_view text, u32 tab, Put put) const {
  // A tab of 0 would divide by zero below.
  if (tab == 0) tab = 1;
  i32 pen = x;
  for (const char ch : text) {
    const u8 c = static_cast<u8>(ch);
    if (c == 0x01) {
      pen = x + ((pen - x) / static_cast<i32>(tab) + 1) * static_cast<i32>(tab);
      continue;
    }
    pen += put(static_cast<i16>(pen), c) + def_.spacing;
  }
}

void Font::PutString(i16 x, i16 y, const char* text, u32 tab) {
  if (!active() || !text) return;
  WalkPen(x, std::string_view(text), tab, [&](i16 pen, u8 c) {
    i16 w = 0;
    PutCharacter(pen, y, c, &w);
    return w;
  });
}

void Font::PutClippedString(i16 x, i16 y, i16 maxWidth, const char* text) {
  if (!active() || !text) return;
  i32 offset = 0;
  for (const u8* p = reinterpret_cast<const u8*>(text); *p; ++p) {
    const i16 w = QueryCharWidth(*p);
    // A glyph must end before maxWidth, not on it: with glyphs 10 wide, no spacing and maxWidth
    // 30, two are drawn and the third stops the loop.
    if (offset + w >= maxWidth) break;
    PutCharacter(static_cast<i16>(x + offset), y, *p, nullptr);
    offset += w + def_.spacing;
  }
}

// Each glyph's shadow and face in one pass draw what all the shadows and
// then all the faces draw when the glyphs are coloured shapes on the
// sprites' canvas and no glyph's shadow reaches back over the glyph before
// it: a glyph is at most one pixel wider than the pen moves on from it.
// count glyphs of text (all with -1); false when that does not hold.
bool Font::ShadowInOnePass(const char* text, int count, Canvas* canvas) const {
  return DrawsShadowInOnePass(canvas) && GlyphsInOnePass(text, count);
}

bool Font::DrawsShadowInOnePass(const Canvas* canvas) const {
  // The shape routine draws on the sprites' canvas, while colours are set and packed on the one
  // passed in, so they have to be the same.
  if (!canvas || !sprites_ || sprites_->QueryCanvas() != canvas) return false;
  return (def_.style & kFontColored) && !(def_.style & kFontTwoLayers);
}

bool Font::GlyphsInOnePass(const char* text, int count) const {
  // A count of -1 moves away from 0, so the terminator ends the loop.
  for (const u8* p = reinterpret_cast<const u8*>(text); *p && count != 0; ++p, --count) {
    if (*p == 0x01 || *p == 0x20) continue;
    u16 w = 0;
    sprites_->QuerySpriteInfo(def_.book, *p, &w, nullptr, nullptr, nullptr);
    // With a pen step of 8, a glyph 9 wide passes and one 10 wide fails, as its neighbour's shadow
    // would then fall on its face.
    if (QueryCharWidth(*p) + static_cast<int>(def_.spacing) + 1 < static_cast<int>(w)) return false;
  }
  return true;
}

void Font::PutShadowedCharacter(i16 x, i16 y, u8 c, u8 colour, u8 shadow, u16 facePixel,
                                u16 shadowPixel, Canvas* canvas) {
  if (c == 0x20) return;
  const i16 gy = static_cast<i16>(y + def_.yOffset);
  // A true result ends the work here. Otherwise the glyph is drawn as two coloured sprites, the
  // shadow first so that the face covers it, and the canvas is left in the face colour.
  if (sprites_->PutShapeWithShadow(x, gy, def_.book, c, facePixel, shadowPixel)) return;
  canvas->SetColor(shadow);
  sprites_->PutSpriteColored(static_cast<i16>(x + 1), static_cast<i16>(gy + 1), def_.book, c, 0, 0,
                             nullptr);
  canvas->SetColor(colour);
  sprites_->PutSpriteColored(x, gy, def_.book, c, 0, 0, nullptr);
}

void Font::ShadowCache::Clear() {
  fonts.clear();
  count = 0;
  // These three point into the entries just dropped, so they must be cleared with them.
  lastFont = nullptr;
  lastText = nullptr;
  last = nullptr;
}

// Returns the kept form of a string, making it on first use, or null when the book is not loaded.
// The pointer must be used before the next call, which may clear the whole cache.
Font::ShadowText* Font::FindShadowText(std::string_view text, u32 tab) {
  if (def_.book >= sprites_->high_water() || sprites_->book_state(def_.book) != kBookLoaded)
    return nullptr;
  // Kept while the font and its glyphs stay; a bounded number of strings.
  constexpr std::size_t kKept = 512;
  ShadowCache& cache = shadowCache_;
  const u64 changes = SpriteManager::QueryShapeChanges();
  // There is no eviction of single strings: a shape change or the 512th kept string empties
  // everything, and the next strings are made afresh.
  if (cache.changes != changes || cache.count >= kKept) {
    cache.Clear();
    cache.changes = changes;
  }
  const u32 style = def_.style & ~kFontActive;
  // Values wider than 16 bits are split over several fields so that no part of them is lost from
  // the comparison. The metrics id stands for the glyph sizes.
  const ShadowKey key = {def_.book,
                         def_.spaceWidth,
                         def_.spacing,
                         static_cast<u16>(def_.yOffset),
                         static_cast<u16>(style),
                         static_cast<u16>(style >> 16),
                         static_cast<u16>(tab),
                         static_cast<u16>(tab >> 16),
                         static_cast<u16>(metricsId_),
                         static_cast<u16>(metricsId_ >> 16),
                         static_cast<u16>(metricsId_ >> 32),
                         static_cast<u16>(metricsId_ >> 48)};
  // Drawing the same string again in the same font skips both searches.
  if (cache.last && cache.lastFont->key == key && *cache.lastText == text) return cache.last;
  auto font = std::find_if(cache.fonts.begin(), cache.fonts.end(),
                           [&](const ShadowTexts& f) { return f.key == key; });
  if (font == cache.fonts.end()) {
    cache.fonts.emplace_back();
    font = std::prev(cache.fonts.end());
    font->key = key;
  }
  auto at = font->texts.find(text);
  if (at == font->texts.end()) {
    at = font->texts.try_emplace(std::string(text)).first;
    ++cache.count;
    MakeShadowText(text, tab, &at->second);
  }
  // All three are renewed after any growth of the font list, so the short cut above compares
  // against entries that are in place.
  cache.lastFont = &*font;
  cache.lastText = &at->first;
  cache.last = &at->second;
  return cache.last;
}

// Lays the string out once from pen 0 and stores it as chunks of eight pixels with a face mask and
// a shadow mask. Position and colours are left out, so the result can be drawn anywhere in any
// pair of colours. The early returns come before usable is set, and such a string is drawn glyph
// by glyph.
void Font::MakeShadowText(std::string_view text, u32 tab, ShadowText* kept) {
  // The view may be the front part of a longer text, so a copy is needed to give GlyphsInOnePass a
  // terminator where the view ends.
  const std::string whole(text);
  kept->onePass = GlyphsInOnePass(whole.c_str(), -1);
  if (!kept->onePass) return;
  // The faces, a row of bits each from the pen's start.
  struct Glyph {
    int x;
    const u8* masks;
    u16 height;
  };
  std::vector<Glyph> glyphs;
  int width = 0, height = 0;
  bool usable = true;
  WalkPen(0, text, tab, [&](i16 pen, u8 c) {
    if (c != 0x20 && usable) {
      u16 w = 0, h = 0;
      const u8* masks = sprites_->ShapeMasks(def_.book, c, &w, &h);
      if (!masks || pen < 0)
        usable = false;
      else {
        glyphs.push_back({pen, masks, h});
        // A mask row is 16 pixels wide whatever the glyph's own width, so room for all 16 is
        // reserved.
        width = std::max(width, pen + 16);
        height = std::max(height, static_cast<int>(h));
      }
    }
    return QueryCharWidth(c);
  });
  // Rows and columns are stored as u16 in the chunks, and this bound keeps them in range, the
  // extra shadow row and column included.
  if (!usable || width > 0xFFF0 || height > 0xFFF0) return;
  // One column is added for the shadow before rounding up to whole words: width 30 needs 1 word,
  // width 64 needs 2.
  const int words = (width + 1 + 63) / 64;
  std::vector<u64> faces(static_cast<std::size_t>(words) * (height + 1));
  for (const Glyph& g : glyphs)
    for (int r = 0; r < g.height; ++r) {
      const u64 m = LoadU16(g.masks + 2 * r);
      u64* row = &faces[static_cast<std::size_t>(r) * words];
      row[g.x / 64] |= m << (g.x % 64);
      // At x 60 the first word takes 4 pixels and the other 12 go to the next word through a shift
      // by 4. Up to 48 the 16 bits fit in one word, and skipping the step there also avoids a
      // shift by 64 when the remainder is 0.
      if (g.x % 64 > 48) row[g.x / 64 + 1] |= m >> (64 - g.x % 64);
    }
  // A shadow is the faces a pixel down and right, where no face is.
  auto bit = [&](int r, int px) {
    return r >= 0 && r < height && px >= 0 &&
           ((faces[static_cast<std::size_t>(r) * words + px / 64] >> (px % 64)) & 1);
  };
  for (int r = 0; r <= height; ++r)
    for (int cx = 0; cx < width + 1; cx += 8) {
      u8 face = 0, shadow = 0;
      for (int i = 0; i < 8; ++i) {
        // The face is tested first, so a pixel that is both face and shadow gets the face colour.
        if (bit(r, cx + i))
          face |= static_cast<u8>(1 << i);
        else if (bit(r - 1, cx + i - 1))
          shadow |= static_cast<u8>(1 << i);
      }
      // Blank chunks are not stored, so drawing costs nothing for gaps.
      if (face | shadow)
        kept->chunks.push_back({static_cast<u16>(r), static_cast<u16>(cx), face, shadow});
    }
  kept->usable = true;
  // Rounded up to whole chunks, since drawing rewrites all eight pixels of one: width 30 becomes
  // 32. The bounds test before drawing relies on this.
  kept->width = (width + 1 + 7) / 8 * 8;
  kept->height = height + 1;
}

// Returns false without touching the canvas when the string cannot be drawn this way, and the
// caller then goes glyph by glyph. The copy loop has no clipping, so the whole rectangle must lie
// inside a 16-bit canvas whose row table and pixels are present.
bool Font::PutKeptShadowString(i16 x, i16 y, ShadowText& kept, u16 face, u16 shadow,
                               Canvas* canvas) const {
  if (!kept.usable) return false;
  const int gy = y + def_.yOffset;
  if (x < 0 || gy < 0 || x + kept.width > canvas->QueryWidth() ||
      gy + kept.height > canvas->QueryHeight() || canvas->QueryBits() != 16 ||
      !canvas->QueryRowTable() || !canvas->QueryPixelBase())
    return false;
  const std::size_t n = kept.chunks.size();
  // The painted lanes fit one pair of colours, so they are rebuilt when either colour changes and
  // reused otherwise.
  if (kept.painted.size() != 2 * n || kept.paintedFace != face || kept.paintedShadow != shadow) {
    kept.painted.resize(2 * n);
    kept.paintedFace = face;
    kept.paintedShadow = shadow;
    const Lanes bits = {1, 2, 4, 8, 16, 32, 64, 128};
    const Lanes faces = Lanes{} + face, shadows = Lanes{} + shadow;
    for (std::size_t i = 0; i < n; ++i) {
      const ShadowChunk& c = kept.chunks[i];
      // The byte is spread over all eight lanes and each lane tests its own bit, giving all ones
      // or all zeros: a face of 0x05 fills lanes 0 and 2.
      const Lanes fl = reinterpret_cast<Lanes>(((Lanes{} + c.face) & bits) != 0),
                  sl = reinterpret_cast<Lanes>(((Lanes{} + c.shadow) & bits) != 0);
      // Two entries per chunk: the mask of background pixels to keep, then the coloured pixels
      // with zeros elsewhere. The draw loop can thus combine them with one AND and one OR.
      kept.painted[2 * i] = ~(fl | sl);
      kept.painted[2 * i + 1] = (faces & fl) | (shadows & sl);
    }
  }
  u8* const base = canvas->QueryPixelBase() + 2 * x;
  // Starting the table at gy lets the chunks' rows count from the top of the text. Its entries are
  // byte offsets, hence the factor 2 on the x values.
  const u32* const table = canvas->QueryRowTable() + gy;
  const Lanes* lanes = kept.painted.data();
  for (const ShadowChunk& c : kept.chunks) {
    u8* d = base + table[c.row] + 2 * c.x;
    Lanes below;
    // Copying through memcpy allows any pixel address, since x need not put a chunk on a 16-byte
    // boundary.
    __builtin_memcpy(&below, d, 16);
    below = (below & lanes[0]) | lanes[1];
    __builtin_memcpy(d, &below, 16);
    lanes += 2;
  }
  return true;
}

// Whichever way the string is drawn, a canvas that was passed in ends with the face colour
// selected.
void Font::PutShadowString(i16 x, i16 y, const char* text, u8 colour, u8 shadow, Canvas* canvas,
                           u32 tab) {
  if (active() && text && DrawsShadowInOnePass(canvas)) {
    ShadowText* kept = FindShadowText(text, tab);
    // Without a kept form the glyph widths are checked here on the spot.
    if (kept ? kept->onePass : GlyphsInOnePass(text, -1)) {
      canvas->SetColor(shadow);
      // The packed colour is that of the last SetColor, so each must be read before the next
      // colour is set.
      const u16 shadowPixel = canvas->QueryPackedColor();
      canvas->SetColor(colour);
      const u16 facePixel = canvas->QueryPackedColor();
      if (kept && PutKeptShadowString(x, y, *kept, facePixel, shadowPixel, canvas)) return;
      WalkPen(x, std::string_view(text), tab, [&](i16 pen, u8 c) {
        PutShadowedCharacter(pen, y, c, colour, shadow, facePixel, shadowPixel, canvas);
        return QueryCharWidth(c);
      });
      return;
    }
  }
  // Drawing the whole shadow string first keeps the shadow of one glyph from covering the face of
  // its neighbour.
  if (canvas) canvas->SetColor(shadow);
  PutString(static_cast<i16>(x + 1), static_cast<i16>(y + 1), text, tab);
  if (canvas) canvas->SetColor(colour);
  PutString(x, y, text, tab);
}

void Font::PutClippedShadowString(i16 x, i16 y, i16 maxWidth, const char* text, u8 colour,
                                  u8 shadow, Canvas* canvas) {
  if (active() && text && DrawsShadowInOnePass(canvas)) {
    // The glyphs that fit, as PutClippedString counts them.
    int count = 0;
    i32 offset = 0;
    for (const u8* p = reinterpret_cast<const u8*>(text); *p; ++p, ++count) {
      const i16 w = QueryCharWidth(*p);
      // This must stay the same test as in PutClippedString, or the two ways of drawing would cut
      // the text at different places.
      if (offset + w >= maxWidth) break;
      offset += w + def_.spacing;
    }
    // The pen moves on by each glyph's width here, a tab's too: kept as laid
    // out when no tab is among them.
    const std::string_view fits(text, static_cast<std::size_t>(count));
    // With no tab in the text the tab width has no effect, so a fixed 1 lets all such strings
    // share a key.
    ShadowText* kept =
        fits.find('\x01') == std::string_view::npos ? FindShadowText(fits, 1) : nullptr;
    if (kept ? kept->onePass : GlyphsInOnePass(text, count)) {
      canvas->SetColor(shadow);
      const u16 shadowPixel = canvas->QueryPackedColor();
      canvas->SetColor(colour);
      const u16 facePixel = canvas->QueryPackedColor();
      if (kept && PutKeptShadowString(x, y, *kept, facePixel, shadowPixel, canvas)) return;
      offset = 0;
      // WalkPen is not used here because it would turn code 0x01 into a jump to a tab stop.
      for (int i = 0; i < count; ++i) {
        const u8 c = static_cast<u8>(text[i]);
        PutShadowedCharacter(static_cast<i16>(x + offset), y, c, colour, shadow, facePixel,
                             shadowPixel, canvas);
        offset += QueryCharWidth(c) + def_.spacing;
      }
      return;
    }
  }
  if (canvas) canvas->SetColor(shadow);
  // Both passes get the same maxWidth, measured from their own start, so they stop at the same
  // glyph.
  PutClippedString(static_cast<i16>(x + 1), static_cast<i16>(y + 1), maxWidth, text);
  if (canvas) canvas->SetColor(colour);
  PutClippedString(x, y, maxWidth, text);
}

_FontDef MakeFontDef(SpriteManager* sprites, u16 book, u16 spacing) {
  _FontDef def;
  def.book = book;
  u16 w = 0;
  // The space's width is read from its glyph in the book; without sprites it stays 0.
  if (sprites) sprites->QuerySpriteInfo(book, 0x20, &w, nullptr, nullptr, nullptr);
  def.spaceWidth = w;
  def.spacing = spacing;
  def.style = kFontProportional | kFontColored;
  return def;
}
