/*
 * Holds the drawing, colour and naming helpers the panels share, with one file-wide cache for the
 * current market's picture book. The drawing helpers take window-relative positions, add the
 * window's screen origin and draw nothing when what they need is absent. MarketTechBook loads the
 * market's library on first use and answers from the cache afterwards; ForgetMarketTechBook undoes
 * that load and clears the cache, and runs before each new load as well.
 */
#include "panels/panel_common.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "canvas/canvas.h"
#include "controls/scroll_bar.h"
#include "frame/client_state.h"
#include "frame/screen_seams.h"
#include "library/library.h"
#include "library/library_format.h"
#include "market/market.h"
#include "memory/debug_log.h"
#include "player/player.h"
#include "sprite/sprite_manager.h"
#include "widgets/window_text.h"
#include "window/mwin.h"
#include "world/office.h"
#include "world/region_record.h"
#include "world/world.h"

void PanelText(MWin* window, Font& font, const _FontDef* def, i16 x, i16 y, const char* text,
               u32 colour, bool centred) {
  // The font must be prepared before the centring below, because TextWidth measures with the font
  // as it is set now.
  if (!text || !PrepareFont(window, font, def)) return;
  if (centred) x = static_cast<i16>(x - TextWidth(font, text) / 2);
  const ScreenPoint o = ScreenOrigin(window);
  window->canvas->SetColor(colour);
  font.PutString(static_cast<i16>(o.x + x), static_cast<i16>(o.y + y), text, 0);
}

void DressPanelScrollBar(ScrollBar* bar) {
  if (Books.buttons20 != kNoSprite)
    bar->SetSprites(static_cast<u8>(Books.buttons20), sprites::buttons20::kScrollUp,
                    sprites::buttons20::kScrollUpPressed, sprites::buttons20::kScrollDown,
                    sprites::buttons20::kScrollDownPressed, 0xFFFF);
  bar->SetColors(palette::kLabel, palette::kScrollShadow, palette::kScrollFace,
                 palette::kScrollTrack);
  bar->SetTextColors(palette::kLabel, palette::kInk, palette::kDarkText, palette::kBlack);
}

void FrameLeftPanel(MWin* panel, Canvas* canvas, SpriteManager* sprites) {
  panel->canvas = canvas;
  panel->spriteManager = sprites;
  panel->SetPosition(kPanelX, kPanelY);
  panel->SetSize(kPanelWidth, kPanelHeight);
  panel->backgroundMode = kBackSprite;
  panel->backgroundBook = Books.overlays;
  panel->backgroundSprite = sprites::overlays::kPanel;
  // Redrawn every frame: the map view under it is, too.
  panel->flags |= kWinAlwaysPaint;
}

void PanelSprite(MWin* window, u16 book, u16 sprite, i16 x, i16 y) {
  if (!window->spriteManager || book == kNoSprite) return;
  const ScreenPoint o = ScreenOrigin(window);
  window->spriteManager->PutSprite(static_cast<i16>(o.x + x), static_cast<i16>(o.y + y), book,
                                   sprite, 0, 0, nullptr);
}

void PanelSpriteTinted(MWin* window, u16 book, u16 sprite, i16 x, i16 y, u8 colour) {
  // Unlike PanelSprite this also needs the canvas, since the tint reaches PutSpriteColored through
  // the canvas's current colour.
  if (!window->spriteManager || book == kNoSprite || !window->canvas) return;
  const ScreenPoint o = ScreenOrigin(window);
  window->canvas->SetColor(colour);
  window->spriteManager->PutSpriteColored(static_cast<i16>(o.x + x), static_cast<i16>(o.y + y),
                                          book, sprite, 0, 0, nullptr);
}

namespace {

// What is loaded at the moment, and for whom. An empty file or book name means there is nothing of
// that sort to release, so ForgetMarketTechBook can undo a load that stopped halfway.
struct TechBookState {
  const SpriteManager* sprites = nullptr;
  char market[kNameSize] = {};
  char file[kNameSize + 4] = {};
  char book[kLibNameSize] = {};
  u16 index = kNoSprite;
};
TechBookState techBook;

bool EndsWith(const char* path, const char* file) {
  const std::size_t n = std::strlen(path), m = std::strlen(file);
  // The match must begin at a path component: "data/x.mg" ends with "x.mg", but "data/ax.mg" does
  // not. Case is ignored.
  return n >= m && strcasecmp(path + n - m, file) == 0 && (n == m || path[n - m - 1] == '/');
}

}  // namespace

u16 MarketTechBook() {
  if (!Market || !GameSprites || !GameSprites->library()) return kNoSprite;
  // A failed load is remembered too: the sprite manager and market name stay set with index
  // kNoSprite, so a panel that paints every frame does not retry the library or repeat the
  // message.
  if (techBook.sprites == GameSprites &&
      std::strncmp(techBook.market, Market->name, kNameSize) == 0)
    return techBook.index;
  // One market's library at a time: every one names its book alike.
  ForgetMarketTechBook();
  Library* library = GameSprites->library();
  techBook.sprites = GameSprites;
  std::snprintf(techBook.market, sizeof techBook.market, "%s", Market->name);
  std::snprintf(techBook.file, sizeof techBook.file, "%s.mg", Market->name);
  if (library->RegisterBlocks(techBook.file, LibraryBlockTypeAll) != kOk) {
    DebugMessage(FormatDebugText("%s could not be read: the product pictures are not shown.",
                                 techBook.file));
    // Nothing was registered, so the name is cleared and ForgetMarketTechBook will not unregister
    // it.
    techBook.file[0] = 0;
    return kNoSprite;
  }
  // The path is compared as well as the name, because another library in the list may hold a book
  // of the same name. The book is then requested by the spelling found in the list.
  for (const _LIBDATA* d = library->head(); d; d = d->next)
    if (strcasecmp(d->name, "techs") == 0 && EndsWith(d->path, techBook.file))
      std::snprintf(techBook.book, sizeof techBook.book, "%s", d->name);
  if (!techBook.book[0] || GameSprites->RequestBook(techBook.book, &techBook.index) != kOk) {
    DebugMessage(FormatDebugText("%s has no book techs: the product pictures are not shown.",
                                 techBook.file));
    // Only the book is dropped here. The file name stays, as its blocks are registered and still
    // have to be unregistered.
    techBook.book[0] = 0;
    techBook.index = kNoSprite;
  }
  return techBook.index;
}

void ForgetMarketTechBook() {
  // A book of another sprite manager (a shell started again) is not ours
  // to release.
  if (techBook.sprites && techBook.sprites == GameSprites && GameSprites->library()) {
    // A book that is not held any more has nothing to release.
    if (techBook.book[0]) (void)GameSprites->ReleaseBook(techBook.book);
    if (techBook.file[0])
      // Blocks that are not registered are already gone.
      (void)GameSprites->library()->UnregisterBlocks(techBook.file, LibraryBlockTypeAll);
    GameSprites->UnloadReleased();
  }
  techBook = {};
}

const char* GradeText(i32 grade) {
  static const char* const kGrades[13] = {"F",  "D-", "D",  "D+", "C-", "C", "C+",
                                          "B-", "B",  "B+", "A-", "A",  "A+"};
  return grade >= 0 && grade <= 12 ? kGrades[grade] : "?";
}

i32 PercentChangeOf(u32 a, u32 d) {
  // The word d is read as signed before widening: with a = 8, d = 1 gives 100 / 8 = 12 and d =
  // 0xFFFFFFFF, which is -1, gives -12.
  const i64 change = i64{static_cast<i32>(d)} * 100 / (a ? i64{a} : 1);
  return change > INT32_MAX ? INT32_MAX : change < INT32_MIN ? INT32_MIN : static_cast<i32>(change);
}

const char* ComponentName(u32 component) {
  if (!Market) return "";
  if (component < 4) return Market->attributeName[kDesireTraitAttribute[component]];
  return Market->defaultComponentName;
}

void ClosePanel(MWin* panel) {
  panel->Hide(1);
  Screens().ShowMapArea();
}
