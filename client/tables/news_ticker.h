// The news ticker: the last ten coloured lines of user messages and the
// client's own notices, aged out by the frame.
#pragma once

#include "base/types.h"
#include "content/sprite_names.h"
#include "tables/region_table.h"

constexpr u32 kNewsLines = 10;
constexpr u32 kNewsLineSize = 95;
constexpr u32 kNewsLineChars = 80;
constexpr u8 kNoticeColour = palette::kNoticeText;
constexpr u8 kWarningColour = palette::kLoss;

struct NewsTickerState {
  u8 count = 0;
  char lines[kNewsLines][kNewsLineSize] = {};
  u8 ages[kNewsLines] = {};
  u8 colours[kNewsLines] = {};
};
extern NewsTickerState NewsTicker;

void ResetNewsTicker();
// Appends a text, cut into lines of at most 80 characters at a blank.
void AppendNewsText(const char* text, u8 colour);
// The first of the last `rows` lines that begins a text (a continuation line
// starts with the blank it was cut at), so a shown text is never missing its
// start; when all of them continue one text, that text's first line. Returns
// NewsTicker.count when there are no lines.
u32 FirstShownNewsLine(u32 rows);
// A row of the ticker as a screen draws it.
struct ShownNewsRow {
  char text[kNewsLineSize];
  u8 colour;
};
// The rows a screen with room for `rows` draws, top to bottom, into `out`
// (room for `rows`); returns how many. The warnings whose cause still holds
// come first, the weightiest first (money, stock, strike, then advice) and of
// two alike the older, even when later lines have pushed
// them out of the ticker; the newest other lines fill the rows left, each
// text from its start. While other lines are there, the last row is theirs.
u32 ShownNewsRows(u32 rows, ShownNewsRow* out);
// The rows a screen's ticker drew last. Its row controls act on these, so a
// click takes the line under the pointer even when the ticker has changed
// since the picture was drawn.
struct DrawnTickerRows {
  ShownNewsRow rows[kNewsLines] = {};
  u32 count = 0;
  // The rows as the ticker stands now, for `room` rows, kept for the clicks.
  u32 Take(u32 room);
};
// The region a ticker text names: the name that begins first in it (the
// longest of those that begin at one place), also one the line cut to 18,
// 22 or 24 characters; 0 when it names none.
u32 RegionNamedIn(const char* text);
// The region the row `row` of the `count` rows `shown` names, the rows above
// it of the same text included; 0 when none.
u32 RegionOfRows(const ShownNewsRow* shown, u32 count, u32 row);
// The same for the ticker as it stands, drawn in `rows` rows.
u32 RegionOfShownRow(u32 rows, u32 row);
// The sound effect of a user message of that kind.
u32 UserMessageSound(u8 kind);
void OnUserMessage(const u8* fields, u32 size);
void AddNoticeLine(const char* text);
// One frame tick: ages the lines (unless paused or in the front end) and
// drops the oldest when it has been shown long enough.
void AgeNewsTicker(bool ageLines);

// Warnings, most of which the game also plays as a sound, each of which asks
// the player to act: one ticker line when its cause begins, and another only
// after the cause has ended and come back (the sound repeats, the line does
// not).
enum class WarningCause : u8 {
  kOverproduction,
  kLowStock,
  kNoMoney,
  kLowMoney,
  kResearchIdle,
  kFactoryIdle,   // a finished factory with no workers
  kReachFalling,  // a region's reach runs down since no executive stands there
  kExploreIdle,   // no region is being explored though the cash pays for one
  kStrike,        // an own office's workers are on strike
  kLabIdle,       // a finished laboratory with no engineers
  kCount
};
// Shows the cause's line unless it is already showing for this cause.
void WarnOnce(WarningCause cause);
// The low-money check, every few weeks while the cash is under the
// threshold: the line shows, unless the cash has grown since the check
// before, which ends it.
void WarnLowMoney();
// Whether the cause's line has been shown and its cause still holds.
bool WarningShowing(WarningCause cause);
// Ends the causes that no longer hold, from the mirror's money and product
// figures; the frame's date calls it.
void ReviewWarningCauses();
// The causes the client sees in the mirror's figures and offices, shown each
// date while they hold, whether or not their sound has played: a stock that
// lasts five weeks and still grows, a stock short of a week's demand, and a
// strike at an own office.
void WarnStandingCauses();
bool OverproductionCause();
bool LowStockCause();
// The region of the first own office on strike; 0 when none.
u32 StrikeRegion();
void ResetWarningCauses();
// The region of the local player's first office whose factory stands ready
// with no workers, and how many such offices there are; region 0 when none.
struct IdleFactories {
  u32 region = 0;
  u32 count = 0;
};
IdleFactories FindIdleFactories();
// The same for laboratories without engineers.
IdleFactories FindIdleLabs();
// The first explored region without an own office or sales executive whose
// reach, once at least 70%, is now below `below`; region 0 when none. The
// peaks are those seen by NoteRegionReach since the game (or its load).
struct FallingReach {
  u32 region = 0;
  u8 reach = 0;
};
FallingReach FindFallingReach(u8 below);
void NoteRegionReach();
// The region the research page offers cheapest while no exploration runs
// and the cash holds `cashTimes` times its cost; region 0 otherwise.
OfferedResearch WaitingExploration(u32 cashTimes);
// The low-money threshold in CashUnit for a day counter.
i32 LowMoneyThreshold(u16 dayCounter);
// The ticker line of a cause from the mirror's figures as they stand.
void WarningText(WarningCause cause, char* out, u32 size);
// A request the client refused: the line says why, once while it is the
// newest line (a second click on the same refusal adds nothing).
void ShowRefusal(const char* text);
// After a factory, laboratory or marketing building of the local player's
// office in `region` is finished: the line that says how few of its places
// are filled ("Labor in <Region> fertig: erst 10 von 30 Plätzen besetzt."),
// or false when they all are. A factory or laboratory without any staff says
// nothing here (its standing warning does), nor a factory while the stock
// lasts four weeks.
[[nodiscard]] bool EmptyPlacesText(u32 region, u8 kind, char* out, u32 size);
// Puts that line in the ticker once, when there is one.
void NoteEmptyPlaces(u32 region, u8 kind);
// "Abgelehnt: <what> kostet $price, in der Kasse sind $cash." for a purchase
// the money does not cover.
void ShowRefusedPurchase(const char* what, u32 dollars);
