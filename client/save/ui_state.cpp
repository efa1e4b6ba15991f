/*
 * Turns the client's part of a saved game into bytes and back, and moves it between its record and
 * the running client. WriteUiState and ParseUiState walk the same fields in the same order; the
 * bytes carry no field names, so a change to one must be made in the other. Saving runs
 * CollectUiState, then WriteUiState; loading runs ParseUiState, which touches only the record, and
 * later ApplyUiState, which sets the globals and screens. The applied record stays in `loaded` and
 * is the starting point of the next CollectUiState.
 */
#include "save/ui_state.h"

#include <cstring>
#include <type_traits>

#include "drawing/region_manager.h"
#include "frame/client_state.h"
#include "frame/screen_seams.h"
#include "frame/screen_switch.h"
#include "seams/client.h"

namespace {

// What was last loaded, for the fields no screen owns yet.
std::unique_ptr<UiState> loaded;

// Arrays are written element by element, the first index outermost. The element's size picks the
// width, and whatever is not 1 or 2 bytes goes out as u32, so no element may be wider than 4
// bytes.
template <typename T>
void Put(ByteWriter& w, const T& v) {
  if constexpr (std::is_array_v<T>) {
    for (const auto& e : v) Put(w, e);
  } else if constexpr (sizeof(T) == 1) {
    w.U8(static_cast<u8>(v));
  } else if constexpr (sizeof(T) == 2) {
    w.U16(v);
  } else {
    w.U32(v);
  }
}

// The mirror of Put: the width comes from the field's type, so changing a field's type in UiState
// changes the file's layout.
template <typename T>
void Get(ByteReader& r, T& v) {
  if constexpr (std::is_array_v<T>) {
    for (auto& e : v) Get(r, e);
  } else if constexpr (sizeof(T) == 1) {
    v = static_cast<T>(r.U8());
  } else if constexpr (sizeof(T) == 2) {
    v = r.U16();
  } else {
    v = r.U32();
  }
}

// An icon takes 38 bytes: two u32, ten u16, a u8, two u16, a u8 and the u32 link. GetIcon must
// read them in this order.
void PutIcon(ByteWriter& w, const TravelIconRecord& i) {
  w.U32(i.flags);
  w.U32(i.unitId);
  for (u16 v :
       {i.region, i.x, i.y, i.startX, i.startY, i.targetX, i.targetY, i.carry, i.speed, i.height})
    w.U16(v);
  w.U8(i.book);
  w.U16(i.sprite);
  w.U16(i.secondSprite);
  w.U8(i.colour);
  w.U32(i.link);
}

TravelIconRecord GetIcon(ByteReader& r) {
  TravelIconRecord i;
  i.flags = r.U32();
  i.unitId = r.U32();
  for (u16* v : {&i.region, &i.x, &i.y, &i.startX, &i.startY, &i.targetX, &i.targetY, &i.carry,
                 &i.speed, &i.height})
    *v = r.U16();
  i.book = r.U8();
  i.sprite = r.U16();
  i.secondSprite = r.U16();
  i.colour = r.U8();
  // Still read, though dropped, so that the reader stands at the next marker.
  r.U32();  // the link of the list in memory
  return i;
}

}  // namespace

void WriteUiState(ByteWriter& w, const UiState& s) {
  w.U16(s.dayCounter);
  w.U32(s.screen);
  w.U8(s.mapMode);
  // No count is stored: a 1 goes before each icon and a 0 ends the list. Two icons take 1 + 38 + 1
  // + 38 + 1 = 79 bytes.
  for (const TravelIconRecord& icon : s.icons) {
    w.U8(1);
    PutIcon(w, icon);
  }
  w.U8(0);
  Put(w, s.yearlyScores);
  w.U32(s.reserved);
  Put(w, s.regionUnitsSold);
  Put(w, s.regionRevenue52);
  Put(w, s.regionRevenueHistory);
  w.U8(s.revenueHistoryWeek);
  Put(w, s.statYearRevenue);
  w.U8(s.yearSlot);
  Put(w, s.statMonthRevenue);
  Put(w, s.statMonthOutputFactor);
  Put(w, s.statMonthProduction);
  Put(w, s.statMonthResearch);
  Put(w, s.statMonthMarketing);
  // One slot stands for all five monthly series written above it.
  w.U8(s.monthSlot);
  Put(w, s.statWeeklyRevenue);
  w.U8(s.weekSlot);
  w.U32(s.statWeekCounter);
  w.U8(s.musicMood);
  Put(w, s.statMonthAccum);
  Put(w, s.statYearAccum);
  Put(w, s.regionDemand);
  w.U8(s.tickerCount);
  w.Bytes(s.tickerLines, sizeof s.tickerLines);
  Put(w, s.tickerAges);
  Put(w, s.tickerColours);
  w.U8(s.selectedRegion);
  w.U16(s.scrollX);
  w.U16(s.scrollY);
  w.U16(s.sidePanelPage);
  for (u32 v : {s.autoSaveEnabled, s.eventPopupsEnabled, s.yearlyReportEnabled, s.messageSpeed,
                s.scrollKeyStep, s.edgeScrollStep, s.gameSpeed})
    w.U32(v);
}

// Fills *s as it reads, so after a failure the record is partly overwritten and must not be
// applied. `regionCount` is the highest valid region number, not the number of records: with 10,
// regions 0 to 10 pass and 11 is refused.
Outcome ParseUiState(ByteReader& r, UiState* s, u32 regionCount) {
  s->dayCounter = r.U16();
  s->screen = r.U32();
  s->mapMode = r.U8();
  if (s->screen != Screen::kMain && s->screen != Screen::kOffice)
    return Outcome::Failed("the screen is neither the main screen nor the office window");
  if (s->mapMode < 1 || s->mapMode > 7) return Outcome::Failed("the map mode is outside 1..7");
  s->icons.clear();
  for (;;) {
    const u8 marker = r.U8();
    if (!r.ok()) return Outcome::Failed("the travel icons are cut short");
    if (marker == 0) break;
    if (marker != 1) return Outcome::Failed("a travel icon's marker is neither 0 nor 1");
    // Tested before the icon is read, so exactly kMaxSavedTravelIcons pass and one more is
    // refused.
    if (s->icons.size() >= kMaxSavedTravelIcons) return Outcome::Failed("too many travel icons");
    const TravelIconRecord icon = GetIcon(r);
    // Two limits: the region must exist in the loaded world and also fit the client's tables of
    // kUiRegions entries.
    if (icon.region > regionCount || icon.region >= kUiRegions)
      return Outcome::Failed("a travel icon's region is not a region of the world");
    s->icons.push_back(icon);
  }
  // Only too few bytes are an error. More may follow, since the computer players' part comes after
  // this one and the caller takes it from the reader's rest.
  if (r.remaining() < kUiTablesSize) return Outcome::Failed("the tables are cut short");
  Get(r, s->yearlyScores);
  s->reserved = r.U32();
  Get(r, s->regionUnitsSold);
  Get(r, s->regionRevenue52);
  Get(r, s->regionRevenueHistory);
  s->revenueHistoryWeek = r.U8();
  Get(r, s->statYearRevenue);
  s->yearSlot = r.U8();
  Get(r, s->statMonthRevenue);
  Get(r, s->statMonthOutputFactor);
  Get(r, s->statMonthProduction);
  Get(r, s->statMonthResearch);
  Get(r, s->statMonthMarketing);
  s->monthSlot = r.U8();
  Get(r, s->statWeeklyRevenue);
  s->weekSlot = r.U8();
  s->statWeekCounter = r.U32();
  s->musicMood = r.U8();
  Get(r, s->statMonthAccum);
  Get(r, s->statYearAccum);
  Get(r, s->regionDemand);
  s->tickerCount = r.U8();
  r.Bytes(s->tickerLines, sizeof s->tickerLines);
  Get(r, s->tickerAges);
  Get(r, s->tickerColours);
  s->selectedRegion = r.U8();
  s->scrollX = r.U16();
  s->scrollY = r.U16();
  s->sidePanelPage = r.U16();
  for (u32* v : {&s->autoSaveEnabled, &s->eventPopupsEnabled, &s->yearlyReportEnabled,
                 &s->messageSpeed, &s->scrollKeyStep, &s->edgeScrollStep, &s->gameSpeed})
    *v = r.U32();
  if (!r.ok()) return Outcome::Failed("the tables are cut short");
  // The slots index their tables; a line must end inside its field.
  if (s->revenueHistoryWeek >= kUiHistoryWeeks)
    return Outcome::Failed("the history week is outside");
  if (s->yearSlot >= kUiStatSlots || s->monthSlot >= kUiStatSlots || s->weekSlot >= kUiStatSlots)
    return Outcome::Failed("a statistics slot is outside its table");
  if (s->tickerCount > kTickerLines) return Outcome::Failed("the ticker holds more than 10 lines");
  // Every line is checked, also those beyond tickerCount, because ApplyLiveTables copies the whole
  // field.
  for (const char* line : s->tickerLines)
    if (!std::memchr(line, 0, kTickerLineSize))
      return Outcome::Failed("a ticker line does not end");
  // Unlike an icon's region, the selection may also be kNoneRegion.
  if ((s->selectedRegion > regionCount || s->selectedRegion >= kUiRegions) &&
      s->selectedRegion != kNoneRegion)
    return Outcome::Failed("the selected region is not a region of the world");
  if (s->scrollX >= kMapWidth || s->scrollY >= kMapHeight)
    return Outcome::Failed("the map position is outside the map");
  if (s->sidePanelPage < 1 || s->sidePanelPage > kSidePanelPages)
    return Outcome::Failed("the side panel page is outside 1..9");
  // The speed names a table entry of the speed notice.
  if (s->gameSpeed > 6) return Outcome::Failed("the game speed is outside 0..6");
  // The options window's ranges; a step taken as 16 bits must stay positive.
  if (s->messageSpeed < 10 || s->messageSpeed > 400)
    return Outcome::Failed("the message speed is outside 10..400");
  if (s->scrollKeyStep < 2 || s->scrollKeyStep > 80)
    return Outcome::Failed("the arrow keys' scroll step is outside 2..80");
  if (s->edgeScrollStep < 2 || s->edgeScrollStep > 80)
    return Outcome::Failed("the edge scroll step is outside 2..80");
  return Outcome::Ok();
}

// Starts from a copy of the last applied record, so fields nothing below fills keep their loaded
// values; without one it starts from a new UiState.
std::unique_ptr<UiState> CollectUiState() {
  auto s = loaded ? std::make_unique<UiState>(*loaded) : std::make_unique<UiState>();
  s->dayCounter = DayCounter;
  // Any other screen is saved as the main screen, because ParseUiState accepts only these two.
  s->screen = CurrentScreen == Screen::kOffice ? Screen::kOffice : Screen::kMain;
  s->mapMode = MapMode;
  for (u32 p = 0; p < kUiPlayers; ++p) s->yearlyScores[p] = ClientYearlyScores[p];
  s->musicMood = MusicMood;
  s->selectedRegion = SelectedRegion;
  s->autoSaveEnabled = AutoSaveEnabled;
  s->eventPopupsEnabled = EventPopupsEnabled;
  s->yearlyReportEnabled = YearlyReportEnabled;
  s->messageSpeed = MessageSpeed;
  s->scrollKeyStep = ScrollKeyStep;
  s->edgeScrollStep = EdgeScrollStep;
  s->gameSpeed = ClientGameSpeed;
  // Changes the pause bit alone and carries the other bits over. LoadSavedGame reads this bit to
  // tell the Core whether to hold the game paused.
  s->reserved = UiPaused ? s->reserved | kUiPausedBit : s->reserved & ~kUiPausedBit;
  // Adds the tables the screens own. It needs the copy made above: a map position or panel page
  // that cannot be had now stays as it was there.
  SavedUi().CollectUiState(s.get());
  return s;
}

// Takes ownership of a record that ParseUiState has accepted; the values go into the globals
// unchecked. Null does nothing.
void ApplyUiState(std::unique_ptr<UiState> s) {
  if (!s) return;
  DayCounter = s->dayCounter;
  for (u32 p = 0; p < kUiPlayers; ++p) ClientYearlyScores[p] = s->yearlyScores[p];
  MusicMood = s->musicMood;
  AutoSaveEnabled = s->autoSaveEnabled;
  EventPopupsEnabled = s->eventPopupsEnabled;
  YearlyReportEnabled = s->yearlyReportEnabled;
  MessageSpeed = s->messageSpeed;
  ScrollKeyStep = s->scrollKeyStep;
  EdgeScrollStep = s->edgeScrollStep;
  ClientGameSpeed = s->gameSpeed;
  SwitchScreen(s->screen);
  Screens().SelectOffice(s->selectedRegion);
  // Set after SelectOffice, so the saved region stands whatever that call leaves here.
  SelectedRegion = s->selectedRegion;
  // The tables before the map mode, whose overlay is computed from them.
  SavedUi().ApplyUiState(*s);
  MapMode = s->mapMode;
  Screens().SetMapMode(s->mapMode);
  // Last, because `s` is empty after the move. It replaces the record kept before.
  loaded = std::move(s);
}

// Null when nothing was applied or it was forgotten. The record stays owned here, and the pointer
// dies with the next ApplyUiState or ForgetLoadedUiState.
const UiState* LoadedUiState() {
  return loaded.get();
}

// Without this, the next CollectUiState would carry fields of the earlier game into a new game's
// save.
void ForgetLoadedUiState() {
  loaded.reset();
}
