/*
 * Shows the facts about the selected region that belong to the current map mode. RegionInfoPanel
 * holds one RegionView for each mode from 1 to 7 and shows the one that MapMode names. The pie
 * chart and the line graph keep copies of the revenue tables, which Refresh renews when the
 * selection, the sales or the mode change; the other figures are read from the region tables at
 * each paint. RegionShown gates it all: without a selected region that is revealed to the local
 * player, buttons and charts are hidden and nothing is written.
 */
#include "screens/map_region_panel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "canvas/canvas.h"
#include "controls/button.h"
#include "drawing/region_manager.h"
#include "frame/client_state.h"
#include "frame/format_number.h"
#include "frame/screen_seams.h"
#include "market/market.h"
#include "player/player.h"
#include "screens/map_view.h"
#include "tables/offices_units.h"
#include "tables/region_table.h"
#include "testing/screen_access.h"
#include "widgets/control_table.h"
#include "widgets/pie_chart.h"
#include "widgets/status_displays.h"
#include "widgets/window_text.h"
#include "windows/line_graph.h"
#include "world/unit.h"

namespace {

RegionInfoPanel* TheRegionPanel = nullptr;

// Indexed by map mode, with entry 0 keeping the place below the first mode. The umlauts are
// single-byte hex escapes; such an escape runs on over following hex digits, so a letter from a to
// f right after one would need a split string.
const char* const kTitles[8] = {"",
                                "Mitarbeiter-Qualit\xE4t",
                                "Marktanteil",
                                "Verkaufszahlen",
                                "F\xFChrende der Region",
                                "Wohlstand der Region",
                                "Marktdurchdringung",
                                "W\xFCnsche der Region"};
// The penetration view also holds the map's legend and the executives' list.
const i16 kHeights[8] = {0, 120, 120, 160, 120, 120, 180, 120};
const char* const kDepartments[5] = {"Arbeit", "Forschung", "Lebenskosten", "Erholung",
                                     "Marketing"};
const char* const kResources[5] = {"Arbeit", "Unterwelt", "Politik", "Forschung", "Medien"};
const u32 kWealthClassPercent[10] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100};
// Indexes into Market->attributeName for the first four wishes; the fifth, prestige, has its label
// written in Paint.
const u16 kDesireTraitAttribute[4] = {3, 5, 4, 6};
constexpr u8 kText = palette::kWhite, kShadow = palette::kInk;
constexpr u16 kSalesAnalysisButton = 500;

// An index outside the company slots falls back to 0, so the result can index the slot tables.
u16 Local() {
  return plrPlayer.index < kCompanySlots ? plrPlayer.index : 0;
}

bool Active(u32 p) {
  return ClientPlayerSlots[p].flags & PlayerSlotFlag::kActive;
}

u8 CompanyColourOf(u32 p) {
  return CompanyColourTable[ClientPlayerSlots[p].colour & 7];
}

// The font has to be prepared before TextWidth can measure with it; if that fails, nothing is
// drawn. A text 93 pixels wide in a window of 193 starts at x 50.
void Centred(MWin* w, Font& f, const _FontDef* def, i16 y, const char* text) {
  if (!PrepareFont(w, f, def)) return;
  const i16 tw = static_cast<i16>(TextWidth(f, text));
  DrawShadowText(w, f, def, static_cast<i16>((w->width - tw) / 2), y, text, kText, kShadow);
}

}  // namespace

// kNoneRegion is tested first, so it is not passed on as a region number. Paint and Refresh rely
// on this before they index a table with SelectedRegion.
bool RegionShown() {
  return SelectedRegion != kNoneRegion && RegionRevealedTo(SelectedRegion, Local());
}

// Counts whole steps of 10,000 people, so fewer than that give no bar. 125,000 people give 12 *
// 139 / 25 = 66 pixels, and 250,000 give the full 139.
i32 WealthBarWidth(u32 population) {
  // More than 250,000 people would run past the frame.
  const u64 w = u64{population / 10000} * 139 / 25;
  return w > 139 ? 139 : static_cast<i32>(w);
}

// The sign is the side of the middle line at quality 100. Quality 120 gives 20 * 40 / 51 = 15 and
// quality 80 gives -15; 0 would give -78 and is held at -40.
i32 QualityBarLength(u32 quality) {
  const i32 v = quality > 200 ? 200 : static_cast<i32>(quality);
  // 51 points either side fill the 40 pixels beside the line; a better or
  // worse staff stays at the bar's end rather than leaving the view.
  const i32 len = std::min((v > 100 ? v - 100 : 100 - v) * 40 / 51, 40);
  return v >= 100 ? len : -len;
}

// Creates just the children its mode needs: check boxes, the pie chart with its analysis button,
// or the line graph. viewMode indexes kHeights, so it must be below 8.
RegionView::RegionView(MWin* parentWindow, Canvas* target, SpriteManager* sprites, u8 viewMode)
    : MWin(parentWindow), mode(viewMode), font_(sprites) {
  canvas = target;
  spriteManager = sprites;
  SetPosition(0, 0);
  SetSize(193, kHeights[viewMode]);
  backgroundMode = 0;
  paint = &RegionView::Paint;
  callback = &RegionView::OnMessage;
  ButtonSpec specs[8];
  const auto add = [&](u16 id, i16 bx, i16 by) {
    specs[buttonCount++] = {id,
                            "",
                            bx,
                            by,
                            24,
                            15,
                            &Books.buttons20,
                            sprites::buttons20::kCheckBox,
                            sprites::buttons20::kCheckBoxPressed,
                            &Font2Def,
                            kText,
                            kText,
                            kShadow};
  };
  switch (viewMode) {
    case MapModeId::kWorkerQuality:
    case MapModeId::kWishes:
      for (u16 i = 0; i < 5; ++i) add(i, 5, static_cast<i16>(29 + 15 * i));
      break;
    case MapModeId::kSales:
      // The ids start at 1 here and at 0 in the other modes, which is why OnMessage takes 1 off to
      // get the filter bit. Box p stands for company p, as Paint relies on.
      for (u16 i = 1; i <= 8; ++i) add(i, 5, static_cast<i16>(29 + 15 * (i - 1)));
      break;
    case MapModeId::kWealth:
      for (u16 i = 0; i < 2; ++i) add(i, 5, static_cast<i16>(34 + 24 * i));
      break;
    default:
      break;
  }
  MakeButtons(this, sprites, {specs, buttonCount}, buttons);
  for (u32 i = 0; i < buttonCount; ++i) buttons[i]->SetDown(1);
  if (viewMode == MapModeId::kLeaders) {
    chart = new PieChart(this, target, sprites);
    chart->SetPosition(86, 20);
    chart->SetSize(100, 100);
    chart->SetRadius(40);
    // Every count and index here is within the chart's slices.
    (void)chart->SetCount(kCompanySlots);
    // Slice 0 gets 20 while the others get 0; Refresh replaces these starting values with the
    // region's revenue.
    for (u32 p = 0; p < kCompanySlots; ++p) (void)chart->SetValue(p, 0);
    (void)chart->SetValue(0, 20);
    const ButtonSpec kAnalysis[] = {{kSalesAnalysisButton, "", 5, 45, 61, 31, &Books.buttons00,
                                     sprites::buttons00::kSalesAnalysis,
                                     sprites::buttons00::kSalesAnalysisPressed, &Font2Def, kText,
                                     kText, kShadow}};
    MakeButtons(this, sprites, kAnalysis, &analysis);
  }
  if (viewMode == MapModeId::kMarketShare) {
    graph = new LineGraph(this, target, sprites);
    graph->SetPosition(8, 32);
    // Short enough to leave the map's legend a place below it.
    graph->SetSize(176, 70);
    // Every count and index here is within the graph's lines and points.
    static_assert(kRevenueWeeks <= kGraphPoints);
    (void)graph->SetLineCount(kGraphLines);
    (void)graph->SetPointCount(kRevenueWeeks);
    for (u32 p = 0; p < kGraphLines; ++p) {
      // Without a region map there is no table of darker shades, so the markers take the line's
      // own colour.
      const u8 colour = CompanyColourOf(p);
      (void)graph->SetLineColor(p, colour);
      (void)graph->SetMarkerColor(p, RegionMap ? RegionMap->darkColourOf[colour] : colour);
    }
  }
  Hide(0);
}

// Covers the check boxes only. The analysis button is kept apart from them, so Paint shows and
// hides it together with the charts.
void RegionView::ShowButtons(bool show) {
  for (u32 i = 0; i < buttonCount; ++i) {
    if (show)
      buttons[i]->Show();
    else
      buttons[i]->Hide(0);
  }
}

// Copies the region's revenue into the graph or the chart and does nothing in modes that have
// neither. An unrevealed region or an inactive company is written as zeros, so that no figures of
// the region shown before stay behind.
void RegionView::Refresh() {
  const bool shown = RegionShown();
  if (graph) {
    graph->Reset();
    // Within the graph's lines and points (see the constructor).
    (void)graph->SetPointCount(kRevenueWeeks);
    // The history is a ring. With 52 weeks and RevenueHistoryWeek at 10, point 0 reads slot 10,
    // point 41 slot 51, point 42 slot 0 and point 51 slot 9, the newest.
    for (u32 p = 0; p < kGraphLines; ++p)
      for (u32 w = 0; w < kRevenueWeeks; ++w) {
        // Oldest first: the slot written next is the oldest.
        const u64 v =
            shown && Active(p)
                ? RegionRevenueHistory[SelectedRegion][(RevenueHistoryWeek + w) % kRevenueWeeks][p]
                : 0;
        (void)graph->SetValue(p, w, v > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<u32>(v));
      }
    InvalidateTree(0);
  }
  if (!chart) return;
  for (u32 p = 0; p < kCompanySlots; ++p) {
    const u64 v = shown && Active(p) ? RegionRevenue52[SelectedRegion][p] : 0;
    // Every count and index here is within the chart's slices.
    (void)chart->SetValue(p, v > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<u32>(v));
    // Set at each refresh, so a changed company colour reaches the chart.
    const u8 colour = CompanyColourOf(p);
    (void)chart->SetSliceColor1(p, colour);
    (void)chart->SetSliceColor2(p, RegionMap ? RegionMap->lightColourOf[colour] : colour);
    (void)chart->SetSliceColor3(p, RegionMap ? RegionMap->darkColourOf[colour] : colour);
  }
  InvalidateTree(0);
}

u32 RegionView::OnMessage(void* window, u32 message, WinParam, WinParam) {
  auto* v = static_cast<RegionView*>(window);
  const u16 type = MessageType(message), id = MessageId(message);
  if (type == MWM_LBUTTON_CLICK) return 1;
  if (type != MWM_BUTTON_CLICKED) return 0;
  if (v->mode == MapModeId::kLeaders) {
    if (id == kSalesAnalysisButton) Screens().OpenGameWindow(GameWindow::kSalesAnalysis);
    return 1;
  }
  // 0xFF stands for a click that belongs to no filter. The sales box with id 3 gives bit 2; the
  // wealth box with id 1 gives bit 1.
  u8 bit = 0xFF;
  if (v->mode == MapModeId::kSales && id >= 1 && id <= 8) bit = static_cast<u8>(id - 1);
  if ((v->mode == MapModeId::kWorkerQuality || v->mode == MapModeId::kWishes) && id < 5)
    bit = static_cast<u8>(id);
  if (v->mode == MapModeId::kWealth && id < 2) bit = static_cast<u8>(id);
  if (bit == 0xFF) return 1;
  // The box is set from the state ToggleMapFilter returns instead of being flipped here, so it
  // cannot drift away from the filter.
  const bool on = ToggleMapFilter(v->mode, bit);
  for (u32 i = 0; i < v->buttonCount; ++i)
    if (v->buttons[i]->id() == id) v->buttons[i]->SetDown(on);
  return 1;
}

// Lists the executives as wrapped text, such as "Vertreter: A, B 3" for one in A and three in B.
// The width comes from the caller's measure function, so the wrapping needs no window or font of
// its own.
std::vector<std::string> SalesExecutiveLines(u16 width,
                                             const std::function<u16(const char*)>& measure) {
  // Own executives by region, in the regions' order; a travelling one
  // counts where it is going.
  u32 count[kMirrorRegions] = {};
  // Regions from kMirrorRegions up would fall outside count and are skipped; region 0 is counted
  // but not listed.
  for (const Unit* u = plrPlayer.ownUnits; u; u = u->nextInCompany)
    if ((u->flags & UnitFlag::kSalesExec) && u->region < kMirrorRegions) ++count[u->region];
  std::vector<std::string> lines;
  std::string line = "Vertreter:";
  bool any = false;
  for (u32 r = 1; r < kMirrorRegions; ++r) {
    if (count[r] == 0) continue;
    char item[48];
    if (count[r] == 1)
      std::snprintf(item, sizeof item, "%s%s", any ? ", " : " ", ClientRegionName(r));
    else
      std::snprintf(item, sizeof item, "%s%s %u", any ? ", " : " ", ClientRegionName(r), count[r]);
    const std::string next = line + item;
    // The first region stays on the line of the label, however wide, because any is still false
    // then. Later items that do not fit start a new line, and item + 2 skips the ", " that they
    // begin with since any is true. An item is not split, so one wider than the limit gets a line
    // to itself.
    if (measure(next.c_str()) > width && line.size() > 0 && any) {
      lines.push_back(line + ",");
      line = item + 2;  // the next line starts without ", "
    } else {
      line = next;
    }
    any = true;
  }
  // The result thus holds at least one line: without executives it is "Vertreter: keine".
  if (!any) line += " keine";
  lines.push_back(line);
  return lines;
}

void RegionView::PaintMapLegend(u8 ramp, i16 barTop, const char* low, const char* high,
                                const char* caption) {
  // The map's legend: the 16 shades of the overlay from its least to most.
  Canvas* c = canvas;
  // The canvas calls need screen coordinates, while DrawShadowText takes places within the window,
  // so only the former add the origin.
  const ScreenPoint o = ScreenOrigin(this);
  Font& f = font_;
  constexpr i16 kBarLeft = 40, kBand = 7;
  DrawShadowText(this, f, &Font2Def, 12, static_cast<i16>(barTop - 1), low, kText, kShadow);
  // Band k runs from x 40 + 7k to 46 + 7k, so the first covers 40 to 46 and the last 145 to 151,
  // and the upper label starts at 156.
  for (i16 k = 0; k < 16; ++k) {
    c->SetColor(static_cast<u8>(ramp + k));
    c->FillRect(static_cast<i16>(o.x + kBarLeft + kBand * k), static_cast<i16>(o.y + barTop),
                static_cast<i16>(o.x + kBarLeft + kBand * (k + 1) - 1),
                static_cast<i16>(o.y + barTop + 8));
  }
  DrawShadowText(this, f, &Font2Def, kBarLeft + 16 * kBand + 4, static_cast<i16>(barTop - 1), high,
                 kText, kShadow);
  Centred(this, f, &Font2Def, static_cast<i16>(barTop + 12), caption);
}

void RegionView::PaintPresenceOverview(i16 top) {
  constexpr i16 kBarTop = 98;
  Font& f = font_;
  PaintMapLegend(palette::kLandRamp, kBarTop, "0%", "100%",
                 "Karte: je dunkler, desto mehr erreicht");
  // The definition is never null here, so this cannot fail.
  (void)PrepareFont(this, f, &Font2Def);
  // Measured with the font prepared just above. Starting at x 12, lines of up to 170 pixels end
  // within the 193 of the view.
  const std::vector<std::string> lines =
      SalesExecutiveLines(170, [&f](const char* t) { return TextWidth(f, t); });
  // Above the legend: below it the main screen's panel-button tips stand at
  // y 480 of the screen (140 of this panel) over whatever is drawn there.
  // Below the region's centre and resource lines, so none is written over.
  i16 y = std::max<i16>(top, kBarTop - 42);
  // With nothing written above, y starts at 56 and lines fit at 56, 68 and 80, as one at 92 would
  // run into the bar at 98. With top at 84 one line fits, and the rest are dropped.
  for (std::size_t i = 0; i < lines.size() && y + 12 <= kBarTop; ++i, y = static_cast<i16>(y + 12))
    DrawShadowText(this, f, &Font2Def, 12, y, lines[i].c_str(), kText, kShadow);
}

void RegionView::Paint(MWin* window) {
  auto* v = static_cast<RegionView*>(window);
  const bool shown = RegionShown();
  // Visibility is settled at each paint, so the boxes come and go with the selection. It has to
  // come before the switch, where the sales view hides the boxes of inactive companies again.
  v->ShowButtons(shown);
  for (MWin* child : {static_cast<MWin*>(v->chart), static_cast<MWin*>(v->graph),
                      static_cast<MWin*>(v->analysis)}) {
    if (!child) continue;
    if (shown)
      child->Show();
    else
      child->Hide(0);
  }
  if (!shown) return;
  const u8 r = SelectedRegion;
  Canvas* c = v->canvas;
  const ScreenPoint o = ScreenOrigin(v);
  Font& f = v->font_;
  switch (v->mode) {
    case MapModeId::kWorkerQuality: {
      for (u32 i = 0; i < 5; ++i)
        DrawShadowText(v, f, &Font2FixedDef, 30, static_cast<i16>(31 + 15 * i), kDepartments[i],
                       kText, kShadow);
      c->SetColor(palette::kInk);
      c->VLine(static_cast<i16>(o.x + 150), static_cast<i16>(o.y + 33), static_cast<i16>(o.y + 96));
      for (u32 i = 0; i < 5; ++i) {
        // Better staff draws to the right from x 151 and worse staff to the left from x 149,
        // leaving the line at 150 free. A length of 0 draws no bar.
        const i32 len = QualityBarLength(RegionStaffQualityOf(r, i));
        const i32 y = o.y + 33 + 14 * static_cast<i32>(i);
        auto s = [](i32 v) { return static_cast<i16>(v); };
        if (len > 0)
          DrawColorBar(palette::kLandRamp + 2, 16, 0, s(o.x + 151), s(y + 1), s(o.x + 151 + len),
                       s(y + 6), c);
        if (len < 0)
          DrawColorBar(palette::kRedRamp, 16, 1, s(o.x + 149 + len), s(y + 1), s(o.x + 149),
                       s(y + 6), c);
      }
      break;
    }
    case MapModeId::kMarketShare: {
      Centred(v, f, &Font1Def, 5, ClientRegionName(r));
      Centred(v, f, &Font2Def, 18, "Regionale Vertriebsdaten");
      // The line graph child draws the 52 weeks (Refresh fills it); its
      // scale and time span are written beside its axes.
      if (const LineGraph* g = v->graph) {
        char top[kFormatNumberSize];
        FormatDollars(static_cast<i32>(g->maximum > 0x7FFFFFFFu ? 0x7FFFFFFFu : g->maximum), top,
                      0);
        // The base line for the labels, 9 pixels above the graph's lower edge. For a graph at y 32
        // with height 70 it is 93, so the "0" stands at 81 and the time span at 96.
        const i16 foot = static_cast<i16>(g->y + g->height - 9);
        // A graph of nothing but zeros keeps its starting scale of 1.
        if (g->maximum > 1)
          DrawShadowText(v, f, &Font2Def, static_cast<i16>(g->x + 12), g->y, top, kText, kShadow);
        DrawShadowText(v, f, &Font2Def, g->x, static_cast<i16>(foot - 12), "0", kText, kShadow);
        DrawShadowText(v, f, &Font2Def, static_cast<i16>(g->x + 9), static_cast<i16>(foot + 3),
                       "vor 52 Wochen", kText, kShadow);
        (void)PrepareFont(v, f, &Font2Def);
        DrawShadowText(v, f, &Font2Def,
                       static_cast<i16>(g->x + g->width - TextWidth(f, "jetzt") - 1),
                       static_cast<i16>(foot + 3), "jetzt", kText, kShadow);
      }
      v->PaintMapLegend(palette::kBlueRamp, 111, "0%", "100%", kShareLegend);
      break;
    }
    case MapModeId::kSales:
      for (u32 p = 0; p < kCompanySlots; ++p) {
        // ShowButtons has just shown all the boxes, so an inactive company's box is hidden here.
        // Its row stays empty and the others keep their places, since the row is the company's
        // index.
        if (!Active(p)) {
          v->buttons[p]->Hide(0);
          continue;
        }
        char text[80];
        std::snprintf(text, sizeof text, "(%2d %s) %s", RegionUnitsSold[r][p], "Einheiten",
                      ClientPlayerSlots[p].companyName);
        DrawShadowText(v, f, &Font2Def, 35, static_cast<i16>(29 + 15 * p), text, CompanyColourOf(p),
                       kShadow);
      }
      break;
    case MapModeId::kLeaders:
      DrawShadowText(v, f, &Font2FixedDef, 5, 5, ClientRegionName(r), kText, kShadow);
      // The button's chart alone was not found: its caption says what it opens.
      for (const auto& [y, words] : kSalesAnalysisCaption) {
        (void)PrepareFont(v, f, &Font2Def);
        // Centres the caption over the analysis button, which is 61 wide at x 5: a text of 41
        // pixels starts at 15.
        const i16 x = static_cast<i16>(5 + (61 - TextWidth(f, words)) / 2);
        DrawShadowText(v, f, &Font2Def, x, y, words, palette::kYellowLight, kShadow);
      }
      DrawShadowText(v, f, &Font2FixedDef, 5, 90, "52 Wochen", kText, kShadow);
      DrawShadowText(v, f, &Font2FixedDef, 5, 105, "Bruttoertrag", kText, kShadow);
      break;
    case MapModeId::kWealth: {
      Centred(v, f, &Font2Def, 18, "Verkaufspotential");
      // The tops of the two frames are those of the check boxes made in the constructor, 34 and 34
      // + 24.
      for (i32 top : {34, 58}) {
        c->SetColor(palette::kInk);
        c->Rectangle(static_cast<i16>(o.x + 39), static_cast<i16>(o.y + top),
                     static_cast<i16>(o.x + 189), static_cast<i16>(o.y + top + 14));
        c->SetColor(palette::kCoolGrey);
        c->FillRect(static_cast<i16>(o.x + 40), static_cast<i16>(o.y + top + 1),
                    static_cast<i16>(o.x + 188), static_cast<i16>(o.y + top + 13));
      }
      const i32 w1 = WealthBarWidth(RegionPopulation(r));
      const u16 cls = RegionWealthClass(r);
      // Class 4 is 50 percent and gives 50 * 139 / 100 = 69 pixels. Classes above 9 are held at
      // the last entry, so they draw the full bar and stay inside the table.
      const i32 w2 = static_cast<i32>(kWealthClassPercent[cls < 10 ? cls : 9] * 139 / 100);
      auto s = [](i32 v) { return static_cast<i16>(v); };
      if (w1 > 0)
        DrawColorBar(palette::kGreenRamp, 16, 0, s(o.x + 40), s(o.y + 35), s(o.x + 40 + w1),
                     s(o.y + 47), c);
      if (w2 > 0)
        DrawColorBar(palette::kLandRamp, 16, 0, s(o.x + 40), s(o.y + 59), s(o.x + 40 + w2),
                     s(o.y + 71), c);
      for (auto [label, y] : {std::pair{"Reichtum", 37}, std::pair{"Wirtschaft", 61}}) {
        // The definition is never null here, so this cannot fail.
        (void)PrepareFont(v, f, &Font2Def);
        const i16 tw = static_cast<i16>(TextWidth(f, label));
        // Dark where the bar's bands behind it are pale.
        DrawTextReadingBehind(v, f, &Font2Def, static_cast<i16>(40 + (v->width - 40 - tw) / 2),
                              static_cast<i16>(y), label, kText, kShadow, kShadow);
      }
      break;
    }
    case MapModeId::kPenetration: {
      char text[64];
      std::snprintf(text, sizeof text, "%s: %d%%", "Marktdurchdringung", RegionReach(r));
      Centred(v, f, &Font2Def, 18, text);
      Centred(v, f, &Font2Def, 31, "(Wie gut Sie vertreten sind.)");
      // The definition is never null here, so this cannot fail.
      (void)PrepareFont(v, f, &Font2Def);
      // The lines below are aligned with the left end of the centred title, so this must be
      // measured before text is reused for the resource.
      const i16 left = static_cast<i16>((v->width - TextWidth(f, text)) / 2);
      i16 y = 48;
      const u32 flags = RegionFlagsOf(r);
      if (flags & RegionFlagBit::kSalesCentre) {
        DrawShadowText(v, f, &Font2Def, left, y, "Vertriebszentrum", kText, kShadow);
        y = static_cast<i16>(y + 12);
      }
      if (flags & RegionFlagBit::kEconomicCentre) {
        DrawShadowText(v, f, &Font2Def, left, y, "Wirtschaftszentrum", kText, kShadow);
        y = static_cast<i16>(y + 12);
      }
      // The resource bits follow each other from kResourceShift in the order of kResources. The
      // loop ends at the first one set, so at most one resource line is written.
      for (u32 b = 0; b < 5; ++b)
        if (flags & (1u << (RegionFlagBit::kResourceShift + b))) {
          std::snprintf(text, sizeof text, "%s %s", kResources[b], "Ressource");
          DrawShadowText(v, f, &Font2Def, left, y, text, kText, kShadow);
          y = static_cast<i16>(y + 12);
          break;
        }
      // An untouched y of 48 means no line was written, and 0 lets the list take its own starting
      // place; otherwise it goes on below the last line.
      v->PaintPresenceOverview(y == 48 ? 0 : y);
      break;
    }
    case MapModeId::kWishes: {
      Centred(v, f, &Font1Def, 18, kTitles[MapModeId::kWishes]);
      const char* labels[5];
      for (u32 i = 0; i < 4; ++i)
        labels[i] = Market ? Market->attributeName[kDesireTraitAttribute[i]] : "";
      labels[4] = "Prestige";
      // The definition is never null here, so this cannot fail.
      (void)PrepareFont(v, f, &Font2Def);
      i32 widest = 0;
      for (const char* l : labels) widest = std::max<i32>(widest, TextWidth(f, l));
      // The bars start behind the longest label and share what is left of the width. A widest
      // label of 60 pixels gives x1 94 and an area of 90.
      const i32 x1 = 34 + widest, area = 193 - 43 - widest;
      const i32 barHeight = f.QueryCharHeight(127) - 4;
      for (u32 i = 0; i < 5; ++i) {
        DrawShadowText(v, f, &Font2Def, 30, static_cast<i16>(33 + 14 * i), labels[i], kText,
                       kShadow);
        const u32 pref = RegionPreference(r, i);
        // The area is tested first because the product is unsigned, and a negative area would wrap
        // to a huge width. A preference of 50 in an area of 90 gives 45 pixels; preferences above
        // 100 count as 100.
        const i32 w = area > 0 ? static_cast<i32>(std::min<u32>(pref, 100) * area / 100) : 0;
        const u8 first = pref < 33   ? palette::kRedRamp
                         : pref < 66 ? palette::kAmberRamp
                                     : palette::kLandRamp;
        const i32 y = o.y + 35 + 14 * static_cast<i32>(i);
        if (w > 0 && barHeight > 0)
          DrawColorBar(first, 16, 0, static_cast<i16>(o.x + x1), static_cast<i16>(y),
                       static_cast<i16>(o.x + x1 + w), static_cast<i16>(y + barHeight - 1), c);
      }
      v->PaintMapLegend(palette::kGreenRamp, 111, "wenig", "viel", kWishesLegend);
      break;
    }
    default:
      break;
  }
}

RegionInfoPanel::RegionInfoPanel(MWin* parentWindow, Canvas* target, MemManager*,
                                 SpriteManager* sprites)
    : MWin(parentWindow),
      salesChanged_(Notice::kRegionSales, this, [](RegionInfoPanel& p) { p.RefreshViews(); }) {
  canvas = target;
  spriteManager = sprites;
  hotSpot.id = 0;
  SetPosition(565, 340);
  SetSize(193, 180);
  backgroundMode = 0;
  for (u8 m = 1; m <= 7; ++m) views[m] = new RegionView(this, target, sprites, m);
  TheRegionPanel = this;
  // The hook's lambda captures nothing, so it finds the panel through TheRegionPanel, which is set
  // just before.
  SelectionChangedHook = [] {
    if (TheRegionPanel) TheRegionPanel->RefreshViews();
  };
  ShowModeView();
  Invalidate();
}

RegionInfoPanel::~RegionInfoPanel() {
  // Only the panel still registered clears the pointer and the hook, so a newer panel keeps its
  // own.
  if (TheRegionPanel == this) {
    TheRegionPanel = nullptr;
    SelectionChangedHook = nullptr;
  }
}

void RegionInfoPanel::ShowModeView() {
  // All views are hidden before one is shown, so two modes cannot overlap. A mode outside 1 to 7
  // leaves them all hidden and the title as it was.
  for (u8 m = 1; m <= 7; ++m) views[m]->Hide(0);
  if (MapMode < 1 || MapMode > 7) return;
  std::snprintf(MapModeTitle, sizeof MapModeTitle, "%s", kTitles[MapMode]);
  views[MapMode]->Show();
  RefreshViews();
}

// Only these two views hold copied figures. The others read the tables when they paint, so
// invalidating the tree is enough for them.
void RegionInfoPanel::RefreshViews() {
  if (views[MapModeId::kLeaders]) views[MapModeId::kLeaders]->Refresh();
  if (views[MapModeId::kMarketShare]) views[MapModeId::kMarketShare]->Refresh();
  InvalidateTree(0);
}

void ShowRegionModeView() {
  if (TheRegionPanel) TheRegionPanel->ShowModeView();
}

RegionInfoPanel* TestRegionPanel() {
  return TheRegionPanel;
}
