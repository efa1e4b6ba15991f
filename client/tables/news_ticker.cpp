#include "tables/news_ticker.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/bytes.h"
#include "frame/client_state.h"
#include "frame/format_number.h"
#include "frame/notices.h"
#include "frame/screen_seams.h"
#include "frame/screen_switch.h"
#include "memory/debug_log.h"
#include "panels/production/production_panel.h"
#include "player/player.h"
#include "sim/buildings.h"
#include "tables/offices_units.h"
#include "tables/region_table.h"
#include "world/office.h"
#include "world/unit.h"

NewsTickerState NewsTicker;

namespace {

constexpr u32 kMessageSound = 2;

void DropOldest() {
  if (NewsTicker.count == 0) return;
  for (u32 i = 1; i < NewsTicker.count; ++i) {
    std::memcpy(NewsTicker.lines[i - 1], NewsTicker.lines[i], kNewsLineSize);
    NewsTicker.ages[i - 1] = NewsTicker.ages[i];
    NewsTicker.colours[i - 1] = NewsTicker.colours[i];
  }
  --NewsTicker.count;
  std::memset(NewsTicker.lines[NewsTicker.count], 0, kNewsLineSize);
}

void RefreshTickerWindows() {
  // Before the game the setup window shows the chat.
  if (GameUiActive != 1) {
    FrontEndScreens().RefreshSetupWindow(0);
    return;
  }
  RefreshMainPanels();
  PostNotice(Notice::kNewsTicker);
}

}  // namespace

void ResetNewsTicker() {
  NewsTicker = {};
  ResetWarningCauses();
}

namespace {

// Cuts a text into ticker lines of at most 80 characters at a blank (a
// continuation line starts with the blank it was cut at) and hands each to
// `put`.
template <typename Put>
void CutNewsText(const char* text, Put put) {
  std::size_t left = std::strlen(text), p = 0;
  while (left > 0) {
    std::size_t n = left;
    if (left > kNewsLineChars) {
      n = kNewsLineChars;
      for (std::size_t i = kNewsLineChars; i >= 1; --i)
        if (text[p + i] == ' ') {
          n = i;
          break;
        }
    }
    put(text + p, n);
    left -= n;
    p += n;
  }
}

}  // namespace

void AppendNewsText(const char* text, u8 colour) {
  if (!text) return;
  CutNewsText(text, [colour](const char* from, std::size_t n) {
    if (NewsTicker.count == kNewsLines) DropOldest();
    char* line = NewsTicker.lines[NewsTicker.count];
    std::memcpy(line, from, n);
    line[n] = 0;
    NewsTicker.ages[NewsTicker.count] = 0;
    NewsTicker.colours[NewsTicker.count] = colour;
    ++NewsTicker.count;
  });
}

namespace {

// FirstShownNewsLine over the ticker lines `at` (ascending indexes): the
// place in `at` of the first line shown.
u32 FirstShownOf(const std::vector<u32>& at, u32 rows) {
  const u32 n = static_cast<u32>(at.size());
  if (rows == 0) return n;
  const auto continues = [&at](u32 i) { return NewsTicker.lines[at[i]][0] == ' '; };
  u32 first = n > rows ? n - rows : 0;
  while (first < n && continues(first)) ++first;
  if (first < n || n == 0) return first;
  // The window holds only a long text's tail: show its start instead.
  first = n > rows ? n - rows : 0;
  while (first > 0 && continues(first)) --first;
  return first;
}

}  // namespace

u32 FirstShownNewsLine(u32 rows) {
  std::vector<u32> all(NewsTicker.count);
  for (u32 i = 0; i < NewsTicker.count; ++i) all[i] = i;
  return FirstShownOf(all, rows);
}

namespace {

bool NameLetter(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u >= 0xC0;
}

}  // namespace

u32 RegionNamedIn(const char* text) {
  if (!text) return 0;
  const std::size_t length = std::strlen(text);
  u32 best = 0;
  std::size_t bestAt = length, bestSize = 0;
  for (u32 r = 1; r <= ClientRegionCount && r < kClientRegionSlots; ++r) {
    const char* name = ClientRegionName(r);
    const std::size_t full = name ? std::strlen(name) : 0;
    if (full < 3) continue;
    // The ticker's lines cut long names to these widths.
    for (const std::size_t cut : {full, std::size_t{24}, std::size_t{22}, std::size_t{18}}) {
      if (cut > full) continue;
      for (std::size_t at = 0; at + cut <= length && at <= bestAt; ++at) {
        if (std::strncmp(text + at, name, cut) != 0) continue;
        if ((at > 0 && NameLetter(text[at - 1])) || NameLetter(text[at + cut])) continue;
        if (at < bestAt || cut > bestSize) {
          best = r;
          bestAt = at;
          bestSize = cut;
        }
        break;
      }
    }
  }
  return best;
}

u32 RegionOfShownRow(u32 rows, u32 row) {
  if (rows == 0 || row >= rows || rows > kNewsLines) return 0;
  ShownNewsRow shown[kNewsLines];
  return RegionOfRows(shown, ShownNewsRows(rows, shown), row);
}

u32 RegionOfRows(const ShownNewsRow* shown, u32 n, u32 row) {
  if (!shown || row >= n) return 0;
  // The text's first row, then every row of it.
  u32 first = row;
  while (first > 0 && shown[first].text[0] == ' ') --first;
  std::string joined = shown[first].text;
  for (u32 i = first + 1; i < n && shown[i].text[0] == ' '; ++i) joined += shown[i].text;
  return RegionNamedIn(joined.c_str());
}

u32 UserMessageSound(u8 kind) {
  if (kind == 183) return 32;
  if (kind >= 185 && kind <= 191) return 31u - (kind - 185u);
  if (kind >= 221 && kind <= 223) return 35u - (kind - 221u);
  return kMessageSound;
}

void OnUserMessage(const u8* fields, u32 size) {
  DebugMessage("UI Received user message from core");
  ByteReader r(fields, size);
  const u8 kind = r.U8();
  // The link, pop-up mask and region serve the log window, which takes the
  // message from the Core's message itself; the ticker keeps the line too.
  (void)r.U32();
  (void)r.U8();
  (void)r.U8();
  const u32 length = r.U32();
  const std::span<const u8> rest = r.rest();
  if (!r.ok() || length == 0 || length != rest.size() || rest[length - 1] != 0) return;
  const char* text = reinterpret_cast<const char*>(rest.data());
  PlaySoundEffect(UserMessageSound(kind));
  char line[160];
  std::snprintf(line, sizeof line, "USER MESSAGE: %s", text);
  DebugMessage(line);
  AppendNewsText(text, kind);
  RefreshTickerWindows();
}

void AddNoticeLine(const char* text) {
  PlaySoundEffect(kMessageSound);
  AppendNewsText(text, kNoticeColour);
  RefreshTickerWindows();
}

void AgeNewsTicker(bool ageLines) {
  if (ageLines)
    for (u32 i = 0; i < NewsTicker.count; ++i) ++NewsTicker.ages[i];
  if (NewsTicker.count > 0 && NewsTicker.ages[0] > MessageSpeed) {
    DropOldest();
    RefreshTickerWindows();
  }
}

namespace {

constexpr u32 kCauses = static_cast<u32>(WarningCause::kCount);

// What the standing warnings of a game have given, as a game starts it
// (ResetWarningCauses).
struct WarningCauseState {
  bool warned[kCauses] = {};
  // The text each cause's line was given, to find it in the ticker again.
  std::string warnedText[kCauses];
  // When each cause's line was given, so the standing ones show in the
  // order they began.
  u32 warnedOrder[kCauses] = {};
  u32 lastWarnOrder = 0;
  // The cash at the last low-money check, -1 when none since it was last
  // above the threshold.
  i64 lowMoneyCheckedCash = -1;
  // The highest reach each region has had for the local player.
  u8 peakReach[kClientRegionSlots] = {};
  // The region the strike line named, for the line that says it is over.
  u32 struckRegion = 0;
};
WarningCauseState causes;
bool (&warned)[kCauses] = causes.warned;
std::string (&warnedText)[kCauses] = causes.warnedText;
u32 (&warnedOrder)[kCauses] = causes.warnedOrder;
u32& lastWarnOrder = causes.lastWarnOrder;
i64& lowMoneyCheckedCash = causes.lowMoneyCheckedCash;
u8 (&peakReach)[kClientRegionSlots] = causes.peakReach;
u32& struckRegion = causes.struckRegion;
// In a company's first half year its buyers are still coming, in game days.
constexpr u16 kBuyersComingDays = 26 * 7;

// Every place of the text in the ticker, first line and count, oldest first.
std::vector<std::pair<u32, u32>> NewsTextPlaces(const std::string& text) {
  std::vector<std::pair<u32, u32>> places;
  for (u32 i = 0; i < NewsTicker.count; ++i) {
    if (i > 0 && NewsTicker.lines[i][0] == ' ') continue;
    std::string joined = NewsTicker.lines[i];
    u32 n = 1;
    while (i + n < NewsTicker.count && NewsTicker.lines[i + n][0] == ' ')
      joined += NewsTicker.lines[i + n++];
    if (joined == text) places.emplace_back(i, n);
  }
  return places;
}

// The lines of the text, first and count; count 0 when it is not shown.
std::pair<u32, u32> FindNewsText(const std::string& text) {
  const auto places = NewsTextPlaces(text);
  return places.empty() ? std::pair<u32, u32>{0, 0} : places.front();
}

void RemoveNewsLines(u32 first, u32 count) {
  for (u32 i = first; i + count < NewsTicker.count; ++i) {
    std::memcpy(NewsTicker.lines[i], NewsTicker.lines[i + count], kNewsLineSize);
    NewsTicker.ages[i] = NewsTicker.ages[i + count];
    NewsTicker.colours[i] = NewsTicker.colours[i + count];
  }
  for (u32 i = NewsTicker.count - count; i < NewsTicker.count; ++i)
    std::memset(NewsTicker.lines[i], 0, kNewsLineSize);
  NewsTicker.count = static_cast<u8>(NewsTicker.count - count);
}

// Takes every copy of the text out of the ticker; whether there was one.
bool RemoveNewsText(const std::string& text) {
  const auto places = NewsTextPlaces(text);
  // The newest first, so the places of the older ones stay.
  for (auto p = places.rbegin(); p != places.rend(); ++p) RemoveNewsLines(p->first, p->second);
  return !places.empty();
}

bool& Warned(WarningCause cause) {
  return warned[static_cast<u32>(cause)];
}

void Dollars(i64 cashUnits, char* out) {
  const i64 limit = 0x7FFFFFFF;
  const i64 v = cashUnits > limit ? limit : cashUnits < -limit ? -limit : cashUnits;
  FormatNumber(static_cast<i32>(v), out, 2);
}

i64 LocalMoney() {
  // The mirror keeps the money in a u32 word; a debt wraps to a large value.
  return static_cast<i32>(plrPlayer.money);
}

}  // namespace

void ResetWarningCauses() {
  causes = WarningCauseState{};
}

u32 ShownNewsRows(u32 rows, ShownNewsRow* out) {
  if (rows == 0 || !out) return 0;
  std::vector<u32> standing;
  for (u32 c = 0; c < static_cast<u32>(WarningCause::kCount); ++c)
    if (warned[c] && !warnedText[c].empty()) standing.push_back(c);
  // The rows go to the weightiest causes first, so a loss that grows each
  // week is not crowded out by advice that came before it; of two alike
  // the older.
  const auto weight = [](u32 c) {
    constexpr WarningCause kByWeight[] = {
        WarningCause::kNoMoney,     WarningCause::kLowMoney, WarningCause::kOverproduction,
        WarningCause::kLowStock,    WarningCause::kStrike,   WarningCause::kFactoryIdle,
        WarningCause::kExploreIdle, WarningCause::kLabIdle,  WarningCause::kResearchIdle,
        WarningCause::kReachFalling};
    static_assert(std::size(kByWeight) == static_cast<u32>(WarningCause::kCount));
    for (u32 k = 0; k < std::size(kByWeight); ++k)
      if (static_cast<u32>(kByWeight[k]) == c) return k;
    return static_cast<u32>(std::size(kByWeight));
  };
  std::sort(standing.begin(), standing.end(), [&weight](u32 a, u32 b) {
    return weight(a) != weight(b) ? weight(a) < weight(b) : warnedOrder[a] < warnedOrder[b];
  });
  // Each standing warning's lines in the ticker (none once pushed out).
  // A copy of a standing line (one the ticker kept from before its cause
  // came back) counts as that line, so it never shows twice.
  std::vector<std::pair<u32, u32>> lines[static_cast<u32>(WarningCause::kCount)];
  bool ofWarning[kNewsLines] = {};
  for (u32 c : standing) {
    lines[c] = NewsTextPlaces(warnedText[c]);
    for (const auto& [first, count] : lines[c])
      for (u32 i = first; i < first + count; ++i) ofWarning[i] = true;
  }
  bool anyNews = false;
  for (u32 i = 0; i < NewsTicker.count; ++i) anyNews = anyNews || !ofWarning[i];
  // The newest news keeps the last row; a warning that finds no row left
  // stays an ordinary line of the ticker.
  const u32 budget = anyNews ? rows - 1 : rows;
  u32 used = 0;
  bool shownAsWarning[kNewsLines] = {};
  for (u32 c : standing) {
    const char* text = warnedText[c].c_str();
    u32 need = 0;
    CutNewsText(text, [&need](const char*, std::size_t) { ++need; });
    if (used + need > budget) continue;
    CutNewsText(text, [&](const char* from, std::size_t n) {
      std::memcpy(out[used].text, from, n);
      out[used].text[n] = 0;
      out[used].colour = kWarningColour;
      ++used;
    });
    for (const auto& [first, count] : lines[c])
      for (u32 i = first; i < first + count; ++i) shownAsWarning[i] = true;
  }
  // Of a warning left without a row, its newest copy is the ordinary line.
  for (u32 c : standing)
    if (lines[c].size() > 1 && !shownAsWarning[lines[c].back().first])
      for (std::size_t k = 0; k + 1 < lines[c].size(); ++k)
        for (u32 i = lines[c][k].first; i < lines[c][k].first + lines[c][k].second; ++i)
          shownAsWarning[i] = true;
  std::vector<u32> news;
  for (u32 i = 0; i < NewsTicker.count; ++i)
    if (!shownAsWarning[i]) news.push_back(i);
  for (u32 k = FirstShownOf(news, rows - used); k < news.size() && used < rows; ++k, ++used) {
    std::memcpy(out[used].text, NewsTicker.lines[news[k]], kNewsLineSize);
    out[used].colour = NewsTicker.colours[news[k]];
  }
  return used;
}

u32 DrawnTickerRows::Take(u32 room) {
  count = ShownNewsRows(std::min(room, kNewsLines), rows);
  return count;
}

void NoteRegionReach() {
  for (u32 r = 1; r <= ClientRegionCount && r < kClientRegionSlots; ++r)
    peakReach[r] = std::max(peakReach[r], RegionReach(r));
}

FallingReach FindFallingReach(u8 below) {
  const u16 own = static_cast<u16>(plrPlayer.index & 7);
  for (u32 r = 1; r <= ClientRegionCount && r < kClientRegionSlots; ++r) {
    if (peakReach[r] < 70 || RegionReach(r) >= below || !RegionRevealedTo(r, own)) continue;
    if (r < kMirrorRegions && plrPlayer.offices[r]) continue;
    if (HasUnitInRegion(static_cast<u8>(r), own, UnitFlag::kSalesExec)) continue;
    return {r, RegionReach(r)};
  }
  return {};
}

OfferedResearch WaitingExploration(u32 cashTimes) {
  if (plrPlayer.researchRegion != kNoneRegion) return {};
  const OfferedResearch offer = CheapestResearch();
  if (!offer.region || LocalMoney() * 100 < i64{offer.cost} * cashTimes) return {};
  return offer;
}

namespace {

IdleFactories FindUnstaffed(u8 kind, u32 staff) {
  IdleFactories idle;
  // A building still being built has no level yet; one being enlarged
  // already works and can employ.
  for (u32 r = 1; r < kMirrorRegions; ++r)
    if (const OfficeRecord* o = plrPlayer.offices[r])
      if (o->level[kind] > 0 && o->staff.count[staff] == 0) {
        if (idle.count++ == 0) idle.region = r;
      }
  return idle;
}

}  // namespace

IdleFactories FindIdleFactories() {
  return FindUnstaffed(BuildingKind::kProduction, StaffKind::kWorkers);
}

IdleFactories FindIdleLabs() {
  return FindUnstaffed(BuildingKind::kLab, StaffKind::kEngineers);
}

namespace {

// Every working factory employs all the workers it has places for: more
// workers cannot help then.
bool FactoriesFull() {
  bool any = false;
  for (u32 r = 1; r < kMirrorRegions; ++r)
    if (const OfficeRecord* o = plrPlayer.offices[r]) {
      const u8 level = o->level[BuildingKind::kProduction];
      if (level == 0) continue;
      any = true;
      const u16 places =
          BuildingTable.staffCapacity[BuildingEntry(BuildingKind::kProduction, level)];
      if (o->staff.count[StaffKind::kWorkers] < places) return false;
    }
  return any;
}

}  // namespace

namespace {

// The name is cut so that the line stays within the ticker's width.
void UnstaffedLine(const IdleFactories& idle, const char* one, const char* many, const char* staff,
                   char* out, u32 size) {
  const char* region = idle.region ? ClientRegionName(idle.region) : "";
  if (idle.count > 1)
    std::snprintf(out, size, "%u %s ohne %s, u.a. in %.22s: Personal einstellen.", idle.count, many,
                  staff, region);
  else
    std::snprintf(out, size, "%s in %.24s ohne %s: im B\xFCro Personal einstellen.", one, region,
                  staff);
}

}  // namespace

i32 LowMoneyThreshold(u16 dayCounter) {
  const i32 years = dayCounter / 365;
  return years > 5 ? 10000 * (years - 5) : 0;
}

void WarningText(WarningCause cause, char* out, u32 size) {
  const ProductDesign& d = plrPlayer.design;
  char cash[kFormatNumberSize];
  switch (cause) {
    case WarningCause::kOverproduction: {
      const u32 weeks = StockWeeks(d.stock, d.demand);
      if (d.demand == 0) {
        std::snprintf(out, size,
                      "\xDC"
                      "berproduktion: niemand kauft, das Lager w\xE4\x63hst um %u/W. Preis "
                      "senken.",
                      d.weeklyProduction);
        return;
      }
      // Early on the buyers still come: fewer workers would soon be short.
      std::snprintf(out, size,
                    DayCounter < kBuyersComingDays
                        ? "\xDC"
                          "berproduktion: Das Lager reicht %u Wochen. Vertreter bringen K\xE4ufer."
                        : "\xDC"
                          "berproduktion: Das Lager reicht %u Wochen. Preis senken, weniger "
                          "Arbeiter.",
                    weeks);
      return;
    }
    case WarningCause::kLowStock:
      // During a strike neither more workers nor a larger factory would help.
      if (const u32 struck = StrikeRegion()) {
        std::snprintf(out, size, "Lager knapp: Nachfrage %u/W, Produktion %u/W. Streik in %.20s.",
                      d.demand, d.weeklyProduction, ClientRegionName(struck));
        return;
      }
      std::snprintf(
          out, size, "Lager knapp: Nachfrage %u/W, Produktion %u/W. %s", d.demand,
          d.weeklyProduction,
          FactoriesFull() ? "Fabrik ausbauen, Preis erh\xF6hen." : "Mehr Arbeiter einstellen.");
      return;
    case WarningCause::kNoMoney:
      Dollars(LocalMoney(), cash);
      std::snprintf(out, size,
                    "Kein Geld mehr: Kasse $%s. Senken Sie die Kosten, sonst droht die Pleite.",
                    cash);
      return;
    case WarningCause::kLowMoney:
      Dollars(LocalMoney(), cash);
      std::snprintf(out, size, "Die Kasse wird knapp: noch $%s. Pr\xFC\x66\x65n Sie die Kosten.",
                    cash);
      return;
    case WarningCause::kResearchIdle:
      std::snprintf(out, size,
                    "Forschung ruht: Ihre Ingenieure haben kein Projekt. W\xE4hlen Sie ein neues.");
      return;
    case WarningCause::kFactoryIdle:
      UnstaffedLine(FindIdleFactories(), "Fabrik", "Fabriken", "Arbeiter", out, size);
      return;
    case WarningCause::kLabIdle:
      UnstaffedLine(FindIdleLabs(), "Labor", "Labore", "Ingenieure", out, size);
      return;
    case WarningCause::kReachFalling: {
      const FallingReach f = FindFallingReach(60);
      std::snprintf(out, size, "Reichweite in %.24s sinkt: %u%%. Vertreter hinschicken.",
                    f.region ? ClientRegionName(f.region) : "", f.reach);
      return;
    }
    case WarningCause::kExploreIdle: {
      const OfferedResearch offer = WaitingExploration(1);
      FormatNumber(static_cast<i32>(offer.cost > 0x7FFFFFFFu ? 0x7FFFFFFFu : offer.cost), cash, 0);
      const char* name = offer.region ? ClientRegionName(offer.region) : "";
      // The map does not show the names of unexplored regions: an explored
      // one beside it tells the player where to click.
      if (const u32 by = KnownNeighbour(offer.region))
        std::snprintf(out, size, "Erkunden Sie %.18s bei %.18s ($%s): neue K\xE4ufer.", name,
                      ClientRegionName(by), cash);
      else
        std::snprintf(out, size, "Erkunden Sie %.24s ($%s): dort warten neue K\xE4ufer.", name,
                      cash);
      return;
    }
    case WarningCause::kStrike: {
      const u32 region = StrikeRegion() ? StrikeRegion() : struckRegion;
      std::snprintf(out, size, "Streik in %.24s: dort ruht die Arbeit, bis er endet.",
                    region ? ClientRegionName(region) : "");
      return;
    }
    case WarningCause::kCount:
      break;
  }
  if (size > 0) out[0] = 0;
}

bool OverproductionCause() {
  // Five weeks of stock that still grows: a smaller stock is a cushion, and
  // one below two weeks' output is too small to matter.
  const ProductDesign& d = plrPlayer.design;
  return d.weeklyProduction > d.demand && u64{d.stock} >= 5 * u64{d.demand} &&
         u64{d.stock} >= 2 * u64{d.weeklyProduction};
}

bool LowStockCause() {
  const ProductDesign& d = plrPlayer.design;
  if (d.demand == 0) return false;
  return u64{d.stock} * 5 < u64{d.demand} * 4 ||
         (d.demand > d.weeklyProduction && d.stock < d.demand);
}

u32 StrikeRegion() {
  for (u32 r = 1; r < kMirrorRegions; ++r)
    if (const OfficeRecord* o = plrPlayer.offices[r])
      if (o->cardEffects & OfficeCardEffect::kOnStrike) return r;
  return 0;
}

void WarnStandingCauses() {
  if (OverproductionCause()) WarnOnce(WarningCause::kOverproduction);
  if (LowStockCause()) WarnOnce(WarningCause::kLowStock);
  if (const u32 r = StrikeRegion()) {
    if (!Warned(WarningCause::kStrike)) struckRegion = r;
    WarnOnce(WarningCause::kStrike);
  }
}

void WarnOnce(WarningCause cause) {
  if (cause >= WarningCause::kCount || Warned(cause)) return;
  Warned(cause) = true;
  warnedOrder[static_cast<u32>(cause)] = ++lastWarnOrder;
  char text[160];
  WarningText(cause, text, sizeof text);
  // The same line kept from before (a loaded game's ticker) gives way to it.
  (void)RemoveNewsText(text);  // none is as good as removed
  AppendNewsText(text, kWarningColour);
  warnedText[static_cast<u32>(cause)] = text;
  RefreshTickerWindows();
}

void WarnLowMoney() {
  const i64 money = LocalMoney();
  // A company whose cash grew since the last check earns its way out: a line
  // asking to check the costs would mislead it.
  if (lowMoneyCheckedCash >= 0 && money > lowMoneyCheckedCash) {
    // Its line stays until the next review, no longer a standing one.
    Warned(WarningCause::kLowMoney) = false;
    RefreshTickerWindows();
  } else
    WarnOnce(WarningCause::kLowMoney);
  lowMoneyCheckedCash = money;
}

bool WarningShowing(WarningCause cause) {
  return cause < WarningCause::kCount && Warned(cause);
}

void ReviewWarningCauses() {
  const ProductDesign& d = plrPlayer.design;
  const u64 demand = d.demand;
  // Each cause ends with some margin past the point where it began, so a
  // figure that wavers at the edge does not bring the line back every week.
  if (d.stock < demand * 4 || d.weeklyProduction < demand)
    Warned(WarningCause::kOverproduction) = false;
  // Short of stock lasts while demand exceeds the output, unless the stock
  // left still covers weeks of it.
  if (d.stock >= demand && (d.weeklyProduction >= demand || d.stock >= demand * 4))
    Warned(WarningCause::kLowStock) = false;
  bool strikeEnded = false;
  if (Warned(WarningCause::kStrike) && StrikeRegion() == 0) {
    Warned(WarningCause::kStrike) = false;
    strikeEnded = struckRegion != 0;
  }
  const i64 money = LocalMoney();
  if (money > 0) Warned(WarningCause::kNoMoney) = false;
  if (money <= 0 || money >= i64{LowMoneyThreshold(DayCounter)} * 5 / 4) {
    Warned(WarningCause::kLowMoney) = false;
    lowMoneyCheckedCash = -1;
  }
  if (plrPlayer.running || plrPlayer.queueCount > 0) Warned(WarningCause::kResearchIdle) = false;
  if (FindIdleFactories().count == 0) Warned(WarningCause::kFactoryIdle) = false;
  if (FindIdleLabs().count == 0) Warned(WarningCause::kLabIdle) = false;
  if (FindFallingReach(60).region == 0) Warned(WarningCause::kReachFalling) = false;
  if (WaitingExploration(1).region == 0) Warned(WarningCause::kExploreIdle) = false;
  // A line whose cause has ended would tell the player to fix what is fixed;
  // one whose cause holds keeps its figures those of the other screens.
  bool changed = false;
  for (u32 c = 0; c < static_cast<u32>(WarningCause::kCount); ++c) {
    std::string& shown = warnedText[c];
    if (shown.empty()) continue;
    const auto [first, count] = FindNewsText(shown);
    if (!warned[c]) {
      (void)RemoveNewsText(shown);  // none left is as good as removed
      shown.clear();
      // A standing row goes even when its line had left the ticker.
      changed = true;
      continue;
    }
    char text[160];
    WarningText(static_cast<WarningCause>(c), text, sizeof text);
    if (shown == text) continue;
    // A line gone from the ticker is shown from its text alone.
    if (count == 0) {
      shown = text;
      changed = true;
      continue;
    }
    if (count != 1 || std::strlen(text) > kNewsLineChars) continue;
    std::memcpy(NewsTicker.lines[first], text, std::strlen(text) + 1);
    shown = text;
    changed = true;
  }
  if (strikeEnded) {
    char text[160];
    std::snprintf(text, sizeof text, "Streik in %.24s beendet: dort wird wieder gearbeitet.",
                  ClientRegionName(struckRegion));
    struckRegion = 0;
    AppendNewsText(text, kNoticeColour);
    changed = true;
  }
  if (changed) RefreshTickerWindows();
}

void ShowRefusal(const char* text) {
  if (!text || !*text) return;
  // The newest text, put together again from the lines it was cut into.
  std::string newest;
  for (u32 i = FirstShownNewsLine(1); i < NewsTicker.count; ++i) newest += NewsTicker.lines[i];
  if (newest == text) return;
  AppendNewsText(text, kWarningColour);
  RefreshTickerWindows();
}

bool EmptyPlacesText(u32 region, u8 kind, char* out, u32 size) {
  const char* building = nullptr;
  u32 staff = StaffKind::kWorkers;
  switch (kind) {
    case BuildingKind::kProduction:
      building = "Fabrik";
      break;
    case BuildingKind::kLab:
      building = "Labor";
      staff = StaffKind::kEngineers;
      break;
    case BuildingKind::kMarketing:
      building = "Marketing";
      staff = StaffKind::kMarketing;
      break;
    default:
      return false;
  }
  const OfficeRecord* o = region < kMirrorRegions ? plrPlayer.offices[region] : nullptr;
  if (!o || o->level[kind] == 0) return false;
  const u16 places = BuildingTable.staffCapacity[BuildingEntry(kind, o->level[kind])];
  const u16 filled = o->staff.count[staff];
  if (filled >= places) return false;
  // A factory or laboratory without any staff has its standing warning; a
  // factory whose stock already lasts four weeks needs no more workers.
  const ProductDesign& d = plrPlayer.design;
  if (kind == BuildingKind::kProduction && d.stock > 0 && u64{d.stock} >= 4 * u64{d.demand})
    return false;
  if (filled == 0 && kind != BuildingKind::kMarketing) return false;
  // The name is cut so that the line stays within the ticker's width.
  std::snprintf(out, size, "%s in %.24s fertig: erst %u von %u Pl\xE4tzen besetzt.", building,
                ClientRegionName(region), filled, places);
  return true;
}

void NoteEmptyPlaces(u32 region, u8 kind) {
  char text[160];
  if (!EmptyPlacesText(region, kind, text, sizeof text)) return;
  AppendNewsText(text, kWarningColour);
  RefreshTickerWindows();
}

void ShowRefusedPurchase(const char* what, u32 dollars) {
  char price[kFormatNumberSize], cash[kFormatNumberSize], text[160];
  FormatNumber(static_cast<i32>(dollars > 0x7FFFFFFFu ? 0x7FFFFFFFu : dollars), price, 0);
  Dollars(LocalMoney(), cash);
  std::snprintf(text, sizeof text, "Abgelehnt: %s kostet $%s, in der Kasse sind $%s.", what, price,
                cash);
  ShowRefusal(text);
}
