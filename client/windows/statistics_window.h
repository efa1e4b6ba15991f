// The statistics window: the companies compared over time in six
// categories (gross revenue by week, month or year; the current costs;
// productivity, marketing power, production capacity and research
// potential by month). How many categories open depends on the local
// player's intelligence buildings. Takes the focus; does not pause.
#pragma once

#include <string>

#include "font/font.h"
#include "window/mwin.h"

class Button;
class LineGraph;
class MemManager;
class PieChart;

namespace StatisticsControl {
constexpr u16 kClose = 1;
constexpr u16 kFirstCategory = 2;  // 2..7
constexpr u16 kGraph = 5;
constexpr u16 kCostPie = 5;
constexpr u16 kFirstScale = 200;  // 200..202
}  // namespace StatisticsControl

constexpr u8 kStatCategories = 6;

class StatisticsWindow : public MWin {
 public:
  StatisticsWindow(MWin* parent, Canvas* canvas, MemManager* memory, SpriteManager* sprites);
  ~StatisticsWindow() override;

  void Open();
  void Close();
  // The buttons the intelligence level allows and the chosen category's
  // values; shown or not.
  void Refresh();

  static void Paint(MWin* window);
  static u32 OnMessage(void* window, u32 message, WinParam p1, WinParam p2);
  // A slot's name in the graph's legend, shortened to the room inside the
  // window's frame.
  std::string LegendName(u32 slot);
  static constexpr u16 kLegendX = 350;
  static constexpr u16 kLegendWidth = 474 - 12 - kLegendX;
  // How many years the yearly graph spans: those the game has closed.
  static u32 YearsShown();

  Font font;
  LineGraph* graph = nullptr;
  // "Momentane Kosten": the week's costs by kind.
  PieChart* costs = nullptr;
  Button* categories[kStatCategories] = {};
  Button* scales[3] = {};
  u8 category = 0;
  u8 timeScale = 0;  // 0 week, 1 month, 2 year
  MWin* previousLock = nullptr;

 protected:
  void Forget(MWin* gone) override {
    if (previousLock == gone) previousLock = nullptr;
  }

 private:
  void LoadHistory();
  void LoadCosts();
};

// The total level of the local player's buildings of one kind.
u32 LocalOfficeLevel(u8 buildingKind);

// The local player's current weekly costs in dollars: the product's unit
// cost by its weekly production, the wages of production, marketing and
// research (cheaper where the region's staff is good), the upkeep.
constexpr u32 kCostSlices = 5;
void CurrentWeeklyCosts(u32 out[kCostSlices]);
