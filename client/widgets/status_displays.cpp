/*
 * Shows the date, the cash and the companies' score pie, and hands date and cash messages down to
 * further copies of the displays. A handler decodes the message into its own display, invalidates
 * it and then calls the listeners' callbacks with the same raw message, so a copy decodes for
 * itself and can forward in turn. Painting formats the stored values anew. The listener links live
 * inside the displays, so one display has room for one owner and one list at a time, and it
 * unlinks itself on destruction.
 */
#include "widgets/status_displays.h"

#include <cstdio>

#include "base/bytes.h"
#include "canvas/canvas.h"
#include "drawing/region_manager.h"
#include "frame/client_state.h"
#include "frame/format_number.h"
#include "messages/core_msg_ids.h"
#include "sim/calendar.h"
#include "widgets/pie_chart.h"
#include "widgets/window_text.h"

namespace {

// Indexed by a month counted from 0, so month 0 is "Jan" and month 11 is "Dec".
const char* const kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The listener lists of both displays: other goes to the head of the list.
template <typename T>
void Link(T* self, T* other) {
  // A display that listened to itself would forward each message to itself without end.
  if (!other || other == self) return;
  // Removing first lets the same listener be added twice: without it, a display already at the
  // head would get itself as nextListener and the walks would never stop. Only self's list is
  // searched, so a display that has another owner must be removed there first.
  self->RemoveListener(other);
  other->nextListener = self->listeners;
  other->owner = self;
  self->listeners = other;
}

template <typename T>
void Unlink(T* self, T* other) {
  // The walk holds the address of the link, not the node, so the head and a later entry are
  // unlinked by the same assignment. A display that is not in the list changes nothing.
  for (T** at = &self->listeners; *at; at = &(*at)->nextListener) {
    if (*at == other) {
      *at = other->nextListener;
      other->nextListener = nullptr;
      other->owner = nullptr;
      return;
    }
  }
}

// Run from the destructors so that neither side keeps a pointer to the dying display. Each removal
// takes the current head, which shortens the list until the loop ends.
template <typename T>
void Detach(T* self) {
  if (self->owner) self->owner->RemoveListener(self);
  while (self->listeners) self->RemoveListener(self->listeners);
}

}  // namespace

// The pace notice only invalidates the sign; whether it appears is decided in Paint from UiPaused,
// so no state is kept here that could disagree with the game.
PauseSign::PauseSign(MWin* parentWindow, Canvas* target, SpriteManager* sprites, i16 left, i16 top,
                     i16 wide)
    : MWin(parentWindow),
      font(sprites),
      pace_(Notice::kGamePace, this, [](PauseSign& s) { s.Invalidate(); }) {
  canvas = target;
  spriteManager = sprites;
  SetPosition(left, top);
  SetSize(wide, 15);
  backgroundMode = 0;
  paint = &PauseSign::Paint;
}

void PauseSign::Paint(MWin* window) {
  auto* s = static_cast<PauseSign*>(window);
  if (!UiPaused || !s->canvas || !PrepareFont(s, s->font, &Font2Def)) return;
  const ScreenPoint o = ScreenOrigin(s);
  s->canvas->SetColor(palette::kInk);
  s->canvas->FillRect(o.x, o.y, static_cast<i16>(o.x + s->width - 1),
                      static_cast<i16>(o.y + s->height - 1));
  // Centred, but never closer than 2 to the left edge: a text of 110 in a width of 105 would start
  // at -2 and is moved to 2.
  const i16 x = static_cast<i16>((s->width - TextWidth(s->font, kText)) / 2);
  DrawShadowText(s, s->font, &Font2Def, x < 2 ? 2 : x, 3, kText, palette::kLoss, palette::kBlack);
}

// fontDef stays null until SetFont is called; until then PrepareFont refuses, so Paint leaves out
// the text and TextWidth returns 0.
DateDisplay::DateDisplay(MWin* parent, Canvas* target, SpriteManager* sprites)
    : MWin(parent), font(sprites) {
  canvas = target;
  spriteManager = sprites;
  SetPosition(16, 455);
  SetSize(105, 17);
  foregroundColor = palette::kDateText;
  backgroundColor = palette::kDisplayBackground;
  paint = &DateDisplay::Paint;
  callback = &DateDisplay::OnMessage;
}

DateDisplay::~DateDisplay() {
  Detach(this);
}

void DateDisplay::AddListener(DateDisplay* other) {
  Link(this, other);
}

void DateDisplay::RemoveListener(DateDisplay* other) {
  Unlink(this, other);
}

void DateDisplay::Text(char* out, std::size_t size) const {
  // The values set at construction give "Jan 1, Jahr: 1". The modulo keeps the table index in
  // range even if month was assigned directly.
  std::snprintf(out, size, "%s %d, %s: %d", kMonthNames[month % 12], day, "Jahr", year);
}

u16 DateDisplay::TextWidth() {
  char text[48];
  Text(text, sizeof text);
  // The member hides the free function of the same name, so the :: is needed to reach it.
  return PrepareFont(this, font, fontDef) ? ::TextWidth(font, text) : 0;
}

void DateDisplay::Paint(MWin* window) {
  auto* d = static_cast<DateDisplay*>(window);
  MWin::DefaultPaint(d);
  if (!PrepareFont(d, d->font, d->fontDef)) return;
  char text[48];
  d->Text(text, sizeof text);
  const ScreenPoint o = ScreenOrigin(d);
  d->canvas->SetColor(d->foregroundColor & 0xFF);
  d->font.PutString(static_cast<i16>(o.x + 5), static_cast<i16>(o.y + 5), text, 1);
}

u32 DateDisplay::OnMessage(void* window, u32 message, WinParam p1, WinParam p2) {
  auto* d = static_cast<DateDisplay*>(window);
  if (MessageType(message) != CoreMsgId::kDate || !p1) return 0;
  // The dispatcher hands over fields it has checked: five u16.
  ByteReader r(reinterpret_cast<const u8*>(p1), 10);
  // The reads advance through the message, so their order is its layout. The fifth u16 is not
  // read.
  d->day = r.U16();
  d->weekday = r.U16();
  // A month of 12 wraps to 0, and a year of 0 is stored as 1.
  d->month = static_cast<u16>(r.U16() % 12);
  d->year = static_cast<u16>(r.U16() + 1);
  d->Invalidate();
  // Listeners get the original message, not the decoded fields: they add the 1 to the year
  // themselves.
  for (DateDisplay* l = d->listeners; l; l = l->nextListener)
    if (l->callback) l->callback(l, message, p1, p2);
  return 1;
}

// Sets no position or size, unlike the date display. The creator's width matters beyond layout,
// since AmountFont compares the text with it.
CashDisplay::CashDisplay(MWin* parent, Canvas* target, SpriteManager* sprites)
    : MWin(parent), font(sprites) {
  canvas = target;
  spriteManager = sprites;
  foregroundColor = palette::kDateText;
  backgroundColor = palette::kDisplayBackground;
  paint = &CashDisplay::Paint;
  callback = &CashDisplay::OnMessage;
}

CashDisplay::~CashDisplay() {
  Detach(this);
}

void CashDisplay::AddListener(CashDisplay* other) {
  Link(this, other);
}

void CashDisplay::RemoveListener(CashDisplay* other) {
  Unlink(this, other);
}

void CashDisplay::AddAmount(i32 cost) {
  // Whole-number division drops the remainder: a cost of 13,150 takes off 131. A negative cost
  // raises the cash. The change lasts until the next cash message, which overwrites the value.
  cash -= cost / 100;
  for (CashDisplay* l = listeners; l; l = l->nextListener) {
    l->AddAmount(cost);
    l->Invalidate();
  }
  Invalidate();
}

void CashDisplay::Paint(MWin* window) {
  auto* d = static_cast<CashDisplay*>(window);
  MWin::DefaultPaint(d);
  if (!PrepareFont(d, d->font, d->fontDef)) return;
  char digits[32], text[40];
  // "-$131,300" for a debt, as every other amount of the screens.
  FormatDollars(d->cash, digits, 2);
  std::snprintf(text, sizeof text, "%s", digits);
  // AmountFont leaves the display's own font active, so the chosen one is activated here, before
  // the width is measured for the alignment below.
  if (!PrepareFont(d, d->font, d->AmountFont(text))) return;
  // Right-aligned at 84; a wide amount moves right rather than leave the
  // display on the left.
  i32 left = 84 - TextWidth(d->font, text);
  if (left < 2) left = 2;
  const ScreenPoint o = ScreenOrigin(d);
  d->canvas->SetColor(d->foregroundColor & 0xFF);
  d->font.PutString(static_cast<i16>(o.x + left), static_cast<i16>(o.y + 4), text, 1);
}

const _FontDef* CashDisplay::AmountFont(const char* text) {
  if (!PrepareFont(this, font, fontDef)) return fontDef;
  // With a width of 60, a text of 56 keeps the display's font and one of 57 switches to Font2Def.
  return TextWidth(font, text) + 4 > width ? &Font2Def : fontDef;
}

u32 CashDisplay::OnMessage(void* window, u32 message, WinParam p1, WinParam p2) {
  auto* d = static_cast<CashDisplay*>(window);
  if (MessageType(message) != CoreMsgId::kCash || !p1) return 0;
  ByteReader r(reinterpret_cast<const u8*>(p1), 4);
  d->cash = r.I32();
  d->Invalidate();
  for (CashDisplay* l = d->listeners; l; l = l->nextListener)
    if (l->callback) l->callback(l, message, p1, p2);
  return 1;
}

ScoreChartPanel::ScoreChartPanel(MWin* parent, Canvas* target, SpriteManager* sprites)
    : MWin(parent) {
  canvas = target;
  spriteManager = sprites;
  SetPosition(28, 498);
  SetSize(60, 60);
  backgroundMode = kBackSprite;
  backgroundBook = Books.overlays;
  backgroundSprite = sprites::overlays::kScoreChart;
  foregroundColor = palette::kDateText;
  backgroundColor = palette::kDisplayBackground;
  paint = &ScoreChartPanel::Paint;
  // The pie is inset by 5 on each side of the 60-wide panel, which leaves 50, twice the radius.
  pie = new PieChart(this, target, sprites);
  pie->SetPosition(5, 5);
  pie->SetSize(50, 50);
  pie->SetRadius(25);
  // Every count and index here is within the chart's slices.
  (void)pie->SetCount(kCompanySlots);
  // Equal slices stand in only until the first Paint, whose Refresh replaces every value.
  for (u32 p = 0; p < kCompanySlots; ++p) (void)pie->SetValue(p, 15);
}

void ScoreChartPanel::Paint(MWin* window) {
  auto* panel = static_cast<ScoreChartPanel*>(window);
  MWin::DefaultPaint(panel);
  panel->Refresh();
}

void ScoreChartPanel::Refresh() {
  // An inactive company keeps its slice with the value 0, so slice p belongs to slot p whoever is
  // playing.
  for (u32 p = 0; p < kCompanySlots; ++p) {
    const PlayerSlot& slot = ClientPlayerSlots[p];
    const bool active = slot.flags & PlayerSlotFlag::kActive;
    // Every count and index here is within the chart's slices.
    (void)pie->SetValue(p, active ? ClientYearlyScores[p] : 0);
    // The mask keeps the table index between 0 and 7. Without a region map the same colour serves
    // as the light and dark shade too.
    const u8 colour = CompanyColourTable[slot.colour & 7];
    (void)pie->SetSliceColor1(p, colour);
    (void)pie->SetSliceColor2(p, RegionMap ? RegionMap->lightColourOf[colour] : colour);
    (void)pie->SetSliceColor3(p, RegionMap ? RegionMap->darkColourOf[colour] : colour);
  }
  pie->Invalidate();
}

void DrawColorBar(u8 firstColour, u8 bandLimit, u8 fromRight, i16 x1, i16 y1, i16 x2, i16 y2,
                  Canvas* target) {
  // A limit of 3 or less would make the divisor below zero or negative.
  if (!target || bandLimit <= 3) return;
  const i32 w = x1 > x2 ? 1 : x2 - x1;
  const i32 limit = bandLimit - 3;
  i32 bandWidth = w / limit;
  if (bandWidth < 1) bandWidth = 1;
  const i32 fit = w / bandWidth;
  const i32 bands = fit < limit ? fit : limit;
  // What whole bands leave over goes to the last colour. With bandLimit 13 a width of 105 gives
  // ten bands of 10 and a rest of 5; a width of 19 gives ten bands of 1 and a rest of 9; a width
  // of 6 shows only the first six colours, with no rest.
  const i32 rest = (fit - bands) * bandWidth + w % bandWidth;
  if (w <= 0 || x1 == x2) return;
  auto s = [](i32 v) { return static_cast<i16>(v); };
  target->SetColor(palette::kBlack);
  target->Rectangle(s(x1 - 1), s(y1 - 1), s(x2 + 1), s(y2 + 1));
  for (i32 k = 0; k < bands; ++k) {
    target->SetColor(static_cast<u8>(firstColour + k));
    if (fromRight != 1)
      target->FillRect(s(x1 + k * bandWidth), y1, s(x1 + (k + 1) * bandWidth), y2);
    else
      target->FillRect(s(x2 - (k + 1) * bandWidth), y1, s(x2 - k * bandWidth), y2);
  }
  if (rest > 0 && bands > 0) {
    target->SetColor(static_cast<u8>(firstColour + bands - 1));
    if (fromRight != 1)
      target->FillRect(s(x1 + bands * bandWidth), y1, s(x1 + bands * bandWidth + rest), y2);
    else
      target->FillRect(s(x2 - bands * bandWidth - rest), y1, s(x2 - bands * bandWidth), y2);
  }
}

// This helper and the two after it accept null, so a handler can pass a window that does not exist
// at the moment.
void InvalidateWindow(MWin* window) {
  if (window) window->Invalidate();
}

void InvalidateWindowTree(MWin* window) {
  if (window) window->InvalidateTree(0);
}

void RedrawWindow(MWin* window) {
  if (!window) return;
  window->Invalidate();
  window->InvalidateTree(1);
}
