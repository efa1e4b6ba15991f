// The side-panel pages of facts about the selected region: the build site
// with the price of a new office, each company's adjacency share, the
// research of an unrevealed region, and each company's sales and demand.
#pragma once

#include "font/font.h"
#include "window/mwin.h"

class Button;
class MemManager;
class ProgressBar;
class WrapText;

namespace SitePageControl {
constexpr u16 kBuild = 6;
constexpr u16 kResearch = 0;
}  // namespace SitePageControl

class BuildSitePage : public MWin {
 public:
  BuildSitePage(MWin* panel, Canvas* canvas, MemManager* memory, SpriteManager* sprites);
  ~BuildSitePage() override;
  // The button's label with the price of the next office.
  void SetPriceLabel();
  static void Paint(MWin* window);
  static u32 OnMessage(void* window, u32 message, WinParam p1, WinParam p2);

  Font font;
  Button* build = nullptr;
  // In the office window the region always holds an own office.
  bool inOffice = false;
};

class AdjacencyPage : public MWin {
 public:
  AdjacencyPage(MWin* panel, Canvas* canvas, MemManager* memory, SpriteManager* sprites);
  static void Paint(MWin* window);
  Font font;
};

class ResearchRegionPage : public MWin {
 public:
  ResearchRegionPage(MWin* panel, Canvas* canvas, MemManager* memory, SpriteManager* sprites);
  // Under the bar of another region's exploration.
  static constexpr const char* kOneExplorationText = "Nur eine Erkundung zur Zeit.";
  ~ResearchRegionPage() override;

  void Refresh();
  void SetProgress(u32 maximum, const char* label, const char* doneLabel);
  void SetProgressValue(u32 value);
  // The purchase of the selected region's research; false when refused.
  [[nodiscard]] bool Buy();
  static void Paint(MWin* window);
  static u32 OnMessage(void* window, u32 message, WinParam p1, WinParam p2);

  Font font;
  ProgressBar* bar = nullptr;
  Button* buy = nullptr;
  u32 researchCost = 0;
  u32 researchWeeks = 0;
};

class SalesDataPage : public MWin {
 public:
  // Where the columns start on the 193-pixel page; a name is cut before the
  // units-sold column.
  static constexpr i16 kSoldX = 95;
  static constexpr i16 kDemandX = 143;
  // The title, the column heads and the rows, each clear of the one above
  // (a line's glyphs, descenders and shadow take 11 pixels); eight rows close
  // up by a pixel each to stay on the 101-pixel page.
  static constexpr i16 kTitleY = 1;
  static constexpr i16 kHeadY = 13;
  static constexpr i16 kFirstRowY = 24;
  static constexpr i16 RowStep(u32 rows) { return rows > 7 ? 9 : 10; }
  SalesDataPage(MWin* panel, Canvas* canvas, MemManager* memory, SpriteManager* sprites);
  static void Paint(MWin* window);
  Font font;
};

// The blank page, the hint page and the two button pages.
class InfoTextPage : public MWin {
 public:
  InfoTextPage(MWin* panel, Canvas* canvas, MemManager* memory, SpriteManager* sprites,
               const char* text);
  WrapText* text = nullptr;
};

class TwoButtonPage : public MWin {
 public:
  TwoButtonPage(MWin* panel, Canvas* canvas, SpriteManager* sprites);
  static void Paint(MWin* window);
};
