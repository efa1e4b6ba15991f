/*
 * Copies the client's live tables into a UiState for saving and back out of one after loading.
 * CollectLiveTables and ApplyLiveTables mirror each other field by field, so a field added to one
 * needs its line in the other. Sums are u64 in memory and u32 in the record; Narrow and Widen
 * convert between them. ApplyLiveTables checks no ranges and relies on ParseUiState having refused
 * bad slots and counts. LiveStatisticsHistory and RewriteClientRegions stand apart: one serves a
 * series to its window, the other refreshes the region table after a load.
 */
#include "save/live_tables.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>
#include <vector>

#include "offices/company_windows.h"
#include "player/player.h"
#include "save/ui_state.h"
#include "screens/map_travel_icons.h"
#include "screens/map_view.h"
#include "tables/news_ticker.h"
#include "tables/region_table.h"

namespace {

// The memcpy calls below take the destination's size in both directions, so the tables and the
// record must agree in their dimensions.
static_assert(kClientRegionSlots == kUiRegions && kRevenueWeeks == kUiHistoryWeeks &&
              kStatSlots == kUiStatSlots && kStatSlots == kStatHistoryEntries);
static_assert(kNewsLines == kTickerLines && kNewsLineSize == kTickerLineSize);

// Clamps before the cast: 4,294,967,296 is stored as 4,294,967,295, where the cast alone would
// give 0.
u32 Narrow(u64 v) {
  return static_cast<u32>(std::min<u64>(v, 0xFFFFFFFFu));
}

template <std::size_t N>
void Narrow(const u64 (&from)[N], u32 (&to)[N]) {
  for (std::size_t i = 0; i < N; ++i) to[i] = Narrow(from[i]);
}
template <std::size_t N, std::size_t M>
void Narrow(const u64 (&from)[N][M], u32 (&to)[N][M]) {
  for (std::size_t i = 0; i < N; ++i) Narrow(from[i], to[i]);
}
// A sum that Narrow clamped comes back as 4,294,967,295; the part above it is lost with the save.
template <std::size_t N>
void Widen(const u32 (&from)[N], u64 (&to)[N]) {
  for (std::size_t i = 0; i < N; ++i) to[i] = from[i];
}
template <std::size_t N, std::size_t M>
void Widen(const u32 (&from)[N][M], u64 (&to)[N][M]) {
  for (std::size_t i = 0; i < N; ++i) Widen(from[i], to[i]);
}

// A null `slot` leaves the position out. The record has one slot for the five monthly series,
// taken from StatMonthRevenue, so the other four pass null and get that same slot back in
// ApplyLiveTables.
void Collect(const StatSeries& s, u32 (&to)[kUiStatSlots][kUiPlayers], u8* slot) {
  Narrow(s.value, to);
  if (slot) *slot = s.slot;
}

void Apply(const u32 (&from)[kUiStatSlots][kUiPlayers], u8 slot, StatSeries* s) {
  Widen(from, s->value);
  s->slot = slot;
}

TravelIconRecord RecordOf(const TravelIcon& i) {
  TravelIconRecord r;
  r.flags = i.flags;
  r.unitId = i.unitId;
  r.region = i.region;
  r.x = i.x;
  r.y = i.y;
  r.startX = i.startX;
  r.startY = i.startY;
  r.targetX = i.targetX;
  r.targetY = i.targetY;
  r.carry = i.carry;
  r.speed = i.speed;
  r.height = i.height;
  r.book = i.book;
  // The names cross here: `frame` is stored as `sprite` and `firstFrame` as `secondSprite`.
  // ApplyIcons must undo exactly this pairing. The record's `link` is not filled, since the order
  // of the records alone rebuilds the list.
  r.sprite = i.frame;
  r.secondSprite = i.firstFrame;
  r.colour = i.colour;
  return r;
}

// The list keeps the saved order, so a game saved again at once gives the
// same file.
void ApplyIcons(const std::vector<TravelIconRecord>& icons) {
  FreeTravelIcons(&TravelIcons);
  // `tail` points at the pointer to fill next, first the list's head and then the last icon's
  // `next`, so the first icon needs no special case.
  TravelIcon** tail = &TravelIcons;
  for (const TravelIconRecord& r : icons) {
    auto* i = new (std::nothrow) TravelIcon;
    // Out of memory, the icons made so far stay as a shorter list and the rest are dropped.
    if (!i) break;
    i->flags = r.flags;
    i->unitId = r.unitId;
    i->region = r.region;
    i->x = r.x;
    i->y = r.y;
    i->startX = r.startX;
    i->startY = r.startY;
    i->targetX = r.targetX;
    i->targetY = r.targetY;
    i->carry = r.carry;
    i->speed = r.speed;
    i->height = r.height;
    i->book = r.book;
    i->frame = r.sprite;
    i->firstFrame = r.secondSprite;
    i->colour = r.colour;
    *tail = i;
    tail = &i->next;
  }
}

}  // namespace

void CollectLiveTables(UiState* s) {
  s->icons.clear();
  for (const TravelIcon* i = TravelIcons; i; i = i->next) s->icons.push_back(RecordOf(*i));
  std::memcpy(s->regionUnitsSold, RegionUnitsSold, sizeof s->regionUnitsSold);
  Narrow(RegionRevenue52, s->regionRevenue52);
  for (u32 r = 0; r < kUiRegions; ++r) Narrow(RegionRevenueHistory[r], s->regionRevenueHistory[r]);
  // ParseUiState refuses a week at or above kUiHistoryWeeks, so the value is brought into range
  // here; a week equal to kUiHistoryWeeks is stored as 0.
  s->revenueHistoryWeek = static_cast<u8>(RevenueHistoryWeek % kUiHistoryWeeks);
  Collect(StatYearRevenue, s->statYearRevenue, &s->yearSlot);
  Collect(StatMonthRevenue, s->statMonthRevenue, &s->monthSlot);
  Collect(StatMonthOutputFactor, s->statMonthOutputFactor, nullptr);
  Collect(StatMonthProduction, s->statMonthProduction, nullptr);
  Collect(StatMonthResearch, s->statMonthResearch, nullptr);
  Collect(StatMonthMarketing, s->statMonthMarketing, nullptr);
  Collect(StatWeeklyRevenue, s->statWeeklyRevenue, &s->weekSlot);
  s->statWeekCounter = StatWeekCounter;
  Narrow(StatMonthAccum, s->statMonthAccum);
  Narrow(StatYearAccum, s->statYearAccum);
  std::memcpy(s->regionDemand, RegionDemand, sizeof s->regionDemand);
  s->tickerCount = NewsTicker.count;
  std::memcpy(s->tickerLines, NewsTicker.lines, sizeof s->tickerLines);
  std::memcpy(s->tickerAges, NewsTicker.ages, sizeof s->tickerAges);
  std::memcpy(s->tickerColours, NewsTicker.colours, sizeof s->tickerColours);
  // Without a scroll position from the map view, the record keeps the one it came with.
  if (i16 x = 0, y = 0; MapViewScroll(&x, &y)) {
    s->scrollX = static_cast<u16>(x);
    s->scrollY = static_cast<u16>(y);
  }
  // Pages count from 1. A page outside the range is not taken over, because ParseUiState would
  // refuse the whole file for it.
  if (const u16 page = SidePanelPage(); page >= 1 && page <= kSidePanelPages)
    s->sidePanelPage = page;
}

void ApplyLiveTables(const UiState& s) {
  ApplyIcons(s.icons);
  std::memcpy(RegionUnitsSold, s.regionUnitsSold, sizeof RegionUnitsSold);
  Widen(s.regionRevenue52, RegionRevenue52);
  for (u32 r = 0; r < kUiRegions; ++r) Widen(s.regionRevenueHistory[r], RegionRevenueHistory[r]);
  RevenueHistoryWeek = s.revenueHistoryWeek;
  Apply(s.statYearRevenue, s.yearSlot, &StatYearRevenue);
  Apply(s.statMonthRevenue, s.monthSlot, &StatMonthRevenue);
  Apply(s.statMonthOutputFactor, s.monthSlot, &StatMonthOutputFactor);
  Apply(s.statMonthProduction, s.monthSlot, &StatMonthProduction);
  Apply(s.statMonthResearch, s.monthSlot, &StatMonthResearch);
  Apply(s.statMonthMarketing, s.monthSlot, &StatMonthMarketing);
  Apply(s.statWeeklyRevenue, s.weekSlot, &StatWeeklyRevenue);
  StatWeekCounter = s.statWeekCounter;
  Widen(s.statMonthAccum, StatMonthAccum);
  Widen(s.statYearAccum, StatYearAccum);
  std::memcpy(RegionDemand, s.regionDemand, sizeof RegionDemand);
  // The warnings standing before were of the game left behind; the loaded
  // game's own come back with their causes.
  ResetWarningCauses();
  // Written after the reset above, so the loaded lines are what stands in the ticker.
  NewsTicker.count = s.tickerCount;
  std::memcpy(NewsTicker.lines, s.tickerLines, sizeof NewsTicker.lines);
  std::memcpy(NewsTicker.ages, s.tickerAges, sizeof NewsTicker.ages);
  std::memcpy(NewsTicker.colours, s.tickerColours, sizeof NewsTicker.colours);
  SetMapViewScroll(static_cast<i16>(s.scrollX), static_cast<i16>(s.scrollY));
  SetSidePanelPage(s.sidePanelPage);
}

const u32* LiveStatisticsHistory(StatHistory which, u8* index) {
  // In the order of StatHistory.
  static const StatSeries* const kSeries[] = {
      &StatWeeklyRevenue,  &StatMonthRevenue,    &StatYearRevenue,  &StatMonthOutputFactor,
      &StatMonthMarketing, &StatMonthProduction, &StatMonthResearch};
  // One static buffer serves all series: each successful call overwrites the last result, so a
  // caller must finish with it or copy it before asking for another. Entry e of player p is at e *
  // kUiPlayers + p.
  static u32 ring[kStatHistoryEntries][kUiPlayers];
  const auto n = static_cast<std::size_t>(which);
  // A value outside the enumeration gives null and leaves *index untouched.
  if (n >= std::size(kSeries)) return nullptr;
  Collect(*kSeries[n], ring, index);
  return &ring[0][0];
}

void RewriteClientRegions(std::span<const u8> table) {
  // An empty table, as LoadedRegionTable returns when the regions do not fit, changes nothing. The
  // test also keeps the unsigned size() - 4 below from wrapping.
  if (table.size() < 4) return;
  std::vector<u8> rows(table.begin(), table.end());
  // Counted from the size, not from the leading count: LoadedRegionTable writes RegionCount there
  // but sends records 0 to RegionCount, one more.
  const u32 count = static_cast<u32>(rows.size() - 4) / kClientRegionSize;
  // The reach bytes must be copied before OnRegionTable replaces the records they come from. A row
  // without a present record keeps the byte it was sent with.
  for (u32 i = 0; i < count; ++i)
    if (const u8* before = RegionRecord(i))
      rows[4 + i * kClientRegionSize + RegionField::kReach] = before[RegionField::kReach];
  // A table that does not fit keeps what was read before the fault.
  (void)OnRegionTable(rows.data(), static_cast<u32>(rows.size()));
}
