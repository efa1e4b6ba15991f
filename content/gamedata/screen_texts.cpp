// Review pictures of the game's texts in their places: the research panel of
// each market with its technology names, descriptions and attribute labels,
// the welcome window of each market, and the card screen with the longest
// rules texts. Drawn by the engine's own controls and fonts from the built
// data folder, so a text that does not fit shows as it would in the game.
//
//   screen_texts DATA-FOLDER OUT-FOLDER
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "canvas/canvas.h"
#include "content/sprite_names.h"
#include "controls/button.h"
#include "controls/list_box.h"
#include "controls/text_label.h"
#include "font/wrap_text.h"
#include "library/library.h"
#include "market/market.h"
#include "memory/mem_manager.h"
#include "palette/palette.h"
#include "platform/path.h"
#include "platform/png.h"
#include "product/product_type.h"
#include "seams/cards.h"
#include "sprite/sprite_manager.h"
#include "testing/seam_stand_ins.h"

namespace {

// Everything the drawing helpers share, reached through g. Members are destroyed in reverse order,
// so the sprite manager goes before the library whose address it was given.
struct Review {
  Library library;
  SpriteManager sprites{&library, nullptr};
  MemManager mem{"screen_texts"};
  Palette palette;
  // Filled in main only after the font books have been requested, because each font definition
  // starts with its book's number.
  _FontDef font1, font2;
  u16 buttons20 = 0xFFFF, overlays = 0xFFFF;
  std::string out;
};

// Points at a local of main and is used without a null check, so main must set it before calling
// any helper below.
Review* g = nullptr;

// Returns 1 so that main can hand it on as the exit code. The bool functions write Fail(...) == 0,
// which prints the message and yields false.
int Fail(const std::string& what) {
  std::fprintf(stderr, "screen_texts: %s\n", what.c_str());
  return 1;
}

// A review picture: RGB pixels, tiles drawn into it one by one.
struct Sheet {
  int w, h;
  std::vector<u8> rgb;
  // Pixels start black, and places no tile covers stay so. The cast comes first so that the whole
  // product is worked out in size_t.
  Sheet(int width, int height)
      : w(width), h(height), rgb(static_cast<std::size_t>(width) * height * 3, 0) {}
};

bool Save(const Sheet& sheet, const std::string& name) {
  return platform::SavePngRgb(g->out + "/" + name, sheet.rgb.data(), sheet.w, sheet.h, false);
}

// A window of the review drawn with a background sprite of the Overlays book.
std::unique_ptr<MWin> Panel(i16 w, i16 h, u16 sprite) {
  // The panel has no parent, so the caller owns it through the pointer. It sits at 0,0 because it
  // is drawn on a canvas of its own; its place in the sheet is applied later, by DrawInto.
  auto panel = std::make_unique<MWin>(nullptr);
  panel->SetPosition(0, 0);
  panel->SetSize(w, h);
  panel->spriteManager = &g->sprites;
  panel->backgroundMode = kBackFill | kBackSprite;
  panel->backgroundColor = palette::kBlack;
  panel->backgroundBook = g->overlays;
  panel->backgroundSprite = sprite;
  return panel;
}

Button* MakeButton(MWin* parent, const char* text, i16 x, i16 y, i16 w, i16 h, u16 up, u16 down,
                   const _FontDef* font) {
  // Nothing here deletes the control: it is left with the parent given to its constructor, and the
  // returned pointer serves only for further settings. The two makers below work the same way.
  auto* b = new Button(parent, &g->sprites, 0);
  b->SetPosition(x, y);
  b->SetSize(w, h);
  b->SetSprites(g->buttons20, up, down);
  b->SetTextColors(palette::kInk, palette::kInk, palette::kBlack);
  b->SetFont(font);
  b->SetText(text);
  return b;
}

TextLabel* MakeLabel(MWin* parent, const std::string& text, i16 x, i16 y, i16 w, i16 h, u8 colour,
                     const _FontDef* font, u32 flags = 0) {
  auto* l = new TextLabel(parent, &g->mem, &g->sprites, 0, flags);
  l->SetPosition(x, y);
  l->SetSize(w, h);
  // Zero sets neither kBackFill nor kBackSprite, the two modes that Panel combines for its own
  // background.
  l->backgroundMode = 0;
  l->foregroundColor = colour;
  l->SetFont(font);
  l->SetText(text.c_str());
  return l;
}

WrapText* MakeWrap(MWin* parent, const std::string& text, i16 x, i16 y, i16 w, i16 h, u8 colour,
                   const _FontDef* font, u16 spacing, u32 flags = 0) {
  auto* t = new WrapText(parent, &g->mem, &g->sprites, 0, flags);
  t->SetPosition(x, y);
  t->SetSize(w, h);
  t->backgroundMode = 0;
  t->foregroundColor = colour;
  // Any non-zero flags choose the bright shadow, not just kWrapShadow, so a new flag passed for
  // another purpose would change the shadow colour too.
  t->SetShadowColor(flags ? palette::kBrightWhite : palette::kInk);
  t->SetFont(font);
  t->SetSpacing(spacing);
  t->SetText(text.c_str());
  return t;
}

// Draws a panel tree on a canvas of its own and copies it into the sheet.
bool DrawInto(Sheet& sheet, MWin& panel, int x0, int y0) {
  // The canvas has exactly the panel's size and lives only for this call. Each caller therefore
  // builds a fresh panel per tile and draws it once.
  Canvas tile(static_cast<u16>(panel.width), static_cast<u16>(panel.height), 1,
              kCanvasMemory | kCanvasDepth16);
  tile.AssociatePalette(&g->palette);
  if (tile.QueryStatus() || tile.Lock(nullptr) != kOk) return Fail("no canvas") == 0;
  // Both the sprite manager and the panel must point at this canvas before the redraw. The manager
  // is shared by all tiles, so it is set back to null below, before the canvas goes away.
  g->sprites.SetCanvas(&tile);
  panel.SetCanvas(&tile);
  panel.RedrawTree(1);
  // Clips at the right and bottom edges of the sheet only, so x0 and y0 must not be negative.
  for (int y = 0; y < panel.height && y0 + y < sheet.h; ++y)
    for (int x = 0; x < panel.width && x0 + x < sheet.w; ++x) {
      // Red is in the top byte, then green, then blue; the lowest byte is dropped. A value of
      // 0xFF800000 gives 255, 128, 0.
      const u32 p = tile.GetPixel(static_cast<i16>(x), static_cast<i16>(y));
      // Rows follow each other without padding, three bytes a pixel. In a sheet 1884 wide, the
      // pixel at 471,445 starts at byte (445 * 1884 + 471) * 3 = 2516553.
      u8* o = &sheet.rgb[(static_cast<std::size_t>(y0 + y) * sheet.w + x0 + x) * 3];
      o[0] = static_cast<u8>(p >> 24);
      o[1] = static_cast<u8>(p >> 16);
      o[2] = static_cast<u8>(p >> 8);
    }
  tile.Unlock();
  g->sprites.SetCanvas(nullptr);
  return true;
}

std::vector<u32> Technologies() {
  // Reads the global table, so a market's technologies must be loaded first. Record 0 is passed
  // over, as are records without a name or with a research cost of zero; the ids come out in
  // ascending order.
  std::vector<u32> ids;
  for (u32 id = 1; id < kTechRecords; ++id)
    if (TechnologyTable[id].name[0] && TechnologyTable[id].researchCost) ids.push_back(id);
  return ids;
}

// The research panel, one tile per technology: the list with that name at
// its top, the description, the selection line and the attribute labels.
bool ResearchSheet(const std::string& market) {
  // Loading fills global tables, which are emptied again at the end. An error return skips that
  // step, which is enough because main then ends the program.
  MarketDescription m;
  if (m.ReadMarket((market + ".qmr").c_str()) || m.ReadTechnologies((market + ".tech").c_str()))
    return Fail("cannot read the market " + market) == 0;
  const std::vector<u32> ids = Technologies();
  // Rounds the row count up so that a part-filled last row still gets its space: 9 technologies
  // give (9 + 3) / 4 = 3 rows.
  const int columns = 4, rows = static_cast<int>((ids.size() + columns - 1) / columns);
  Sheet sheet(471 * columns, 445 * rows);
  for (std::size_t k = 0; k < ids.size(); ++k) {
    const TechRecord& t = TechnologyTable[ids[k]];
    std::unique_ptr<MWin> panel = Panel(471, 445, sprites::overlays::kPanel);
    MakeButton(panel.get(), "Fertig", 347, 393, 88, 33, sprites::buttons20::kDone,
               sprites::buttons20::kDonePressed, &g->font1);
    MakeButton(panel.get(), "Erstellen", 215, 203, 70, 30, sprites::buttons20::kCreateProject,
               sprites::buttons20::kCreateProjectPressed, &g->font1);
    MakeButton(panel.get(), "Keine Projekte", 57, 395, 106, 32, sprites::buttons20::kClearQueue,
               sprites::buttons20::kClearQueuePressed, &g->font1);
    MakeWrap(panel.get(), t.description, 220, 70, 150, 120, palette::kValueText, &g->font2, 14);
    auto* list = new ListBox(panel.get(), &g->mem, &g->sprites, 7);
    list->SetPosition(34, 201);
    list->SetLineHeight(18);
    list->SetSize(136, 110);
    list->SetFont(&g->font2);
    list->SetColors(palette::kInk, palette::kGreyRamp + 3, palette::kGreyRamp + 14,
                    palette::kGreyRamp + 3);
    list->SetTextColors(palette::kDarkText, palette::kPurple);
    // Starts at technology k and wraps round the end: with 10 ids and k = 8 the list shows entries
    // 8, 9, 0, 1, 2, 3. Fewer than six ids repeat. Six lines of 18 pixels take 108 of the list's
    // 110.
    for (std::size_t n = 0; n < 6; ++n) {
      const u32 id = ids[(k + n) % ids.size()];
      list->AddItem(TechnologyTable[id].name, id, kListAddTail);
    }
    // Must follow the filling loop: the first item is technology k, the same one whose description
    // and selection line this tile shows.
    list->SelectFirst();
    MakeLabel(panel.get(), std::string(t.name) + ": 12 Wochen.", 220, 55, 300, 12,
              palette::kDescriptionText, &g->font2)
        ->SetMargins(1, 0);
    // Attributes count from 1 here, 17 pixels apart: the first is at y = 277, the third at 311.
    // The values beside them are fixed sample texts; only the labels come from the market.
    for (u32 a = 1; a < m.attributeCount; ++a) {
      const i16 y = static_cast<i16>(277 + 17 * (a - 1));
      MakeLabel(panel.get(), std::string(m.attributeName[a]) + ":", 220, y, 80, 15,
                palette::kBrightCyan, &g->font2);
      MakeLabel(panel.get(),
                a == 1   ? "10 Std (B)"
                : a == 2 ? "$1250 (C+)"
                         : "A-",
                350, y, 80, 15, palette::kBuyableText, &g->font2);
    }
    // Tiles fill the sheet row by row: k = 5 is column 1, row 1, so it lands at 471,445.
    if (!DrawInto(sheet, *panel, 471 * static_cast<int>(k % columns),
                  445 * static_cast<int>(k / columns)))
      return false;
  }
  const bool ok = Save(sheet, "text_research_" + market + ".png");
  // The tables outlive this function, so they are emptied for the next market. Product types are
  // held by pointer and must be deleted, then nulled so that no slot keeps a dead address.
  for (TechRecord& t : TechnologyTable) t = TechRecord{};
  for (ProductType*& t : ProductTypes) {
    delete t;
    t = nullptr;
  }
  return ok || Fail("cannot write the research sheet of " + market) == 0;
}

bool WelcomeSheet(const std::vector<std::string>& markets) {
  // One tile per market, side by side: two markets make a sheet 750 pixels wide.
  Sheet sheet(375 * static_cast<int>(markets.size()), 286);
  for (std::size_t k = 0; k < markets.size(); ++k) {
    MarketDescription m;
    if (m.ReadTechnologies((markets[k] + ".tech").c_str()))
      return Fail("cannot read the technologies of " + markets[k]) == 0;
    std::unique_ptr<MWin> panel = Panel(375, 286, sprites::overlays::kWelcome);
    auto* close = MakeButton(panel.get(), "", 353, 3, 16, 16, sprites::buttons20::kSmallClose,
                             sprites::buttons20::kSmallClosePressed, &g->font1);
    close->SetText("");
    char goal[600];
    // The text is cut to 599 characters plus the closing zero. The literal is split after \xFC
    // because a hex escape takes every hex digit that follows, and the "be" of the word would be
    // read as part of it.
    std::snprintf(goal, sizeof goal, "%s %s %s. %s %s %d%% %s", "Willkommen zu Vendaria.",
                  "Sie \xFC"
                  "bernehmen das Steuer von",
                  "Vereinigte Maschinenwerke GmbH",
                  "Sie beginnen mit einem Vertreter und einem Standort.",
                  "Um zu gewinnen, m\xFCssen Sie", 70,
                  "des Weltmarkts erlangen (die Tortengrafik in Ihrer Farbe links unten zeigt "
                  "Ihren Marktanteil an).");
    MakeWrap(panel.get(), goal, 16, 26, 270, 150, palette::kWhite, &g->font1, 17, kWrapShadow);
    MakeWrap(panel.get(), MarketIntroText, 16, 130, 270, 150, palette::kWhite, &g->font1, 17,
             kWrapShadow);
    if (!DrawInto(sheet, *panel, 375 * static_cast<int>(k), 0)) return false;
    // Only the technology file was read here, so only its table is cleared, after the tile has
    // been drawn.
    for (TechRecord& t : TechnologyTable) t = TechRecord{};
  }
  return Save(sheet, "text_welcome.png") || Fail("cannot write the welcome sheet") == 0;
}

// The card screen with the longest rules texts of the card file.
bool CardSheet() {
  // The card texts are read back through Cards(), so main must have registered the card services
  // before this runs.
  MarketDescription m;
  if (m.ReadCardFile("default.dim")) return Fail("cannot read default.dim") == 0;
  std::vector<u32> ids;
  for (u32 id = 0; id < kCardKinds; ++id) ids.push_back(id);
  // Longest text first. The sort is stable, so cards with equally long texts keep their ascending
  // id order and the same data picks the same cards.
  std::stable_sort(ids.begin(), ids.end(), [](u32 a, u32 b) {
    return std::strlen(Cards().GetCardValues(a)->rules) >
           std::strlen(Cards().GetCardValues(b)->rules);
  });
  // Keep this number even: the sheet height is 268 * 8 / 2 = 1072, while 7 would give 938 and cut
  // the last row in half.
  ids.resize(8);
  const int columns = 2;
  Sheet sheet(450 * columns, 268 * static_cast<int>(ids.size()) / columns);
  const char* lines[5] = {"Factory", "Research", "Sales", "Marketing", "Morale"};
  for (std::size_t k = 0; k < ids.size(); ++k) {
    const CardValues& card = *Cards().GetCardValues(ids[k]);
    std::unique_ptr<MWin> panel = Panel(450, 268, sprites::overlays::kCardScreen);
    for (int b = 0; b < 3; ++b) {
      const char* text[3] = {"Spielen", "Ablegen", "Fertig"};
      // The colours set here replace the ones MakeButton has just given the button.
      MakeButton(panel.get(), text[b], 333, static_cast<i16>(191 + 27 * b), 102, 25,
                 sprites::buttons20::kMedium, sprites::buttons20::kMediumPressed, &g->font1)
          ->SetTextColors(palette::kInk, palette::kWhite, palette::kWarmGrey);
    }
    MakeButton(panel.get(), "", 406, 36, 21, 21, sprites::buttons20::kClose,
               sprites::buttons20::kClosePressed, &g->font1);
    MakeButton(panel.get(), "", 356, 36, 21, 21, sprites::buttons20::kPrevious,
               sprites::buttons20::kPreviousPressed, &g->font1);
    MakeButton(panel.get(), "", 381, 36, 21, 21, sprites::buttons20::kNext,
               sprites::buttons20::kNextPressed, &g->font1);
    for (int i = 0; i < 5; ++i) {
      MakeButton(panel.get(), "", 210, static_cast<i16>(150 + 22 * i), 20, 20,
                 sprites::buttons20::kSquare, sprites::buttons20::kSquarePressed, &g->font1);
      MakeLabel(panel.get(), lines[i], 230, static_cast<i16>(150 + 22 * i), 100, 15,
                palette::kWhite, &g->font1, kLabelShadow);
    }
    MakeWrap(panel.get(), card.rules, 205, 64, 170, 82, palette::kWhite, &g->font2, 13);
    if (!DrawInto(sheet, *panel, 450 * static_cast<int>(k % columns),
                  268 * static_cast<int>(k / columns)))
      return false;
  }
  return Save(sheet, "text_cards.png") || Fail("cannot write the card sheet") == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Fail("usage: screen_texts DATA-FOLDER OUT-FOLDER");
  // No deck runs here: the market's card texts land in the stand-in's table.
  RegisterCardServices(&TestCards());
  // Must come before the first file is opened, as the book and market files below are named
  // without a folder.
  platform::SetDataFolder(argv[1]);
  // The masks give five bits to red, six to green and five to blue. They are set before any canvas
  // is made.
  Canvas::SetRGBFormat(0xF800, 0x07E0, 0x001F);  // the screen's 16-bit form
  Review review;
  g = &review;
  review.out = argv[2];
  // Books are registered first, then requested by name below.
  if (review.sprites.RegisterBooks("fonts1.kvl") != kOk ||
      review.sprites.RegisterBooks("qor2.kvl") != kOk)
    return Fail("cannot register fonts1.kvl and qor2.kvl in " + std::string(argv[1]));
  u16 book1 = 0xFFFF, book2 = 0xFFFF;
  if (review.sprites.RequestBook("font1", &book1) != kOk ||
      review.sprites.RequestBook("font2", &book2) != kOk ||
      review.sprites.RequestBook("Buttons20", &review.buttons20) != kOk ||
      review.sprites.RequestBook("Overlays", &review.overlays) != kOk)
    return Fail("a font or sprite book is missing");
  review.font1 = {book1, 4, 0, 1, -2, kFontProportional | kFontColored};
  review.font2 = {book2, 4, 0, 1, -2, kFontProportional | kFontColored};
  {
    // A library of its own, used just for the palette and gone at the end of this block. The data
    // is released only after PaletteFromBlock has read it.
    Library lib;
    u8* data = nullptr;
    u32 size = 0;
    if (lib.RegisterBlocks("qor2.kvl", LibBlockType("PAL_")) != kOk ||
        lib.RequestLibrary("DefPal", &data, &size) != kOk ||
        review.palette.PaletteFromBlock("DefPal", data, size) != kOk)
      return Fail("cannot read DefPal from qor2.kvl");
    lib.ReleaseLibrary(&data);
  }
  // These are file name stems: "Computers" leads to Computers.qmr, Computers.tech and
  // text_research_Computers.png.
  const std::vector<std::string> markets{"Computers", "Bicycles"};
  for (const std::string& m : markets)
    if (!ResearchSheet(m)) return 1;
  // The first failure ends the run with 1, and sheets written before it stay in the output folder.
  if (!WelcomeSheet(markets) || !CardSheet()) return 1;
  return 0;
}
