/*
 * Implements the pages of the side panel, which draw the selected region's staff, shares,
 * exploration and sales straight from the client's shared state at each paint. Each constructor
 * takes the common frame from FrameSidePage and then sets its own paint and callback. Two pages
 * also buy: a button click checks the region, asks TakePayment and sends the order through
 * plrPlayer only if the payment went through. The exploration page keeps its cost and time in
 * members that Refresh or Buy fills and Paint shows, so Refresh must run when the region changes.
 */
#include "panels/site_pages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include "canvas/canvas.h"
#include "drawing/region_manager.h"
#include "sprite/sprite_manager.h"

#include "controls/button.h"
#include "font/wrap_text.h"
#include "frame/client_state.h"
#include "frame/format_number.h"
#include "offices/purchase.h"
#include "panels/side_panel.h"
#include "player/player.h"
#include "tables/news_ticker.h"
#include "tables/region_table.h"
#include "widgets/control_table.h"
#include "widgets/progress_bar.h"
#include "widgets/status_displays.h"
#include "widgets/window_text.h"
#include "window/messages.h"
#include "world/office.h"

namespace {

bool RegionSelected() {
  return SelectedRegion != kNoneRegion;
}

// Centres within the page width of 193: a text 93 wide starts at x 50. A text wider than the page
// gets a negative start and runs out equally on both sides. The font has to be prepared before
// TextWidth can measure with it; if that fails, nothing is drawn.
void Centred(MWin* page, Font& font, const _FontDef* def, i16 y, const char* text, u8 colour) {
  if (!PrepareFont(page, font, def)) return;
  const i16 x = static_cast<i16>((193 - static_cast<i32>(TextWidth(font, text))) / 2);
  DrawShadowText(page, font, def, x, y, text, colour, palette::kInk);
}

u8 SlotColour(u32 slot) {
  // The remainder keeps the index below kCompanySlots whatever colour number the slot holds.
  return CompanyColourTable[ClientPlayerSlots[slot].colour % kCompanySlots];
}

bool SlotActive(u32 slot) {
  // Only the lowest flag bit counts; slots without it are left out of the company lists.
  return ClientPlayerSlots[slot].flags & 0x1;
}

}  // namespace

// ---- build site

BuildSitePage::BuildSitePage(MWin* panel, Canvas* target, MemManager*, SpriteManager* sprites)
    : MWin(panel), font(sprites) {
  // The frame comes first, as it sets the position, size and background; the lines after it add
  // what is this page's own.
  FrameSidePage(this, panel, sprites);
  canvas = target;
  paint = &BuildSitePage::Paint;
  callback = &BuildSitePage::OnMessage;
  const ButtonSpec button[] = {{SitePageControl::kBuild, "Build Site:  $0", 8, 80, 176, 17,
                                &Books.buttons02, sprites::buttons02::kBuildSite,
                                sprites::buttons02::kBuildSitePressed, &Font1Def, palette::kInk,
                                palette::kInk, palette::kBlack}};
  // Stores the one button in build, which SetPriceLabel uses without a null check, so the label
  // can only be set after this.
  MakeButtons(this, sprites, button, &build);
  SetPriceLabel();
  Invalidate();
}

BuildSitePage::~BuildSitePage() {
  DeleteChildren();
}

// Replaces the $0 the button is made with. The side panel calls it each time the page is shown,
// because the price of the next office can change.
void BuildSitePage::SetPriceLabel() {
  char digits[kFormatNumberSize], text[48];
  FormatNumber(static_cast<i32>(plrPlayer.NextOfficePrice()), digits, 0);
  std::snprintf(text, sizeof text, "Build Site:  $%s", digits);
  build->SetText(text);
}

// Draws the five staff qualities as bars around a middle line, and also decides whether the build
// button can be seen. The labels and the region's name appear in any case, the middle line needs a
// selected region, and the bars need a revealed one.
void BuildSitePage::Paint(MWin* window) {
  auto* p = static_cast<BuildSitePage*>(window);
  MWin::DefaultPaint(p);
  static const char* const kLabels[5] = {"Arbeit", "Forschung", "Lebenskosten", "Erholung",
                                         "Marketing"};
  for (int i = 0; i < 5; ++i)
    DrawShadowText(p, p->font, &Font2Def, 15, static_cast<i16>(20 + 11 * i), kLabels[i],
                   palette::kWhite, palette::kInk);
  const u8 region = SelectedRegion;
  // The selection is tested first, so RegionRevealedTo is not asked about the value that stands
  // for no region.
  const bool revealed = RegionSelected() && RegionRevealedTo(region, plrPlayer.index);
  // The bound is checked before the region indexes the offices; a region outside it counts as
  // having no office of the player's.
  const bool ownOffice = RegionSelected() && region < kMirrorRegions && plrPlayer.offices[region];
  // The button shows only in a revealed region without an office of the player's, and not while
  // inOffice is set. Testing hidden first means that Show and Hide are called only on a change and
  // not at each paint.
  if (!p->inOffice && revealed && !ownOffice) {
    // The qualified call runs MWin's own Show and bypasses any override in the button's class.
    if (p->build->hidden()) p->build->MWin::Show();
  } else if (!p->build->hidden()) {
    p->build->Hide(0);
  }
  Centred(p, p->font, &Font1Def, 5, RegionSelected() ? ClientRegionName(region) : "None Selected",
          palette::kWhite);
  if (!RegionSelected() || !p->canvas) return;
  // The canvas calls need screen coordinates, so the page's origin is added to them; the text
  // calls above take positions within the page.
  const ScreenPoint o = ScreenOrigin(p);
  p->canvas->SetColor(palette::kBlack);
  // The middle line at x 130 stands for a quality of 100. Better values grow to the right from
  // 131, worse ones to the left from 129, so neither covers it.
  p->canvas->FillRect(static_cast<i16>(o.x + 130), static_cast<i16>(o.y + 20),
                      static_cast<i16>(o.x + 130), static_cast<i16>(o.y + 71));
  if (!revealed) return;
  // Maps a row to the index of the staff quality and has to agree with the order of kLabels.
  static const u32 kOrder[5] = {0, 1, 2, 3, 4};
  for (int i = 0; i < 5; ++i) {
    const u32 v = RegionStaffQualityOf(region, kOrder[i]);
    // The same spacing of 11 as the labels, so each bar lies beside its word.
    const i16 y = static_cast<i16>(o.y + 20 + 11 * i);
    // 16 shades; 51 points fill the 40 pixels, a staff beyond stays there.
    if (v > 100) {
      // A quality of 120 gives 20 * 40 / 51 = 15 pixels, rounded down; from 151 on the bar keeps
      // its full 40. A quality of exactly 100 draws no bar.
      const i16 w = static_cast<i16>(std::min<u32>((v - 100) * 40 / 51, 40));
      DrawColorBar(palette::kLandRamp + 2, 16, 0, static_cast<i16>(o.x + 131),
                   static_cast<i16>(y + 1), static_cast<i16>(o.x + 131 + w),
                   static_cast<i16>(y + 6), p->canvas);
    } else if (v < 100) {
      // The mirror image of the case above: a quality of 75 gives 25 * 40 / 51 = 19 pixels, from x
      // 110 to 129. The subtraction is turned round because the values are unsigned.
      const i16 w = static_cast<i16>(std::min<u32>((100 - v) * 40 / 51, 40));
      DrawColorBar(palette::kRedRamp + 2, 16, 1, static_cast<i16>(o.x + 129 - w),
                   static_cast<i16>(y + 1), static_cast<i16>(o.x + 129), static_cast<i16>(y + 6),
                   p->canvas);
    }
  }
}

// Left clicks are consumed and other messages except button clicks are passed over. A button click
// returns 1 whether or not anything was bought.
u32 BuildSitePage::OnMessage(void* window, u32 message, WinParam, WinParam) {
  auto* p = static_cast<BuildSitePage*>(window);
  const u16 type = MessageType(message);
  if (type == MWM_LBUTTON_CLICK) return 1;
  if (type != MWM_BUTTON_CLICKED) return 0;
  // Another button's id or a missing region ends here, before the region is used below.
  if (MessageId(message) != SitePageControl::kBuild || !RegionSelected()) return 1;
  // The button is hidden there; a click that still arrives buys nothing.
  if (p->inOffice || !RegionRevealedTo(SelectedRegion, plrPlayer.index)) {
    ++RefusedPurchases;
    PlaySoundEffect(kRefusedPurchaseSound);
    return 1;
  }
  // The build order goes out only once the payment is accepted. The price is asked for at this
  // moment and not taken from the label.
  if (TakePayment(plrPlayer.NextOfficePrice(), "Das neue B\xFCro"))
    plrPlayer.SendBuild(SelectedRegion, BuildingKind::kSalesOffice);
  return 1;
}

// ---- adjacency

AdjacencyPage::AdjacencyPage(MWin* panel, Canvas* target, MemManager*, SpriteManager* sprites)
    : MWin(panel), font(sprites) {
  FrameSidePage(this, panel, sprites);
  canvas = target;
  paint = &AdjacencyPage::Paint;
  callback = &SidePanelPageCallback;
  Invalidate();
}

// Lists the active companies with their share of the selected region, or their names alone if no
// region is selected.
void AdjacencyPage::Paint(MWin* window) {
  auto* p = static_cast<AdjacencyPage*>(window);
  MWin::DefaultPaint(p);
  Centred(p, p->font, &Font2Def, 5, "Regional Adjacency Modifiers", palette::kWhite);
  i16 y = 16;
  for (u32 s = 0; s < kCompanySlots; ++s) {
    // Skipped slots do not move y, so the rows close up whatever slots are in use.
    if (!SlotActive(s)) continue;
    const u8 c = SlotColour(s);
    DrawShadowText(p, p->font, &Font2Def, 5, y, ClientPlayerSlots[s].companyName, c, palette::kInk);
    char text[16] = "";
    if (RegionSelected())
      std::snprintf(text, sizeof text, "%u%%", RegionShareOf(SelectedRegion, s));
    // Right-aligned at x 188: a figure 20 pixels wide starts at 168, so the percent signs stand in
    // one column.
    DrawShadowText(p, p->font, &Font2Def, static_cast<i16>(188 - TextWidth(p->font, text)), y, text,
                   c, palette::kInk);
    y = static_cast<i16>(y + 10);
  }
}

// ---- region research

ResearchRegionPage::ResearchRegionPage(MWin* panel, Canvas* target, MemManager*,
                                       SpriteManager* sprites)
    : MWin(panel), font(sprites) {
  FrameSidePage(this, panel, sprites);
  canvas = target;
  paint = &ResearchRegionPage::Paint;
  callback = &ResearchRegionPage::OnMessage;
  // The bar starts hidden and empty; Refresh shows it once an exploration is running.
  bar = new ProgressBar(this, target, sprites, &Font2Def);
  bar->SetMode(0);
  bar->SetPosition(5, 50);
  bar->SetSize(185, 15);
  bar->SetRange(100);
  bar->SetTarget(0);
  bar->SetForegroundColor(palette::kRed);
  bar->SetBackgroundColor(palette::kDisplayBackground);
  bar->Hide(0);
  Invalidate();
}

ResearchRegionPage::~ResearchRegionPage() {
  DeleteChildren();
}

// Fetches the selected region's cost and time for Paint, then shows either the button or the bar,
// depending on whether any exploration is running. Without a selected region the former figures
// stay.
void ResearchRegionPage::Refresh() {
  if (!RegionSelected()) return;
  RegionResearchFigures(SelectedRegion, &researchCost, &researchWeeks);
  if (plrPlayer.researchRegion == kNoneRegion) {
    bar->Hide(1);
    // The button only offers unrevealed regions (as the side panel does).
    if (buy && buy->hidden() && !RegionRevealedTo(SelectedRegion, plrPlayer.index))
      buy->MWin::Show();
  } else {
    char text[64];
    // Names the region being explored, which need not be the selected one.
    std::snprintf(text, sizeof text, "%s %s", "Erforsche",
                  ClientRegionName(plrPlayer.researchRegion));
    bar->SetLabel(text);
    bar->SetDoneLabel(text);
    bar->SetRange(plrPlayer.researchDays);
    // The days done are held to the planned number, so a late update cannot push the bar past its
    // range.
    bar->SetTarget(std::min(RegionResearchDaysDone, plrPlayer.researchDays));
    bar->Finish();
    bar->MWin::Show();
    // Only one exploration can run at a time, so the button goes while the bar shows.
    if (buy && !buy->hidden()) buy->Hide(1);
  }
  Invalidate();
}

// Sets range and labels only; the position is left to SetProgressValue.
void ResearchRegionPage::SetProgress(u32 maximum, const char* label, const char* doneLabel) {
  bar->SetRange(maximum);
  bar->SetLabel(label);
  bar->SetDoneLabel(doneLabel);
}

void ResearchRegionPage::SetProgressValue(u32 value) {
  bar->SetTarget(value);
  bar->Finish();
}

// Returns true only when the order has been sent. A region already revealed, an exploration under
// way or a refused payment each end with false and nothing sent.
bool ResearchRegionPage::Buy() {
  if (!RegionSelected()) return false;
  // Fetched again so that the amount charged belongs to the region selected now, even if Refresh
  // has not run since the selection changed.
  RegionResearchFigures(SelectedRegion, &researchCost, &researchWeeks);
  // Revealed regions and a research already running offer nothing to buy.
  if (RegionRevealedTo(SelectedRegion, plrPlayer.index) ||
      plrPlayer.researchRegion != kNoneRegion) {
    ++RefusedPurchases;
    PlaySoundEffect(kRefusedPurchaseSound);
    // Only a running exploration gets a written reason; for a region already revealed the sound
    // alone has to do.
    if (plrPlayer.researchRegion != kNoneRegion) {
      char text[96];
      // The name is cut to 24 characters, which keeps the whole text at 84 or fewer and so within
      // the 96 bytes.
      std::snprintf(text, sizeof text, "%s %.24s %s", "Abgelehnt: nur eine Erkundung zur Zeit;",
                    ClientRegionName(plrPlayer.researchRegion), "wird noch erkundet.");
      ShowRefusal(text);
    }
    return false;
  }
  // Payment comes before the order, so an unpaid exploration is not sent.
  if (!TakePayment(researchCost, "Die Erkundung")) return false;
  plrPlayer.SendResearchRegion(SelectedRegion, researchCost, researchWeeks);
  // Looks at researchRegion again, so the bar replaces the button as soon as that field names a
  // region.
  Refresh();
  return true;
}

// Shows the figures the members hold without fetching them. It uses SelectedRegion unchecked,
// which fits ShowPage: that brings this page up only with a region selected.
void ResearchRegionPage::Paint(MWin* window) {
  auto* p = static_cast<ResearchRegionPage*>(window);
  MWin::DefaultPaint(p);
  Centred(p, p->font, &Font1Def, 5, ClientRegionName(SelectedRegion), palette::kWhite);
  char text[64], cost[kFormatNumberSize];
  // A cost above the largest i32 is capped first, because the cast would otherwise make it
  // negative.
  FormatDollars(static_cast<i32>(p->researchCost > 0x7FFFFFFFu ? 0x7FFFFFFFu : p->researchCost),
                cost, 0);
  std::snprintf(text, sizeof text, "%s:  %s", "Kosten", cost);
  DrawShadowText(p, p->font, &Font1Def, 20, 20, text, palette::kWhite, palette::kInk);
  std::snprintf(text, sizeof text, "%s:  %u %s", "Zeit", p->researchWeeks, "Wochen");
  DrawShadowText(p, p->font, &Font1Def, 20, 35, text, palette::kWhite, palette::kInk);
  // The bar shows another region's exploration: the line says why this one
  // cannot start.
  if (plrPlayer.researchRegion != kNoneRegion && plrPlayer.researchRegion != SelectedRegion &&
      !RegionRevealedTo(SelectedRegion, plrPlayer.index))
    Centred(p, p->font, &Font2Def, 70, kOneExplorationText, palette::kLoss);
}

// Acts on the research button alone. Unlike the plain pages' callback, it returns 0 for a left
// click on the page.
u32 ResearchRegionPage::OnMessage(void* window, u32 message, WinParam, WinParam) {
  auto* p = static_cast<ResearchRegionPage*>(window);
  if (MessageType(message) != MWM_BUTTON_CLICKED ||
      MessageId(message) != SitePageControl::kResearch)
    return 0;
  // A refused purchase has played its refusal sound.
  (void)p->Buy();
  return 1;
}

// ---- sales data

SalesDataPage::SalesDataPage(MWin* panel, Canvas* target, MemManager*, SpriteManager* sprites)
    : MWin(panel), font(sprites) {
  FrameSidePage(this, panel, sprites);
  canvas = target;
  paint = &SalesDataPage::Paint;
  callback = &SidePanelPageCallback;
  Invalidate();
}

// Goes through the companies twice: once to count the rows, from which the line spacing follows,
// and once to draw them. Both passes use the same test, so the count and the drawn rows agree.
void SalesDataPage::Paint(MWin* window) {
  auto* p = static_cast<SalesDataPage*>(window);
  MWin::DefaultPaint(p);
  Centred(p, p->font, &Font2Def, kTitleY, "Regionale Vertriebsdaten", palette::kWhite);
  DrawShadowText(p, p->font, &Font2Def, 5, kHeadY, "Unternehmen:", palette::kWhite, palette::kRed);
  // The demand column moved in from 155, where "Nachfrage" ran off the page.
  DrawShadowText(p, p->font, &Font2Def, kSoldX, kHeadY, "Verkauft", palette::kWhite, palette::kRed);
  DrawShadowText(p, p->font, &Font2Def, kDemandX, kHeadY, "Nachfrage", palette::kWhite,
                 palette::kRed);
  const u8 region = SelectedRegion;
  // Guards the sales and demand arrays, which have kClientRegionSlots regions.
  const bool known = region < kClientRegionSlots;
  // Without a region each active company is listed; with one, only those that sold something there
  // or have demand. The range check stands before the array reads, and a selected region outside
  // the range lists nobody.
  const auto shown = [&](u32 s) {
    return SlotActive(s) && (!RegionSelected() || (known && (RegionUnitsSold[region][s] > 0 ||
                                                             RegionDemand[region][s] > 0)));
  };
  u32 rows = 0;
  // The test yields 0 or 1, so the sum is the number of rows.
  for (u32 s = 0; s < kCompanySlots; ++s) rows += shown(s);
  const i16 step = RowStep(rows);
  i16 y = kFirstRowY;
  for (u32 s = 0; s < kCompanySlots; ++s) {
    if (!shown(s)) continue;
    const u32 sold = known ? RegionUnitsSold[region][s] : 0;
    const u32 demand = known ? RegionDemand[region][s] : 0;
    const u8 c = SlotColour(s);
    // The dashes stay in place when no region is selected, since there are no figures to show.
    char name[48], a[16] = "-", b[16] = "-";
    // The company that sets the region's standard is marked with <S> before its name.
    if (RegionSelected() && RegionStandardSetter(region) == s)
      std::snprintf(name, sizeof name, "<S> %s", ClientPlayerSlots[s].companyName);
    else
      std::snprintf(name, sizeof name, "%s", ClientPlayerSlots[s].companyName);
    if (RegionSelected()) {
      std::snprintf(a, sizeof a, "%u", sold);
      std::snprintf(b, sizeof b, "%u", demand);
    }
    // The name starts at x 5 and has to end 3 pixels before the sold column, hence the width. It
    // is fitted after the mark was added, so the mark counts towards it, and only once the font is
    // ready to measure with.
    if (PrepareFont(p, p->font, &Font2Def)) FitText(p->font, name, sizeof name, kSoldX - 5 - 3);
    DrawShadowText(p, p->font, &Font2Def, 5, y, name, c, palette::kInk);
    DrawShadowText(p, p->font, &Font2Def, kSoldX, y, a, c, palette::kInk);
    DrawShadowText(p, p->font, &Font2Def, kDemandX, y, b, c, palette::kInk);
    y = static_cast<i16>(y + step);
  }
}

// ---- plain pages

InfoTextPage::InfoTextPage(MWin* panel, Canvas* target, MemManager* memory, SpriteManager* sprites,
                           const char* words)
    : MWin(panel) {
  // The text passed in also decides the layout: up to 40 characters keep the roomy box, longer
  // ones get the larger box, the other font and tighter lines. This happens once, so a text set
  // later has to suit the layout chosen here.
  FrameSidePage(this, panel, sprites);
  canvas = target;
  paint = &PaintPlainWindow;
  callback = &SidePanelPageCallback;
  text = new WrapText(this, memory, sprites, 4, kWrapShadow);
  text->canvas = target;
  text->SetPosition(15, 20);
  text->SetSize(130, 80);
  text->SetForegroundColor(palette::kWhite);
  text->SetShadowColor(palette::kInk);
  text->SetFont(&Font1Def);
  text->backgroundMode = 0;
  text->SetText(words);
  // The hint is longer than the box holds in the first font.
  if (std::strlen(words) > 40) {
    text->SetPosition(10, 8);
    text->SetSize(175, 90);
    text->SetFont(&Font2Def);
    text->SetSpacing(10);
  }
}

// The two buttons carry the ids 0 and 1 and are not kept in members, so the page reaches them only
// as its children.
TwoButtonPage::TwoButtonPage(MWin* panel, Canvas* target, SpriteManager* sprites) : MWin(panel) {
  FrameSidePage(this, panel, sprites);
  canvas = target;
  paint = &TwoButtonPage::Paint;
  callback = &SidePanelPageCallback;
  const ButtonSpec buttons[] = {
      {0, "", 167, 3, 19, 18, &Books.buttons02, sprites::buttons02::kPageUp,
       sprites::buttons02::kPageUpPressed, &Font1Def, palette::kInk, palette::kInk,
       palette::kBlack},
      {1, "", 167, 21, 19, 17, &Books.buttons02, sprites::buttons02::kPageDown,
       sprites::buttons02::kPageDownPressed, &Font1Def, palette::kInk, palette::kInk,
       palette::kBlack},
  };
  MakeButtons(this, sprites, buttons);
}

void TwoButtonPage::Paint(MWin* window) {
  MWin::DefaultPaint(window);
  // Painting the background covers the buttons, so each child is marked to be drawn again on top
  // of it.
  for (MWin* c = window->firstChild; c; c = c->nextSibling) c->Invalidate();
}
