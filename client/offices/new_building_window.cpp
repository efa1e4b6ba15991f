/*
 * Lets the local player buy an office, a sales centre or an economic centre for the selected
 * region. The constructor makes the buttons and texts once and leaves the window hidden. Open
 * decides whether the office button shows; Paint then reads prices, year and region flags afresh
 * and sets the two centre buttons. A click arrives in OnMessage, which checks region and year
 * again, takes the payment, sends the build order and closes the window. SelectedRegion and
 * plrPlayer are read at each step and not stored.
 */
#include "offices/new_building_window.h"

#include <cstdio>
#include "canvas/canvas.h"
#include "sprite/sprite_manager.h"

#include "controls/button.h"
#include "font/wrap_text.h"
#include "frame/client_state.h"
#include "frame/client_windows.h"
#include "offices/purchase.h"
#include "player/player.h"
#include "tables/region_table.h"
#include "widgets/control_table.h"
#include "widgets/window_text.h"
#include "window/keys.h"
#include "windows/modal.h"
#include "world/office.h"
#include "world/region_record.h"

namespace {

using namespace NewBuildingControl;

// These two bits say only that the region has such a centre, not whose it is. The office bits from
// 0x10000 up are one per company.
constexpr u32 kHasSalesCentre = 0x2;
constexpr u32 kHasEconomicCentre = 0x4;

bool LocalRevealed() {
  return SelectedRegion != kNoneRegion && RegionRevealedTo(SelectedRegion, plrPlayer.index);
}

// Any id but the first two gets the economic centre's price, so callers must pass one of the three
// building ids. OnMessage filters its ids before it asks.
u32 PriceOf(u16 id) {
  switch (id) {
    case kOffice:
      return plrPlayer.NextOfficePrice();
    case kSalesCentre:
      return plrPlayer.NextSalesCentrePrice();
    default:
      return plrPlayer.NextEconomicCentrePrice();
  }
}

bool OwnOfficeInRegion() {
  // Company 0 has bit 16, company 2 has 0x10000 << 2 = 0x40000. An index outside the slots counts
  // as company 0, which keeps the shift in range.
  const u32 local = plrPlayer.index < kCompanySlots ? plrPlayer.index : 0;
  return RegionFlagsOf(SelectedRegion) & (0x10000u << local);
}

// The year the date display shows (the Core's year + 1).
u32 ShownYear() {
  u16 year = 0;
  // Without a displayed year the answer is 1, so the centres stay off sale until a date is known.
  return DisplayedYear(&year) ? year : 1;
}

}  // namespace

NewBuildingWindow::NewBuildingWindow(MWin* parentWindow, Canvas* target, MemManager* memory,
                                     SpriteManager* sprites)
    : MWin(parentWindow), font(sprites) {
  canvas = target;
  spriteManager = sprites;
  hotSpot.id = 7;
  SetPosition(192, 146);
  SetSize(264, 220);
  backgroundMode = kBackSprite;
  backgroundBook = Books.overlays;
  backgroundSprite = sprites::overlays::kNewBuilding;
  flags |= kWinAlwaysPaint | kWinKeepParent;
  paint = &NewBuildingWindow::Paint;
  callback = &NewBuildingWindow::OnMessage;
  // The close button sits at x 271 in a 264-wide window; it is moved in
  // so that it can be seen and clicked.
  const ButtonSpec table[] = {
      {kOffice, "", 16, 41, 58, 50, &Books.buttons20, sprites::buttons20::kNewOffice,
       sprites::buttons20::kNewOfficePressed, &Font1Def, palette::kInk, palette::kInk,
       palette::kBlack},
      {kSalesCentre, "", 16, 97, 58, 50, &Books.buttons20, sprites::buttons20::kNewSalesCentre,
       sprites::buttons20::kNewSalesCentrePressed, &Font1Def, palette::kInk, palette::kInk,
       palette::kBlack},
      {kEconomicCentre, "", 16, 153, 58, 50, &Books.buttons20,
       sprites::buttons20::kNewEconomicCentre, sprites::buttons20::kNewEconomicCentrePressed,
       &Font1Def, palette::kInk, palette::kInk, palette::kBlack},
      {kClose, "", 244, 3, 16, 16, &Books.buttons20, sprites::buttons20::kSmallClose,
       sprites::buttons20::kSmallClosePressed, &Font1Def, palette::kInk, palette::kInk,
       palette::kBlack},
  };
  // The results come in table order, which starts with the office, while buttons is indexed by
  // control id, where 0 is the close button. A new table row needs its own line here and larger
  // arrays.
  Button* made[4] = {};
  MakeButtons(this, sprites, table, made);
  buttons[kOffice] = made[0];
  buttons[kSalesCentre] = made[1];
  buttons[kEconomicCentre] = made[2];
  buttons[kClose] = made[3];
  static const char* const kTexts[3] = {
      // What a first-time buyer expects wrongly: the office is only the
      // site, and the next one costs more.
      "Nur der Standort f\xFCr Fabriken, Labors etc. Jedes weitere B\xFCro kostet mehr.",
      "Steigert den Anliegerbonus des Marktf\xFChrers in dieser Region",
      "Steigert Wohlstand und Wirtschaft in der Region"};
  // x, y, width and height. Each text starts 13 or 14 pixels below its price line, which Paint
  // draws at y 47, 103 and 159.
  const i16 place[3][4] = {{86, 60, 150, 25}, {86, 117, 150, 25}, {86, 173, 150, 25}};
  for (int i = 0; i < 3; ++i) {
    texts[i] = new WrapText(this, memory, sprites, static_cast<u16>(100 + i), kWrapShadow);
    texts[i]->canvas = target;
    texts[i]->SetPosition(place[i][0], place[i][1]);
    texts[i]->SetSize(place[i][2], place[i][3]);
    texts[i]->SetForegroundColor(palette::kWhite);
    texts[i]->SetBackgroundColor(palette::kBrightWhite);
    texts[i]->backgroundMode = 0;
    texts[i]->SetFont(&Font2Def);
    texts[i]->SetSpacing(13);
    texts[i]->SetText(kTexts[i]);
  }
  // Open does its work only on a hidden window, so the window has to start hidden.
  Hide(0);
}

NewBuildingWindow::~NewBuildingWindow() {
  DeleteChildren();
}

void NewBuildingWindow::Open() {
  if (!hidden()) return;
  // Over the main screen, which was built before it.
  SetZOrder(1);
  OpenModalWindow(this);
  // Paint can hide the office button but never shows it, so it has to be brought back here. The
  // centre buttons need nothing, as Paint sets both each time.
  if (LocalRevealed())
    buttons[kOffice]->MWin::Show();
  else
    buttons[kOffice]->Hide(0);
  InvalidateTree(0);
}

void NewBuildingWindow::Close() {
  CloseModalWindow(this);
}

void NewBuildingWindow::OfficeLine(char* out, u32 size) {
  // An office of one's own is reported before anything else. The price is cut to whole millions:
  // 7,500,000 prints as $7M.
  if (OwnOfficeInRegion())
    std::snprintf(out, size, "%s", "Ihr B\xFCro steht schon hier");
  else if (!LocalRevealed())
    std::snprintf(out, size, "%s", "Erst die Region erkunden");
  else
    std::snprintf(out, size, "%s $%uM", "Neuer Standort", plrPlayer.NextOfficePrice() / 1000000);
}

void NewBuildingWindow::Paint(MWin* window) {
  auto* w = static_cast<NewBuildingWindow*>(window);
  MWin::DefaultPaint(w);
  // Inside the picture's title bar, whose bottom line lies at y 24: below
  // it the umlauts' dots would sit on the line.
  DrawShadowText(w, w->font, &Font2Def, 16, 7, "Neues Geb\xE4ude f\xFCr Region",
                 palette::kValueText, palette::kInk);
  const u32 p = plrPlayer.NextOfficePrice();
  const u8 c = CanPay(p) ? 253 : 189;
  char text[64];
  OfficeLine(text, sizeof text);
  DrawShadowText(w, w->font, &Font2Def, 86, 47, text, c, palette::kInk);
  const u32 flags = RegionFlagsOf(SelectedRegion);
  if (!LocalRevealed() || OwnOfficeInRegion()) w->buttons[kOffice]->Hide(0);
  if (ShownYear() < 2) {
    // Not for sale yet, but shown with picture and name: the player sees
    // what the second year brings.
    const ScreenPoint o = ScreenOrigin(w);
    const struct {
      u16 sprite;
      i16 y;
      const char* text;
    } later[] = {
        {sprites::buttons20::kNewSalesCentre, 97, "Vertriebszentrum: Nicht bis Jahr 2"},
        {sprites::buttons20::kNewEconomicCentre, 153, "Wirtschaftszentrum: Nicht bis Jahr 2"}};
    // The pictures stand where the real buttons would, and the text at y + 6: 97 + 6 = 103 and 153
    // + 6 = 159, the lines the centres use once they are on sale.
    for (const auto& l : later) {
      if (w->spriteManager && Books.buttons20 != kNoSprite)
        w->spriteManager->PutSprite(static_cast<i16>(o.x + 16), static_cast<i16>(o.y + l.y),
                                    Books.buttons20, l.sprite, 0, 0, nullptr);
      DrawShadowText(w, w->font, &Font2Def, 86, static_cast<i16>(l.y + 6), l.text, 189,
                     palette::kInk);
    }
    // The pictures are only drawn; hiding the buttons keeps them from being clicked. From year 2
    // on, the loop below shows each button again where the region has no such centre yet.
    w->buttons[kSalesCentre]->Hide(0);
    w->buttons[kEconomicCentre]->Hide(0);
    w->InvalidateTree(0);
    return;
  }
  const struct {
    u16 id;
    u32 bit;
    const char* word;
    i16 y;
  } centres[] = {{kEconomicCentre, kHasEconomicCentre, "Wirtschaftszentrum", 159},
                 {kSalesCentre, kHasSalesCentre, "Vertriebszentrum", 103}};
  for (const auto& centre : centres) {
    if (flags & centre.bit) {
      DrawShadowText(w, w->font, &Font2Def, 86, centre.y, "Schon 1 in der Region", c,
                     palette::kInk);
      w->buttons[centre.id]->Hide(0);
    } else {
      std::snprintf(text, sizeof text, "%s $%uM", centre.word, PriceOf(centre.id) / 1000000);
      DrawShadowText(w, w->font, &Font2Def, 86, centre.y, text, c, palette::kInk);
      w->buttons[centre.id]->MWin::Show();
    }
  }
  w->InvalidateTree(0);
}

u32 NewBuildingWindow::OnMessage(void* window, u32 message, WinParam p1, WinParam) {
  auto* w = static_cast<NewBuildingWindow*>(window);
  const u16 type = MessageType(message);
  if (type == MWM_CHAR) {
    if ((p1 & 0xFFFF) == KEY_ESCAPE) w->Close();
    return 1;
  }
  if (type != MWM_BUTTON_CLICKED) return 0;
  const u16 id = MessageId(message);
  if (id == kClose) {
    w->Close();
    return 1;
  }
  // kClose is 0 and already handled, so this leaves ids 1 to 3, the ones PriceOf and the kind
  // choice below can tell apart.
  if (id < kOffice || id > kEconomicCentre) return 1;
  // Unrevealed regions and the first year offer nothing; a click that still
  // arrives buys nothing.
  if (SelectedRegion == kNoneRegion || (id == kOffice && !LocalRevealed()) ||
      (id != kOffice && ShownYear() < 2)) {
    ++RefusedPurchases;
    PlaySoundEffect(kRefusedPurchaseSound);
    return 1;
  }
  // Payment comes before the order: when TakePayment returns false, nothing is sent and the window
  // stays open for another choice.
  if (!TakePayment(PriceOf(id), id == kOffice ? "Das neue B\xFCro" : "Das Geb\xE4ude")) return 1;
  const u32 kind = id == kOffice        ? BuildingKind::kSalesOffice
                   : id == kSalesCentre ? BuildingKind::kSalesCentre
                                        : BuildingKind::kEconomicCentre;
  plrPlayer.SendBuild(SelectedRegion, kind);
  w->Close();
  return 1;
}
