#include "windows/report_screens.h"

#include <algorithm>
#include <cstdio>

#include "controls/button.h"
#include "frame/client_state.h"
#include "frame/client_windows.h"
#include "frame/format_number.h"
#include "image/bitmap.h"
#include "link/date_scores.h"
#include "market/market.h"
#include "memory/debug_log.h"
#include "panels/production/production_panel.h"
#include "player/player.h"
#include "seams/client.h"
#include "seams/front_end.h"
#include "sim/calendar.h"
#include "sprite/sprite_manager.h"
#include "tables/offices_units.h"
#include "tables/region_table.h"
#include "widgets/control_table.h"
#include "widgets/window_text.h"
#include "window/keys.h"
#include "world/region_record.h"
#include "world/unit.h"

namespace {

constexpr u8 kText = palette::kWhite, kShadow = palette::kInk, kAdvice = palette::kSelectedEdge;
constexpr u32 kResourceKinds = 5;
const char* const kResourceNames[kResourceKinds] = {"Arbeit", "Unterwelt", "Politik", "Forschung",
                                                    "Medien"};
// The underworld in a light red: the darker one hardly shows on the report.
const u8 kResourceColours[kResourceKinds] = {palette::kGoldRamp + 14, palette::kRedRamp + 9,
                                             palette::kPaleText, palette::kNoticeText,
                                             palette::kCyan};

const ButtonSpec kYearlyButtons[] = {
    {ReportControl::kClose, "Fertig", 354, 222, 88, 33, &Books.buttons20, sprites::buttons20::kDone,
     sprites::buttons20::kDonePressed, &Font1Def, palette::kInk, palette::kWhite,
     palette::kWarmGrey},
    {ReportControl::kClose, "", 439, 12, 16, 16, &Books.buttons20, sprites::buttons20::kClose,
     sprites::buttons20::kClosePressed, &Font1Def, palette::kInk, palette::kWhite,
     palette::kWarmGrey},
    {ReportControl::kNoMore, "", 36, 231, 16, 16, &Books.buttons20, sprites::buttons20::kCheckBox,
     sprites::buttons20::kCheckBoxPressed, &Font1Def, palette::kInk, palette::kWhite,
     palette::kWarmGrey},
};

bool IsEscape(u32 message, WinParam p1) {
  return MessageType(message) == MWM_CHAR && (p1 & 0xFFFF) == KEY_ESCAPE;
}

void Text(ReportScreen* w, i16 x, i16 y, const char* text, u8 colour = kText) {
  DrawShadowText(w, w->font, &Font1Def, x, y, text, colour, kShadow);
}

void RightAligned(ReportScreen* w, i16 right, i16 y, const char* text, u8 colour) {
  Text(w, static_cast<i16>(right - TextWidth(w->font, text)), y, text, colour);
}

// Whether a line drawn from x ends inside the report's inner box.
bool FitsYearlyLine(ReportScreen* w, i16 x, const char* text) {
  if (!PrepareFont(w, w->font, &Font1Def)) return true;  // nothing is drawn then
  return x + TextWidth(w->font, text) <= kYearlyBoxRight;
}

}  // namespace

bool ClientRegionView(u32 r, u32 local, Region& view) {
  if (r == 0 || !RegionRecord(r)) return false;
  view = Region{};
  std::snprintf(view.name, sizeof view.name, "%s", ClientRegionName(r));
  view.index = r;
  view.flags = RegionFlagsOf(r);
  view.wealthClass = RegionWealthClass(r);
  view.population = RegionPopulation(r);
  view.leader = ClientRegionLeader(r);
  for (u32 k = 0; k < kWishCount; ++k) view.wishes[k] = RegionPreference(r, k);
  for (u32 c = 0; c < kCompanySlots; ++c) {
    view.leadershipShare[c] = static_cast<i32>(RegionShareOf(r, c));
    view.desireFactor[c] = LocalRegionFactors[r].desire[c];
    std::copy(std::begin(LocalRegionFactors[r].campaign[c]),
              std::end(LocalRegionFactors[r].campaign[c]), std::begin(view.campaignFactor[c]));
  }
  view.reach[local & 7] = RegionReach(r);
  return true;
}

u32 HeldSalesExecutives() {
  u32 held = 0;
  for (const Unit* u = plrPlayer.ownUnits; u; u = u->nextInCompany)
    held += (u->flags & UnitFlag::kSalesExec) != 0;
  return held;
}

namespace {

// The region the reports show: the client's copy, a host's as a joiner's.
const Region* ShownRegion(u32 r, Region& view) {
  return ClientRegionView(r, plrPlayer.index, view) ? &view : nullptr;
}

u32 ActiveSlots() {
  u32 n = 0;
  for (const PlayerSlot& s : ClientPlayerSlots)
    if (s.flags & PlayerSlotFlag::kActive) ++n;
  return n;
}

u8 SlotColour(u32 slot) {
  return CompanyColourTable[ClientPlayerSlots[slot & 7].colour & 7];
}

u16 ShownYear() {
  u16 year = 0;
  return DisplayedYear(&year) ? year : static_cast<u16>(ClientYear + 1);
}

// The closed year's income, or before the first year closes the client's
// rolling sum of the last 52 weeks (the Core's own sum starts again at
// each new year, when the report opens).
u32 GrossIncome(u32 slot) {
  return ClosedYear.known ? ClosedYear.grossIncome[slot & 7] : ClientGrossIncome(slot);
}

}  // namespace

bool SalesExecYearText(bool came, u32 granted, const char* where, char* out, std::size_t size,
                       bool brief) {
  // The year's target was the one before the new executive's grant.
  const u32 index = came ? granted - 1 : granted;
  if (index == 0 || index >= kSalesExecThresholds) return false;
  const u32 millions = kSalesExecThreshold[index] / 1000;
  if (!came)
    std::snprintf(out, size, "Ziel von $%u Mio. Umsatz verfehlt: kein neuer Vertreter.", millions);
  else if (where && *where)
    std::snprintf(out, size,
                  brief ? "Ziel von $%u Mio. erreicht: ein neuer Vertreter in %s."
                        : "Ziel von $%u Mio. Umsatz erreicht: ein neuer Vertreter in %s.",
                  millions, where);
  else
    std::snprintf(out, size, "Ziel von $%u Mio. Umsatz erreicht: ein neuer Vertreter.", millions);
  return true;
}

void SalesExecTargetText(u32 granted, char* out, std::size_t size) {
  if (granted >= kSalesExecThresholds)
    std::snprintf(out, size, "Sie haben die H\xF6\x63hstzahl an Vertretern erreicht.");
  else
    std::snprintf(out, size, "%s $%u %s",
                  "F\xFCr einen weiteren Vertreter m\xFCssen Sie dieses Jahr",
                  kSalesExecThreshold[granted] / 1000, "Millionen umsetzen.");
}

void YearlyReportFigures(u32 slot, u32* grossIncome, double* share) {
  *grossIncome = GrossIncome(slot);
  *share = MarketSharePercent(slot, ClosedYear.known ? ClosedYear.scores : nullptr);
}

double MarketSharePercent(u32 slot, const u32* scores) {
  if (!scores) scores = ClientYearlyScores;
  u32 total = 0;
  for (u32 s = 0; s < kCompanySlots; ++s)
    if (ClientPlayerSlots[s].flags & PlayerSlotFlag::kActive) total += scores[s] / 10;
  if (total == 0) return 0.0;
  return static_cast<double>(scores[slot & 7]) / total * 10.0;
}

const char* PriceAwarenessWord(u16 wealthClass) {
  const i32 w = 100 - 10 * (wealthClass + 1);
  return w > 80 ? "Sehr hoch" : w > 50 ? "Hoch" : w > 20 ? "Etwas" : "Gering";
}

ReportScreen::ReportScreen(MWin* parentWindow, Canvas* target, SpriteManager* sprites, bool yearly)
    : MWin(parentWindow), font(sprites) {
  canvas = target;
  spriteManager = sprites;
  hotSpot.id = 1;
  SetPosition(70, 115);
  SetSize(450, 250);
  if (!yearly && Books.backgrounds != kNoSprite)
    SetTiledBackground(Books.backgrounds, sprites::backgrounds::kTexture);
  picture_ = std::make_unique<BitmapPainter>();
  picture_->transparentFlag = 1;
  picture_->transparentIndex = 255;
  if (picture_->LoadFile("yearly.tga") == kOk) {
    bitmapPainter = picture_.get();
    backgroundMode |= kBackBitmap;
  } else {
    DebugMessage("Unable to load yearly.tga: the window is drawn without it.");
  }
  flags |= kWinAlwaysPaint;
  if (yearly) flags |= 0x200;
  MakeButtons(this, sprites, std::span(kYearlyButtons).first(yearly ? 3 : 2));
}

ReportScreen::~ReportScreen() {
  bitmapPainter = nullptr;
  DeleteChildren();
}

YearlyReportWindow::YearlyReportWindow(MWin* parentWindow, Canvas* target, MemManager*,
                                       SpriteManager* sprites)
    : ReportScreen(parentWindow, target, sprites, true) {
  paint = &YearlyReportWindow::Paint;
  callback = &YearlyReportWindow::OnMessage;
  Hide(0);
}

void YearlyReportWindow::Open() {
  if (!hidden()) return;
  // The report opens by itself at the new year, maybe while a price is being
  // typed: what was typed stays and the entry takes the keys again after.
  MWin* focus = QueryKeyboardFocus();
  typing = focus != this && !ModalWindow ? focus : nullptr;
  OpenStackedModal(this, &under);
  pause_.Hold(this);
}

void YearlyReportWindow::Close() {
  if (hidden()) return;
  CloseStackedModal(this, &under);
  NewSalesExecYear = kNoSalesExecYear;
  pause_.Release();
  MWin* entry = typing;
  typing = nullptr;
  if (!entry || ModalWindow) return;
  for (const MWin* w = entry; w; w = w->parent)
    if (w->hidden()) return;
  entry->SetKeyboardFocus();
}

void YearlyReportWindow::Paint(MWin* window) {
  auto* w = static_cast<YearlyReportWindow*>(window);
  MWin::DefaultPaint(w);
  const u32 slot = plrPlayer.index & 7;
  char text[160];
  std::snprintf(text, sizeof text, " %s %d %s", "Jahr", ShownYear() - 1, "Statusbericht");
  Text(w, 20, kFramedTitleY, text);

  u32 income = 0;
  double share = 0;
  YearlyReportFigures(slot, &income, &share);
  char number[kFormatNumberSize];
  FormatNumber(static_cast<i32>(std::min<u32>(income, 0x7FFFFFFF)), number, 0);
  std::snprintf(text, sizeof text, "%s: $ %s (%s)", "Bruttoeinkommen", number, "Jahr");
  Text(w, 30, 40, text);
  std::snprintf(text, sizeof text, "%s: %.1f%%. ", "Marktanteil", share);
  Text(w, 30, 55, text);
  std::snprintf(text, sizeof text, "%s: %u%%  %s", "Marktanteil zum Sieg",
                kVictoryShare[std::min<u32>(ActiveSlots(), 8)], "(beginnend nach Jahr 5)");
  Text(w, 30, 70, text);

  // Whether the year that closed brought an executive, measured against
  // the target it had, then the target of the year that begins.
  const u32 granted = SalesExecsGranted();
  const bool came = SalesExecCameYear != 0 && SalesExecCameYear == ShownYear();
  if (came && w->spriteManager && Books.icons != kNoSprite) {
    const ScreenPoint o = ScreenOrigin(w);
    w->spriteManager->PutSprite(static_cast<i16>(o.x + 21), static_cast<i16>(o.y + 86), Books.icons,
                                sprites::icons::SalesExec(ClientPlayerSlots[slot].colour & 7), 0, 0,
                                nullptr);
  }
  // Before a year has closed there is no year to measure.
  // Where the new one stands, when the line has room for the name: it comes
  // to the first office, and only the player moves it on.
  const char* where = came && SalesExecCameRegion ? ClientRegionName(SalesExecCameRegion) : nullptr;
  if ((came || ClosedYear.known) && SalesExecYearText(came, granted, where, text, sizeof text)) {
    // Each form is as true as the first.
    if (where && !FitsYearlyLine(w, 55, text))
      (void)SalesExecYearText(came, granted, where, text, sizeof text, true);
    if (where && !FitsYearlyLine(w, 55, text))
      (void)SalesExecYearText(came, granted, nullptr, text, sizeof text);
    Text(w, 55, 95, text);
  }
  SalesExecTargetText(granted, text, sizeof text);
  Text(w, 30, 110, text);

  u32 centres[kResourceKinds] = {};
  for (u32 r = 1; r <= ClientRegionCount; ++r) {
    const u8 type = RegionCentreType(RegionFlagsOf(r));
    if (type < kResourceKinds && ClientRegionLeader(r) == slot) ++centres[type];
  }
  Text(w, 25, 130, "Eigene Ressourcencenter");
  Text(w, 250, 130, "Verf\xFCgbare Ressourcenpunkte");
  for (u32 k = 0; k < kResourceKinds; ++k) {
    const i16 y = static_cast<i16>(k < 2 ? 143 : k < 4 ? 155 : 167);
    const i16 p = static_cast<i16>(100 * (k % 2));
    const u8 colour = kResourceColours[k];
    RightAligned(w, static_cast<i16>(75 + p), y, kResourceNames[k], colour);
    std::snprintf(text, sizeof text, "%u", centres[k]);
    Text(w, static_cast<i16>(80 + p), y, text, colour);
    RightAligned(w, static_cast<i16>(295 + p), y, kResourceNames[k], colour);
    std::snprintf(text, sizeof text, "%u", plrPlayer.resources[k]);
    Text(w, static_cast<i16>(300 + p), y, text, colour);
  }
  Text(w, 55, 233, "Diesen Dialog nicht mehr zeigen.");
  w->InvalidateTree(0);
}

u32 YearlyReportWindow::OnMessage(void* window, u32 message, WinParam p1, WinParam) {
  auto* w = static_cast<YearlyReportWindow*>(window);
  const u16 type = MessageType(message);
  if (IsEscape(message, p1)) {
    w->Close();
    return 1;
  }
  if (type == MWM_BUTTON_CLICKED) {
    if (MessageId(message) == ReportControl::kNoMore) YearlyReportEnabled = 0;
    if (MessageId(message) == ReportControl::kClose || MessageId(message) == ReportControl::kNoMore)
      w->Close();
    return 1;
  }
  return type == MWM_CHAR ? 1 : 0;
}

SalesAnalysisWindow::SalesAnalysisWindow(MWin* parentWindow, Canvas* target, MemManager*,
                                         SpriteManager* sprites)
    : ReportScreen(parentWindow, target, sprites, false) {
  paint = &SalesAnalysisWindow::Paint;
  callback = &SalesAnalysisWindow::OnMessage;
  Hide(0);
}

void SalesAnalysisWindow::Open() {
  if (!hidden()) return;
  OpenModalWindow(this);
  pause_.Hold(this);
}

void SalesAnalysisWindow::Close() {
  if (hidden()) return;
  CloseModalWindow(this);
  NewSalesExecYear = kNoSalesExecYear;
  pause_.Release();
}

namespace {

// Per cent of the region's wishes the product meets; `plusOne` guards the
// own column's divisor as drawn, and a region without wishes gives 0.
i32 Fulfilment(const Region& r, const ProductDesign& d, bool plusOne) {
  const i32 maxQuality = Market ? Market->maximumQuality : 0;
  i64 met = 0, wanted = 0;
  for (u32 k = 0; k < 5; ++k) {
    const i64 wish = r.wishes[k];
    const i64 a = k < 4 ? d.attribute[DesireTraitAttribute[k]] : d.quality;
    met += a * wish;
    wanted += maxQuality * wish;
  }
  if (plusOne || wanted == 0) wanted += 1;
  return static_cast<i32>(100 * met / wanted);
}

i32 MarketingBonus(const Region& r, u32 slot, bool termByTerm) {
  if (termByTerm) {
    float bonus = 0;
    for (u32 k = 0; k < kDemandComponents; ++k)
      bonus =
          static_cast<float>(static_cast<i32>(bonus + (r.campaignFactor[slot][k] - 1.0f) * 100));
    return static_cast<i32>(bonus);
  }
  i32 b = 0;
  for (u32 k = 0; k < 4; ++k) b += static_cast<i32>((r.campaignFactor[slot][k] - 1.0f) * 100);
  return static_cast<i32>(b + (r.campaignFactor[slot][4] - 1.0f) * 100);
}

// The company leads a region when it is its leader and no rival sells more
// there: the leader by presence may still sell less.
bool LeadsRegion(u32 region, u32 leader, u32 own) {
  if (leader != own || region >= kClientRegionSlots) return false;
  const u32 sold = RegionUnitsSold[region][own];
  if (sold == 0) return false;
  for (u32 p = 0; p < kCompanySlots; ++p)
    if (p != own && RegionUnitsSold[region][p] > sold) return false;
  return true;
}

// True when the company leads every region it has explored and some region
// with buyers is still unexplored.
bool UnexploredRegionsLeft(u32 own) {
  u32 unexplored = 0;
  for (u32 r = 1; r <= ClientRegionCount; ++r) {
    if (RegionPopulation(r) == 0) continue;
    if (!RegionRevealedTo(r, own))
      ++unexplored;
    else if (!LeadsRegion(r, ClientRegionLeader(r), own))
      return false;
  }
  return unexplored > 0;
}

// The first half year, in game days.
constexpr u16 kBuyersComingDays = 26 * 7;

}  // namespace

std::vector<std::string> SalesAdvice(const Region& r, u32 region) {
  std::vector<std::string> lines;
  if (region >= kClientRegionSlots) return lines;
  const u32 own = plrPlayer.index & 7;
  const bool single = GameMode == GameModeKind::kSinglePlayer;
  const bool rivalLeads = r.leader != own && r.leader < kCompanySlots;
  char text[160];
  // Supply: buyers the stock did not serve, or a stock that does not sell.
  if (RegionDemand[region][own] > RegionUnitsSold[region][own])
    lines.emplace_back("Nachfrage ist zu hoch. Preis steigern oder mehr Arbeiter einstellen.");
  if (rivalLeads) {
    const u32 lead = r.leader;
    if (RegionUnitsSold[region][own] == RegionUnitsSold[region][lead])
      lines.emplace_back("Sie verkaufen gleich viele Produkte, aber die der anderen kosten mehr.");
    if (single && r.desireFactor[lead] > 1.0f)
      lines.emplace_back("Hier hat jemand einen Direkten Aktionsbonus.");
  }
  if (single && r.desireFactor[own] > 1.0f)
    lines.emplace_back("Sie profitieren hier von einem Direkten Aktionsbonus.");
  // Reach: buyers who never meet the product cannot buy it.
  if (r.reach[own] < 30) {
    lines.emplace_back("Ihre Marktdurchdringung ist zu gering. Man findet Ihr Produkt nicht.");
    lines.emplace_back("Schicken Sie einen Vertreter hierher.");
  } else if (r.reach[own] < 70) {
    std::snprintf(text, sizeof text,
                  "Marktdurchdringung erst %u%%: schicken Sie noch einen Vertreter hierher.",
                  r.reach[own]);
    lines.emplace_back(text);
  }
  // Price: a price-conscious region buys from the cheapest rival that sells
  // there, and only the buyers who find the product compare its price.
  const i32 awareness = 100 - 10 * (r.wealthClass + 1);
  const u32 ownPrice = plrPlayer.rivalDesigns[own].price;
  u32 cheapest = kCompanySlots;
  for (u32 p = 0; p < kCompanySlots; ++p) {
    if (p == own || !(ClientPlayerSlots[p].flags & PlayerSlotFlag::kActive)) continue;
    if (RegionUnitsSold[region][p] == 0) continue;
    const u32 price = plrPlayer.rivalDesigns[p].price;
    if (price == 0) continue;
    if (cheapest == kCompanySlots || price < plrPlayer.rivalDesigns[cheapest].price) cheapest = p;
  }
  if (awareness > 50 && cheapest < kCompanySlots && r.reach[own] >= 30 &&
      u64{ownPrice} * 10 > u64{plrPlayer.rivalDesigns[cheapest].price} * 11) {
    // The name last, so a long one is what the window's width shortens.
    // Where buyers already go unserved a lower price would only sell out
    // faster, so the line then names the prices alone.
    const bool unserved = RegionDemand[region][own] > RegionUnitsSold[region][own];
    std::snprintf(text, sizeof text, "Preisbewu\xDFte K\xE4ufer: %sSie $%u, %.24s $%u.",
                  unserved ? "" : "Preis senken. ", ownPrice,
                  ClientPlayerSlots[cheapest].companyName, plrPlayer.rivalDesigns[cheapest].price);
    lines.emplace_back(text);
  }
  // A stock of four weeks' demand that still grows costs money and sells
  // nothing more.
  const ProductDesign& d = plrPlayer.design;
  // In a company's first half year its buyers are still coming: reach grows
  // with each executive and explored region, so fewer workers would be
  // short of them soon.
  if (d.demand > 0 && StockWeeks(d.stock, d.demand) >= 4 && d.weeklyProduction > d.demand) {
    std::snprintf(text, sizeof text,
                  DayCounter < kBuyersComingDays
                      ? "Ihr Lager reicht %u Wochen. Vertreter und Regionen bringen K\xE4ufer."
                      : "Ihr Lager reicht %u Wochen. Preis senken, weniger Arbeiter einsetzen.",
                  StockWeeks(d.stock, d.demand));
    lines.emplace_back(text);
  }
  // Leading every region it knows, a company finds new buyers only in the
  // regions it has not explored, where the rivals sell unseen.
  if (LeadsRegion(region, r.leader, own) && UnexploredRegionsLeft(own))
    lines.emplace_back("Alle erkundeten Regionen f\xFChren Sie. Erkunden Sie neue Regionen.");
  if (lines.size() > kSalesAdviceLines) lines.resize(kSalesAdviceLines);
  return lines;
}

void SalesAnalysisWindow::Paint(MWin* window) {
  auto* w = static_cast<SalesAnalysisWindow*>(window);
  MWin::DefaultPaint(w);
  Region view;
  const Region* r = ShownRegion(SelectedRegion, view);
  const u32 own = plrPlayer.index & 7;
  char text[160];
  std::snprintf(text, sizeof text, "%s: %.32s", "Regionale Verkaufsanalyse", r ? r->name : "-");
  Text(w, 21, kFramedTitleY, text);
  Text(w, 28, 40, "Regionales Preisbewu\xDFtsein:");
  if (r) Text(w, 210, 40, PriceAwarenessWord(r->wealthClass));
  const bool single = GameMode == GameModeKind::kSinglePlayer;
  struct Row {
    const char* label;
    i16 y;
  } rows[] = {{"Unternehmen:", 55},
              {"Anrainer-Stufe:", 70},
              {"Erf\xFCllt regionale Anspr\xFC\x63he:", 85},
              {"Produktpreise:", 100},
              {"Marktdurchdringung:", 115},
              {"Marketing-Bonus:", 130},
              {"Andere Dinge:", 145}};
  for (const Row& row : rows)
    if (single || row.y != 130) Text(w, 28, row.y, row.label);
  if (!r) {
    w->InvalidateTree(0);
    return;
  }
  const ProductDesign& ownDesign = plrPlayer.rivalDesigns[own];
  const u8 colour = SlotColour(own);
  Text(w, 210, 55, ClientPlayerSlots[own].companyName, colour);
  std::snprintf(text, sizeof text, "%d%%", r->leadershipShare[own]);
  Text(w, 210, 70, text, colour);
  std::snprintf(text, sizeof text, "%d%%", Fulfilment(*r, ownDesign, true));
  Text(w, 210, 85, text, colour);
  FormatDollars(static_cast<i32>(ownDesign.price > 0x7FFFFFFFu ? 0x7FFFFFFFu : ownDesign.price),
                text, 0);
  Text(w, 210, 100, text, colour);
  std::snprintf(text, sizeof text, "%u%%", r->reach[own]);
  Text(w, 210, 115, text, colour);
  if (single) {
    std::snprintf(text, sizeof text, "%d%%", MarketingBonus(*r, own, false));
    Text(w, 210, 130, text, colour);
  }
  const u32 region = SelectedRegion < kClientRegionSlots ? SelectedRegion : 0;
  i16 advice = 158;
  for (const std::string& t : SalesAdvice(*r, region)) {
    std::snprintf(text, sizeof text, "%s", t.c_str());
    if (PrepareFont(w, w->font, &Font1Def)) FitText(w->font, text, sizeof text, kSalesAdviceWidth);
    Text(w, 28, advice, text, kAdvice);
    advice = static_cast<i16>(advice + 13);
  }
  if (r->leader != own && r->leader < kCompanySlots) {
    const u32 lead = r->leader;
    const ProductDesign& theirs = plrPlayer.rivalDesigns[lead];
    const u8 c = SlotColour(lead);
    Text(w, 310, 55, ClientPlayerSlots[lead].companyName, c);
    std::snprintf(text, sizeof text, "%d%%", r->leadershipShare[lead]);
    Text(w, 310, 70, text, c);
    std::snprintf(text, sizeof text, "%d%%", Fulfilment(*r, theirs, false));
    Text(w, 310, 85, text, c);
    FormatDollars(static_cast<i32>(theirs.price > 0x7FFFFFFFu ? 0x7FFFFFFFu : theirs.price), text,
                  0);
    Text(w, 310, 100, text, c);
    Text(w, 310, 115, "Vollst\xE4ndig", c);
    if (single) {
      std::snprintf(text, sizeof text, "%d%%", MarketingBonus(*r, lead, true));
      Text(w, 310, 130, text, c);
    }
  }
  w->InvalidateTree(0);
}

u32 SalesAnalysisWindow::OnMessage(void* window, u32 message, WinParam p1, WinParam) {
  auto* w = static_cast<SalesAnalysisWindow*>(window);
  const u16 type = MessageType(message);
  if (IsEscape(message, p1) ||
      (type == MWM_BUTTON_CLICKED && MessageId(message) == ReportControl::kClose)) {
    w->Close();
    return 1;
  }
  return type == MWM_BUTTON_CLICKED || type == MWM_CHAR ? 1 : 0;
}
