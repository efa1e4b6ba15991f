// The panel beside the map that shows one view of the selected region,
// chosen by the map mode, with the filter buttons of that mode's shading.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/types.h"
#include "font/font.h"
#include "frame/notices.h"
#include "window/mwin.h"

class Button;
class LineGraph;

// The caption over the leaders view's button that opens the sales analysis,
// two rows in the button's 61 pixels (y of each row, its words).
struct CaptionRow {
  i16 y;
  const char* words;
};
inline constexpr CaptionRow kSalesAnalysisCaption[2] = {{20, "Verkaufs-"}, {31, "analyse"}};
class MemManager;
class PieChart;

// "Vertreter: Aldercairn 2, Lanternholm" cut into lines of at most `width`
// as `measure` counts it: the regions of the local player's sales
// executives, a travelling one at its destination.
std::vector<std::string> SalesExecutiveLines(u16 width,
                                             const std::function<u16(const char*)>& measure);

class RegionView : public MWin {
 public:
  RegionView(MWin* parent, Canvas* canvas, SpriteManager* sprites, u8 mode);
  static void Paint(MWin* window);
  // Below the penetration figures: the map's legend and where the local
  // player's sales executives stand.
  // The executive lines begin at `top` or lower, above the legend.
  void PaintPresenceOverview(i16 top);
  // The overlay's 16 shades from `low` to `high` with the caption under them
  // (the land ramp darkens towards its end, the blue and green ones lighten).
  void PaintMapLegend(u8 ramp, i16 barTop, const char* low, const char* high, const char* caption);
  static constexpr const char* kShareLegend =
      "Karte: je heller, desto gr\xF6\xDF"
      "er Ihr Anteil";
  static constexpr const char* kWishesLegend = "Karte: je heller, desto st\xE4rker gew\xFCnscht";
  static u32 OnMessage(void* window, u32 message, WinParam p1, WinParam p2);
  // The pie chart of the leaders view from the 52-week revenue, the line
  // graph of the market-share view from the weekly revenue.
  void Refresh();

  u8 mode;
  Button* buttons[8] = {};
  u32 buttonCount = 0;
  PieChart* chart = nullptr;
  LineGraph* graph = nullptr;
  // The leaders view's button to the sales analysis.
  Button* analysis = nullptr;

 private:
  void ShowButtons(bool show);
  Font font_;
};

class RegionInfoPanel : public MWin {
 public:
  RegionInfoPanel(MWin* parent, Canvas* canvas, MemManager* memory, SpriteManager* sprites);
  ~RegionInfoPanel() override;
  void ShowModeView();
  void RefreshViews();
  RegionView* views[8] = {};  // by map mode 1..7

 private:
  NoticeHandler<RegionInfoPanel> salesChanged_;
};

// The running game's region panel shows the view of the map mode; nothing
// without it.
void ShowRegionModeView();

// Whether the selected region's contents are shown: selected and revealed
// to the local player.
bool RegionShown();
// The wealth bar's width for a population (bounded to the bar).
i32 WealthBarWidth(u32 population);
// The staff-quality bar's signed length for a quality (per cent).
i32 QualityBarLength(u32 quality);
