#include <gtest/gtest.h>

#include <cstring>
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
