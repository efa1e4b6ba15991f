#include <gtest/gtest.h>

#include <string>

#include "memory/debug_log.h"
#include "testing/engine_reset.h"
#include "text/formatted_text.h"
#include "window_test_support.h"

using wintest::Log;

namespace {

class FormattedTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEngineForTests();
    Log().clear();
    Canvas::SetRGBFormat(0xF800, 0x07E0, 0x001F);
    wintest::GreyPalette(&palette);
    canvas.AssociatePalette(&palette);
    narrow = wintest::LoadBook(sprites, wintest::FontBook(6, 10), "narrow");
    wide = wintest::LoadBook(sprites, wintest::FontBook(9, 14), "wide");
    const FontStyle style = kFontProportional | kFontColored;
    data.AddColor("BLACK", 0);
    data.AddColor("RED", 100);
    data.AddColor("WHITE", 255);
    data.AddFont("Arial12", {narrow, 4, 0, 0, 0, style}, 8);
    data.AddFont("Arial12B", {wide, 4, 0, 0, 0, style}, 12);
    data.AddFont("Arial8", {narrow, 3, 0, 0, 0, style}, 8);
    RootWindow.SetSize(400, 200);
    RootWindow.SetCanvas(&canvas);
    owner = new MWin(&RootWindow);
    owner->SetSize(400, 200);
    owner->callback = &wintest::Recorder;
  }
  void TearDown() override {
    RootWindow.DeleteChildren();
    RootWindow.SetCanvas(nullptr);
  }
  FTDisplayWindow* Window(const char* text, i16 w = 200, i16 h = 60) {
    auto* win = new FTDisplayWindow(owner, &sprites, 3);
    win->text.SetDataManager(&data);
    win->SetPosition(0, 0);
    win->SetSize(w, h);
    win->text.SetDefaultColor("WHITE");
    win->SetDefaultFont("Arial12");
    win->SetText(text, -1);
    win->UpdateLineHeight();
    return win;
  }
  // Glyph columns (left edges) on row y, and their colour.
  std::vector<std::pair<int, u32>> Row(int y) {
    std::vector<std::pair<int, u32>> r;
    for (int x = 0; x < 400; ++x) {
      const u32 p = canvas.GetPixel(static_cast<i16>(x), static_cast<i16>(y));
      if (p) r.push_back({x, p});
    }
    return r;
  }
  std::vector<int> Columns(int y) {
    std::vector<int> c;
    for (auto [x, p] : Row(y)) c.push_back(x);
    return c;
  }
  void Draw(FTDisplayWindow* w) {
    canvas.Fill(0);
    FTDisplayWindow::Paint(w);
  }
  Palette palette;
  Canvas canvas{400, 200, 1, kCanvasMemory | kCanvasDepth16};
  SpriteManager sprites;
  FTDataManager data{&sprites};
  u16 narrow = 0, wide = 0;
  MWin* owner = nullptr;
};

TEST_F(FormattedTextTest, EscapesAndDoubledBrackets) {
  struct Case {
    const char* text;
    std::vector<std::vector<int>> lines;  // glyph columns per line (line height 10)
  } cases[] = {
      {"a<<b", {{0, 6, 12}}},
      {"\\yz", {{0, 6}}},
      {"ab\\nc", {{0, 6}, {0}}},
      {"a\r\nb", {{0}, {0}}},
      {"x<NOTATAG>", {{0, 6, 12, 18, 24, 30, 36, 42, 48, 54}}},
      // The space is 4 wide and draws nothing.
      {"x<COLOR RED", {{0, 6, 12, 18, 24, 30, 36, 46, 52, 58}}},
  };
  for (const Case& c : cases) {
    FTDisplayWindow* w = Window(c.text);
    Draw(w);
    for (std::size_t i = 0; i < c.lines.size(); ++i)
      EXPECT_EQ(Columns(static_cast<int>(i) * 10 + 3), c.lines[i]) << c.text << " line " << i;
    EXPECT_EQ(w->lineCount, c.lines.size()) << c.text;
    delete w;
  }
}

TEST_F(FormattedTextTest, TagsChooseFontsAndColoursByName) {
  // COLOR compares over the argument's length: "RE" is RED, an empty name the
  // first record (BLACK, invisible here); BOLD picks Arial12B (9 wide);
  // FONTNAME with size 12 and bold set stays there.
  FTDisplayWindow* w = Window("a<COLOR RE>b<BOLD>c<FONTNAME Arial>d</BOLD>e<COLOR>f");
  Draw(w);
  const std::vector<std::pair<int, u32>> row = Row(13);
  ASSERT_EQ(row.size(), 5u);
  const u32 white = row[0].second;
  EXPECT_EQ(row[1].first, 6);
  EXPECT_NE(row[1].second, white);  // red
  EXPECT_EQ(row[2].first, 12);      // c in the bold face
  EXPECT_EQ(row[3].first, 21);      // d still bold: FONTNAME Arial + 12 + B
  EXPECT_EQ(row[4].first, 30);      // e narrow again
  // BOLD without a bold face reports it and keeps the font.
  static std::string reported;
  reported.clear();
  SetDebugObserver([](const char* t) { reported = t; });
  FTDisplayWindow* small = Window("<SIZE 8>a<BOLD>b");
  Draw(small);
  SetDebugObserver(nullptr);
  EXPECT_EQ(reported, "Font Arial8B does not exist");
  EXPECT_EQ(Columns(3), (std::vector<int>{0, 6}));
}

TEST_F(FormattedTextTest, UnknownFontPartsLeaveNoFont) {
  // Every part but BOLD and /BOLD leaves no current font when the name it
  // builds is missing: b is laid out but not drawn, c again in Arial12.
  data.AddFont("Mono10I", data.firstFont->def, 8);
  const char* texts[] = {
      "a<FONTNAME Nosuch>b<FONTNAME Arial>c",
      "a<SIZE 99>b<SIZE 12>c",
      "a<ITALIC>b</ITALIC>c",
      "<FONT Mono10I>a</ITALIC>b<FONT Arial12>c",
  };
  for (const char* text : texts) {
    FTDisplayWindow* w = Window(text);
    Draw(w);
    EXPECT_EQ(Columns(3), (std::vector<int>{0, 12})) << text;
    delete w;
  }
}

TEST_F(FormattedTextTest, AClickLeavesThePaintStateAlone) {
  // The press walks the second line's tags; the next paint still starts
  // white and narrow.
  FTDisplayWindow* w = Window("a<COLOR RED><BOLD><SHADOWCOLOR RED>b\nc<SELECT x>d</SELECT>");
  w->formatFlags |= kFTShadow;
  Draw(w);
  const std::vector<std::pair<int, u32>> before = Row(5);
  ASSERT_EQ(w->lineHeight, 14);
  FTDisplayWindowCallback(w, MakeMessage(MWM_LBUTTON_DOWN, 3), 0, PackPoint(2, 20));
  FTDisplayWindowCallback(w, MakeMessage(MWM_LBUTTON_DOWN, 3), 0, PackPoint(8, 20));
  Draw(w);
  EXPECT_EQ(Row(5), before);
  ASSERT_GE(before.size(), 2u);
  EXPECT_EQ(before[0].first, 0);
  EXPECT_EQ(before[1].first, 6);
}

TEST_F(FormattedTextTest, SelectionsReportTheirValueOnEitherLine) {
  // The region spans a line end; a press on each of its lines reports it.
  FTDisplayWindow* w = Window("plain <SELECT buy now>one\ntwo</SELECT> rest");
  w->lineHeight = 10;
  Draw(w);
  struct Press {
    i16 x, y;
    bool selected;
  } presses[] = {{2, 3, false}, {40, 3, true}, {3, 13, true}, {40, 13, false}};
  for (const Press& p : presses) {
    Log().clear();
    FTDisplayWindowCallback(w, MakeMessage(MWM_LBUTTON_DOWN, 3), 0, PackPoint(p.x, p.y));
    ASSERT_EQ(Log().size(), p.selected ? 1u : 0u) << p.x << "," << p.y;
    if (p.selected) {
      EXPECT_EQ(Log()[0].message, MakeMessage(MWM_TEXT_SELECTED, 3));
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(Log()[0].p1), Log()[0].p2), "buy now");
    }
  }
}

TEST_F(FormattedTextTest, WrapsAtWordsAndScrollsOnTicks) {
  FTDisplayWindow* w = Window("aaaa bbbb cccc", 40);
  EXPECT_EQ(w->lineCount, 3u);
  Draw(w);
  EXPECT_EQ(Columns(13), (std::vector<int>{0, 6, 12, 18}));
  w->tickPeriod = 3;
  for (int i = 0; i < 6; ++i) FTDisplayWindowCallback(w, MakeMessage(MWM_SCROLL_TICK, 3), 0, 0);
  EXPECT_EQ(w->fineOffset, 2);
  EXPECT_EQ(w->pixelOffset, -2);
  w->SetTopLine(1);
  EXPECT_EQ(w->pixelOffset, -12);
  // A word wider than the line is cut at its characters, never stalls.
  FTDisplayWindow* longWord = Window("abcdefghijklmnop", 30);
  EXPECT_EQ(longWord->lineCount, 4u);
}

}  // namespace
