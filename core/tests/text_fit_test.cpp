// Texts of the game's files that the screens place in fixed boxes, measured
// with the built fonts and the game's own font definitions: list lines, the
// card rules, the welcome window's texts and every market and technology
// text, read with the game's readers. The captions of the windows are
// measured in the windows themselves (the client's and the front end's
// tests).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "font/font.h"
#include "library/library.h"
#include "market/market.h"
#include "platform/path.h"
#include "product/product_type.h"
#include "seams/cards.h"
#include "sim/buildings.h"
#include "sprite/sprite_manager.h"
#include "testing/core_reset.h"

namespace {

namespace fs = std::filesystem;

// The shared font definitions the game fills at start-up.
enum Face { kFont1, kFont2, kFont2Fixed, kFaces };

struct Fonts {
  Library library;
  SpriteManager sprites{&library, nullptr};
  _FontDef defs[kFaces];
  Font fonts[kFaces];

  bool Load() {
    if (sprites.RegisterBooks("fonts1.kvl") != kOk) return false;
    u16 book1 = 0xFFFF, book2 = 0xFFFF;
    if (sprites.RequestBook("font1", &book1) != kOk) return false;
    if (sprites.RequestBook("font2", &book2) != kOk) return false;
    defs[kFont1] = {book1, 4, 0, 1, -2, kFontProportional | kFontColored};
    defs[kFont2] = {book2, 4, 0, 1, -2, kFontProportional | kFontColored};
    defs[kFont2Fixed] = {book2, 5, 0, 1, 0, kFontFixed | kFontColored};
    for (int f = 0; f < kFaces; ++f) {
      fonts[f].AssociateSpriteManager(&sprites);
      fonts[f].ActivateFont(&defs[f], 1);
    }
    return true;
  }
};

int Width(Font& font, const std::string& text) {
  return font.QueryStringWidth(text.c_str(), static_cast<u16>(text.size()));
}

// Lines of the word wrap of the game's text windows: characters are taken
// while their widths stay below the window's width, the line goes back to
// the last blank, and a word wider than the window ends the text (-1 here).
int WrappedLines(Font& font, int width, const std::string& text) {
  std::size_t pos = 0;
  int lines = 0;
  while (pos < text.size()) {
    const std::string rest = text.substr(pos, 999);
    std::size_t i = 0;
    int sum = 0;
    while (sum < width && i < rest.size()) sum += font.QueryCharWidth(static_cast<u8>(rest[i++]));
    if (i < rest.size())
      while (i > 0 && rest[i] != ' ' && rest[i] != 0x01 && rest[i] != '\n') --i;
    for (std::size_t k = 1; k < i; ++k)
      if (rest[k] == '\n') {
        i = k;
        break;
      }
    if (i == 0) return -1;
    ++lines;
    pos += i + 1;
  }
  return lines;
}

// Text labels keep their margins free (4 unless the screen sets others).
constexpr int kLabelMargin = 4;

struct Box {
  const char* where;
  Face face;
  int width;
  int margin;  // per side
};

class TextFit : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCoreForTests();
    if (!fs::exists(fs::path(VENDARIA_DATA_DIR) / "fonts1.kvl") ||
        !fs::exists(fs::path(VENDARIA_DATA_DIR) / "comp.mar"))
      GTEST_SKIP() << "the data folder has not been built";
    platform::SetDataFolder(VENDARIA_DATA_DIR);
    ASSERT_TRUE(fonts_.Load()) << "fonts1.kvl does not load";
  }
  void TearDown() override {
    platform::SetDataFolder("");
    for (TechRecord& t : TechnologyTable) t = TechRecord{};
    for (ProductType*& t : ProductTypes) {
      delete t;
      t = nullptr;
    }
  }

  Font& FontOf(Face f) { return fonts_.fonts[f]; }
  int ListMargin() { return FontOf(kFont2).QueryCharWidth(127); }

  void ExpectLine(const Box& box, const std::string& text) {
    const int room = box.width - 2 * box.margin;
    const int w = Width(FontOf(box.face), text);
    EXPECT_LE(w, room) << box.where << ": \"" << text << "\" is " << w << " pixels in " << room;
  }

  // A wrapped text in a box of the given height whose lines lie `spacing`
  // apart; the last line needs the font's full line height.
  void ExpectWrapped(const char* where, Face face, int width, int height, int spacing,
                     const std::string& text) {
    Font& font = FontOf(face);
    const int lineHeight = font.QueryCharHeight(127);
    const int room = (height - lineHeight) / spacing + 1;
    const int lines = WrappedLines(font, width, text);
    EXPECT_GE(lines, 1) << where << ": a word is wider than the box: \"" << text << "\"";
    EXPECT_LE(lines, room) << where << ": " << lines << " lines where " << room << " fit: \""
                           << text << "\"";
  }

  Fonts fonts_;
};

TEST_F(TextFit, CardRulesFitTheCardScreensRulesBox) {
  MarketDescription market;
  ASSERT_EQ(market.ReadCardFile("default.dim"), 0u);
  for (u32 id = 0; id < kCardKinds; ++id) {
    SCOPED_TRACE(id);
    ExpectWrapped("card rules", kFont2, 170, 82, 13, Cards().GetCardValues(id)->rules);
  }
}

// The welcome window's goal text, as the window fills it.
std::string GoalText(const std::string& company, int share) {
  char text[600];
  std::snprintf(text, sizeof text, "%s %s %s. %s %s %d%% %s", "Willkommen zu Vendaria.",
                "Sie \xFC"
                "bernehmen das Steuer von",
                company.c_str(), "Sie beginnen mit einem Vertreter und einem Standort.",
                "Um zu gewinnen, m\xFCssen Sie", share,
                "des Weltmarkts erlangen (die Tortengrafik in Ihrer Farbe links unten zeigt Ihren "
                "Marktanteil an).");
  return text;
}

TEST_F(TextFit, MarketAndTechnologyTextsFitTheirScreens) {
  const std::vector<std::string> markets{"Computers", "Bicycles"};
  // The goal text sits above the market text, from y 26 to 130.
  // Company names hold up to 31 characters.
  for (const char* company : {"Computer Company", "Hobbersons", "Vereinigte Maschinenwerke GmbH"})
    ExpectWrapped("welcome goal", kFont1, 270, 130 - 26, 17, GoalText(company, 70));
  for (const std::string& m : markets) {
    SCOPED_TRACE(m);
    MarketDescription market;
    ASSERT_EQ(market.ReadMarket((m + ".qmr").c_str()), 0u);
    ASSERT_EQ(market.ReadTechnologies((m + ".tech").c_str()), 0u);
    // From y 130 to the window's bottom at 286.
    ExpectWrapped("welcome market text", kFont1, 270, 286 - 130, 17, MarketIntroText);
    ExpectLine({"research panel", kFont1, 471 - 220, 0}, market.name);
    ExpectLine({"product type", kFont1, 300, 0}, ProductTypes[0]->name);
    for (u32 a = 1; a < market.attributeCount; ++a) {
      const std::string name = market.attributeName[a];
      ExpectLine({"research attribute label", kFont2, 80, kLabelMargin}, name + ":");
      ExpectLine({"research effect line", kFont2, 300, kLabelMargin},
                 "steigert " + name + " um 100% ($-150)");
      if (a >= 3) ExpectLine({"card target line", kFont1, 100, kLabelMargin}, name);
    }
    for (ResearchProject* t = market.templates; t; t = t->next)
      ExpectLine({"product name", kFont1, 200, 0}, t->name);
    u32 count = 0;
    for (u32 id = 1; id < kTechRecords; ++id) {
      const TechRecord& t = TechnologyTable[id];
      if (!t.name[0]) continue;
      ++count;
      SCOPED_TRACE(t.name);
      // The list clips its lines at its margins.
      ExpectLine({"research list", kFont2, 136, ListMargin()}, t.name);
      ExpectLine({"research selection line", kFont2, 300, 1},
                 std::string(t.name) + ": 155 Wochen.");
      // The effect lines of the panel start at y 140, inside the description's
      // box (y 70 to 190): the description ends above them.
      ExpectWrapped("research description", kFont2, 150, 140 - 70, 14, t.description);
    }
    EXPECT_GE(count, 30u);
  }
}

}  // namespace

// The fonts hold the Windows-1252 letters: a building's name written in
// UTF-8 would show two wrong letters for each umlaut.
TEST(ScreenTexts, BuildingNamesAreInTheFontsCodePage) {
  InitBuildingTable();
  EXPECT_STREQ(BuildingTable.name[BuildingEntry(3, 1)],
               "B\xFC"
               "ro");
  for (u32 e = 0; e < kBuildingEntries; ++e) {
    const std::string name = BuildingTable.name[e];
    for (std::size_t i = 0; i + 1 < name.size(); ++i) {
      const auto lead = static_cast<unsigned char>(name[i]);
      const auto next = static_cast<unsigned char>(name[i + 1]);
      EXPECT_FALSE(lead >= 0xC2 && lead <= 0xF4 && next >= 0x80 && next <= 0xBF)
          << "entry " << e << ": " << name;
    }
  }
}
