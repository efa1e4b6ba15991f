// The client's part of a saved game, written after the Core's part: the
// day counter, the screen, the map mode, the travel icons, the history
// tables, the ticker, the selection, the map position, the side panel page
// and the options. Little-endian, packed, no header:
//
//   u16 day counter, u32 screen (1 main, 4 office), u8 map mode,
//   per travel icon u8 1 and its 38-byte record, then u8 0,
//   u32[8] yearly scores, u32 reserved (its top bit: the player had
//   paused the game), u16[100][8] units sold,
//   u32[100][8] revenue of 52 weeks, u32[100][52][8] revenue history,
//   u8 history week, u32[50][8] yearly revenue, u8 year slot, five
//   u32[50][8] monthly tables (revenue, output factor, production,
//   research, marketing), u8 month slot, u32[50][8] weekly revenue,
//   u8 week slot, u32 week counter, u8 music mood, u32[8] month and year
//   accumulators, u16[100][8] demand, u8 ticker count, char[10][95]
//   ticker lines, u8[10] ages, u8[10] colours, u8 selected region, u16
//   scroll x and y, u16 side panel page, u32 autosave, event popups,
//   yearly report, message speed, scroll key step, edge scroll step, speed.
//
// A saved game is outside input: a field outside its range refuses the
// whole part, so the running game is left as it was.
#pragma once

#include <memory>
#include <vector>

#include "base/bytes.h"
#include "base/outcome.h"
#include "base/types.h"
#include "content/sprite_names.h"

constexpr u32 kUiPausedBit = 0x80000000u;
constexpr u32 kUiRegions = 100;
constexpr u32 kUiPlayers = 8;
constexpr u32 kUiHistoryWeeks = 52;
constexpr u32 kUiStatSlots = 50;
constexpr u32 kTickerLines = 10;
constexpr u32 kTickerLineSize = 95;
// More icons than units could ever travel at once: a longer list is damage.
constexpr u32 kMaxSavedTravelIcons = 4096;
constexpr std::size_t kUiTablesSize = 185115;
constexpr u16 kSidePanelPages = 9;

struct TravelIconRecord {
  u32 flags = 0;  // 1 and 2 set at creation, 4 hidden
  u32 unitId = 0;
  u16 region = 0;
  u16 x = 0, y = 0;
  u16 startX = 0, startY = 0;
  u16 targetX = 0, targetY = 0;
  u16 carry = 0;  // sub-pixel carry in hundredths
  u16 speed = 0;
  u16 height = 0;
  u8 book = 0;
  u16 sprite = sprites::icons::Traveller(1), secondSprite = sprites::icons::Traveller(1);
  u8 colour = 0;
  u32 link = 0;  // meaningless in the file; ignored when loading
};

struct UiState {
  u16 dayCounter = 0;
  u32 screen = 1;
  u8 mapMode = 1;
  std::vector<TravelIconRecord> icons;  // in list order

  u32 yearlyScores[kUiPlayers] = {};
  u32 reserved = 3500000;  // kUiPausedBit: saved while paused
  u16 regionUnitsSold[kUiRegions][kUiPlayers] = {};
  u32 regionRevenue52[kUiRegions][kUiPlayers] = {};
  u32 regionRevenueHistory[kUiRegions][kUiHistoryWeeks][kUiPlayers] = {};
  u8 revenueHistoryWeek = 0;
  u32 statYearRevenue[kUiStatSlots][kUiPlayers] = {};
  u8 yearSlot = 0;
  u32 statMonthRevenue[kUiStatSlots][kUiPlayers] = {};
  u32 statMonthOutputFactor[kUiStatSlots][kUiPlayers] = {};
  u32 statMonthProduction[kUiStatSlots][kUiPlayers] = {};
  u32 statMonthResearch[kUiStatSlots][kUiPlayers] = {};
  u32 statMonthMarketing[kUiStatSlots][kUiPlayers] = {};
  u8 monthSlot = 0;
  u32 statWeeklyRevenue[kUiStatSlots][kUiPlayers] = {};
  u8 weekSlot = 0;
  u32 statWeekCounter = 0;
  u8 musicMood = 1;
  u32 statMonthAccum[kUiPlayers] = {};
  u32 statYearAccum[kUiPlayers] = {};
  u16 regionDemand[kUiRegions][kUiPlayers] = {};

  u8 tickerCount = 0;
  char tickerLines[kTickerLines][kTickerLineSize] = {};
  u8 tickerAges[kTickerLines] = {};
  u8 tickerColours[kTickerLines] = {};

  u8 selectedRegion = 255;
  u16 scrollX = 0, scrollY = 0;
  u16 sidePanelPage = 1;
  u32 autoSaveEnabled = 1;
  u32 eventPopupsEnabled = 1;
  u32 yearlyReportEnabled = 1;
  u32 messageSpeed = 240;
  u32 scrollKeyStep = 40;
  u32 edgeScrollStep = 40;
  u32 gameSpeed = 3;
};

void WriteUiState(ByteWriter& w, const UiState& state);
// Fails, naming the field, for a short part or a field out of range; `out`
// is then partly filled and must not be applied. Regions are those of the
// saved game's world, 0..regionCount (its water and land).
Outcome ParseUiState(ByteReader& r, UiState* out, u32 regionCount = kUiRegions - 1);

// The state of the running game: the client's own globals, the tables that
// the screens own (through SavedUiServices::CollectUiState), and for what no
// screen owns yet the part last loaded, so it survives a save.
std::unique_ptr<UiState> CollectUiState();
// Puts a loaded part into the client once the loaded game's windows exist:
// the globals, the screen, the selection, the screens' tables
// (SavedUiServices::ApplyUiState), then the map mode. The part is kept for
// the fields no screen owns.
void ApplyUiState(std::unique_ptr<UiState> state);
// The part last loaded, or null.
const UiState* LoadedUiState();
// Forgets the part last loaded (a new game begins).
void ForgetLoadedUiState();
