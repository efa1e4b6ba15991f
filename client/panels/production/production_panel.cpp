/*
 * Works out the local company's weekly figures, stock outlook and rival prices from the client's
 * mirrored state, draws them, and sends a new price as a request. Each paint first calls
 * RecomputeSums, because Figures, PaintOutlook and the title text read the members it fills. A
 * price goes from the entry through EntryPrice to SendPrice, which may hold it in priceToConfirm;
 * while that is nonzero, Paint shows the question in the two rows where the rivals' prices
 * otherwise stand. The free functions keep no state and read the player, region and slot data
 * directly.
 */
#include "panels/production/production_panel.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "controls/button.h"
#include "controls/text_entry.h"
#include "frame/client_state.h"
#include "frame/format_number.h"
#include "market/market.h"
#include "panels/panel_common.h"
#include "player/player.h"
#include "sim/calendar.h"
#include "tables/region_table.h"
#include "widgets/control_table.h"
#include "widgets/output_points.h"
#include "widgets/status_displays.h"
#include "widgets/window_text.h"
#include "world/office.h"
#include "world/player_slot.h"
#include "world/region_record.h"
#include "world/world.h"

namespace {

// The leading ids are the ones OnMessage tests, and the order of the entries decides which button
// the constructor stores as doneButton and which as priceButton.
const ButtonSpec kProductionButtons[] = {
    {0, "Fertig", 361, 395, 88, 33, &Books.buttons20, sprites::buttons20::kDone,
     sprites::buttons20::kDonePressed, &Font2FixedDef, palette::kInk, palette::kInk,
     palette::kBlack},
    {1, "Preis anpassen", 229, 346, 93, 24, &Books.buttons20, sprites::buttons20::kAdjustPrice,
     sprites::buttons20::kAdjustPricePressed, &Font2FixedDef, palette::kInk, palette::kInk,
     palette::kBlack},
};

// Marks an entry that has not been given a price yet. Paint compares against it and puts the
// current price in its place.
constexpr const char* kInitialText = "Initial";

void Money(char* out, std::size_t size, i64 dollars) {
  // The amount is shown in millions and padded to six characters: 1250000 becomes "$  1.25M".
  std::snprintf(out, size, "$%6.2fM", static_cast<double>(dollars) / 1000000.0);
}

u8 GradeColour(i32 grade) {
  // Three bands over the grades of GradeText: 0 to 2 (F to D) give 43, 3 to 5 (D+ to C) give 188,
  // and from 6 (C+) up it is 139.
  return grade / 3 == 0 ? 43 : grade / 3 == 1 ? 188 : 139;
}

}  // namespace

// Last week's units over all regions, from the client's regional sales.
u32 LocalUnitsSold() {
  const u16 local = plrPlayer.index;
  // The index is a column of RegionUnitsSold, so one outside the company slots counts as no sales
  // instead of reading past the row.
  if (local >= kCompanySlots) return 0;
  // Summed in 64 bits so that many large regions cannot wrap; the result is capped at the largest
  // u32.
  u64 sum = 0;
  for (u32 r = 1; r <= ClientRegionCount && r < kClientRegionSlots; ++r)
    sum += RegionUnitsSold[r][local];
  return sum > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<u32>(sum);
}

StockOutlook StockOutlookOf(u32 stock, u32 weeklyProduction, u32 demand, u32 unitsSold) {
  StockOutlook o;
  if (demand > 0) {
    // Multiplying before dividing keeps one decimal: 250 in stock against a demand of 100 gives 25
    // tenths, or 2.5 weeks. The cap of 99999 tenths is what limits StockWeeks to 9999.
    const u64 tenths = u64{stock} * 10 / demand;
    o.tenths = tenths > 99999 ? 99999 : static_cast<i32>(tenths);
  }
  // Both operands are widened first, so selling more than is produced gives a negative trend and
  // not a huge unsigned number.
  o.trend = i64{weeklyProduction} - i64{unitsSold};
  return o;
}

u32 StockWeeks(u32 stock, u32 demand) {
  // The panel's tenths cut to whole weeks, so its figure and the others agree.
  const StockOutlook o = StockOutlookOf(stock, 0, demand, 0);
  // Negative tenths mean there is no demand. Any stock then lasts as long as the figure can
  // express, while an empty store lasts 0 weeks.
  if (o.tenths < 0) return stock > 0 ? 9999 : 0;
  return static_cast<u32>(o.tenths / 10);
}

std::vector<OfficeOutput> OfficeOutputs() {
  std::vector<OfficeOutput> out;
  const u64 total = ComputeOutputPoints(StaffKind::kWorkers);
  // Without production points there is no share to work out, and the division below would be by
  // zero.
  if (total == 0) return out;
  for (u32 r = 1; r < kMirrorRegions; ++r) {
    const u64 points = OfficeOutputPoints(StaffKind::kWorkers, r);
    if (points == 0) continue;
    // Each share is cut to whole units, so the parts can add up to less than the weekly
    // production: 100 units over three equal offices gives 33 each, 99 in all.
    out.push_back({r, static_cast<u32>(u64{plrPlayer.design.weeklyProduction} * points / total)});
  }
  // Stable, so offices with equal output stay in region order and the list does not change places
  // between frames.
  std::stable_sort(out.begin(), out.end(),
                   [](const OfficeOutput& a, const OfficeOutput& b) { return a.units > b.units; });
  return out;
}

u32 DearestRivalPrice() {
  u32 dearest = 0;
  // An inactive slot may still hold a design, so the active flag decides whether its price counts.
  // The own slot is left out, or the player's own high price would raise the limit in SendPrice.
  for (u32 p = 0; p < kCompanySlots; ++p)
    if (p != plrPlayer.index && (ClientPlayerSlots[p].flags & PlayerSlotFlag::kActive))
      dearest = std::max(dearest, plrPlayer.rivalDesigns[p].price);
  return dearest;
}

ProductionPanel::ProductionPanel(MWin* parentWindow, Canvas* target, MemManager* mem,
                                 SpriteManager* sprites)
    : MWin(parentWindow), font(sprites), memory(mem) {
  FrameLeftPanel(this, target, sprites);
  paint = &ProductionPanel::Paint;
  callback = &ProductionPanel::OnMessage;
  Button* buttons[2] = {};
  MakeButtons(this, sprites, kProductionButtons, buttons);
  doneButton = buttons[0];
  priceButton = buttons[1];
  pointsDisplay = new OutputPointsDisplay(this, target, mem, sprites, StaffKind::kWorkers);
  pointsDisplay->SetPosition(26, 6);
  // The display is hidden but still needed: RecomputeSums updates it and reads its available
  // points, which Paint writes into the title bar itself.
  pointsDisplay->Hide(0);
  priceEntry = new TextEntry(this, mem, sprites, 5);
  priceEntry->canvas = target;
  priceEntry->SetPosition(125, 349);
  priceEntry->SetSize(95, 15);
  priceEntry->SetFont(&Font2Def);
  priceEntry->foregroundColor = palette::kWhite;
  priceEntry->backgroundColor = palette::kGreyRamp + 13;
  priceEntry->SetCaretColor(palette::kWhite);
  priceEntry->SetMargins(4, 4);
  priceEntry->backgroundMode = 0;
  priceEntry->SetNumericOnly(1);
  // Nine digits reach at most 999999999, which fits a signed 32-bit number, so a typed price stays
  // below the cap in EntryPrice.
  priceEntry->SetMaxLength(9);
  priceEntry->SetText(kInitialText);
  Hide(0);
}

ProductionPanel::~ProductionPanel() {
  DeleteChildren();
}

// Fills the staff sums, upkeep, units sold and points per worker that the paint reads. Regions
// without an office have a null entry and are skipped.
void ProductionPanel::RecomputeSums() {
  double production = 0, research = 0, marketing = 0;
  u64 upkeepSum = 0;
  for (u32 r = 1; r < kMirrorRegions; ++r) {
    const OfficeRecord* o = plrPlayer.offices[r];
    if (!o) continue;
    // Past level 6 the factor would turn negative; no office counts below 0.
    const double f = std::max(0.0, 1.0 - 0.15 * o->level[BuildingKind::kBranch]);
    // The running sum is cut to a whole number after each office, not once at the end: two offices
    // with 10 workers each at a factor of 0.85 give 8, then 16, where a single cut would give 17.
    // Moving the cast would change the wage costs shown.
    production = static_cast<u32>(production + o->staff.count[StaffKind::kWorkers] * f);
    research = static_cast<u32>(research + o->staff.count[StaffKind::kEngineers] * f);
    marketing = static_cast<u32>(marketing + o->staff.count[StaffKind::kMarketing] * f);
    upkeepSum += o->weeklyUpkeep;
  }
  staffProduction = static_cast<u32>(production);
  staffResearch = static_cast<u32>(research);
  staffMarketing = static_cast<u32>(marketing);
  upkeep = upkeepSum > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<u32>(upkeepSum);
  unitsSold = LocalUnitsSold();
  pointsDisplay->Update();
  // The added 1 keeps the division defined for a company without workers.
  pointsPerWorker = pointsDisplay->available / (staffProduction + 1);
}

// Derives the week's finances from the design and the sums of the last RecomputeSums, so that must
// have run first. Sales are last week's units valued at the present price, which means a price
// change moves the balance before any unit sells at it.
ProductionFigures ProductionPanel::Figures() const {
  const ProductDesign& d = plrPlayer.design;
  ProductionFigures f;
  // A week's wages plus the material for the week's units: 10 workers at 26000 a year cost 5000 a
  // week, and 100 units with a unit cost of 20 add 2000, making 7000.
  f.production = i64{StaffYearlyWage[StaffKind::kWorkers]} * staffProduction / 52 +
                 i64{d.weeklyProduction} * d.attribute[2];
  f.research = static_cast<i64>(StaffYearlyWage[StaffKind::kEngineers] *
                                static_cast<double>(staffResearch) / 52.0);
  f.marketing = static_cast<i64>(StaffYearlyWage[StaffKind::kMarketing] *
                                 static_cast<double>(staffMarketing) / 52.0);
  f.upkeep = upkeep;
  f.grossSales = i64{d.price} * unitsSold;
  f.grossCosts = f.production + f.research + f.marketing + f.upkeep;
  f.balance = f.grossSales - f.grossCosts;
  return f;
}

// Walks the explored regions once, widening the price range with each rival that sells there and
// noting the regions lost on price in ascending order. A highest of 0 tells PaintRivalPrices that
// no rival was found.
RivalPrices RivalPricesWhereSold() {
  RivalPrices out;
  const u32 own = plrPlayer.index & 7;
  const u32 ownPrice = plrPlayer.design.price;
  for (u32 r = 1; r <= ClientRegionCount && r < kClientRegionSlots; ++r) {
    if (!RegionRevealedTo(r, own)) continue;
    const u32 sold = RegionUnitsSold[r][own];
    const bool reached = RegionReach(r) >= 30;
    // A region without own sales still counts when the reach is at least 30: buyers there know the
    // product, so the rivals' prices matter.
    if (sold == 0 && !reached) continue;
    // The same test of price-consciousness as the sales analysis.
    const bool priceConscious = 100 - 10 * (RegionWealthClass(r) + 1) > 50;
    // Demand above sales means buyers went without goods, so a rival's lead there is not put down
    // to price.
    const bool unserved = RegionDemand[r][own] > sold;
    bool lost = false;
    for (u32 p = 0; p < kCompanySlots; ++p) {
      if (p == own || !(ClientPlayerSlots[p].flags & PlayerSlotFlag::kActive)) continue;
      const u32 price = plrPlayer.rivalDesigns[p].price;
      // A rival that sells nothing here, or whose price is 0, must not enter the range; 0 also
      // marks an empty range in lowest.
      if (RegionUnitsSold[r][p] == 0 || price == 0) continue;
      out.lowest = out.lowest == 0 ? price : std::min(out.lowest, price);
      out.highest = std::max(out.highest, price);
      // The whole-number form of "own price above 1.1 times the rival's": at an own price of 110,
      // a rival at 99 passes (1089 < 1100) and one at 100 does not. The products are 64-bit so
      // large prices cannot wrap.
      if (priceConscious && reached && !unserved && RegionUnitsSold[r][p] > sold &&
          u64{price} * 11 < u64{ownPrice} * 10)
        lost = true;
    }
    // Added after the rival loop, so a region is listed once however many rivals undercut the
    // price there.
    if (lost) out.lostOnPrice.push_back(r);
  }
  return out;
}

u32 ProductionPanel::EntryPrice(const char* text) {
  // Reading stops at the first character that is not part of the number, and text without a number
  // gives 0, which becomes 1 below. An input too long for the type comes back as its largest value
  // and is capped.
  const long long v = text ? std::strtoll(text, nullptr, 10) : 0;
  // A negative or oversized number is no price either.
  if (v < 1) return 1;
  return v > 0x7FFFFFFF ? 0x7FFFFFFFu : static_cast<u32>(v);
}

bool ProductionPanel::SendPrice() {
  const u32 price = EntryPrice(priceEntry->GetText());
  const u32 dearest = DearestRivalPrice();
  // A slip of the keyboard ("850800" for "850") is asked about once.
  if (dearest > 0 && u64{price} > u64{dearest} * kPriceConfirmFactor && price != priceToConfirm &&
      price != plrPlayer.design.price) {
    // With a dearest rival at 400, 1200 is sent at once and 1201 lands here. Remembering the price
    // makes a second entry of the same number pass, while a different one that is too high asks
    // anew. The price already in force is not questioned.
    priceToConfirm = price;
    Invalidate();
    return false;
  }
  // Cleared before sending, so the question disappears and a later entry of the same high price is
  // asked about again.
  priceToConfirm = 0;
  plrPlayer.SendSetPrice(price, 0);
  return true;
}

u32 ProductionPanel::BarWidth(i64 value, u32 maximum) {
  if (value <= 0 || maximum == 0) return 0;
  // Capping the value at the maximum first keeps the width within 100: 300 of 400 gives 75, and
  // 500 of 400 gives 100.
  const u64 v = static_cast<u64>(value) < maximum ? static_cast<u64>(value) : maximum;
  return static_cast<u32>(v * 100 / maximum);
}

void ProductionPanel::Paint(MWin* window) {
  auto* w = static_cast<ProductionPanel*>(window);
  MWin::DefaultPaint(w);
  // The sums of the figures are taken before they are drawn, so the first
  // frame shown is not one of zeros.
  w->RecomputeSums();
  PanelSprite(w, Books.overlays, sprites::overlays::kProductionPanel, 0, -1);
  PanelSprite(w, Books.overlays, sprites::overlays::kProductionSelection, -1, -3);
  for (const u16 s :
       {sprites::overlays::kProductionWellTop, sprites::overlays::kProductionWellMiddle,
        sprites::overlays::kProductionWellBottom})
    PanelSprite(w, Books.overlays, s, 0, 0);
  // The player's tech level serves directly as the sprite number in the market's book. If there is
  // no book, PanelSprite draws nothing.
  PanelSprite(w, MarketTechBook(), TechLevelOf(plrPlayer), 12, 60);

  const ProductDesign& d = plrPlayer.design;
  const ProductionFigures f = w->Figures();
  char text[96];
  Font& font = w->font;
  PanelText(w, font, &Font1Def, 184, 57, "Bruttoverk\xE4ufe/Woche", palette::kLabel);
  Money(text, sizeof text, f.grossSales);
  PanelText(w, font, &Font1Def, 355, 57, text, palette::kValueText);
  PanelText(w, font, &Font1Def, 184, 73, "Bruttokosten/Woche", palette::kLabel);
  Money(text, sizeof text, f.grossCosts);
  PanelText(w, font, &Font1Def, 355, 73, text, palette::kValueText);
  const struct {
    const char* label;
    i16 y;
    i64 value;
  } costs[4] = {{"Herstellung", 91, f.production},
                {"Forschung", 106, f.research},
                {"Marketing", 122, f.marketing},
                {"Wartung", 139, f.upkeep}};
  for (const auto& c : costs) {
    PanelText(w, font, &Font2Def, 202, c.y, c.label, palette::kLabel);
    Money(text, sizeof text, c.value);
    PanelText(w, font, &Font2Def, 355, c.y, text, palette::kValueText);
  }
  PanelText(w, font, &Font1Def, 184, 168, "Saldo/Woche", palette::kLabel);
  // A balance of exactly 0 counts as "Verlust". The sign is carried by the word, so the amount is
  // negated below to print without a minus.
  const bool profit = f.balance > 0;
  char amount[32];
  Money(amount, sizeof amount, profit ? f.balance : -f.balance);
  std::snprintf(text, sizeof text, "%s %s", profit ? "Gewinn" : "Verlust", amount);
  PanelText(w, font, &Font1Def, 307, 168, text, profit ? palette::kLabel : palette::kLoss);

  static const struct {
    const char* title;
    i16 x;
  } kHead[6] = {{"Produkt", 64},   {"Kosten", 143},     {"Preis", 203},
                {"Inventar", 280}, {"Produktion", 356}, {"Nachfrage", 424}};
  for (const auto& h : kHead) PanelText(w, font, &Font2Def, h.x, 294, h.title, 224, true);
  char digits[kFormatNumberSize];
  PanelText(w, font, &Font2Def, 31, 317, d.name, palette::kValueText);
  FormatNumber(static_cast<i32>(d.attribute[2]), digits, 0);
  std::snprintf(text, sizeof text, "$%s", digits);
  PanelText(w, font, &Font2Def, 141, 317, text, 127, true);
  FormatNumber(static_cast<i32>(d.price), digits, 0);
  std::snprintf(text, sizeof text, "$%s", digits);
  PanelText(w, font, &Font2Def, 205, 319, text, 127, true);
  FormatNumber(static_cast<i32>(d.stock), digits, 0);
  PanelText(w, font, &Font2Def, 280, 319, digits, 127, true);
  FormatNumber(static_cast<i32>(d.weeklyProduction), digits, 0);
  std::snprintf(text, sizeof text, "%s/%s", digits, "W");
  PanelText(w, font, &Font2Def, 356, 319, text, 127, true);
  FormatNumber(static_cast<i32>(d.demand), digits, 0);
  std::snprintf(text, sizeof text, "%s/%s", digits, "W");
  PanelText(w, font, &Font2Def, 424, 319, text, 127, true);
  PanelText(w, font, &Font2Def, 25, 348, "Preis anpassen:", palette::kLabel);
  w->PaintOutlook();
  // Either the rivals' prices or the question is drawn, since both use the rows at 378 and 391.
  if (w->priceToConfirm == 0) w->PaintRivalPrices();
  if (w->priceToConfirm != 0) {
    char price[kFormatNumberSize], dearest[kFormatNumberSize];
    FormatNumber(static_cast<i32>(std::min<u32>(w->priceToConfirm, 0x7FFFFFFF)), price, 0);
    FormatNumber(static_cast<i32>(std::min<u32>(DearestRivalPrice(), 0x7FFFFFFF)), dearest, 0);
    char question[160];
    std::snprintf(question, sizeof question, "$%s ist mehr als %u-mal der teuerste Preis ($%s).",
                  price, kPriceConfirmFactor, dearest);
    PanelText(w, font, &Font2Def, 25, 378, question, palette::kLoss);
    PanelText(w, font, &Font2Def, 25, 391,
              "Zum Best\xE4tigen nochmals \"Preis anpassen\" oder Enter.", palette::kLoss);
  }

  const u32 maximum = Market ? Market->maximumQuality : 0;
  // The index is used for a slot lookup in the rating, so one out of range falls back to slot 0.
  const u16 local = plrPlayer.index < kCompanySlots ? plrPlayer.index : 0;
  for (u32 i = 0; i < 5; ++i) {
    const i16 y = static_cast<i16>(201 + 18 * i);
    PanelText(w, font, &Font2Def, 21, y, ComponentName(i), palette::kLabel);
    // The first four rows are the demand components, mapped to their attributes; the fifth is the
    // overall quality, rated under index 0 and read from d.quality.
    const u32 rated = i < 4 ? kDesireTraitAttribute[i] : 0;
    const i32 grade = RateAgainstCompetitors(plrPlayer, rated, local);
    PanelText(w, font, &Font2Def, 110, y, GradeText(grade), GradeColour(grade));
    const i64 v = i < 4 ? static_cast<i64>(static_cast<i32>(d.attribute[kDesireTraitAttribute[i]]))
                        : static_cast<i64>(d.quality);
    const u32 width = BarWidth(v, maximum);
    // The width is also 0 when the maximum is 0, so leaving here keeps the division for the colour
    // below from a zero divisor. The label and grade are already drawn.
    if (width == 0 || !w->canvas) continue;
    const u64 shown = static_cast<u64>(v) < maximum ? static_cast<u64>(v) : maximum;
    // Thousandths of the maximum choose the bar's colour: 300 of 900 gives 333 and is already
    // amber, 299 gives 332 and is red.
    const u64 permille = shown * 1000 / maximum;
    const u8 colour = permille < 333   ? palette::kRedRamp + 6
                      : permille < 666 ? palette::kAmberRamp + 4
                                       : palette::kLandRamp + 7;
    const ScreenPoint o = ScreenOrigin(w);
    DrawColorBar(colour, 7, 0, static_cast<i16>(o.x + 125), static_cast<i16>(o.y + y - 1),
                 static_cast<i16>(o.x + 126 + width), static_cast<i16>(o.y + y + 9), w->canvas);
  }
  // The title bar has room to say what the points are.
  std::snprintf(text, sizeof text, "%u Q-Pts %s", w->pointsDisplay->available,
                "(Wochenleistung Ihrer Arbeiter)");
  PanelText(w, font, &Font1Def, 36, 14, text, palette::kLabel);
  // Happens only while the placeholder stands, so later frames do not overwrite what the player is
  // typing.
  if (std::strcmp(w->priceEntry->GetText(), kInitialText) == 0) {
    std::snprintf(text, sizeof text, "%u", d.price);
    w->priceEntry->SetText(text);
  }
  w->InvalidateTree(0);
}

void ProductionPanel::PaintOutlook() {
  // Right of the attribute bars: the stock in weeks, its trend and each
  // office's output, so a price or staff change can be judged.
  constexpr i16 kLeft = 320, kRight = 456, kTop = 195, kStep = 13;
  const ProductDesign& d = plrPlayer.design;
  const StockOutlook o = StockOutlookOf(d.stock, d.weeklyProduction, d.demand, unitsSold);
  char text[64];
  // Draws the label at the left edge and the value so that it ends at kRight. A null value leaves
  // a heading alone. The font is prepared before TextWidth, which needs it to find the starting
  // position.
  const auto row = [&](i16 y, const char* label, const char* value) {
    PanelText(this, font, &Font2Def, kLeft, y, label, palette::kLabel);
    if (!value || !PrepareFont(this, font, &Font2Def)) return;
    PanelText(this, font, &Font2Def, static_cast<i16>(kRight - TextWidth(font, value)), y, value,
              palette::kValueText);
  };
  // Tenths while the stock lasts less than ten weeks: there a week matters.
  if (o.tenths < 0)
    std::snprintf(text, sizeof text, "-");
  else if (o.tenths < 100)
    std::snprintf(text, sizeof text, "%d.%d %s", o.tenths / 10, o.tenths % 10,
                  o.tenths == 10 ? "Woche" : "Wochen");
  else
    std::snprintf(text, sizeof text, "%u %s", StockWeeks(d.stock, d.demand), "Wochen");
  row(kTop, "Lager reicht", text);
  // The plus sign is printed for growth too, so a rising stock is told from a falling one at a
  // glance.
  std::snprintf(text, sizeof text, "%+lld/W", static_cast<long long>(o.trend));
  row(kTop + kStep, "Lager-Trend", text);
  row(kTop + 2 * kStep, "Aussto\xDF je B\xFCro:", nullptr);
  const std::vector<OfficeOutput> offices = OfficeOutputs();
  constexpr u32 kRows = 4;
  for (u32 i = 0; i < offices.size() && i < kRows; ++i) {
    const i16 y = static_cast<i16>(kTop + (3 + i) * kStep);
    // The last row becomes a summary only when the offices do not all fit: with six, three are
    // named and the fourth row reads "und 3 weitere"; with exactly four, all are named.
    if (i == kRows - 1 && offices.size() > kRows) {
      std::snprintf(text, sizeof text, "und %u weitere", static_cast<u32>(offices.size() - i));
      row(y, text, nullptr);
      break;
    }
    char name[32];
    std::snprintf(name, sizeof name, "%s", ClientRegionName(offices[i].region));
    // Cut to 80 pixels so that a long region name leaves room for the right-aligned figure in the
    // same row.
    if (PrepareFont(this, font, &Font2Def)) FitText(font, name, sizeof name, 80);
    std::snprintf(text, sizeof text, "%u/W", offices[i].units);
    row(y, name, text);
  }
}

void ProductionPanel::PaintRivalPrices() {
  // The two rows the price question takes while it is asked, ending before
  // the "Fertig" button.
  constexpr i16 kLeft = 25, kRoom = 330;
  const RivalPrices prices = RivalPricesWhereSold();
  char text[160], low[kFormatNumberSize], high[kFormatNumberSize];
  // Limited to the signed range before the cast, because a larger price would reach FormatNumber
  // as a negative number.
  FormatNumber(static_cast<i32>(std::min<u32>(prices.lowest, 0x7FFFFFFF)), low, 0);
  FormatNumber(static_cast<i32>(std::min<u32>(prices.highest, 0x7FFFFFFF)), high, 0);
  if (prices.highest == 0)
    std::snprintf(text, sizeof text, "Wo Sie verkaufen, verkauft noch kein Rivale.");
  else if (prices.lowest == prices.highest)
    std::snprintf(text, sizeof text, "Rivalen, wo Sie verkaufen: $%s", low);
  else
    std::snprintf(text, sizeof text, "Rivalen, wo Sie verkaufen: $%s bis $%s", low, high);
  PanelText(this, font, &Font2Def, kLeft, 378, text, palette::kLabel);
  if (prices.lostOnPrice.empty()) return;
  // The list is built in a string, as the number of regions is open. It is then cut to the text
  // buffer and fitted to kRoom, so only the end of a long list is lost.
  std::string lost = "Zu teuer, Rivalen verkaufen mehr: ";
  for (std::size_t i = 0; i < prices.lostOnPrice.size(); ++i)
    lost += std::string(i ? ", " : "") + ClientRegionName(prices.lostOnPrice[i]);
  std::snprintf(text, sizeof text, "%s", lost.c_str());
  if (PrepareFont(this, font, &Font2Def)) FitText(font, text, sizeof text, kRoom);
  PanelText(this, font, &Font2Def, kLeft, 391, text, palette::kLoss);
}

u32 ProductionPanel::OnMessage(void* window, u32 message, WinParam, WinParam) {
  auto* w = static_cast<ProductionPanel*>(window);
  switch (MessageType(message)) {
    // Enter sends the price or raises the question but leaves the panel open; only the "Fertig"
    // button closes it.
    case MWM_EDIT_ENTER:
      w->SendPrice();
      return 1;
    case MWM_BUTTON_CLICKED:
      // "Fertig" sends the price too, so closing applies whatever the entry holds. If SendPrice
      // asks first, a second click confirms the price and closes the panel.
      if (MessageId(message) == 0) {
        // The panel stays open while it asks about the price.
        if (w->SendPrice()) ClosePanel(w);
      } else if (MessageId(message) == 1) {
        w->SendPrice();
      }
      return 1;
    default:
      return 0;
  }
}
