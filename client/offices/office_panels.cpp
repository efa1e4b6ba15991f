/*
 * Shows one office, that of the selected region, in four panels: the site with its buildings, the
 * morale line, the next upgrade and the staff. A click on a building stores its slot in the office
 * window's selectedSlot, lets the staff panel pick the matching staff kind and refreshes the
 * window; the upgrade and staff panels work from that slot. Both send their orders through
 * plrPlayer, the upgrade only after payment, while the staff panel also writes the new count into
 * the local record at once. The panels look the office record up through SelectedOffice each time
 * and do nothing with it when there is none.
 */
#include "offices/office_panels.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include "canvas/canvas.h"
#include "content/sprite_names.h"

#include "controls/button.h"
#include "controls/scroll_bar.h"
#include "controls/text_label.h"
#include "font/wrap_text.h"
#include "frame/client_state.h"
#include "frame/format_number.h"
#include "frame/screen_seams.h"
#include "offices/office_window.h"
#include "offices/purchase.h"
#include "panels/production/production_panel.h"
#include "panels/site_pages.h"
#include "player/player.h"
#include "requests/client_msg_ids.h"
#include "sim/buildings.h"
#include "sprite/sprite_manager.h"
#include "tables/region_table.h"
#include "widgets/control_table.h"
#include "widgets/progress_bar.h"
#include "widgets/status_displays.h"
#include "widgets/window_text.h"
#include "window/messages.h"
#include "world/office.h"

namespace {

// Slot to staff kind; the other slots have no staff.
int StaffKindOfSlot(u32 slot) {
  // -1 has to be ruled out before the result indexes a staff array; the callers test for it.
  switch (slot) {
    case BuildingKind::kProduction:
      return StaffKind::kWorkers;
    case BuildingKind::kLab:
      return StaffKind::kEngineers;
    case BuildingKind::kMarketing:
      return StaffKind::kMarketing;
    default:
      return -1;
  }
}

// Slot and level are each replaced by 0 when out of range, so the result is always a valid entry,
// though perhaps another building's. Code that must know the difference checks the range first, as
// NextBuildingLevel does.
u32 Entry(u32 slot, u32 level) {
  return BuildingEntry(slot < kBuildingKinds ? slot : 0, level < kBuildingLevels ? level : 0);
}

void Sprite(MWin* w, i16 x, i16 y, u16 book, u16 sprite) {
  if (w->spriteManager && book != kNoSprite)
    w->spriteManager->PutSprite(x, y, book, sprite, 0, 0, nullptr);
}

// Our second font is taller than the panels were laid out for: the step
// is capped so that the lines stay clear of the slider and the button.
i16 LineStep(Font& font) {
  // A height of 8 gives 12; a height of 11 would give 15 and is capped at 13. The height is that
  // of the definition the font holds, so Font2Def has to be prepared first.
  const i16 step = static_cast<i16>(font.QueryCharHeight(127) + 4);
  return step > 13 ? 13 : step;
}

// Lines of the upgrade and staff panels: each one 4 pixels below the last.
struct LineWriter {
  MWin* window;
  Font& font;
  i16 x, y;
  // Moves y on by itself, so lines have to be written from top to bottom.
  void Put(const char* text, u8 colour) {
    DrawShadowText(window, font, &Font2Def, x, y, text, colour, palette::kInk);
    y = static_cast<i16>(y + LineStep(font));
  }
};

}  // namespace

// Looked up anew by each paint and handler, since the selection can change in between. Null when
// SelectedRegion lies outside the mirror or the player has no office there; the callers here
// return early then.
OfficeRecord* SelectedOffice() {
  return SelectedRegion < kMirrorRegions ? plrPlayer.offices[SelectedRegion] : nullptr;
}

u32 NextBuildingLevel(const OfficeRecord& office, u32 slot) {
  if (slot >= kBuildingKinds) return 0;
  // 0 can stand for "none" because next is at least 1. A cost of 0 in the table also ends the
  // ladder: from level 2 the answer is 3 only if 3 is below kBuildingLevels and its cost is not 0.
  const u32 next = office.level[slot] + 1u;
  return next < kBuildingLevels && BuildingTable.cost[Entry(slot, next)] != 0 ? next : 0;
}

// Scales the present output by workers and factor: units * new capacity * new factor / (workers *
// present factor). With 100 units from 10 workers at factor 100, an entry with 30 places and
// factor 150 gives 100 * 30 * 150 / (10 * 100) = 450. The parameter entry is a table index, not a
// level. The result is 0 when there is nothing to scale from: no workers, no factory, a factor of
// 0 or no output listed for the region. The products are 64 bits wide and the result is capped to
// 32.
u32 UpgradedFactoryOutput(const OfficeRecord& office, u32 region, u32 entry) {
  const u32 workers = office.staff.count[StaffKind::kWorkers];
  const u32 level = office.level[BuildingKind::kProduction];
  if (workers == 0 || level == 0 || entry >= kBuildingEntries) return 0;
  const u64 factor = BuildingTable.outputFactor[Entry(BuildingKind::kProduction, level)];
  if (factor == 0) return 0;
  u64 units = 0;
  for (const OfficeOutput& out : OfficeOutputs())
    if (out.region == region) units = out.units;
  const u64 more = units * BuildingTable.staffCapacity[entry] * BuildingTable.outputFactor[entry];
  const u64 estimate = more / (u64{workers} * factor);
  return estimate > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<u32>(estimate);
}

// ---- information panel

OfficeInfoPanel::OfficeInfoPanel(OfficeWindow* parent, Canvas* target, MemManager* memory,
                                 SpriteManager* sprites)
    : MWin(parent), office(parent), font(sprites) {
  canvas = target;
  spriteManager = sprites;
  SetPosition(81, 29);
  SetSize(471, 448);
  backgroundMode = 0;
  paint = &OfficeInfoPanel::Paint;
  callback = &OfficeInfoPanel::OnMessage;
  auto* page = new BuildSitePage(this, target, memory, sprites);
  page->SetPosition(299, 361);
  page->backgroundBook = Books.site20;
  page->backgroundSprite = sprites::site20::kBuildSiteBackground;
  page->inOffice = true;
  // A second pointer to a child of this panel; the destructor's DeleteChildren removes the page,
  // so it needs no delete of its own.
  sitePage = page;
}

OfficeInfoPanel::~OfficeInfoPanel() {
  DeleteChildren();
}

void OfficeInfoPanel::Paint(MWin* window) {
  auto* p = static_cast<OfficeInfoPanel*>(window);
  MWin::DefaultPaint(p);
  const OfficeRecord* o = SelectedOffice();
  if (!o) return;
  // The texts at y 492 and 507 go to the office window, not to this panel, which ends at y 29 +
  // 448 = 477.
  OfficeWindow* w = p->office;
  char digits[kFormatNumberSize], text[64];
  DrawShadowText(w, p->font, &Font1Def, 130, 492, "Standort:", palette::kBarTextLight,
                 palette::kBlack);
  DrawShadowText(w, p->font, &Font1Def, 230, 492, ClientRegionName(SelectedRegion),
                 palette::kBarTextLight, palette::kBlack);
  DrawShadowText(w, p->font, &Font1Def, 130, 507, "Instandhaltung:", palette::kBarTextLight,
                 palette::kBlack);
  FormatNumber(static_cast<i32>(o->weeklyUpkeep), digits, 0);
  std::snprintf(text, sizeof text, "$ %s", digits);
  DrawShadowText(w, p->font, &Font1Def, 230, 507, text, palette::kBarTextLight, palette::kBlack);
  DrawShadowText(w, p->font, &Font1Def, 370, 492, "Geh\xE4lter:", palette::kBarTextLight,
                 palette::kBlack);
  FormatNumber(static_cast<i32>(o->weeklySalaries), digits, 0);
  std::snprintf(text, sizeof text, "$ %s", digits);
  DrawShadowText(w, p->font, &Font1Def, 470, 492, text, palette::kBarTextLight, palette::kBlack);
  const ScreenPoint origin = ScreenOrigin(p);
  // Painted from the highest kind down, so lower kinds come out on top where pictures overlap.
  // SlotAt searches upwards from 0 and so meets the topmost picture first; the two orders must
  // change together. Frame 0 means nothing to draw, and the frame after a building's own is its
  // selected look, put over the plain one.
  for (int k = static_cast<int>(kBuildingKinds) - 1; k >= 0; --k) {
    const u16 s = BuildingTable.pictureFrame[Entry(static_cast<u32>(k), o->level[k])];
    if (s == 0) continue;
    Sprite(p, origin.x, origin.y, Books.site20, s);
    if (k == w->selectedSlot) Sprite(p, origin.x, origin.y, Books.site20, static_cast<u16>(s + 1));
  }
  // Put after the buildings, so the frame covers their edges. These are screen positions; the
  // panel's origin is not added.
  Sprite(p, 73, 25, Books.overlays, sprites::overlays::kMapFrameTop);
  Sprite(p, 509, 22, Books.overlays, sprites::overlays::kMapFrameRight);
  Sprite(p, 68, 51, Books.overlays, sprites::overlays::kMapFrameLeft);
  const char* lines[4] = {};
  int n = 0;
  // Octal escapes end after three digits. As a hex escape the umlaut would run on into the f,
  // which is itself a hex digit.
  if (o->costFlags & 0x1) lines[n++] = "Illegale Arbeitskr\344fte";
  if (o->costFlags & 0x2) lines[n++] = "Illegale Gesch\344ftspraktiken";
  if (o->cardEffects & OfficeCardEffect::kMoraleCardPlayed) lines[n++] = "Arbeitsboni";
  if (o->cardEffects & OfficeCardEffect::kOnStrike) lines[n++] = "Arbeitsstop";
  // n counts only the lines in use, so the list has no gaps: a strike alone stands at y 95, after
  // one other line at 110. The array has exactly one place for each flag tested above.
  for (int i = 0; i < n; ++i)
    DrawShadowText(p, p->font, &Font1Def, 35, static_cast<i16>(95 + 15 * i), lines[i],
                   palette::kBarTextLight, palette::kBlack);
}

int OfficeInfoPanel::SlotAt(i32 px, i32 py) const {
  const OfficeRecord* o = SelectedOffice();
  if (!o || !spriteManager || Books.site20 == kNoSprite) return -1;
  for (u32 k = 0; k < kBuildingKinds; ++k) {
    const u16 s = BuildingTable.pictureFrame[Entry(k, o->level[k])];
    if (s != 0 && spriteManager->HitTest(px, py, Books.site20, s, 0)) return static_cast<int>(k);
  }
  return -1;
}

u32 OfficeInfoPanel::OnMessage(void* window, u32 message, WinParam, WinParam p2) {
  auto* p = static_cast<OfficeInfoPanel*>(window);
  // Any message here takes the staff panel's hint away, before it is known whether the message
  // matters. The staff panel must therefore exist before this panel gets messages.
  p->office->staff->HideHint();
  const OfficeRecord* o = SelectedOffice();
  if (!o) return 0;
  const u16 type = MessageType(message);
  if (type != MWM_LBUTTON_CLICK && type != MWM_LBUTTON_DBLCLK) return 0;
  // x is in the low word and y in the high one: 0x00640032 is x 50, y 100.
  const int hit = p->SlotAt(static_cast<i32>(p2 & 0xFFFF), static_cast<i32>(p2 >> 16));
  if (type == MWM_LBUTTON_CLICK) {
    if (hit >= 0) {
      // The slot is set first, since SelectKind reads it. A click beside all buildings keeps the
      // old slot and only refreshes.
      p->office->selectedSlot = static_cast<u8>(hit);
      p->office->staff->SelectKind();
    }
    p->office->Refresh();
    return 1;
  }
  // A double click opens a built department's panel.
  if (hit < 0 || o->level[hit] == 0) return 1;
  switch (hit) {
    case BuildingKind::kProduction:
      p->office->OpenPanel(LeftPanel::kProduction);
      break;
    case BuildingKind::kMarketing:
      p->office->OpenPanel(LeftPanel::kMarketing);
      break;
    case BuildingKind::kLab:
      p->office->OpenPanel(LeftPanel::kResearch);
      break;
    case 1:
    case 8:
      Screens().OpenGameWindow(GameWindow::kStatistics);
      break;
    default:
      break;
  }
  return 1;
}

// ---- status line

OfficeStatusLine::OfficeStatusLine(OfficeWindow* parent, Canvas* target, SpriteManager* sprites)
    : MWin(parent), font(sprites) {
  canvas = target;
  spriteManager = sprites;
  SetPosition(606, 531);
  SetSize(167, 18);
  backgroundMode = 0;
  paint = &OfficeStatusLine::Paint;
}

void OfficeStatusLine::Paint(MWin* window) {
  auto* s = static_cast<OfficeStatusLine*>(window);
  MWin::DefaultPaint(s);
  if (!s->canvas) return;
  DrawShadowText(s, s->font, &Font1Def, 7, 6, "Moral", palette::kWhite, palette::kInk);
  const ScreenPoint o = ScreenOrigin(s);
  s->canvas->SetColor(palette::kInk);
  s->canvas->Rectangle(static_cast<i16>(o.x + 55), static_cast<i16>(o.y + 4),
                       static_cast<i16>(o.x + 159), static_cast<i16>(o.y + 13));
  s->canvas->SetColor(palette::kWarmGrey);
  s->canvas->FillRect(static_cast<i16>(o.x + 56), static_cast<i16>(o.y + 5),
                      static_cast<i16>(o.x + 158), static_cast<i16>(o.y + 12));
  const OfficeRecord* office = SelectedOffice();
  if (!office) return;
  const u32 m = office->morale;
  // Morale 50 gives 50 * 103 / 100 = 51 pixels, x 56 to 106; 100 gives 103, up to x 158, the right
  // edge of the grey track. Larger values are held there. A width of 0 returns early, as the bar's
  // right end would lie left of its start.
  const u32 w = m > 100 ? 103 : m * 103 / 100;
  if (w == 0) return;
  const u8 start = m < 33 ? 32 : m < 66 ? 176 : 128;
  // Sixteen shades: a larger limit would run into unrelated palette entries.
  DrawColorBar(start, 16, 0, static_cast<i16>(o.x + 56), static_cast<i16>(o.y + 5),
               static_cast<i16>(o.x + 56 + w - 1), static_cast<i16>(o.y + 12), s->canvas);
}

// ---- upgrade panel

UpgradePanel::UpgradePanel(OfficeWindow* parent, Canvas* target, MemManager*,
                           SpriteManager* sprites)
    : MWin(parent), office(parent), font(sprites) {
  canvas = target;
  spriteManager = sprites;
  SetPosition(575, 364);
  SetSize(215, 118);
  backgroundMode = 0;
  paint = &UpgradePanel::Paint;
  callback = &UpgradePanel::OnMessage;
  const ButtonSpec button[] = {
      {UpgradeControl::kBuild, "Ausbau", 52, 92, 81, 26, &Books.site20, sprites::site20::kUpgrade,
       sprites::site20::kUpgradePressed, &Font1Def, palette::kBarText, palette::kBarText,
       palette::kBlack},
  };
  MakeButtons(this, sprites, button, &build);
  // The bar lies in the same strip at the panel's foot as the build button; Refresh shows at most
  // one of them.
  bar = new ProgressBar(this, target, sprites, &Font2Def);
  bar->SetPosition(5, 96);
  bar->SetSize(180, 13);
  bar->SetRange(100);
  bar->SetTarget(0);
  bar->SetForegroundColor(palette::kDateText);
  bar->SetBackgroundColor(palette::kWarmGrey);
  bar->SetLabel("...Thinking...");
  bar->Hide(0);
}

UpgradePanel::~UpgradePanel() {
  DeleteChildren();
}

// Has to run after each change of the selected slot or of the office record, because neither Paint
// nor OnMessage updates the button and the bar.
void UpgradePanel::Refresh() {
  const OfficeRecord* o = SelectedOffice();
  if (!o) return;
  if (o->underConstruction == BuildingKind::kNone) {
    idle = 1;
    bar->Hide(0);
    // No build button past the last level: there is nothing to buy.
    if (NextBuildingLevel(*o, office->selectedSlot) != 0)
      build->MWin::Show();
    else
      build->Hide(0);
  } else {
    build->Hide(0);
    idle = 0;
    // The bar follows the building under construction, which need not be the selected one.
    const u32 k = o->underConstruction < kBuildingKinds ? o->underConstruction : 0;
    const u32 level = o->level[k];
    const u32 next = level + 1 < kBuildingLevels ? level + 1 : kBuildingLevels - 1;
    char text[96];
    // Level 0 is announced as a new building under level 1's name, level 2 as an upgrade under
    // level 3's.
    std::snprintf(text, sizeof text, "%s %s", level == 0 ? "Baue" : "R\xFCste auf zu",
                  BuildingTable.name[Entry(k, level == 0 ? 1 : next)]);
    // Range and target are both in weeks: 3 weeks built of 8 stand as 3 in a range of 8.
    bar->SetRange(BuildingTable.buildWeeks[Entry(k, next)]);
    bar->SetTarget(o->weeksBuilt);
    bar->Finish();
    bar->SetLabel(text);
    bar->SetDoneLabel(text);
    bar->MWin::Show();
  }
  InvalidateTree(0);
}

const char* UpgradePanel::BlockedNote() const {
  const OfficeRecord* o = SelectedOffice();
  if (!o || o->underConstruction == BuildingKind::kNone) return nullptr;
  const u32 k = office->selectedSlot;
  // Null when the site is idle, when the selected slot is itself the one being built, or when that
  // slot has no next level, since its button would be missing anyway.
  return o->underConstruction != k && NextBuildingLevel(*o, k) != 0 ? kOneAtATime : nullptr;
}

void UpgradePanel::Paint(MWin* window) {
  auto* p = static_cast<UpgradePanel*>(window);
  MWin::DefaultPaint(p);
  const OfficeRecord* o = SelectedOffice();
  if (!o || !PrepareFont(p, p->font, &Font2Def)) return;
  // The bar below shows the other building: the line says why it stands
  // where this one's button was.
  if (const char* note = p->BlockedNote())
    DrawShadowText(p, p->font, &Font2Def, 7, kNoteY, note, palette::kLoss, palette::kInk);
  const u32 k = p->office->selectedSlot;
  const u32 next = NextBuildingLevel(*o, k);
  const bool staffed = StaffKindOfSlot(k) >= 0;
  // Font2Def was prepared above, as LineWriter needs. Six lines at a step of at most 13 put the
  // last at y 65, clear of the button at 92.
  LineWriter out{p, p->font, 7, 0};
  char text[128], digits[kFormatNumberSize];
  if (next == 0) {
    out.Put("Keine weiteren Aufr\xFCstungen.", 125);
    out.Put("Baukosten:", 125);
    out.Put("Bauzeit:", 125);
    out.Put("Wartung:", 125);
    // At the last level the labels stay without values. The blank line brings a staffed building
    // to six lines, as many as the list below has.
    if (staffed) {
      out.Put("Produktivit\xE4t:", 125);
      out.Put(" ", 125);
    }
    return;
  }
  const u32 e = Entry(k, next);
  std::snprintf(text, sizeof text, "%s: %s", "N\344chste Aufr\xFCstung", BuildingTable.name[e]);
  out.Put(text, 125);
  FormatNumber(static_cast<i32>(BuildingTable.cost[e]), digits, 0);
  std::snprintf(text, sizeof text, "%s: $ %s", "Baukosten", digits);
  out.Put(text, 125);
  std::snprintf(text, sizeof text, "%s: %d %s", "Bauzeit", BuildingTable.buildWeeks[e], "Wochen");
  out.Put(text, 125);
  FormatNumber(static_cast<i32>(BuildingTable.yearlyUpkeep[e]), digits, 0);
  std::snprintf(text, sizeof text, "%s: $ %s / %s", "Instandhaltung", digits, "Jahr");
  out.Put(text, 125);
  if (staffed) {
    // The factor is kept in hundredths: 150 prints as 1.50.
    std::snprintf(text, sizeof text, "%s: %2.2f", "Produktivit\xE4t",
                  BuildingTable.outputFactor[e] * 0.01);
    out.Put(text, 125);
    std::snprintf(text, sizeof text, "%s: %d ", "Personal", BuildingTable.staffCapacity[e]);
    // What the factory would make with every new place filled, from what it
    // makes now: the output grows with the workers and the factor.
    if (k == BuildingKind::kProduction) {
      // With no workers or no output yet there is nothing to estimate from; the plain staff line
      // written above then stands.
      const u32 now = UpgradedFactoryOutput(*o, SelectedRegion, e);
      if (now > 0) {
        FormatNumber(static_cast<i32>(std::min<u32>(now, 0x7FFFFFFF)), digits, 0);
        std::snprintf(text, sizeof text, "%s: %d, %s %s/W", "Personal",
                      BuildingTable.staffCapacity[e], "Aussto\xDF bis ca.", digits);
      }
    }
    out.Put(text, 125);
  }
}

u32 UpgradePanel::OnMessage(void* window, u32 message, WinParam, WinParam) {
  auto* p = static_cast<UpgradePanel*>(window);
  p->office->staff->HideHint();
  if (MessageType(message) != MWM_BUTTON_CLICKED) return 0;
  OfficeRecord* o = SelectedOffice();
  if (MessageId(message) != UpgradeControl::kBuild || !o) return 1;
  const u32 k = p->office->selectedSlot;
  const u32 next = NextBuildingLevel(*o, k);
  // The button is hidden at the last level; a click that still arrives
  // there buys nothing.
  if (next == 0 || o->underConstruction != BuildingKind::kNone) {
    ++RefusedPurchases;
    PlaySoundEffect(kRefusedPurchaseSound);
    return 1;
  }
  // Nothing is ordered unless the payment goes through. The record is left alone here, so the
  // panel shows the work only once underConstruction has changed and Refresh has run.
  if (!TakePayment(BuildingTable.cost[Entry(k, next)], "Der Ausbau")) return 1;
  plrPlayer.SendBuild(SelectedRegion, k);
  return 1;
}

// ---- staff panel

StaffPanel::StaffPanel(OfficeWindow* parent, Canvas* target, MemManager* memory,
                       SpriteManager* sprites)
    : MWin(parent), office(parent), font(sprites) {
  canvas = target;
  spriteManager = sprites;
  SetPosition(575, 210);
  SetSize(168, 115);
  backgroundMode = 0;
  paint = &StaffPanel::Paint;
  callback = &StaffPanel::OnMessage;
  slider = new ScrollBar(this, sprites, StaffControl::kSlider);
  slider->canvas = target;
  slider->SetPosition(14, 73);
  slider->SetSize(153, 16);
  slider->SetColors(palette::kLightGrey, palette::kMidGrey, palette::kGreyRamp + 10,
                    palette::kGreyRamp + 9);
  slider->SetTextColors(palette::kInk, palette::kInk, palette::kDarkText, palette::kBlack);
  if (Books.buttons20 != kNoSprite)
    slider->SetSprites(static_cast<u8>(Books.buttons20), sprites::buttons20::kPrevious,
                       sprites::buttons20::kPreviousPressed, sprites::buttons20::kNext,
                       sprites::buttons20::kNextPressed, sprites::buttons20::kSliderThumb);
  // The hint runs over both lines: in one it is wider than the panel.
  static const char* const kHints[2] = {"Brechen Sie eine Marketing-", "Kampagne ab"};
  for (int i = 0; i < 2; ++i) {
    hint[i] = new TextLabel(this, memory, sprites, 0, 0);
    hint[i]->canvas = target;
    hint[i]->SetPosition(7, static_cast<i16>(95 + 10 * i));
    hint[i]->SetSize(160, 10);
    hint[i]->SetFont(&Font2Def);
    hint[i]->SetForegroundColor(palette::kErrorRed);
    hint[i]->SetBackgroundColor(palette::kInk);
    hint[i]->SetMargins(0, 0);
    hint[i]->SetText(kHints[i]);
    hint[i]->Hide(0);
  }
  // emptySlot, about and the rows drawn by Paint share one area. Level 0 shows the first, a built
  // sales office the second, a built department with staff the rows.
  emptySlot = new WrapText(this, memory, sprites, 500, 0);
  emptySlot->canvas = target;
  // Inside the dark box of the picture, below the line where a staff kind's
  // title stands.
  emptySlot->SetPosition(4, 26);
  emptySlot->SetSize(150, 60);
  emptySlot->SetSpacing(16);
  emptySlot->SetForegroundColor(palette::kPaleViolet);
  emptySlot->SetShadowColor(palette::kInk);
  emptySlot->SetFont(&Font1Def);
  emptySlot->backgroundMode = 0;
  emptySlot->Hide(0);
  about = new WrapText(this, memory, sprites, 501, 0);
  about->canvas = target;
  about->SetPosition(7, 27);
  about->SetSize(155, 66);
  about->SetSpacing(11);
  about->SetForegroundColor(palette::kWhite);
  about->SetShadowColor(palette::kInk);
  about->SetFont(&Font2Def);
  about->backgroundMode = 0;
  about->Hide(0);
}

std::string SalesOfficeText(u32 level) {
  // Each level makes the product known one region further out (the office's
  // own region, its neighbours, the regions beyond them).
  static const char* const kReach[3] = {"in dieser Region", "hier und in den Nachbarregionen",
                                        "bis zwei Regionen weit"};
  // kReach has three entries, so only levels 1 to 3 give a text. Level 1 yields its own reach and,
  // if level 2 can be bought, a second sentence with that level's name and reach; level 3 yields
  // the first sentence alone.
  if (level == 0 || level > 3) return {};
  std::string text = std::string("Macht Ihr Produkt ") + kReach[level - 1] + " bekannt.";
  const u32 next = level + 1;
  if (next < kBuildingLevels && BuildingTable.cost[Entry(BuildingKind::kSalesOffice, next)] != 0 &&
      next <= 3) {
    const char* name = BuildingTable.name[Entry(BuildingKind::kSalesOffice, next)];
    // A null name becomes an empty string, since adding a null pointer to a std::string is
    // undefined. The literal is broken after the umlaut because the c that follows is a hex digit
    // and would be taken into the escape.
    text += std::string(" ") + (name ? name : "") +
            " (n\xE4"
            "chste Stufe): " +
            kReach[next - 1] + ".";
  }
  return text;
}

StaffPanel::~StaffPanel() {
  DeleteChildren();
}

void StaffPanel::HideHint() {
  for (TextLabel* h : hint)
    if (h && !h->hidden()) h->Hide(1);
}

// One position more than the capacity, since 0 counts too: 20 places need 21 positions. staffKind
// and staffCount are read here, so they have to be set before the call.
void StaffPanel::SetSliderRange(u32 capacity) {
  slider->SetCount(capacity + 1);
  slider->SetPos(staffCount);
  // With nobody in use the red part would still reach the middle of the
  // thumb's first place, a red stub at the track's start.
  const u16 inUse = office->staffLevel[staffKind];
  if (inUse == 0)
    slider->SetFrameColors(-1, 255, -1, 255, -1, 255, -1, 255);
  else
    slider->SetFrameColors(inUse, palette::kErrorRed, -1, 255, -1, 255, -1, 255);
}

void StaffPanel::SelectKind() {
  const OfficeRecord* o = SelectedOffice();
  const u32 k = office->selectedSlot;
  const int kind = StaffKindOfSlot(k);
  // staffKind keeps its last value for a plot without staff, which is why Refresh compares the
  // kinds before it takes over a count.
  if (!o || kind < 0) {
    slider->Hide(1);
    InvalidateTree(0);
    return;
  }
  staffKind = static_cast<u8>(kind);
  const u32 cap = BuildingTable.staffCapacity[Entry(k, o->level[k])];
  if (cap > 0)
    slider->MWin::Show();
  else
    slider->Hide(1);
  staffCount = o->staff.count[staffKind];
  SetSliderRange(cap);
  InvalidateTree(0);
}

// Brings the slider and texts in line with the record. It does not set staffKind, so after a
// change of slot SelectKind has to run first.
void StaffPanel::Refresh() {
  const OfficeRecord* o = SelectedOffice();
  if (!o) return;
  const u32 k = office->selectedSlot;
  const u32 cap = BuildingTable.staffCapacity[Entry(k, o->level[k])];
  // The Core's office messages change the count without the slider: the
  // thumb stands where the figure beside it says.
  if (StaffKindOfSlot(k) == staffKind) staffCount = o->staff.count[staffKind];
  SetSliderRange(cap);
  // A building finished (or sold) under the selected plot gains (or loses)
  // its staff: the slider follows without another click on the plot.
  if (StaffKindOfSlot(k) >= 0 && cap > 0) {
    if (slider->hidden()) slider->MWin::Show();
  } else if (!slider->hidden()) {
    slider->Hide(1);
  }
  // The name stored for level 0 serves as the text of an empty plot.
  if (o->level[k] == 0) {
    emptySlot->SetText(BuildingTable.name[Entry(k, 0)]);
    emptySlot->MWin::Show();
  } else {
    emptySlot->Hide(1);
  }
  if (k == BuildingKind::kSalesOffice && o->level[k] > 0) {
    about->SetText(SalesOfficeText(o->level[k]).c_str());
    about->MWin::Show();
  } else if (!about->hidden()) {
    about->Hide(1);
  }
  InvalidateTree(0);
}

u32 StaffPanel::OnMessage(void* window, u32 message, WinParam p1, WinParam p2) {
  auto* p = static_cast<StaffPanel*>(window);
  OfficeRecord* o = SelectedOffice();
  if (!o) return 1;
  if (MessageType(message) != MWM_SCROLL) return 0;
  const u32 k = p->office->selectedSlot;
  if (StaffKindOfSlot(k) < 0) return 1;
  // Signed, so that a step below 0 can be caught by the clamp: 5 - 10 is -5 and becomes 0.
  i32 count = static_cast<i32>(p->staffCount);
  switch (p1) {
    case SCROLL_LINE_LEFT:
      count -= 1;
      break;
    case SCROLL_LINE_RIGHT:
      count += 1;
      break;
    case SCROLL_PAGE_LEFT:
      count -= 10;
      break;
    case SCROLL_PAGE_RIGHT:
      count += 10;
      break;
    case SCROLL_THUMB_MOVED:
    case SCROLL_THUMB_RELEASED:
      count = static_cast<i32>(p2);
      break;
    default:
      return 1;
  }
  const i32 cap = BuildingTable.staffCapacity[Entry(k, o->level[k])];
  // The order matters: the staff in use is the last limit and wins over the others. With 20
  // places, 6 in use and 10 shown, a page to the left gives 0, is raised to 6 and sets held, which
  // brings up the hint.
  if (count > cap) count = cap;
  if (count < 0) count = 0;
  bool held = false;
  if (count < p->office->staffLevel[p->staffKind]) {
    count = p->office->staffLevel[p->staffKind];
    held = true;
  }
  p->staffCount = static_cast<u32>(count);
  // Refresh takes staffCount back from the record, so the new count must be written there first;
  // otherwise the thumb would return to its old place.
  o->staff.count[p->staffKind] = static_cast<u16>(count);
  p->Refresh();
  for (TextLabel* h : p->hint) {
    if (held)
      h->MWin::Show();
    else
      h->Hide(1);
  }
  // A drag shows the count at once and asks the Core only on release.
  if (p1 != SCROLL_THUMB_MOVED)
    plrPlayer.SendStaffOrder(ClientMsgId::kSetStaff, p->staffKind, p->staffCount, SelectedRegion);
  return 1;
}

const char* StaffPanel::RedPartNote() const {
  // The kind is checked against 3 before it indexes staffLevel. While the hint shows, the note
  // stays away, so the two never stand together.
  if (slider->hidden() || staffKind >= 3 || office->staffLevel[staffKind] == 0) return nullptr;
  return hint[0] && !hint[0]->hidden() ? nullptr : kRedPart;
}

void StaffPanel::Paint(MWin* window) {
  auto* p = static_cast<StaffPanel*>(window);
  MWin::DefaultPaint(p);
  const OfficeRecord* o = SelectedOffice();
  if (!o) return;
  const u32 k = p->office->selectedSlot;
  const u32 level = o->level[k];
  if (level == 0 || !PrepareFont(p, p->font, &Font1Def)) return;
  const char* name = BuildingTable.name[Entry(k, level)];
  // Centred on x 84, half the panel's width of 168: a name 60 pixels wide starts at 54.
  DrawShadowText(p, p->font, &Font1Def, static_cast<i16>(84 - TextWidth(p->font, name) / 2), 6,
                 name, palette::kWhite, palette::kInk);
  p->emptySlot->Hide(0);
  const int kind = StaffKindOfSlot(k);
  const u32 e = Entry(k, level);
  if (kind < 0 || BuildingTable.cost[e] == 0) return;
  // The definition is never null here, so this cannot fail.
  (void)PrepareFont(p, p->font, &Font2Def);
  // LineStep now measures Font2Def. With a step of at most 13 - 2 = 11, the four rows from y 27
  // start no lower than 60, above the slider at 73.
  const i16 lineStep = static_cast<i16>(LineStep(p->font) - 2);
  char value[64], digits[kFormatNumberSize];
  // Indexed by staff kind, so the order of the words must follow the values in StaffKind.
  static const char* const kStaffWords[3] = {"Arbeiter", "Marketingkr\344fte", "Ingenieure"};
  const u32 cost = RegionStaffQualityOf(SelectedRegion, 2);
  // A higher region value lowers the wage: with 101 and a yearly wage of 52,000 it is (201 - 101)
  // * 52,000 / 100 / 52 = 1,000 a week. From 201 up the wage is 0; without that test the unsigned
  // difference would wrap to a huge number.
  const u32 wage = (201 > cost ? 201 - cost : 0) * StaffYearlyWage[kind] / 100 / 52;
  char label[32];
  struct {
    const char* label;
    const char* value;
  } rows[4];
  FormatNumber(static_cast<i32>(BuildingTable.yearlyUpkeep[e]), digits, 0);
  char upkeep[48], factor[24], staff[24], weekly[24];
  std::snprintf(upkeep, sizeof upkeep, "$%s/%s", digits, "Jahr");
  std::snprintf(factor, sizeof factor, "%2.2f", BuildingTable.outputFactor[e] * 0.01);
  std::snprintf(staff, sizeof staff, "%d / %d", o->staff.count[kind],
                BuildingTable.staffCapacity[e]);
  FormatDollars(static_cast<i32>(wage > 0x7FFFFFFFu ? 0x7FFFFFFFu : wage), weekly, 0);
  std::snprintf(label, sizeof label, "%s:", kStaffWords[kind]);
  // The rows only point into the local buffers above, which have to stay unchanged until the loop
  // has drawn them.
  rows[0] = {"Instandhaltung", upkeep};
  rows[1] = {"Produktivit\xE4t:", factor};
  rows[2] = {label, staff};
  rows[3] = {"Wochengehalt:", weekly};
  i16 y = 27;
  // Labels are set flush right to end at x 82 and values start at 87, which leaves 5 pixels
  // between the columns whatever the label's width.
  for (const auto& r : rows) {
    DrawShadowText(p, p->font, &Font2Def, static_cast<i16>(82 - TextWidth(p->font, r.label)), y,
                   r.label, palette::kWhite, palette::kInk);
    DrawShadowText(p, p->font, &Font2Def, 87, y, r.value, palette::kWhite, palette::kInk);
    y = static_cast<i16>(y + lineStep);
  }
  if (const char* note = p->RedPartNote())
    DrawShadowText(p, p->font, &Font2Def, 7, kNoteY, note, palette::kErrorRed, palette::kInk);
  (void)value;
}
