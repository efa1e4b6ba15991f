// The built pictures, read from the data folder the way the game reads them:
// every sprite the screens draw is in its book, draws, and has the size its
// layout needs; DefPal keeps the colour meanings the screens count on; every
// picture file decodes through the game's reader at its size. Skipped when
// the data folder holds no pictures (a build without content).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "canvas/canvas.h"
#include "image/bitmap.h"
#include "library/library.h"
#include "library/library_format.h"
#include "palette/palette.h"
#include "platform/path.h"
#include "sprite/sprite_manager.h"

namespace {

// A run of sprite indexes [first, last] of one size (0 x 0: any size).
struct SpriteRun {
  const char* book;
  int first, last;
  int width, height;
};

const SpriteRun kRuns[] = {
    {"Buttons20", 0, 13, 66, 33},
    {"Buttons20", 14, 15, 65, 71},
    {"Buttons20", 16, 23, 56, 63},
    {"Buttons20", 24, 25, 62, 68},
    {"Buttons20", 26, 27, 48, 22},
    {"Buttons20", 30, 31, 51, 27},
    {"Buttons20", 36, 52, 0, 0},
    {"Buttons20", 53, 54, 51, 27},
    {"Buttons20", 56, 57, 93, 24},
    {"Buttons20", 74, 75, 61, 27},
    {"Buttons20", 84, 87, 15, 16},
    {"Buttons20", 88, 89, 102, 38},
    {"Buttons20", 90, 91, 102, 25},
    {"Buttons20", 92, 93, 20, 20},
    {"Buttons20", 94, 95, 116, 32},
    {"Buttons20", 96, 97, 14, 14},
    {"Buttons20", 98, 99, 16, 16},
    {"Buttons20", 100, 115, 0, 0},
    {"Buttons20", 120, 121, 16, 16},
    {"Buttons20", 122, 125, 21, 21},
    {"Buttons20", 126, 127, 106, 32},
    {"Buttons20", 128, 129, 70, 30},
    {"Buttons20", 130, 131, 88, 33},
    {"Buttons20", 132, 135, 0, 0},
    {"Buttons20", 137, 138, 22, 26},
    {"Buttons20", 140, 145, 58, 50},
    {"Buttons20", 146, 147, 16, 16},
    {"Buttons20", 150, 161, 31, 26},
    {"Buttons20", 162, 163, 136, 35},
    {"Buttons20", 164, 165, 96, 86},
    {"Buttons20", 166, 167, 206, 34},
    {"Buttons20", 168, 169, 129, 34},
    {"Buttons20", 170, 171, 94, 30},
    {"Buttons20", 172, 173, 84, 26},
    {"Buttons20", 174, 175, 102, 25},
    {"Buttons00", 2, 3, 102, 24},
    {"Buttons00", 5, 5, 124, 24},
    {"Buttons00", 12, 12, 124, 24},
    {"Buttons00", 7, 7, 180, 24},
    {"Buttons00", 13, 13, 180, 24},
    {"Buttons00", 15, 16, 61, 31},
    {"Buttons00", 60, 61, 100, 24},
    {"Buttons1", 22, 23, 52, 21},
    {"Buttons1", 51, 54, 16, 16},
    {"Buttons1", 64, 65, 100, 16},
    {"Buttons02", 0, 1, 19, 18},
    {"Buttons02", 2, 3, 19, 17},
    {"Buttons02", 39, 40, 176, 17},
    {"Buttons02", 186, 186, 0, 0},
    {"Buttons02", 198, 198, 0, 0},
    {"Buttons02", 200, 201, 0, 0},
    {"Buttons02", 192, 195, 0, 0},
    {"Buttons02", 204, 204, 0, 0},
    {"Buttons03", 37, 37, 193, 101},
    // Office buildings are drawn at the panel's origin: whole-panel sprites.
    {"Site20", 0, 0, 0, 0},
    {"Site20", 1, 10, 471, 448},
    {"Site20", 12, 15, 471, 448},
    {"Site20", 20, 31, 471, 448},
    {"Site20", 32, 41, 471, 448},
    {"Site20", 44, 51, 471, 448},
    {"Site20", 52, 55, 10, 12},
    {"Site20", 60, 67, 471, 448},
    {"Site20", 70, 75, 471, 448},
    {"Site20", 80, 87, 471, 448},
    {"Site20", 90, 90, 193, 101},
    {"Site20", 91, 92, 81, 26},
    {"Site20", 100, 103, 471, 448},
    {"Overlays", 0, 2, 0, 0},
    {"Overlays", 3, 3, 471, 445},
    {"Overlays", 4, 9, 0, 0},
    {"Overlays", 11, 13, 0, 0},
    {"Overlays", 14, 14, 60, 60},
    {"Overlays", 15, 18, 0, 0},
    {"Overlays", 20, 24, 0, 0},
    {"Overlays", 30, 30, 0, 0},
    {"Overlays", 32, 32, 450, 268},
    {"Overlays", 33, 33, 0, 0},
    {"Overlays", 34, 34, 450, 250},
    {"Overlays", 35, 35, 264, 220},
    {"Overlays", 36, 36, 375, 286},
    {"Overlays", 37, 37, 254, 200},
    {"Overlays", 38, 38, 474, 273},
    {"Overlays", 40, 40, 800, 600},
    {"Overlays", 44, 45, 800, 600},
    {"Backgrounds", 10, 13, 0, 0},
    {"Backgrounds", 20, 22, 0, 0},
    {"Backgrounds", 30, 34, 0, 0},
    {"Backgrounds", 35, 35, 84, 20},
    {"Backgrounds", 41, 41, 0, 0},
    {"Backgrounds", 42, 42, 800, 600},
    {"Icons20", 0, 7, 0, 0},
    {"Icons20", 41, 42, 0, 0},
    {"Icons", 0, 2, 0, 0},
    {"Icons", 12, 13, 0, 0},
    {"Icons", 22, 41, 0, 0},
    {"Icons", 50, 51, 0, 0},
    {"Icons", 60, 69, 0, 0},
    {"Icons", 78, 96, 0, 0},
    {"Icons", 103, 118, 0, 0},
    {"Cards", 0, 52, 180, 190},
};

const char* const kBooks[] = {"Buttons00", "Buttons1", "Buttons02", "Buttons03",
                              "Buttons20", "Site20",   "Overlays",  "Backgrounds",
                              "Icons20",   "Icons",    "Cards",     "Techs"};

struct PictureFile {
  const char* name;
  int width, height;
};

const PictureFile kPictures[] = {
    {"mainscreen.tga", 800, 600}, {"title.tga", 800, 600},   {"help.tga", 800, 600},
    {"yearly.tga", 450, 250},     {"message.tga", 474, 76},  {"pick.tga", 536, 452},
    {"loadsave.tga", 392, 178},   {"high.tga", 500, 295},    {"options.tga", 450, 250},
    {"quit.tga", 200, 110},       {"connect.tga", 320, 120}, {"credit.tga", 500, 295},
    {"setup.tga", 650, 500},      {"setupc.tga", 550, 440},  {"quorvel.tga", 640, 480},
    {"quorchan.tga", 444, 202},   {"netconn.pcx", 380, 180}, {"warning.pcx", 280, 200},
    {"texture3.pcx", 640, 480},
};

bool Built() {
  return std::filesystem::exists(std::filesystem::path(VENDARIA_DATA_DIR) / "qor2.kvl");
}

class PicturesContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Built()) GTEST_SKIP() << "no pictures in " << VENDARIA_DATA_DIR;
    platform::SetDataFolder(VENDARIA_DATA_DIR);
    Canvas::SetRGBFormat(0xF800, 0x07E0, 0x001F);
  }
  void TearDown() override { platform::SetDataFolder(""); }

  // Checks every index of a book: present, drawn by the blitters, sized.
  void CheckSprite(SpriteManager& sm, u16 book, const char* name, int index, int w, int h) {
    SCOPED_TRACE(std::string(name) + " sprite " + std::to_string(index));
    u16 width = 0, height = 0;
    sm.QuerySpriteInfo(book, static_cast<u16>(index), &width, &height, nullptr, nullptr);
    ASSERT_GT(width, 0) << "missing";
    if (w) {
      EXPECT_EQ(width, w);
      EXPECT_EQ(height, h);
    }
    canvas_.Fill(0);
    EXPECT_EQ(sm.PutSprite(0, 0, book, static_cast<u16>(index), 0, 0, nullptr), 1);
    int lit = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) lit += reinterpret_cast<const u16*>(canvas_.Row(y))[x] != 0;
    EXPECT_GT(lit, 0) << "draws nothing";
  }

  Canvas canvas_{800, 600, 1, kCanvasMemory | kCanvasDepth16};
};

TEST_F(PicturesContentTest, EveryListedSpriteIsThereDrawsAndHasItsSize) {
  Library lib;
  SpriteManager sm(&lib, nullptr);
  sm.SetCanvas(&canvas_);
  ASSERT_EQ(sm.RegisterBooks("qor2.kvl"), kOk);
  for (const char* name : kBooks) {
    u16 book = 0xFFFF;
    EXPECT_EQ(sm.RequestBook(name, &book), kOk) << name;
  }
  for (const SpriteRun& run : kRuns) {
    u16 book = 0xFFFF;
    ASSERT_EQ(sm.RequestBook(run.book, &book), kOk) << run.book;
    for (int i = run.first; i <= run.last; ++i)
      CheckSprite(sm, book, run.book, i, run.width, run.height);
  }
  // Flags are a picture and a shape that the map fills in a company colour.
  u16 icons = 0xFFFF;
  ASSERT_EQ(sm.RequestBook("Icons", &icons), kOk);
  Palette colours;
  colours.Default16(0);  // entry 12: light red
  canvas_.AssociatePalette(&colours);
  canvas_.SetColor(12);
  const u16 red = canvas_.QueryPackedColor();
  for (int i = 31; i <= 41; i += 2) {
    canvas_.Fill(0);
    sm.PutSpriteColored(0, 0, icons, static_cast<u16>(i), 0, 0, nullptr);
    int filled = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 30; ++x) filled += reinterpret_cast<const u16*>(canvas_.Row(y))[x] == red;
    EXPECT_GT(filled, 20) << "flag shape " << i;
  }
  canvas_.AssociatePalette(nullptr);
  sm.SetCanvas(nullptr);
}

TEST_F(PicturesContentTest, PointerAndProductPictures) {
  Library lib;
  SpriteManager sm(&lib, nullptr);
  sm.SetCanvas(&canvas_);
  ASSERT_EQ(sm.RegisterBooks("Cursors.kvl"), kOk);
  u16 cursors = 0xFFFF;
  ASSERT_EQ(sm.RequestBook("DefaultCursors16", &cursors), kOk);
  u16 w = 0, h = 0;
  i16 hx = -1, hy = -1;
  sm.QuerySpriteInfo(cursors, 0, &w, &h, &hx, &hy);
  EXPECT_GT(w, 0);
  EXPECT_LE(w, 32);
  EXPECT_LE(h, 32);
  EXPECT_TRUE(hx >= 0 && hx < w && hy >= 0 && hy < h);
  CheckSprite(sm, cursors, "DefaultCursors16", 0, 0, 0);

  // Only one market's pictures are registered at a time, as in the game.
  for (const char* market : {"Computers.mg", "Bicycles.mg"}) {
    ASSERT_EQ(sm.RegisterBooks(market), kOk) << market;
    u16 techs = 0xFFFF;
    ASSERT_EQ(sm.RequestBook("techs", &techs), kOk) << market;
    EXPECT_GE(sm.book_entries(techs), 8);
    for (int level = 0; level < 8; ++level) CheckSprite(sm, techs, market, level, 160, 130);
    EXPECT_EQ(sm.ReleaseBook("techs"), kOk);
    sm.UnloadReleased();
    EXPECT_EQ(lib.UnregisterBlocks(market, LibraryBlockTypeAll), kOk);
  }
  sm.SetCanvas(nullptr);
}

double Luminance(const Palette& p, int i) {
  u8 r = 0, g = 0, b = 0;
  const_cast<Palette&>(p).QueryRGB(static_cast<u32>(i), &r, &g, &b, 0);
  auto lin = [](u8 c) {
    double v = c / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}

// DefPal as the game reads it from its library.
void LoadDefPal(Library& lib, Palette& pal) {
  ASSERT_EQ(lib.RegisterBlocks("qor2.kvl", LibBlockType("PAL_")), kOk);
  u8* data = nullptr;
  u32 size = 0;
  ASSERT_EQ(lib.RequestLibrary("DefPal", &data, &size), kOk);
  ASSERT_EQ(pal.PaletteFromBlock("DefPal", data, size), kOk);
  lib.ReleaseLibrary(&data);
}

const int kCompanyColours[] = {160, 161, 162, 163, 167, 22, 166, 169};

// Contrast of two luminances, the lighter over the darker.
double Contrast(double a, double b) {
  return a > b ? (a + 0.05) / (b + 0.05) : (b + 0.05) / (a + 0.05);
}

TEST_F(PicturesContentTest, DefPalKeepsTheColourMeanings) {
  Library lib;
  Palette pal;
  LoadDefPal(lib, pal);
  if (HasFatalFailure()) return;
  auto L = [&](int i) { return Luminance(pal, i); };

  // Ramps counted through as first colour + k run one way in brightness.
  struct Ramp {
    int first, last;
    bool rising;
  };
  for (Ramp r : {Ramp{16, 31, true}, Ramp{32, 39, true}, Ramp{48, 63, true}, Ramp{80, 95, true},
                 Ramp{128, 143, false}, Ramp{176, 188, true}}) {
    for (int i = r.first; i < r.last; ++i)
      EXPECT_TRUE(r.rising ? L(i + 1) > L(i) : L(i + 1) < L(i)) << "ramp at " << i;
  }
  EXPECT_GT(L(31), 0.9);   // white text
  EXPECT_LT(L(16), 0.01);  // shadow

  // Company colours: distinct, each between its light and dark companion.
  const int* company = kCompanyColours;
  const int light[] = {30, 43, 205, 189, 155, 26, 231, 24};
  const int dark[] = {23, 36, 101, 84, 175, 18, 51, 16};
  for (int c = 0; c < 8; ++c) {
    EXPECT_GT(L(light[c]), L(company[c])) << company[c];
    EXPECT_LT(L(dark[c]), L(company[c])) << company[c];
    // Company names are written in their colour over the dark panels.
    EXPECT_GE((L(company[c]) + 0.05) / (L(16) + 0.05), 3.0) << company[c];
    for (int d = 0; d < c; ++d) {
      u8 r1, g1, b1, r2, g2, b2;
      pal.QueryRGB(static_cast<u32>(company[c]), &r1, &g1, &b1, 0);
      pal.QueryRGB(static_cast<u32>(company[d]), &r2, &g2, &b2, 0);
      EXPECT_GT(std::abs(r1 - r2) + std::abs(g1 - g2) + std::abs(b1 - b2), 60)
          << company[c] << " and " << company[d];
    }
  }
  // Ticker and label colours read on the dark panels (contrast against the
  // shadow colour the texts are drawn over).
  for (int i :
       {40, 62, 94, 125, 127, 183, 184, 185, 186, 187, 188, 189, 190, 191, 221, 222, 223, 224})
    EXPECT_GE((L(i) + 0.05) / (L(16) + 0.05), 4.5) << "colour " << i;

  // Bar labels on their bars: the results values on an empty cell (24) and
  // on each company's bar, amber on the dark ones and the shadow colour on
  // the light ones; the other bars' labels on their fills and backgrounds.
  struct Pair {
    int label, back;
    double minimum;
  };
  for (Pair p : {Pair{183, 24, 3.0}, Pair{183, 161, 3.0}, Pair{183, 163, 3.0}, Pair{183, 166, 3.0},
                 Pair{183, 22, 3.0}, Pair{183, 169, 3.0}, Pair{16, 160, 4.5}, Pair{16, 162, 4.5},
                 Pair{16, 167, 4.5}, Pair{183, 21, 3.0}, Pair{16, 27, 4.5}, Pair{16, 125, 4.5},
                 Pair{16, 131, 4.5}, Pair{183, 138, 2.0}})
    EXPECT_GE(Contrast(L(p.label), L(p.back)), p.minimum) << p.label << " on " << p.back;
  // A grey company's bar stands out on an empty cell by its hue.
  u8 r1, g1, b1, r2, g2, b2;
  pal.QueryRGB(22, &r1, &g1, &b1, 0);
  pal.QueryRGB(24, &r2, &g2, &b2, 0);
  EXPECT_GT(std::abs(r1 - r2) + std::abs(g1 - g2) + std::abs(b1 - b2), 45);
}

double PixelLuminance(u16 pixel) {
  auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * lin(((pixel >> 11) & 31) / 31.0) + 0.7152 * lin(((pixel >> 5) & 63) / 63.0) +
         0.0722 * lin((pixel & 31) / 31.0);
}

// Art behind labels: a sprite of a book, or (book null) a picture file; the
// rectangle the labels are written in.
struct Art {
  const char* what;
  const char* book;
  const char* picture;
  int sprite;
  int x, y, w, h;
  // The share of pixels allowed below the minimum: a grained texture's
  // single light pixels do not decide.
  double grain;
};

// Labels written in palette colours on our art, each at least `minimum`
// against the pixels behind it. Company names use the eight company colours.
struct LabelsOnArt {
  std::vector<int> colours;
  Art art;
  double minimum;
};

TEST_F(PicturesContentTest, LabelsReadOnTheArtBehindThem) {
  Library lib;
  Palette pal;
  LoadDefPal(lib, pal);
  if (HasFatalFailure()) return;
  SpriteManager sm(&lib, nullptr);
  sm.SetCanvas(&canvas_);
  ASSERT_EQ(sm.RegisterBooks("qor2.kvl"), kOk);

  const std::vector<int> difficulties = {164, 31, 183, 162, 161};
  const std::vector<int> companies(std::begin(kCompanyColours), std::end(kCompanyColours));
  const LabelsOnArt table[] = {
      // The difficulty names on their buttons (up and down) and in the
      // high-score rows; the hover label is white.
      {difficulties, {"difficulty button", "Buttons20", nullptr, 174, 6, 6, 90, 13, 0}, 3.0},
      {difficulties, {"chosen difficulty", "Buttons20", nullptr, 175, 6, 6, 90, 13, 0}, 3.0},
      {difficulties, {"high-score rows", nullptr, "high.tga", 0, 310, 60, 90, 182, 0}, 3.0},
      {{183}, {"upgrade button", "Site20", nullptr, 91, 6, 6, 69, 13, 0}, 3.0},
      {{183}, {"upgrade button down", "Site20", nullptr, 92, 6, 6, 69, 13, 0}, 3.0},
      {{184}, {"results ending text", "Overlays", nullptr, 44, 20, 30, 480, 100, 0}, 4.5},
      {{184}, {"results names", "Overlays", nullptr, 45, 14, 145, 80, 290, 0}, 4.5},
      // Company names and controllers.
      {companies, {"main screen panels", nullptr, "mainscreen.tga", 0, 566, 233, 191, 99, 0}, 3.0},
      {companies, {"region panel", nullptr, "mainscreen.tga", 0, 566, 341, 225, 160, 0}, 3.0},
      {companies, {"side pages", "Buttons03", nullptr, 37, 4, 3, 185, 93, 0}, 3.0},
      {companies, {"setup rows", nullptr, "setup.tga", 0, 58, 99, 256, 184, 0}, 3.0},
      {companies, {"joined setup rows", nullptr, "setupc.tga", 0, 58, 99, 256, 184, 0}, 3.0},
      {companies, {"setup row frames", "Overlays", nullptr, 30, 2, 2, 106, 15, 0}, 3.0},
      {companies, {"statistics legend", "Backgrounds", nullptr, 41, 0, 0, 64, 64, 0.05}, 3.0},
      {companies, {"card screen lines", "Overlays", nullptr, 32, 230, 150, 200, 110, 0}, 3.0},
      {companies, {"reports", nullptr, "yearly.tga", 0, 20, 34, 410, 180, 0}, 3.0},
      // The yearly report's five resource kinds in their colours.
      {{110, 41, 126, 62, 190},
       {"yearly report resources", nullptr, "yearly.tga", 0, 20, 140, 400, 42, 0},
       3.0},
  };
  for (const LabelsOnArt& t : table) {
    const Art& a = t.art;
    SCOPED_TRACE(a.what);
    canvas_.Fill(0);
    if (a.book) {
      u16 book = 0xFFFF;
      ASSERT_EQ(sm.RequestBook(a.book, &book), kOk);
      ASSERT_EQ(sm.PutSprite(0, 0, book, static_cast<u16>(a.sprite), 0, 0, nullptr), 1);
    } else {
      BitmapPainter painter;
      ASSERT_EQ(painter.LoadFile(a.picture), kOk);
      painter.target = &canvas_;
      ASSERT_EQ(painter.Decode(0, 0), kOk);
    }
    std::vector<double> behind;
    for (int y = a.y; y < a.y + a.h; ++y)
      for (int x = a.x; x < a.x + a.w; ++x)
        behind.push_back(PixelLuminance(reinterpret_cast<const u16*>(canvas_.Row(y))[x]));
    for (int colour : t.colours) {
      const double l = Luminance(pal, colour);
      std::vector<double> contrast;
      for (double b : behind) contrast.push_back(Contrast(l, b));
      std::sort(contrast.begin(), contrast.end());
      const double worst = contrast[static_cast<size_t>(a.grain * (contrast.size() - 1))];
      EXPECT_GE(worst, t.minimum) << "colour " << colour;
    }
  }
  sm.SetCanvas(nullptr);
}

TEST_F(PicturesContentTest, EveryPictureFileDecodesAtItsSize) {
  std::vector<PictureFile> files(std::begin(kPictures), std::end(kPictures));
  std::vector<std::string> ads;
  for (int n = 1; n <= 15; ++n) ads.push_back("ads\\ad" + std::to_string(n) + ".tga");
  for (const std::string& ad : ads) files.push_back({ad.c_str(), 800, 600});
  for (const PictureFile& f : files) {
    SCOPED_TRACE(f.name);
    BitmapPainter painter;
    ASSERT_EQ(painter.LoadFile(f.name), kOk);
    EXPECT_EQ(painter.width, f.width);
    EXPECT_EQ(painter.height, f.height);
    Canvas target(static_cast<u16>(f.width), static_cast<u16>(f.height), 1,
                  kCanvasMemory | kCanvasDepth16);
    painter.target = &target;
    EXPECT_EQ(painter.Decode(0, 0), kOk);
    EXPECT_EQ(painter.status, 0);
  }
}

}  // namespace
