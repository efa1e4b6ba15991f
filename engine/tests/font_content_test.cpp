// The built fonts1.kvl: every face loads through the library, covers the
// Windows-1252 letters the screens need, and stands its glyph 127 as tall as
// a line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "canvas/canvas.h"
#include "font/font.h"
#include "library/library.h"
#include "platform/path.h"
#include "sprite/sprite_manager.h"
#include "window_test_support.h"

namespace {

// The built fonts' books registered from the data folder, which is set back
// afterwards.
class FontContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string file = std::string(VENDARIA_DATA_DIR) + "/fonts1.kvl";
    if (!std::filesystem::exists(file)) GTEST_SKIP() << "the content build made no fonts1.kvl";
    old_ = platform::DataFolder();
    platform::SetDataFolder(VENDARIA_DATA_DIR);
    library_ = std::make_unique<Library>();
    sprites_ = std::make_unique<SpriteManager>(library_.get(), nullptr);
    ASSERT_EQ(sprites_->RegisterBooks("fonts1.kvl"), kOk);
  }
  void TearDown() override {
    if (old_) platform::SetDataFolder(*old_);
  }
  std::optional<std::string> old_;
  std::unique_ptr<Library> library_;
  std::unique_ptr<SpriteManager> sprites_;
};

TEST_F(FontContentTest, EveryFaceCoversTheCodePageAtOneLineHeight) {
  SpriteManager& sprites = *sprites_;
  struct Face {
    const char* name;
    int minHeight, maxHeight;
  } faces[] = {{"font1", 13, 18}, {"font2", 12, 17}, {"font3", 8, 13}, {"naples", 13, 18}};
  int previousHeight = 0;
  for (const Face& f : faces) {
    u16 book = 0xFFFF;
    ASSERT_EQ(sprites.RequestBook(f.name, &book), kOk) << f.name;
    _FontDef def = MakeFontDef(&sprites, book, 0);
    Font font(&sprites);
    font.ActivateFont(&def, 1);
    const i16 line = font.QueryCharHeight(127);
    EXPECT_GE(line, f.minHeight) << f.name;
    EXPECT_LE(line, f.maxHeight) << f.name;
    EXPECT_GT(def.spaceWidth, 1) << f.name;
    // Letters, digits, umlauts, the sharp s, the euro sign and quotes.
    for (u8 c : std::string("AZaz09\xC4\xD6\xDC\xE4\xF6\xFC\xDF\x80\x84\x93\xE9")) {
      EXPECT_GT(font.QueryCharWidth(c), 0) << f.name << " " << int(c);
      EXPECT_EQ(font.QueryCharHeight(c), line) << f.name << " " << int(c);
    }
    // Control codes and the unassigned codes have no glyph.
    for (u8 c : {u8{1}, u8{10}, u8{0x81}, u8{0x8D}}) EXPECT_EQ(font.QueryCharWidth(c), 0);
    EXPECT_GT(font.QueryStringWidth("Gro\xDF"
                                    "e M\xE4rkte",
                                    12),
              40);
    if (std::string(f.name) == "font3") {
      EXPECT_LT(line, previousHeight);
    }
    previousHeight = line;
  }
}

}  // namespace

// The fixed-width faces centre each glyph in its step: a narrow letter ("i",
// "l") leaves no wider gap after it than before it, so words do not break
// into pieces ("Arbei t").
TEST_F(FontContentTest, FixedWidthFacesCentreNarrowLetters) {
  SpriteManager& sprites = *sprites_;
  Canvas::SetRGBFormat(0xF800, 0x07E0, 0x001F);
  Palette palette;
  wintest::GreyPalette(&palette);
  Canvas canvas(400, 40, 1, kCanvasMemory | kCanvasDepth16);
  canvas.AssociatePalette(&palette);
  sprites.SetCanvas(&canvas);
  struct Face {
    const char* book;
    u16 space;  // the fixed definition's step less its spacing of 1
  } faces[] = {{"font1f", 6}, {"font2f", 5}, {"font3", 4}};
  for (const Face& f : faces) {
    u16 book = 0xFFFF;
    ASSERT_EQ(sprites.RequestBook(f.book, &book), kOk) << f.book;
    const _FontDef def{book, f.space, 0, 1, 0, kFontFixed | kFontColored};
    Font font(&sprites);
    font.AssociateCanvas(&canvas);
    font.ActivateFont(&def, 1);
    for (const char* word : {"Arbeit", "Erholung", "Marketing", "Sablemere", "Tidemarrow"}) {
      canvas.Fill(0);
      canvas.SetColor(200);
      font.PutString(10, 5, word, 1);
      // The blank columns between the ink of consecutive letters.
      std::vector<bool> ink(400, false);
      for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 400; ++x)
          if (reinterpret_cast<const u16*>(canvas.Row(y))[x] != 0) ink[x] = true;
      // Each "i" and "l": the blank columns from its ink to its neighbours'.
      const int step = f.space + 1;
      for (int k = 1; word[k + 1]; ++k) {
        if (word[k] != 'i' && word[k] != 'l') continue;
        int left = 10 + k * step, right = left + step - 1;
        while (left < right && !ink[left]) ++left;
        while (right > left && !ink[right]) --right;
        int before = 0, after = 0;
        while (!ink[left - 1 - before]) ++before;
        while (!ink[right + 1 + after]) ++after;
        EXPECT_LE(std::abs(after - before), 1) << f.book << " " << word << " letter " << k << ": "
                                               << before << " blank before, " << after << " after";
      }
    }
    font.DissociateCanvas();
  }
  sprites.SetCanvas(nullptr);
}
