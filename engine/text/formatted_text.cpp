/*
 * Lays out and draws text that carries inline tags for font, colour and selectable spans, and
 * provides a scrolling window that shows it. Next cuts the text into characters, breaks and tags,
 * and the measuring and drawing loops are built on it. Because a tag can change the font and so
 * the widths, these loops apply tags as they walk, and Save and Restore keep a measurement from
 * disturbing the state. The cursor marks where the next line starts. FTDisplayWindow paints
 * through DrawLines into a clipped canvas and turns a click into a line, an index and then a
 * selection.
 */
#include "text/formatted_text.h"

#include <cstdio>
#include <cstring>

#include "canvas/canvas.h"
#include "content/sprite_names.h"
#include "memory/debug_log.h"
#include "memory/mem_manager.h"
#include "memory/systems.h"
#include "sprite/sprite_manager.h"

namespace {

MemManager& Memory() {
  return EngineMemory(EngineSystem::kFormattedText);
}

struct TagName {
  const char* name;
  bool argument;
};
// FormattedTextTag, in table order.
constexpr TagName kTags[] = {
    {"FONT", true},     {"COLOR", true},        {"SHADOWCOLOR", true},   {"FONTNAME", true},
    {"BOLD", false},    {"/BOLD", false},       {"ITALIC", false},       {"/ITALIC", false},
    {"SIZE", true},     {"DEFAULTFONT", false}, {"DEFAULTCOLOR", false}, {"SELECT", true},
    {"/SELECT", false},
};
// ApplyTag switches on the index of the matching kTags entry, so both lists must keep the same
// order and an addition belongs at the same place in each.
enum Tag {
  kFont,
  kColor,
  kShadowColor,
  kFontName,
  kBold,
  kBoldOff,
  kItalic,
  kItalicOff,
  kSize,
  kDefaultFont,
  kDefaultColor,
  kSelect,
  kSelectOff
};

bool Blank(char c) {
  return c == ' ' || c == '\t';
}

// Cuts the input to size - 1 bytes and terminates the result. The input needs no terminator of its
// own, but size must be at least 1.
void CopyBounded(char* out, std::size_t size, const char* in, std::size_t n) {
  if (n >= size) n = size - 1;
  std::memcpy(out, in, n);
  out[n] = 0;
}

}  // namespace

// The vector owns the records while the raw links give the search order, which is the order of
// adding. Each record has its own allocation, so its address stays good when the vector grows and
// when the pointer is moved in.
void FTDataManager::AddColor(const char* name, u8 colour) {
  auto r = std::make_unique<FTColorRecord>();
  r->colour = colour;
  CopyBounded(r->name, sizeof r->name, name, std::strlen(name));
  FTColorRecord** tail = &firstColor;
  while (*tail) tail = &(*tail)->next;
  *tail = r.get();
  colours_.push_back(std::move(r));
}

void FTDataManager::AddFont(const char* name, const _FontDef& def, u16 baseline) {
  auto r = std::make_unique<FTFontRecord>();
  CopyBounded(r->name, sizeof r->name, name, std::strlen(name));
  r->def = def;
  r->baseline = baseline;
  FTFontRecord** tail = &firstFont;
  while (*tail) tail = &(*tail)->next;
  *tail = r.get();
  fonts_.push_back(std::move(r));
}

// If the allocation fails the text stays null. Next then reports the end at once, and SetText
// tries to allocate again.
FormattedText::FormattedText() {
  if (Memory().Allocate(&text_, 128) == kOk) {
    std::memset(text_, 0, 128);
    capacity_ = 128;
  }
}

FormattedText::~FormattedText() {
  if (text_) Memory().Free(&text_);
}

void FormattedText::SetDataManager(FTDataManager* data) {
  data_ = data;
  sprites_ = data ? data->spriteManager : nullptr;
  font.AssociateSpriteManager(sprites_);
}

// A negative length means that the text is terminated. The new buffer is obtained before the old
// one is freed, so a failed allocation leaves the former text and cursor as they were.
void FormattedText::SetText(const char* text, i32 length) {
  if (!text) text = "";
  const u32 n = length < 0 ? static_cast<u32>(std::strlen(text)) : static_cast<u32>(length);
  if (n + 1 > capacity_ || !text_) {
    char* grown = nullptr;
    if (n >= 0x7FFFFFFF || Memory().Allocate(&grown, n + 1) != kOk) return;  // the old text stays
    if (text_) Memory().Free(&text_);
    text_ = grown;
    capacity_ = n + 1;
  }
  std::memset(text_, 0, capacity_);
  // A given length stops at an embedded terminator, so the text stays a string.
  u32 copied = 0;
  while (copied < n && text[copied]) ++copied;
  std::memcpy(text_, text, copied);
  length_ = copied;
  cursor = 0;
}

// Only the first n characters are compared, so a name also matches a longer record name that
// begins with it, and an empty name matches the first record. The first match wins, which makes
// the order of AddColor calls matter.
FTColorRecord* FormattedText::FindColor(const char* name, std::size_t n) const {
  if (!data_) return nullptr;
  if (n > kFTColorNameSize - 1) n = kFTColorNameSize - 1;
  for (FTColorRecord* r = data_->firstColor; r; r = r->next)
    if (std::strncmp(r->name, name, n) == 0) return r;
  return nullptr;
}

FTFontRecord* FormattedText::FindFont(const char* name, std::size_t n) const {
  if (!data_) return nullptr;
  if (n > kFTFontNameSize - 1) n = kFTFontNameSize - 1;
  for (FTFontRecord* r = data_->firstFont; r; r = r->next)
    if (std::strncmp(r->name, name, n) == 0) return r;
  return nullptr;
}

// Keeps the name, not the record; UseDefaultColor looks it up each time. The result is 0 on
// success and 1 for an unknown name, a null name or no data manager, with the old default kept.
u32 FormattedText::SetDefaultColor(const char* name) {
  if (!data_ || !name || !FindColor(name, std::strlen(name))) return 1;
  CopyBounded(defaultColorName, sizeof defaultColorName, name, std::strlen(name));
  return 0;
}

u32 FormattedText::SetDefaultFont(const char* name) {
  if (!data_ || !name || !FindFont(name, std::strlen(name))) return 1;
  CopyBounded(defaultFontName, sizeof defaultFontName, name, std::strlen(name));
  return 0;
}

// A null record is stored too, and then nothing is drawn until another font is chosen. A real one
// also refreshes the name parts, so that a later BOLD or SIZE tag starts from this font.
void FormattedText::SelectFont(FTFontRecord* f) {
  currentFont = f;
  if (!f) return;
  font.ActivateFont(&f->def, 1);
  baseline = f->baseline;
  SplitName(f->name);
}

// Reads the name from its end: an optional I, an optional B, then digits, and what is left is the
// base. TEXT12BI gives base TEXT, size 12, bold B and italic I; ChooseFromParts joins them again
// in the same order, so font names must follow it.
void FormattedText::SplitName(const char* name) {
  std::size_t n = std::strlen(name);
  italic[0] = bold[0] = 0;
  if (n && name[n - 1] == 'I') italic[0] = 'I', italic[1] = 0, --n;
  if (n && name[n - 1] == 'B') bold[0] = 'B', bold[1] = 0, --n;
  std::size_t digits = n;
  while (digits && name[digits - 1] >= '0' && name[digits - 1] <= '9') --digits;
  CopyBounded(size, sizeof size, name + digits, n - digits);
  CopyBounded(baseName, sizeof baseName, name, digits);
}

void FormattedText::ChooseFromParts(bool report) {
  char full[sizeof baseName + sizeof size + 2];
  std::snprintf(full, sizeof full, "%s%s%s%s", baseName, size, bold, italic);
  FTFontRecord* f = nullptr;
  if (data_) {
    // Unlike FindFont this compares the terminator as well, so TEXT12 does not pick up TEXT12B.
    for (FTFontRecord* r = data_->firstFont; r && !f; r = r->next)
      if (std::strncmp(r->name, full, kFTFontNameSize - 1) == 0) f = r;
  }
  if (!f) {
    // Only BOLD and /BOLD keep the font they could not change; the other
    // parts name a font that is not there, so nothing more is drawn in it.
    if (report)
      DebugMessage(FormatDebugText("Font %s%s%s%s does not exist", baseName, size, bold, italic));
    else
      currentFont = nullptr;
    return;
  }
  font.ActivateFont(&f->def, 1);
  currentFont = f;
  baseline = f->baseline;
}

void FormattedText::UseDefaultFont() {
  SelectFont(FindFont(defaultFontName, std::strlen(defaultFontName)));
}

void FormattedText::UseDefaultColor() {
  currentColor = FindColor(defaultColorName, std::strlen(defaultColorName));
}

FormattedText::State FormattedText::Save() const {
  State s;
  s.cursor = cursor;
  s.colour = currentColor;
  s.shadow = shadowColor;
  s.font = currentFont;
  std::memcpy(s.base, baseName, sizeof s.base);
  std::memcpy(s.size, size, sizeof s.size);
  std::memcpy(s.bold, bold, sizeof s.bold);
  std::memcpy(s.italic, italic, sizeof s.italic);
  return s;
}

// A font is activated again only if it changed, since the font object keeps the last one. The name
// parts are restored separately because they can differ from the font's name: a BOLD with no
// matching font changes the parts but not the font.
void FormattedText::Restore(const State& s) {
  cursor = s.cursor;
  currentColor = s.colour;
  shadowColor = s.shadow;
  if (s.font != currentFont && s.font) {
    font.ActivateFont(&s.font->def, 1);
    baseline = s.font->baseline;
  }
  currentFont = s.font;
  std::memcpy(baseName, s.base, sizeof s.base);
  std::memcpy(size, s.size, sizeof s.size);
  std::memcpy(bold, s.bold, sizeof s.bold);
  std::memcpy(italic, s.italic, sizeof s.italic);
}

// A tag at text_[pos] == '<': true with its length when it is one.
bool FormattedText::ApplyTag(u32 pos, u32* length, bool apply) {
  const char* p = text_ + pos + 1;
  const u32 rest = length_ - pos - 1;
  for (int t = 0; t < static_cast<int>(sizeof kTags / sizeof kTags[0]); ++t) {
    const std::size_t n = std::strlen(kTags[t].name);
    if (rest < n || std::strncmp(p, kTags[t].name, n) != 0) continue;
    // The name must end at a blank or at the closing bracket. This lets FONTNAME pass over the
    // FONT entry, and leaves <BOLDER> as ordinary text.
    if (n < rest && !Blank(p[n]) && p[n] != '>') continue;
    const char* close = static_cast<const char*>(std::memchr(p + n, '>', rest - n));
    if (!close) return false;  // not applied: an ordinary character
    *length = static_cast<u32>(close - (text_ + pos)) + 1;
    // Callers that only need to step over the tag get its length with the state untouched.
    if (!apply) return true;
    const char* a = p + n;
    while (a < close && Blank(*a)) ++a;
    const char* e = close;
    while (e > a && Blank(e[-1])) --e;
    // Blanks at both ends of the argument are dropped, and it is cut to 63 characters.
    char arg[64];
    CopyBounded(arg, sizeof arg, a, static_cast<std::size_t>(e - a));
    const std::size_t argLen = std::strlen(arg);
    switch (t) {
      case kFont:
        SelectFont(FindFont(arg, argLen));
        break;
      case kColor:
        currentColor = FindColor(arg, argLen);
        break;
      case kShadowColor:
        shadowColor = FindColor(arg, argLen);
        break;
      case kFontName:
        CopyBounded(baseName, sizeof baseName, arg, argLen);
        ChooseFromParts(false);
        break;
      case kBold:
      case kBoldOff:
        bold[0] = t == kBold ? 'B' : 0;
        bold[1] = 0;
        ChooseFromParts(true);
        break;
      case kItalic:
      case kItalicOff:
        italic[0] = t == kItalic ? 'I' : 0;
        italic[1] = 0;
        ChooseFromParts(false);
        break;
      case kSize:
        CopyBounded(size, sizeof size, arg, argLen);
        ChooseFromParts(false);
        break;
      case kDefaultFont:
        UseDefaultFont();
        break;
      case kDefaultColor:
        UseDefaultColor();
        break;
      case kSelect:
        // Without a colour of the selection's name the text keeps its colour.
        if (FTColorRecord* c = FindColor(selectionColorName, std::strlen(selectionColorName)))
          currentColor = c;
        break;
      case kSelectOff:
        // Goes back to the default colour, not to the colour in use before SELECT.
        UseDefaultColor();
        break;
    }
    return true;
  }
  return false;
}

// Every kind but the end has a length of at least 1, so a caller that adds it always moves on. A
// carriage return with its line feed is one break, \n written as two characters is a break as
// well, and a backslash before any other character yields that character. A doubled < yields one
// <, and a < that opens no known tag is drawn as itself.
FormattedText::Token FormattedText::Next(u32 pos, bool apply) {
  if (!text_ || pos >= length_) return {Kind::kEnd, 0, 0};
  const char c = text_[pos];
  if (c == '\r') return {Kind::kBreak, (pos + 1 < length_ && text_[pos + 1] == '\n') ? 2u : 1u, 0};
  if (c == '\n') return {Kind::kBreak, 1, 0};
  if (c == '\\') {
    // Reported as a tag so that it is stepped over and takes no width.
    if (pos + 1 >= length_) return {Kind::kTag, 1, 0};  // a lone backslash at the end
    const char n = text_[pos + 1];
    if (n == 'n' || n == 'N') return {Kind::kBreak, 2, 0};
    return {Kind::kChar, 2, static_cast<u8>(n)};
  }
  if (c == '<' && markup) {
    if (pos + 1 < length_ && text_[pos + 1] == '<') return {Kind::kChar, 2, '<'};
    u32 len = 0;
    if (ApplyTag(pos, &len, apply)) return {Kind::kTag, len, 0};
  }
  return {Kind::kChar, 1, static_cast<u8>(c)};
}

i16 FormattedText::Width(u8 c) const {
  return static_cast<i16>(font.QueryCharWidth(c) + font.definition().spacing);
}

// Finds where the line starting at the cursor stops and where the following one begins, without
// moving the cursor. Tags are applied on the way, because a font change alters the widths, and
// undone at the end.
void FormattedText::FindLineEnd(i16 width, u32 flags, u32* end, u32* next) {
  const State saved = Save();
  const u32 start = cursor;
  u32 pos = cursor;
  i32 sum = 0;
  bool hard = false;
  u32 stop = length_, after = length_;
  for (;;) {
    const Token t = Next(pos, true);
    if (t.kind == Kind::kEnd) {
      stop = after = pos;
      hard = true;
      break;
    }
    if (t.kind == Kind::kTag) {
      pos += t.length;
      continue;
    }
    if (t.kind == Kind::kBreak) {
      stop = pos;
      after = pos + t.length;
      hard = true;
      break;
    }
    const i32 w = font.QueryCharWidth(t.ch);
    // The right edge must stay strictly below the width: with 10 pixel characters, no spacing and
    // a width of 30, two characters fit, since 20 + 10 is not less than 30.
    if (sum + w >= width) {
      stop = pos;
      // A space that no longer fits is swallowed, so the next line does not begin with it.
      after = (t.ch == ' ' && !(flags & kFTEndBefore)) ? pos + t.length : pos;
      break;
    }
    sum += w + font.definition().spacing;
    pos += t.length;
  }
  // Moves the cut back to the start of the word. In "ab cd" with the overflow at d, index 4, the
  // scan stops at k = 3: the line ends at 2, before the space, and the next begins at 3. A > also
  // ends the scan, so the cut does not fall inside a tag.
  if (!hard && (flags & kFTCutWords) && text_[stop] != ' ') {
    u32 k = stop;
    while (k > start && text_[k - 1] != ' ' && text_[k - 1] != '>' && text_[k - 1] != '\n' &&
           text_[k - 1] != '\r')
      --k;
    if (k > start) {
      stop = text_[k - 1] == ' ' ? k - 1 : k;
      after = k;
    }
    // A word wider than the line is cut at its characters instead.
  }
  // Not even one character fitted, so the next line starts one token further on; without this,
  // loops over lines would stand still.
  if (after == start && stop == start && start < length_) after = start + Next(start, false).length;
  Restore(saved);
  *end = stop;
  *next = after;
}

// Draws or just walks one line and leaves the cursor at the start of the next. y is the baseline,
// so each glyph is placed at y less its font's baseline. The other state returns to what it was
// unless kFTCarryState is set.
void FormattedText::DrawLine(i16 x, i16 y, i16 width, u32 flags) {
  if (!text_) return;
  const State saved = Save();
  Canvas* canvas = font.canvas();
  if (canvas && currentColor) canvas->SetColor(currentColor->colour);
  u32 end = length_, next = length_;
  if (flags & (kFTCutChars | kFTCutWords)) {
    FindLineEnd(width, flags, &end, &next);
  } else {
    // The text line: up to its break, the rest past the width skipped.
    u32 pos = cursor;
    for (;;) {
      // Tags are only stepped over here; the drawing loop below applies them.
      const Token t = Next(pos, false);
      if (t.kind == Kind::kEnd) {
        end = next = pos;
        break;
      }
      if (t.kind == Kind::kBreak) {
        end = pos;
        next = pos + t.length;
        break;
      }
      pos += t.length;
    }
  }
  u32 pos = cursor;
  i32 offset = 0;
  bool stopped = false;
  while (pos < end) {
    const Token t = Next(pos, true);
    if (t.kind == Kind::kEnd || t.kind == Kind::kBreak) break;
    pos += t.length;
    if (t.kind == Kind::kTag) {
      if (canvas && currentColor) canvas->SetColor(currentColor->colour);
      continue;
    }
    if (stopped) continue;  // tags further on still apply
    const i32 w = font.QueryCharWidth(t.ch);
    if (offset + w >= width) {
      stopped = true;
      continue;
    }
    // Without a font or a colour the character is not drawn but still takes up its width.
    if (!(flags & kFTNoDraw) && currentFont && currentColor) {
      const i16 gx = static_cast<i16>(x + offset), gy = static_cast<i16>(y - baseline);
      if ((flags & kFTShadow) && shadowColor && canvas) {
        // The shadow goes first so that the character covers it, and the canvas colour must be set
        // back because PutCharacter draws in the current one.
        canvas->SetColor(shadowColor->colour);
        font.PutCharacter(static_cast<i16>(gx + shadowOffset), static_cast<i16>(gy + shadowOffset),
                          t.ch, nullptr);
        canvas->SetColor(currentColor->colour);
      }
      font.PutCharacter(gx, gy, t.ch, nullptr);
    }
    offset += w + font.definition().spacing;
  }
  cursor = next;
  if (!(flags & kFTCarryState)) {
    // Restore would also take the cursor back to the start of this line.
    const u32 keep = cursor;
    Restore(saved);
    cursor = keep;
  }
}

void FormattedText::AdvanceLine(i16 width, u32 flags) {
  DrawLine(0, 0, width, flags | kFTNoDraw | kFTCarryState);
}

// Counts from the start in the default font and puts the state back. Empty text has no lines, and
// a break at the very end opens no further one: "a\n" is one line, "a\n\nb" is three.
u32 FormattedText::CountLines(u32 flags, i16 width) {
  if (!text_) return 0;
  const State saved = Save();
  UseDefaultFont();
  cursor = 0;
  u32 lines = 0;
  while (cursor < length_) {
    const u32 before = cursor;
    AdvanceLine(width, flags);
    ++lines;
    if (cursor <= before) break;
  }
  Restore(saved);
  return lines;
}

// Leaves the cursor and the font at the start of line n, so a caller that only asks a question
// must save and restore around it.
void FormattedText::SkipLines(i16 n, u32 flags, i16 width) {
  UseDefaultFont();
  cursor = 0;
  for (i16 i = 0; i < n && cursor < length_; ++i) AdvanceLine(width, flags);
}

// Takes the greatest height of glyph 127 among the fonts met from the cursor on, stopping at a
// break unless the whole text is wanted. The baseline comes from that tallest font; on equal
// heights the first one stays.
i16 FormattedText::MeasureLineHeight(u32 until, int wholeText, u16* baselineOut) {
  const State saved = Save();
  i16 best = currentFont ? font.QueryCharHeight(127) : 0;
  u16 bestBase = currentFont ? currentFont->baseline : 0;
  u32 pos = cursor;
  while (pos < until && pos < length_) {
    const Token t = Next(pos, true);
    if (t.kind == Kind::kEnd) break;
    if (t.kind == Kind::kBreak && !wholeText) break;
    pos += t.length;
    if (currentFont && font.QueryCharHeight(127) > best) {
      best = font.QueryCharHeight(127);
      bestBase = currentFont->baseline;
    }
  }
  Restore(saved);
  if (baselineOut) *baselineOut = bestBase;
  return best;
}

// The count includes the skipped lines. Those are still walked, since their tags set the font and
// colour of the lines below and their heights move y. The result is the index reached, while the
// cursor itself is restored.
u32 FormattedText::DrawLines(i16 x, i16 y, u32 count, u32 skip, u32 flags, i16 width) {
  if (!text_) return 0;
  const State saved = Save();
  i32 py = y;
  for (u32 i = 0; i < count && cursor < length_; ++i) {
    const u32 before = cursor;
    DrawLine(x, static_cast<i16>(py), width, flags | kFTCarryState | (i < skip ? kFTNoDraw : 0));
    if (flags & kFTMeasureLines)
      py += MeasureLineHeight(0xFFFFFFFF, 0, nullptr);
    else
      py += defaultLineHeight;
    if (cursor <= before) break;
  }
  const u32 reached = cursor;
  Restore(saved);
  return reached;
}

u32 FormattedText::IndexAt(u32 line, i16 x, u32 flags, i16 width) {
  // A query: the tags of the lines walked must not become the next paint's start.
  const State saved = Save();
  SkipLines(static_cast<i16>(line > 0x7FFF ? 0x7FFF : line), flags, width);
  u32 end = 0, next = 0;
  // Uses x as the line width, so the line ends at the character under x: with 10 pixel characters
  // and no spacing, x = 25 stops at the third, position 2. Word cutting is turned off because it
  // would move that end back to the start of the word.
  FindLineEnd(x, (flags & ~kFTCutWords) | kFTCutChars | kFTEndBefore, &end, &next);
  // One past the character found, because SelectionAt begins its backward search at index - 1.
  u32 index = end + 1;
  // Past any tags that start there.
  while (index < length_ && text_[index] == '<') {
    const Token t = Next(index, false);
    if (t.kind != Kind::kTag) break;
    index += t.length;
  }
  Restore(saved);
  return index;
}

// Searches backwards for the nearest SELECT tag; meeting /SELECT first means the index is outside
// a selection. The result points into the text buffer and is not terminated, so the length is
// needed and both last only until the text changes. The length is written only when a selection is
// found.
const char* FormattedText::SelectionAt(u32 index, u32* lengthOut) const {
  if (!text_) return nullptr;
  if (index > length_) index = length_;
  for (u32 k = index; k-- > 0;) {
    if (text_[k] != '<') continue;
    const char* p = text_ + k + 1;
    const u32 rest = length_ - k - 1;
    if (rest >= 7 && std::strncmp(p, "/SELECT", 7) == 0) return nullptr;
    if (rest >= 6 && std::strncmp(p, "SELECT", 6) == 0 &&
        (rest == 6 || Blank(p[6]) || p[6] == '>')) {
      const char* a = p + 6;
      const char* end = text_ + length_;
      while (a < end && Blank(*a)) ++a;
      const char* close =
          static_cast<const char*>(std::memchr(a, '>', static_cast<std::size_t>(end - a)));
      if (!close) return nullptr;
      *lengthOut = static_cast<u32>(close - a);
      return a;
    }
  }
  return nullptr;
}

FTDisplayWindow::FTDisplayWindow(MWin* parentWindow, SpriteManager* sprites, u16 id)
    : MWin(parentWindow) {
  hotSpot.id = id;
  spriteManager = sprites;
  backgroundMode = 0;
  backgroundColor = palette::kSystemLightBlue;
  foregroundColor = palette::kSystemRed;
  paint = &FTDisplayWindow::Paint;
  callback = &FTDisplayWindowCallback;
  text.font.AssociateSpriteManager(sprites);
}

FTDisplayWindow::~FTDisplayWindow() {
  clip_.reset();
}

// Makes a sub-canvas covering just the window, so that text cannot spill outside it. The parent
// canvas is remembered even when no clip can be made, which lets Paint tell when the window has
// been given another one.
void FTDisplayWindow::MakeClip() {
  clip_.reset();
  clipParent_ = canvas;
  if (!canvas || width <= 0 || height <= 0) return;
  u16 sx = 0, sy = 0;
  LocalToScreen(static_cast<u16>(x), static_cast<u16>(y), &sx, &sy);
  clip_ = std::make_unique<Canvas>();
  clip_->CreateSubCanvas(sx, sy, static_cast<u16>(width), static_cast<u16>(height), canvas, 0);
  clip_->AssociatePalette(canvas->QueryColorPalette());
}

void FTDisplayWindow::SetPosition(i16 nx, i16 ny) {
  MWin::SetPosition(nx, ny);
  MakeClip();
}

void FTDisplayWindow::SetSize(i16 w, i16 h) {
  MWin::SetSize(w, h);
  MakeClip();
}

// Lines are counted with the width, flags and default font of this moment, so those must be set
// first; changing the size later does not recount them. Scrolling starts again from the top.
void FTDisplayWindow::SetText(const char* t, i32 length) {
  text.SetText(t ? t : "", length);
  lineCount = static_cast<u16>(text.CountLines(formatFlags, width));
  pixelOffset = 0;
  topLine = 0;
  fineOffset = 0;
  Invalidate();
}

u32 FTDisplayWindow::SetDefaultFont(const char* name) {
  const u32 r = text.SetDefaultFont(name);
  if (r == 0) text.UseDefaultFont();
  return r;
}

// Measures the whole text for its tallest font and uses that font's baseline as the top margin,
// since DrawLine takes y as a baseline. SetText and SetDefaultFont do not call this.
void FTDisplayWindow::UpdateLineHeight() {
  const u32 saved = text.cursor;
  text.cursor = 0;
  lineHeight = static_cast<u16>(text.MeasureLineHeight(0xFFFFFFFF, 1, &topMargin));
  text.cursor = saved;
  text.defaultLineHeight = lineHeight;
}

void FTDisplayWindow::SetTopLine(u16 n) {
  topLine = n;
  pixelOffset = static_cast<i16>(-(static_cast<i32>(lineHeight) * n + fineOffset));
}

void FTDisplayWindow::Paint(MWin* window) {
  auto* w = static_cast<FTDisplayWindow*>(window);
  MWin::DefaultPaint(w);
  if (w->canvas != w->clipParent_) w->MakeClip();
  if (!w->clip_ || w->clip_->QueryStatus() != 0) return;
  if (w->clip_->Lock(nullptr) != kOk) return;
  SpriteManager* sm = w->spriteManager;
  // The sprite manager is shared, so its former canvas is kept and put back after drawing. The
  // returns above come before this change and have nothing to undo.
  Canvas* previous = sm ? sm->SetCanvas(w->clip_.get()) : nullptr;
  w->text.font.AssociateCanvas(w->clip_.get());
  if (!w->text.currentColor) w->text.UseDefaultColor();
  if (!w->text.currentFont) w->text.UseDefaultFont();
  // Whole lines above the window, rounded towards zero: -65 with a height of 20 skips 3.
  const u32 skipped =
      w->lineHeight ? static_cast<u32>(-(w->pixelOffset / static_cast<i32>(w->lineHeight))) : 0;
  // The limit is for visible lines, so the skipped ones are added. The unlimited value is kept
  // apart because adding to it would wrap round.
  const u32 drawn = w->lineLimit == 0xFFFFFFFF ? 0xFFFFFFFF : w->lineLimit + skipped;
  w->text.cursor = 0;
  w->text.DrawLines(0, static_cast<i16>(w->pixelOffset + w->topMargin), drawn, skipped,
                    w->formatFlags, w->width);
  w->clip_->Unlock();
  if (sm) sm->SetCanvas(previous);
  w->text.font.DissociateCanvas();
}

u32 FTDisplayWindowCallback(void* window, u32 message, WinParam, WinParam p2) {
  auto* w = static_cast<FTDisplayWindow*>(window);
  switch (MessageType(message)) {
    case MWM_LBUTTON_DOWN: {
      if (w->lineHeight == 0) return 0;
      // Turns the window row into a row of the text by taking off the negative scroll offset.
      const i32 py = PointY(p2) - w->pixelOffset;
      if (py < 0) return 0;
      const u32 line = static_cast<u32>(py / w->lineHeight);
      FormattedText& t = w->text;
      const u32 index = t.IndexAt(line, PointX(p2), w->formatFlags, w->width);
      u32 length = 0;
      const char* value = t.SelectionAt(index, &length);
      t.cursor = 0;
      if (value) {
        t.UseDefaultColor();
        // The owner gets a pointer into the text buffer with its length, and must use it before
        // the text is replaced.
        w->NotifyOwner(MakeMessage(MWM_TEXT_SELECTED, w->hotSpot.id),
                       reinterpret_cast<WinParam>(value), length);
      }
      return 0;
    }
    case MWM_SCROLL_TICK:
      if (w->tickPeriod == 0) return 1;
      // A period of 3 scrolls one pixel on every third tick: the countdown starts at 3, falls to
      // 2, 1 and 0, then is set to 3 again.
      if (w->tickCountdown <= 0) w->tickCountdown = static_cast<i16>(w->tickPeriod);
      if (--w->tickCountdown <= 0) {
        ++w->fineOffset;
        w->tickCountdown = static_cast<i16>(w->tickPeriod);
        // The line stays the same; the call works the pixel offset out again from the new fine
        // offset.
        w->SetTopLine(w->topLine);
        w->Invalidate();
      }
      return 1;
    default:
      return 0;
  }
}
