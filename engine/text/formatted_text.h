// Markup text: tags in angle brackets switch fonts, colours, bold, italic and
// size while the text is laid out in lines of a given width and drawn glyph
// by glyph. Fonts and colours are found by name in an FTDataManager that the
// application fills. FTDisplayWindow shows one text clipped to its rectangle,
// scrolls it by lines (and on MWM_SCROLL_TICK by pixels) and reports clicks
// inside SELECT regions to its owner.
//
// Markup: "<NAME argument>" for the tags below; "<<" is one "<"; a "<" that
// starts no known tag, or whose ">" is missing, is an ordinary character.
// "\n" (or "\N") ends the line; a backslash before anything else is dropped.
// CR, LF (CR LF counts once) and the end of the text end a line. Tag
// arguments and names are cut to the fields that hold them.
#pragma once

#include <memory>
#include <vector>

#include "font/font.h"
#include "window/mwin.h"

constexpr u32 kFTColorNameSize = 41;  // names compared over at most 40 characters
constexpr u32 kFTFontNameSize = 50;

struct FTColorRecord {
  FTColorRecord* next = nullptr;
  u8 colour = 0;
  char name[kFTColorNameSize] = {};
};

struct FTFontRecord {
  FTFontRecord* next = nullptr;
  char name[kFTFontNameSize] = {};  // base + size + "B" + "I", e.g. "Arial12B"
  _FontDef def;
  u16 baseline = 0;  // pixels from a glyph's top to its baseline
};

class FTDataManager {
 public:
  explicit FTDataManager(SpriteManager* sprites) : spriteManager(sprites) {}
  // Appends records (names cut to their fields).
  void AddColor(const char* name, u8 colour);
  void AddFont(const char* name, const _FontDef& def, u16 baseline);

  SpriteManager* spriteManager;
  void* unused = nullptr;
  FTColorRecord* firstColor = nullptr;
  FTFontRecord* firstFont = nullptr;

 private:
  std::vector<std::unique_ptr<FTColorRecord>> colours_;
  std::vector<std::unique_ptr<FTFontRecord>> fonts_;
};

// Format flags.
constexpr u32 kFTMeasureLines = 0x01;
constexpr u32 kFTShadow = 0x08;
constexpr u32 kFTCarryState = 0x10;
constexpr u32 kFTCutChars = 0x20;
constexpr u32 kFTCutWords = 0x40;
constexpr u32 kFTNoDraw = 0x80;
constexpr u32 kFTEndBefore = 0x100;

class FormattedText {
 public:
  FormattedText();
  ~FormattedText();
  FormattedText(const FormattedText&) = delete;
  FormattedText& operator=(const FormattedText&) = delete;

  void SetDataManager(FTDataManager* data);
  // length -1: the text's own length.
  void SetText(const char* text, i32 length);
  // 1 without a data manager or when no record has the name, else 0.
  u32 SetDefaultColor(const char* name);
  u32 SetDefaultFont(const char* name);
  u32 CountLines(u32 flags, i16 width);
  void SkipLines(i16 n, u32 flags, i16 width);
  i16 MeasureLineHeight(u32 until, int wholeText, u16* baseline);
  // The index after the last line drawn.
  u32 DrawLines(i16 x, i16 y, u32 count, u32 skip, u32 flags, i16 width);
  void DrawLine(i16 x, i16 y, i16 width, u32 flags);

  void UseDefaultFont();
  void UseDefaultColor();
  // The index where a line of that width starting at the cursor stops, and
  // where the next one starts; tags on the way are applied and then undone.
  void FindLineEnd(i16 width, u32 flags, u32* end, u32* next);
  // The character index a press at x on `line` stands for (the selection
  // search's start); the tag state is left as it was.
  u32 IndexAt(u32 line, i16 x, u32 flags, i16 width);
  // The value of the SELECT region holding index, or null; *length its bytes.
  const char* SelectionAt(u32 index, u32* length) const;

  const char* text() const { return text_; }
  u32 length() const { return length_; }
  u32 cursor = 0;
  Font font;
  char defaultColorName[40] = {};
  char selectionColorName[40] = "SELECT";
  char defaultFontName[50] = {};
  u32 markup = 1;
  FTColorRecord* currentColor = nullptr;
  FTColorRecord* shadowColor = nullptr;
  FTFontRecord* currentFont = nullptr;
  char baseName[50] = {};
  char size[4] = {};
  char bold[2] = {};
  char italic[2] = {};
  u16 shadowOffset = 1;
  u16 defaultLineHeight = 0;
  u16 baseline = 0;

 private:
  struct State {
    u32 cursor;
    FTColorRecord* colour;
    FTColorRecord* shadow;
    FTFontRecord* font;
    char base[50], size[4], bold[2], italic[2];
  };
  enum class Kind { kChar, kTag, kBreak, kEnd };
  struct Token {
    Kind kind;
    u32 length;  // bytes the token covers
    u8 ch;
  };
  State Save() const;
  void Restore(const State& s);
  Token Next(u32 pos, bool apply);
  bool ApplyTag(u32 pos, u32* length, bool apply);
  FTColorRecord* FindColor(const char* name, std::size_t n) const;
  FTFontRecord* FindFont(const char* name, std::size_t n) const;
  void SelectFont(FTFontRecord* f);
  void ChooseFromParts(bool report);
  void SplitName(const char* name);
  i16 Width(u8 c) const;
  void AdvanceLine(i16 width, u32 flags);

  FTDataManager* data_ = nullptr;
  SpriteManager* sprites_ = nullptr;
  char* text_ = nullptr;
  u32 capacity_ = 0;
  u32 length_ = 0;
};

class FTDisplayWindow : public MWin {
 public:
  FTDisplayWindow(MWin* parent, SpriteManager* sprites, u16 id);
  ~FTDisplayWindow() override;

  void SetPosition(i16 x, i16 y) override;
  void SetSize(i16 w, i16 h) override;
  void SetText(const char* text, i32 length);
  u32 SetDefaultFont(const char* name);
  void UpdateLineHeight();
  void SetTopLine(u16 n);

  static void Paint(MWin* window);

  FormattedText text;
  i16 pixelOffset = 0;
  u16 topLine = 0;
  u16 fineOffset = 0;
  i16 tickCountdown = 0;
  u16 tickPeriod = 0;
  u16 lineHeight = 0;
  u16 lineCount = 0;
  u16 topMargin = 0;
  u32 formatFlags = 0x44;
  u32 lineLimit = 0xFFFFFFFF;

 private:
  void MakeClip();
  std::unique_ptr<Canvas> clip_;
  Canvas* clipParent_ = nullptr;
};

u32 FTDisplayWindowCallback(void* window, u32 message, WinParam p1, WinParam p2);
