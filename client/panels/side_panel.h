// The side panel of the main screen: one page at a time about the selected
// region, chosen by a page number and by whether the local player has
// revealed the region. Pages 1 build site, 2 adjacency, 3 sales data, 4 the
// local player's units, 6 the units last asked for, 7 and 8 two button
// pages, 9 the hint page; 5 opens the game menu instead.
#pragma once

#include <string>

#include "window/mwin.h"

class AdjacencyPage;
class BuildSitePage;
class InfoTextPage;
class MemManager;
class ResearchRegionPage;
class SalesDataPage;
class UnitListPage;

namespace SidePage {
constexpr u16 kBuildSite = 1;
constexpr u16 kAdjacency = 2;
constexpr u16 kSalesData = 3;
constexpr u16 kOwnUnits = 4;
constexpr u16 kGameMenu = 5;
constexpr u16 kUnits = 6;
constexpr u16 kButtonsA = 7;
constexpr u16 kButtonsB = 8;
constexpr u16 kHint = 9;
}  // namespace SidePage

class SidePanel : public MWin {
 public:
  SidePanel(MWin* parent, Canvas* canvas, MemManager* memory, SpriteManager* sprites);
  ~SidePanel() override;

  // Which page shows follows the selected region and the page number.
  void ShowPage();
  // Stores the number and shows its page. Page 5 opens the game menu here,
  // once, and not on every later re-evaluation of the pages.
  void SetPage(u16 number);

  static u32 OnMessage(void* window, u32 message, WinParam p1, WinParam p2);

  u16 page = 0;
  MWin* pages[9] = {};
  UnitListPage* units() const;
  BuildSitePage* buildSite() const;
  AdjacencyPage* adjacency() const;
  ResearchRegionPage* research() const;
  InfoTextPage* info() const;
  SalesDataPage* salesData() const;

 private:
  std::string shownHint_;
};

// The frame every page shares: 193 x 101 at the panel's top left, the
// page background sprite, built shown.
// The hint where the executives are moved: how many the company has and
// the year's revenue that brings the next, then how to move them.
std::string SalesExecHint();

void FrameSidePage(MWin* page, MWin* panel, SpriteManager* sprites);
// The callback of the plain pages: clicks are consumed, moves are not.
u32 SidePanelPageCallback(void* window, u32 message, WinParam p1, WinParam p2);
void PaintPlainWindow(MWin* window);
