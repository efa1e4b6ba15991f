// The yearly report ("Statusbericht": last year's gross income, the market
// share against the share that wins, the next sales executive, the resource
// centres and points) and the regional sales analysis (the local player
// against the region's leading rival, with advice). Both modal, both pause
// a single-player game.
#pragma once

#include <cstddef>

#include <memory>
#include <string>
#include <vector>

#include "font/font.h"
#include "window/mwin.h"
#include "windows/modal.h"

struct Region;

class BitmapPainter;
class MemManager;

namespace ReportControl {
constexpr u16 kClose = 1;
constexpr u16 kNoMore = 2;
}  // namespace ReportControl

constexpr u16 kNoSalesExecYear = 20000;

class ReportScreen : public MWin {
 public:
  ReportScreen(MWin* parent, Canvas* canvas, SpriteManager* sprites, bool yearly);
  ~ReportScreen() override;

  Font font;

 protected:
  SinglePlayerPause pause_;

 private:
  std::unique_ptr<BitmapPainter> picture_;
};

class YearlyReportWindow : public ReportScreen {
 public:
  YearlyReportWindow(MWin* parent, Canvas* canvas, MemManager* memory, SpriteManager* sprites);

  void Open();
  void Close();

  static void Paint(MWin* window);
  static u32 OnMessage(void* window, u32 message, WinParam p1, WinParam p2);

  // The modal screen the report opened over, given back when it closes.
  MWin* under = nullptr;
  // The entry the player was typing in as the report opened (the price, a
  // chat line), which gets the keys back when it closes.
  MWin* typing = nullptr;

 protected:
  void Forget(MWin* gone) override {
    if (under == gone) under = nullptr;
    if (typing == gone) typing = nullptr;
  }
};

class SalesAnalysisWindow : public ReportScreen {
 public:
  SalesAnalysisWindow(MWin* parent, Canvas* canvas, MemManager* memory, SpriteManager* sprites);

  void Open();
  void Close();

  static void Paint(MWin* window);
  static u32 OnMessage(void* window, u32 message, WinParam p1, WinParam p2);
};

// The market share line's per cent over the active slots' yearly scores
// (the client's current ones when null); 0 when they sum to nothing.
double MarketSharePercent(u32 slot, const u32* scores = nullptr);
// The closed year's gross income and market share the report shows (before
// the first year closes, the last 52 weeks and the current scores).
void YearlyReportFigures(u32 slot, u32* grossIncome, double* share);
// The sales analysis's advice for region r (its slot `region` in the
// client's tables), one line for each cause it can compute: supply against
// demand, reach, the price against the rivals selling there where the
// region minds prices, and the direct action bonuses; in regions the local
// player leads too. At most kSalesAdviceLines lines (what the window's well
// holds), the weightiest first; each is drawn at most kSalesAdviceWidth wide.
constexpr u32 kSalesAdviceLines = 4;
constexpr u16 kSalesAdviceWidth = 396;
std::vector<std::string> SalesAdvice(const Region& r, u32 region);
// "Sehr hoch", "Hoch", "Etwas" or "Gering" for a wealth class.
const char* PriceAwarenessWord(u16 wealthClass);
// A joined client has no Core here: its own copy of region r, as the Core
// sends it, fills the fields the reports read (name, wealth, population,
// leader, shares, wishes, flags, local's reach); the factors only single
// play shows stay at 1. False for a region the client does not have.
[[nodiscard]] bool ClientRegionView(u32 r, u32 local, Region& view);
// The local player's sales executives in its own unit list, standing or
// travelling.
u32 HeldSalesExecutives();
// The yearly report's line on the closed year's executive target, met with
// a new executive (`came`) or missed; false before the first target (the
// start's executive needs none) or after the last. A new one is said to
// stand `where` (a region's name; null or empty leaves it out), `brief`ly
// where the line would be too long.
[[nodiscard]] bool SalesExecYearText(bool came, u32 granted, const char* where, char* out,
                                     std::size_t size, bool brief = false);
// Where the yearly report's lines must end, short of its frame's edge; a
// line that may be left shorter ends inside its inner box.
constexpr i32 kYearlyLineEnd = 445;
constexpr i32 kYearlyBoxRight = 428;
// The target of the year that begins, or that there are no more.
void SalesExecTargetText(u32 granted, char* out, std::size_t size);
