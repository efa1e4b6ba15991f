#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "font/wrap_text.h"
#include "memory/mem_manager.h"
#include "window_test_support.h"

namespace {

class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Canvas::SetRGBFormat(0xF800, 0x07E0, 0x001F);
    wintest::GreyPalette(&palette);
    canvas.AssociatePalette(&palette);
    book = wintest::LoadBook(sprites, wintest::FontBook(8, 10), "font");
    def = {book, 5, 0, 1, 0, kFontProportional | kFontColored};
    font.AssociateSpriteManager(&sprites);
    font.ActivateFont(&def, 1);
    font.AssociateCanvas(&canvas);
    canvas.SetColor(200);
    canvas.Fill(0);
  }
  // The x of every column that holds glyph pixels on row y.
  std::vector<int> Columns(int y) {
    std::vector<int> xs;
    for (int x = 0; x < canvas.QueryWidth(); ++x)
      if (canvas.GetPixel(static_cast<i16>(x), static_cast<i16>(y)) != 0) xs.push_back(x);
    return xs;
  }
  Palette palette;
  Canvas canvas{200, 60, 1, kCanvasMemory | kCanvasDepth16};
  SpriteManager sprites;
  u16 book = 0;
  _FontDef def;
  Font font;
};

TEST_F(FontTest, MetricsComeFromTheGlyphsAndTheDefinition) {
  EXPECT_EQ(font.QueryCharWidth('A'), 8);
  EXPECT_EQ(font.QueryCharWidth(' '), 5);
  EXPECT_EQ(font.QueryCharWidth(0), 5);
  EXPECT_EQ(font.QueryCharWidth(0xE4), 8);  // codes are unsigned bytes
  EXPECT_EQ(font.QueryCharHeight(' '), 10);
  EXPECT_EQ(font.QueryCharWidth(127), 2);
  // The terminator counts as a third character of space width.
  EXPECT_EQ(font.QueryStringWidth("AB", 3), 9 + 9 + 6);
  _FontDef fixed = def;
  fixed.style = kFontFixed;
  Font f(&sprites);
  f.ActivateFont(&fixed, 1);
  EXPECT_EQ(f.QueryCharWidth('A'), 5);
}

TEST_F(FontTest, AnUnloadedBookMeasuresZeroUntilMetricsAreReloaded) {
  _FontDef missing = def;
  missing.book = 9;
  Font f(&sprites);
  f.ActivateFont(&missing, 1);
  EXPECT_EQ(f.QueryCharWidth('A'), 0);
  const u16 late = wintest::LoadBook(sprites, wintest::FontBook(6, 7), "late");
  ASSERT_EQ(late, 1);
  missing.book = late;
  f.ActivateFont(&missing, 1);
  EXPECT_EQ(f.QueryCharWidth('A'), 6);
  // The same definition again does not reload.
  f.ActivateFont(&missing, 0);
  EXPECT_EQ(f.QueryCharWidth('A'), 6);
}

// One Font takes definitions in turn: each turn measures its own book as it
// stands, changed in between or released.
TEST_F(FontTest, MetricsFollowEachDefinitionTakenInTurnAndItsBooksChanges) {
  const u16 other = wintest::LoadBook(sprites, wintest::FontBook(6, 7), "other");
  _FontDef second = def;
  second.book = other;
  Font f(&sprites);
  auto widths = [&] {
    f.ActivateFont(&def, 1);
    const int first = f.QueryCharWidth('A');
    f.ActivateFont(&second, 1);
    return std::pair{first, static_cast<int>(f.QueryCharWidth('A'))};
  };
  EXPECT_EQ(widths(), std::pair(8, 6));
  EXPECT_EQ(widths(), std::pair(8, 6));
  sprites.UnloadBook(other);
  ASSERT_EQ(wintest::LoadBook(sprites, wintest::FontBook(11, 7), "other"), other);
  EXPECT_EQ(widths(), std::pair(8, 11));
  ASSERT_EQ(sprites.ReleaseBookIndex(other), kOk);
  EXPECT_EQ(widths(), std::pair(8, 0));
}

TEST_F(FontTest, StringsTabsClippingAndShadows) {
  font.PutString(10, 0,
                 "A\x01"
                 "B",
                 40);
  EXPECT_EQ(Columns(2), (std::vector<int>{10, 50}));
  canvas.Fill(0);
  font.PutClippedString(0, 0, 20, "AAA");
  EXPECT_EQ(Columns(2), (std::vector<int>{0, 9}));
  canvas.Fill(0);
  font.PutShadowString(0, 20, "A", 200, 100, &canvas, 1);
  EXPECT_NE(canvas.GetPixel(0, 22), 0u);
  EXPECT_NE(canvas.GetPixel(1, 23), 0u);
  EXPECT_NE(canvas.GetPixel(0, 22), canvas.GetPixel(1, 23));
}

// Glyphs of w x h pixels in a pattern of their own, so that a glyph's shadow
// and face cross each other and the glyphs beside them.
std::vector<u8> PatternFontBook(u16 w, u16 h) {
  std::vector<std::vector<u8>> records(256);
  for (int c = 32; c < 256; ++c) {
    SpriteSource s;
    s.width = w;
    s.height = h;
    s.indexes.assign(static_cast<std::size_t>(w) * h, 255);
    s.alpha.assign(static_cast<std::size_t>(w) * h, 0);
    if (c != 32)
      for (u16 y = 0; y < h; ++y)
        for (u16 x = 0; x < w; ++x)
          if (((x * 13u + y * 7u + c * 3u) * 2654435761u >> 16) % 3 == 0 || x == w - 1 ||
              y == h - 1)
            s.alpha[static_cast<std::size_t>(y) * w + x] = 255;
    records[c] = EncodeSprite(kSpriteIndexed, s);
  }
  return BuildSpriteBook(kSpriteIndexed, kBookIndexed, records, nullptr);
}

// A shadowed string draws exactly what its shadow string and then its face
// string draw, whatever the glyphs' widths, the pen's advance and the place
// (inside the canvas, at its edges, partly outside), clipped or not.
TEST_F(FontTest, ShadowedStringsDrawTheShadowsAndThenTheFaces) {
  const struct {
    u16 w, h, spacing;
    u32 style;
    u16 spaceWidth;
  } fonts[] = {
      {8, 10, 1, kFontProportional | kFontColored, 5},  // glyphs apart
      {16, 9, 0, kFontProportional | kFontColored, 4},  // touching, at the mask's width
      {17, 6, 0, kFontProportional | kFontColored, 4},  // wider than a mask
      {9, 8, 0, kFontFixed | kFontColored, 6},          // a shadow over the glyph before
      {7, 7, 0, kFontFixed | kFontColored, 6},          // a glyph one wider than its step
  };
  const struct { i16 x, y; } places[] = {{3, 4}, {0, 0}, {150, 48}, {190, 20}, {-5, -3}, {120, 55}};
  // A tab moves the pen on in a clipped string by its glyph's width.
  const char* texts[] = {
      "Wq A\x01"
      "gZ%",
      "Wq AgZ%"};
  // A string drawn again in other colours.
  const std::pair<u8, u8> inks[] = {{200, 90}, {60, 140}};
  Canvas want{200, 60, 1, kCanvasMemory | kCanvasDepth16};
  want.AssociatePalette(&palette);
  for (const auto& f : fonts) {
    const u16 b = wintest::LoadBook(sprites, PatternFontBook(f.w, f.h), "pattern");
    ASSERT_NE(b, 0xFFFF);
    const _FontDef d{b, f.spaceWidth, 0, f.spacing, 1, f.style};
    Font ours(&sprites), two(&sprites);
    ours.ActivateFont(&d, 1);
    two.ActivateFont(&d, 1);
    for (const auto& [face, shadow] : inks)
      for (const char* text : texts)
        for (const auto& at : places)
          for (int clipped = 0; clipped < 2; ++clipped) {
            SCOPED_TRACE(testing::Message()
                         << f.w << "x" << f.h << " style " << f.style << " at " << at.x << ","
                         << at.y << (clipped ? " clipped" : "")
                         << (std::strchr(text, 1) ? " tab" : "") << " ink " << int{face});
            for (Canvas* c : {&canvas, &want}) {
              c->SetColor(0);
              c->Fill(0x30303000);
            }
            sprites.SetCanvas(&canvas);
            if (clipped)
              ours.PutClippedShadowString(at.x, at.y, 40, text, face, shadow, &canvas);
            else
              ours.PutShadowString(at.x, at.y, text, face, shadow, &canvas, 12);
            sprites.SetCanvas(&want);
            want.SetColor(shadow);
            if (clipped)
              two.PutClippedString(static_cast<i16>(at.x + 1), static_cast<i16>(at.y + 1), 40,
                                   text);
            else
              two.PutString(static_cast<i16>(at.x + 1), static_cast<i16>(at.y + 1), text, 12);
            want.SetColor(face);
            if (clipped)
              two.PutClippedString(at.x, at.y, 40, text);
            else
              two.PutString(at.x, at.y, text, 12);
            int differ = 0;
            for (int y = 0; y < 60; ++y)
              differ += std::memcmp(canvas.Row(y), want.Row(y), 400) != 0;
            EXPECT_EQ(differ, 0);
          }
    sprites.UnloadBook(b);
  }
}

TEST_F(FontTest, WrapBreaksAtBlanksAndLineFeeds) {
  MemManager mem("FontTest");
  struct Case {
    const char* text;
    i16 width;
    std::vector<std::vector<int>> lines;  // glyph columns of each line
  } cases[] = {
      // "abc def" in a window for "abc" + space + one letter: two lines.
      {"abc def", 8 * 3 + 5 + 8, {{0, 9, 18}, {0, 9, 18}}},
      {"ab\ncd", 200, {{0, 9}, {0, 9}}},
      // Two line feeds in a row: the second is drawn as glyph 10 (empty here, one spacing
      // wide) at the start of the next line.
      {"ab\n\ncd", 200, {{0, 9}, {1, 10}}},
      // A line is measured as drawn, the spacing after each letter included:
      // "ab cd" ends at column 41, so it fits 41 and breaks in 40.
      {"ab cd", 41, {{0, 9, 24, 33}}},
      {"ab cd", 40, {{0, 9}, {0, 9}}},
      // A word wider than the window ends the text there.
      {"abcdefgh", 20, {}},
  };
  for (const Case& c : cases) {
    MWin host(nullptr);
    host.SetSize(200, 60);
    host.SetCanvas(&canvas);
    WrapText wrap(&host, &mem, &sprites, 1, 0);
    wrap.SetFont(&def);
    wrap.SetSize(c.width, 50);
    wrap.SetSpacing(12);
    wrap.SetText(c.text);
    wrap.backgroundMode = 0;
    canvas.Fill(0);
    canvas.SetColor(200);
    WrapText::Paint(&wrap);
    for (std::size_t line = 0; line < c.lines.size(); ++line)
      EXPECT_EQ(Columns(static_cast<int>(line) * 12 + 3), c.lines[line]) << c.text << " " << line;
    EXPECT_TRUE(Columns(static_cast<int>(c.lines.size()) * 12 + 3).empty()) << c.text;
  }
}

}  // namespace
