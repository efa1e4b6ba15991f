/*
 * Draws the statistics window: five categories as line graphs of the companies' histories, and the
 * costs as a pie with a legend. OnMessage changes `category` or `timeScale` and calls Refresh,
 * which shows the matching chart and buttons and loads the data through LoadHistory or LoadCosts.
 * Paint adds the texts from the values already stored in the charts, so Refresh has to run first
 * whenever the figures or the choice change.
 */
#include "windows/statistics_window.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "controls/button.h"
#include "drawing/region_manager.h"
#include "frame/client_state.h"
#include "frame/format_number.h"
#include "frame/screen_seams.h"
#include "player/player.h"
#include "sprite/sprite_manager.h"
#include "tables/region_table.h"
#include "widgets/control_table.h"
#include "widgets/pie_chart.h"
#include "widgets/window_text.h"
#include "window/keys.h"
#include "windows/line_graph.h"
#include "windows/modal.h"
#include "world/office.h"

namespace {

// Indexed by category, as are the two tables after it, so the order must stay the same in all
// three. \xE4 is the Latin-1 "ä"; the escape ends at the "t" because that is no hex digit.
const char* const kTitles[kStatCategories] = {
    "Bruttoertrag",    "Momentane Kosten",        "Produktivit\xE4t",
    "Marketing-Macht", "Produktionskapazit\xE4t", "Forschungspotential"};

// The intelligence level from which each category's button is offered.
constexpr u32 kCategoryLevel[kStatCategories] = {0, 1, 2, 5, 3, 4};

// The costs entry keeps the index in step, as Refresh fills the pie for that category. The revenue
// entry gives way in LoadHistory to the chosen time scale.
const StatHistory kMonthly[kStatCategories] = {
    StatHistory::kMonthlyRevenue,     StatHistory::kMonthlyRevenue,
    StatHistory::kProductivity,       StatHistory::kMarketingPower,
    StatHistory::kProductionCapacity, StatHistory::kResearchPotential};

// Name and text colour of one cost. The list below must follow the order of `sums` in
// CurrentWeeklyCosts: production, three kinds of staff, upkeep.
struct CostLegend {
  const char* text;
  u8 colour;
};
// The first slice is the material of the week's production (unit cost
// times output); named "Bruttokosten" it read as the total of all five.
const CostLegend kCostLegend[] = {{"Material", palette::kSilver},
                                  {"Herstellung", palette::kRed},
                                  {"Marketing", palette::kYellow},
                                  {"Forschung", palette::kBlue},
                                  {"Wartung", palette::kOrange}};

// The pie's slices: fill, light and dark colours, the legend's order.
constexpr u8 kCostColours[3][kCostSlices] = {
    {palette::kSilver, palette::kRed, palette::kYellow, palette::kBlue, palette::kOrange},
    {palette::kGreyRamp + 14, palette::kLoss, palette::kYellowLight, palette::kLightBlue,
     palette::kScrollFace},
    {palette::kCoolGrey, palette::kRedRamp + 4, palette::kYellowDark, palette::kBlueRamp + 4,
     palette::kLandRamp + 6}};

// Holds a sum at the largest u32 instead of letting it wrap: 4294967296 becomes 4294967295, not 0.
u32 Clamp32(u64 v) {
  return v > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<u32>(v);
}

// `n` is the control id and must be one of the six category ids, since its distance from the first
// indexes kX: the third id gives k = 2 and x = 101.
ButtonSpec CategoryButton(u16 n) {
  static const i16 kX[kStatCategories] = {34, 68, 101, 134, 167, 200};
  const u16 k = static_cast<u16>(n - StatisticsControl::kFirstCategory);
  return {n,
          "",
          kX[k],
          228,
          31,
          26,
          &Books.buttons20,
          sprites::buttons20::StatisticsCategory(k),
          sprites::buttons20::StatisticsCategoryPressed(k),
          &Font1Def,
          palette::kInk,
          palette::kWhite,
          palette::kWarmGrey};
}

// `t` is also the value OnMessage stores in timeScale. The buttons sit at y 40, 66 and 92, each 24
// high with 2 between them.
ButtonSpec ScaleButton(u16 t, const char* label) {
  return {static_cast<u16>(StatisticsControl::kFirstScale + t),
          label,
          340,
          static_cast<i16>(40 + 26 * t),
          102,
          24,
          &Books.buttons20,
          sprites::buttons20::kMedium,
          sprites::buttons20::kMediumPressed,
          &Font2Def,
          palette::kWhite,
          palette::kWhite,
          palette::kInk};
}

bool IsActive(u32 slot) {
  return ClientPlayerSlots[slot].flags & PlayerSlotFlag::kActive;
}

u8 PlayerColour(u32 slot) {
  return CompanyColourTable[ClientPlayerSlots[slot].colour & 7];
}

}  // namespace

// Adds up the levels of one kind of building over the player's offices; region 0 is skipped, and a
// region without an office adds nothing. Two offices with levels 2 and 3 give 5, which in Refresh
// is enough for all six category buttons.
u32 LocalOfficeLevel(u8 buildingKind) {
  u32 sum = 0;
  if (buildingKind >= kBuildingKinds) return 0;
  for (u32 r = 1; r < kMirrorRegions; ++r)
    if (plrPlayer.offices[r]) sum += plrPlayer.offices[r]->level[buildingKind];
  return sum;
}

void CurrentWeeklyCosts(u32 out[kCostSlices]) {
  const ProductDesign& d = plrPlayer.design;
  // Widened to 64 bits before the multiplication, so that a large output does not wrap the
  // product.
  u64 sums[kCostSlices] = {u64{d.attribute[2]} * d.weeklyProduction, 0, 0, 0, 0};
  for (u32 r = 1; r < kMirrorRegions; ++r) {
    const OfficeRecord* o = plrPlayer.offices[r];
    if (!o) continue;
    const u32 quality = RegionStaffQualityOf(r, 2);
    // Higher quality lowers the cost: quality 0 gives the factor 201, quality 200 gives 1. Above
    // 200 the factor is 0, because the unsigned subtraction would wrap.
    const u64 factor = quality < 201 ? 201 - quality : 0;
    const u64 divisor = o->costFlags & 1 ? 200 : 100;
    // The yearly cost is brought down to a week first and loses its remainder there. With 5200 a
    // year and a factor of 100 the result is 100 * 100 / 100 = 100, or 50 when the flag makes the
    // divisor 200.
    for (u32 kind = 0; kind < 3; ++kind)
      sums[1 + kind] += u64{o->staff.yearlyCost[kind] / 52} * factor / divisor;
    sums[4] += o->weeklyUpkeep;
  }
  for (u32 i = 0; i < kCostSlices; ++i) out[i] = Clamp32(sums[i]);
}

StatisticsWindow::StatisticsWindow(MWin* parentWindow, Canvas* target, MemManager*,
                                   SpriteManager* sprites)
    : MWin(parentWindow), font(sprites) {
  canvas = target;
  spriteManager = sprites;
  hotSpot.id = 1;
  SetPosition(70, 115);
  SetSize(474, 273);
  if (Books.backgrounds != kNoSprite)
    SetTiledBackground(Books.backgrounds, sprites::backgrounds::kTexture);
  backgroundMode |= kBackSprite;
  backgroundBook = Books.overlays;
  backgroundSprite = sprites::overlays::kStatistics;
  flags |= kWinAlwaysPaint | 0x200;
  paint = &StatisticsWindow::Paint;
  callback = &StatisticsWindow::OnMessage;
  // Both buttons carry the same id, so OnMessage closes the window for either.
  const ButtonSpec fixed[] = {
      {StatisticsControl::kClose, "Fertig", 350, 230, 102, 25, &Books.buttons20,
       sprites::buttons20::kMedium, sprites::buttons20::kMediumPressed, &Font1Def, palette::kInk,
       palette::kWhite, palette::kWarmGrey},
      {StatisticsControl::kClose, "", 439, 14, 21, 21, &Books.buttons20, sprites::buttons20::kClose,
       sprites::buttons20::kClosePressed, &Font1Def, palette::kInk, palette::kWhite,
       palette::kWarmGrey},
  };
  MakeButtons(this, sprites, fixed);
  ButtonSpec cats[kStatCategories];
  for (u16 k = 0; k < kStatCategories; ++k)
    cats[k] = CategoryButton(static_cast<u16>(StatisticsControl::kFirstCategory + k));
  MakeButtons(this, sprites, cats, categories);
  graph = new LineGraph(this, target, sprites);
  graph->SetPosition(25, 40);
  graph->SetSize(289, 172);
  // Every count and index here is within the graph's lines and points.
  static_assert(kStatHistoryEntries <= kGraphPoints);
  (void)graph->SetLineCount(kGraphLines);
  (void)graph->SetPointCount(kStatHistoryEntries);
  for (u32 i = 0; i < kGraphLines; ++i) {
    // The line colours are read once, so the player slots must be filled before the window is
    // built. Without a RegionMap the marker takes the line's own colour.
    const u8 colour = PlayerColour(i);
    (void)graph->SetLineColor(i, colour);
    (void)graph->SetMarkerColor(i, RegionMap ? RegionMap->darkColourOf[colour] : colour);
  }
  costs = new PieChart(this, target, sprites);
  costs->hotSpot.id = StatisticsControl::kCostPie;
  costs->SetPosition(17, 32);
  costs->SetSize(289, 172);
  // Every count and index here is within the chart's slices.
  (void)costs->SetCount(kCostSlices);
  costs->SetRadius(80);
  // The arguments are the low and the high 32 bits of the double.
  costs->SetScale(0, 0x3FF00000);  // 1.0
  for (u32 i = 0; i < kCostSlices; ++i) {
    (void)costs->SetSliceColor1(i, kCostColours[0][i]);
    (void)costs->SetSliceColor2(i, kCostColours[1][i]);
    (void)costs->SetSliceColor3(i, kCostColours[2][i]);
  }
  costs->Hide(0);
  const ButtonSpec scaleSpecs[] = {ScaleButton(0, "Woche"), ScaleButton(1, "Monat"),
                                   ScaleButton(2, "Jahr")};
  MakeButtons(this, sprites, scaleSpecs, scales);
  Hide(0);
}

StatisticsWindow::~StatisticsWindow() {
  DeleteChildren();
}

void StatisticsWindow::Open() {
  if (!hidden()) return;
  RaiseWindow(this);
  // The scale starts again from 1 before the values are loaded, so a larger maximum from an
  // earlier showing does not flatten the new lines.
  graph->maximum = 1;
  Refresh();
  Show();
  MWin* before = LockMouseFocus();
  previousLock = before != this ? before : nullptr;
  SetKeyboardFocus();
  LockMouseFocus();
  ModalWindow = this;
}

void StatisticsWindow::Close() {
  if (hidden()) return;
  // The window is closed first, then the mouse lock goes back to its earlier holder.
  CloseModalWindow(this);
  if (previousLock) {
    previousLock->LockMouseFocus();
    previousLock = nullptr;
  }
}

void StatisticsWindow::LoadHistory() {
  StatHistory which = kMonthly[category];
  if (category == 0)
    which = timeScale == 0   ? StatHistory::kWeeklyRevenue
            : timeScale == 1 ? StatHistory::kMonthlyRevenue
                             : StatHistory::kYearlyRevenue;
  u8 index = 0;
  const u32* ring = SavedUi().StatisticsHistory(which, &index);
  // The years shown are those played, so that a young game's few years
  // spread over the axis instead of crowding its right end.
  const u32 shown = which == StatHistory::kYearlyRevenue ? YearsShown() : kStatHistoryEntries;
  const u32 skipped = kStatHistoryEntries - shown;
  // At most the history's points, which the graph holds (see the constructor).
  (void)graph->SetPointCount(shown);
  for (u32 slot = 0; slot < kGraphLines; ++slot)
    for (u32 k = 0; k < shown; ++k) {
      // Reads from the oldest entry to the newest, leaving out the oldest `skipped` ones. In a
      // ring of 50 entries with index 10 and 3 years shown, `skipped` is 47 and the points take
      // entries 7, 8 and 9. A null ring or an inactive slot gives zeros, which overwrite the
      // values of the last load.
      const u32 entry = (index + skipped + k) % kStatHistoryEntries;
      (void)graph->SetValue(slot, k, ring && IsActive(slot) ? ring[entry * kGraphLines + slot] : 0);
    }
}

u32 StatisticsWindow::YearsShown() {
  // The closed years and at least two points, at most the history's.
  const u32 closed = StatWeekCounter / 52;
  // Week 60 has one closed year and still gives 2 points, since a line needs two; week 156 gives
  // 3.
  return std::clamp<u32>(closed, 2, kStatHistoryEntries);
}

void StatisticsWindow::LoadCosts() {
  u32 values[kCostSlices];
  CurrentWeeklyCosts(values);
  // Every count and index here is within the chart's slices.
  for (u32 i = 0; i < kCostSlices; ++i) (void)costs->SetValue(i, values[i]);
  costs->Invalidate();
}

// Brings the buttons and the chart in line with the office level, the category and the time scale.
// It works on a hidden window too, because region sales can arrive while the window is closed. The
// chart being hidden is not loaded; it gets its values when it is shown again.
void StatisticsWindow::Refresh() {
  const u32 level = LocalOfficeLevel(BuildingKind::kIntelligence);
  for (u32 k = 0; k < kStatCategories; ++k) {
    if (!categories[k]) continue;
    if (level >= kCategoryLevel[k])
      categories[k]->Show();
    else
      categories[k]->Hide(1);
  }
  const bool revenue = category == 0, showCosts = category == 1;
  for (u32 t = 0; t < 3; ++t) {
    if (!scales[t]) continue;
    if (revenue) {
      scales[t]->Show();
      // timeScale outlasts a visit to another category, so the same button is down when the
      // revenue comes back.
      scales[t]->SetDown(t == timeScale);
    } else {
      scales[t]->Hide(1);
    }
  }
  if (showCosts) {
    graph->Hide(1);
    costs->Show();
    LoadCosts();
  } else {
    costs->Hide(1);
    graph->Show();
    LoadHistory();
  }
}

std::string StatisticsWindow::LegendName(u32 slot) {
  // The zeroed buffer makes a slot out of range an empty name. The font is made active before
  // FitText, which measures with it, and must be the one Paint draws the legend in.
  char name[kNameSize + 4] = {};
  if (slot < kCompanySlots) CopyName(name, kNameSize, ClientPlayerSlots[slot].companyName);
  // The definition is never null here, so this cannot fail.
  (void)PrepareFont(this, font, &Font1Def);
  FitText(font, name, sizeof name, kLegendWidth);
  return name;
}

void StatisticsWindow::Paint(MWin* window) {
  auto* w = static_cast<StatisticsWindow*>(window);
  MWin::DefaultPaint(w);
  DrawShadowText(w, w->font, &Font1Def, 15, kFramedTitleY, kTitles[w->category % kStatCategories],
                 palette::kWhite, palette::kInk);
  char text[64], amount[kFormatNumberSize];
  if (w->category == 1) {
    // Each cost with its amount a week and its share, then their sum.
    u64 total = 0;
    for (u32 i = 0; i < kCostSlices; ++i) total += w->costs->values[i];
    i16 y = 37;
    for (u32 i = 0; i < kCostSlices; ++i) {
      const CostLegend& l = kCostLegend[i];
      DrawShadowText(w, w->font, &Font1Def, 350, y, l.text, l.colour, palette::kInk);
      const u32 v = w->costs->values[i];
      // The formatter takes a signed value, so an amount above 2147483647 is held there instead of
      // turning negative.
      FormatDollars(static_cast<i32>(v > 0x7FFFFFFFu ? 0x7FFFFFFFu : v), amount, 0);
      // Shares are rounded down: 150 of 400 shows as 37%, so the five need not add up to 100. A
      // total of 0 gives 0% instead of a division by zero.
      std::snprintf(text, sizeof text, "%s (%u%%)", amount,
                    total ? static_cast<u32>(u64{v} * 100 / total) : 0u);
      DrawShadowText(w, w->font, &Font2Def, 358, static_cast<i16>(y + 13), text, palette::kWhite,
                     palette::kInk);
      y = static_cast<i16>(y + 27);
    }
    FormatDollars(static_cast<i32>(total > 0x7FFFFFFFu ? 0x7FFFFFFFu : total), amount, 0);
    std::snprintf(text, sizeof text, "%s %s", "Summe:", amount);
    DrawShadowText(w, w->font, &Font1Def, 350, static_cast<i16>(y + 2), text, palette::kWhite,
                   palette::kInk);
    DrawShadowText(w, w->font, &Font2Def, 358, static_cast<i16>(y + 15), "je Woche",
                   palette::kWhite, palette::kInk);
  } else {
    // The graph's scale: its largest value at the top of the value axis, 0
    // at its foot, and how far back the time axis reaches.
    LineGraph* g = w->graph;
    // With the graph at y 40 and 172 high, `foot` is 203: the "0" stands at y 191 and the time
    // labels at 206.
    const i16 gx = g->x, gy = g->y, foot = static_cast<i16>(g->y + g->height - 9);
    if (w->category == 0)
      FormatDollars(static_cast<i32>(g->maximum > 0x7FFFFFFFu ? 0x7FFFFFFFu : g->maximum), amount,
                    0);
    else
      FormatNumber(static_cast<i32>(g->maximum > 0x7FFFFFFFu ? 0x7FFFFFFFu : g->maximum), amount,
                   0);
    // A graph of nothing but zeros keeps its starting scale of 1.
    if (g->maximum > 1)
      DrawShadowText(w, w->font, &Font2Def, static_cast<i16>(gx + 13), gy, amount, palette::kWhite,
                     palette::kInk);
    DrawShadowText(w, w->font, &Font2Def, static_cast<i16>(gx + 1), static_cast<i16>(foot - 12),
                   "0", palette::kWhite, palette::kInk);
    char years[32];
    std::snprintf(years, sizeof years, "vor %u Jahren", YearsShown());
    // Must match the history LoadHistory chose: the categories other than revenue use the monthly
    // one, whatever timeScale holds.
    const char* back = w->category != 0 || w->timeScale == 1 ? "vor 200 Wochen"
                       : w->timeScale == 0                   ? "vor 50 Wochen"
                                                             : years;
    DrawShadowText(w, w->font, &Font2Def, static_cast<i16>(gx + 10), static_cast<i16>(foot + 3),
                   back, palette::kWhite, palette::kInk);
    // The definition is never null here, so this cannot fail.
    (void)PrepareFont(w, w->font, &Font2Def);
    // TextWidth is evaluated before DrawShadowText is entered, which is why the font is made
    // active beforehand. The text ends 2 short of the graph's right edge.
    DrawShadowText(w, w->font, &Font2Def,
                   static_cast<i16>(gx + g->width - TextWidth(w->font, "jetzt") - 2),
                   static_cast<i16>(foot + 3), "jetzt", palette::kWhite, palette::kInk);
    // Starts below the last scale button, which ends at y 116. Inactive slots are skipped before y
    // moves on, so they leave no gap.
    i16 y = 120;
    for (u32 slot = 0; slot < kCompanySlots; ++slot) {
      if (!IsActive(slot)) continue;
      DrawShadowText(w, w->font, &Font1Def, kLegendX, y, w->LegendName(slot).c_str(),
                     PlayerColour(slot), palette::kInk);
      y = static_cast<i16>(y + 12);
    }
  }
  w->InvalidateTree(0);
}

u32 StatisticsWindow::OnMessage(void* window, u32 message, WinParam p1, WinParam) {
  auto* w = static_cast<StatisticsWindow*>(window);
  const u16 type = MessageType(message);
  if (type == MWM_CHAR) {
    if ((p1 & 0xFFFF) == KEY_ESCAPE) w->Close();
    return 1;
  }
  if (type != MWM_BUTTON_CLICKED) return 0;
  const u16 id = MessageId(message);
  if (id == StatisticsControl::kClose) {
    w->Close();
    return 1;
  }
  if (id >= StatisticsControl::kFirstCategory && id < StatisticsControl::kFirstCategory + 6) {
    const u8 category = static_cast<u8>(id - StatisticsControl::kFirstCategory);
    // The revenue and the costs keep the scale of what was shown before.
    if (category >= 2) w->graph->maximum = 1;
    w->category = category;
  } else if (id >= StatisticsControl::kFirstScale && id < StatisticsControl::kFirstScale + 3) {
    // Weekly, monthly and yearly revenue differ in size, so the scale starts anew for the history
    // that Refresh loads next.
    w->graph->maximum = 1;
    w->timeScale = static_cast<u8>(id - StatisticsControl::kFirstScale);
  } else {
    // Another button counts as handled but changes no state, so Refresh is passed over.
    return 1;
  }
  w->Refresh();
  return 1;
}
