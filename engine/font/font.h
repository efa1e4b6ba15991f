// Bitmap fonts: the glyph of character code c (an unsigned byte) is sprite c
// of a sprite book, and a _FontDef names the book and a few metrics. Font
// measures and draws characters, strings, clipped and shadowed strings on the
// canvas bound to its sprite manager. Glyph 127 stands as tall as a line: its
// height is the height of a line of text.
//
// Fonts fail silently: an inactive font or a book that is not loaded draws
// nothing and measures 0 (except the space width).
#pragma once

#include <array>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/types.h"

class Canvas;
class SpriteManager;

using FontStyle = u32;
constexpr FontStyle kFontProportional = 0x01;
constexpr FontStyle kFontFixed = 0x02;
constexpr FontStyle kFontColored = 0x04;
constexpr FontStyle kFontTwoLayers = 0x10;
constexpr FontStyle kFontActive = 0x8000;

// The 14-byte font definition.
struct _FontDef {
  u16 book = 0xFFFF;
  u16 spaceWidth = 0;
  u16 reserved = 0;  // copied and compared, never used for drawing
  u16 spacing = 0;   // pixels after every character
  i16 yOffset = 0;
  FontStyle style = 0;
};
constexpr u32 kFontDefBytes = 14;

class Font {
 public:
  Font() = default;
  explicit Font(SpriteManager* sprites) : sprites_(sprites) {}

  void AssociateSpriteManager(SpriteManager* sprites) { sprites_ = sprites; }
  // Retargets the (usually shared) sprite manager too.
  void AssociateCanvas(Canvas* canvas);
  void DissociateCanvas() { canvas_ = nullptr; }
  void ActivateFont(const _FontDef* def, int loadMetrics);
  void LoadCharMetrics();
  void QueryFont(_FontDef* out) const;
  bool active() const { return def_.style & kFontActive; }

  i16 QueryCharWidth(u16 c) const;
  i16 QueryCharHeight(u16 c) const;
  u16 QueryCharHeightCalc(u16 c) const;
  u16 QueryStringWidth(const char* text, u16 count) const;

  void PutCharacter(i16 x, i16 y, u16 c, i16* width);
  void PutString(i16 x, i16 y, const char* text, u32 tab);
  void PutClippedString(i16 x, i16 y, i16 maxWidth, const char* text);
  void PutShadowString(i16 x, i16 y, const char* text, u8 colour, u8 shadow, Canvas* canvas,
                       u32 tab);
  void PutClippedShadowString(i16 x, i16 y, i16 maxWidth, const char* text, u8 colour, u8 shadow,
                              Canvas* canvas);

  const _FontDef& definition() const { return def_; }
  Canvas* canvas() const { return canvas_; }
  SpriteManager* sprites() const { return sprites_; }

 private:
  // Walks the pen along text from x: a 0x01 moves it to the next stop every
  // tab pixels from x (0 taken as 1); every other glyph is put at the pen,
  // which moves on by the width put returns and the spacing.
  template <typename Put>
  void WalkPen(i16 x, std::string_view text, u32 tab, Put put) const;
  [[nodiscard]] bool ShadowInOnePass(const char* text, int count, Canvas* canvas) const;
  // The half of ShadowInOnePass that looks at the canvas and the style.
  [[nodiscard]] bool DrawsShadowInOnePass(const Canvas* canvas) const;
  // The half that looks at each glyph's width.
  [[nodiscard]] bool GlyphsInOnePass(const char* text, int count) const;
  // One glyph's shadow and face, the canvas's colour left at colour.
  void PutShadowedCharacter(i16 x, i16 y, u8 c, u8 colour, u8 shadow, u16 facePixel,
                            u16 shadowPixel, Canvas* canvas);
  // A shadowed string as its glyphs' faces and shadows in chunks of 8
  // pixels, from the pen's start and the glyphs' top: drawn again, the
  // string is one pass over its chunks, not over each glyph's rows.
  struct ShadowChunk {
    u16 row, x;
    u8 face, shadow;
  };
  // Eight pixels: a chunk's pixels as kept, and as its colours write them.
  typedef u16 Lanes __attribute__((vector_size(16)));
  struct ShadowText {
    bool onePass = false;  // GlyphsInOnePass held for the text
    bool usable = false;   // and every glyph a shape
    int width = 0, height = 0;
    std::vector<ShadowChunk> chunks;
    // For the colours drawn last, a chunk's pixels kept below and then
    // those written over them: a label draws in the same colours again.
    u16 paintedFace = 0, paintedShadow = 0;
    std::vector<Lanes> painted;
  };
  // The settings a string's layout and glyphs follow: the font, the tab and
  // the metrics read.
  using ShadowKey = std::array<u16, 12>;
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  struct ShadowTexts {
    ShadowKey key{};
    std::unordered_map<std::string, ShadowText, TextHash, std::equal_to<>> texts;
  };
  // What a font keeps points into itself: a copy starts empty.
  struct ShadowCache {
    ShadowCache() = default;
    ShadowCache(const ShadowCache&) {}
    ShadowCache& operator=(const ShadowCache&) {
      Clear();
      return *this;
    }
    void Clear();
    std::list<ShadowTexts> fonts;
    std::size_t count = 0;
    u64 changes = ~0ull;
    // A label draws one string again and again: the last one found.
    const ShadowTexts* lastFont = nullptr;
    const std::string* lastText = nullptr;
    ShadowText* last = nullptr;
  };
  // Null when the font's book is not loaded: its glyphs may not stay.
  ShadowText* FindShadowText(std::string_view text, u32 tab);
  void MakeShadowText(std::string_view text, u32 tab, ShadowText* kept);
  // What the one pass draws of a kept string at (x, y), when it lies wholly
  // inside a 16-bit canvas; false, drawing nothing, otherwise.
  [[nodiscard]] bool PutKeptShadowString(i16 x, i16 y, ShadowText& kept, u16 face, u16 shadow,
                                         Canvas* canvas) const;
  ShadowCache shadowCache_;
  u64 metricsId_ = 0;  // names what LoadCharMetrics read; 0 before
  Canvas* canvas_ = nullptr;
  SpriteManager* sprites_ = nullptr;
  _FontDef def_{0, 0, 0, 0, 0, 0};
  u16 widths_[256] = {};
  u16 heights_[256] = {};
};

// A definition for a book of glyphs drawn in the canvas colour, with the
// space as wide as glyph 32 of the book (0 when the book has none).
_FontDef MakeFontDef(SpriteManager* sprites, u16 book, u16 spacing);
