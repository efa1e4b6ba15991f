// The built fonts1.kvl: every face loads through the library, covers the
// Windows-1252 letters the screens need, and stands its glyph 127 as tall as
// a line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "font/font.h"
#include "library/library.h"
#include "platform/path.h"
#include "sprite/sprite_manager.h"

namespace {

TEST(FontContentTest, EveryFaceCoversTheCodePageAtOneLineHeight) {
  const std::string file = std::string(VENDARIA_DATA_DIR) + "/fonts1.kvl";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "the content build made no fonts1.kvl";
  const std::string old = platform::DataFolder();
  platform::SetDataFolder(VENDARIA_DATA_DIR);
  Library library;
  SpriteManager sprites(&library, nullptr);
  ASSERT_EQ(sprites.RegisterBooks("fonts1.kvl"), kOk);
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
  platform::SetDataFolder(old);
}

}  // namespace
