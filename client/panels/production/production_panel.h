// The production panel: the product (picture, name, unit cost, price,
// stock, weekly production and demand, five attribute ratings), the
// company's weekly finances, and the price entry whose value goes to the
// Core as a request.
#pragma once

#include <vector>

#include "font/font.h"
#include "window/mwin.h"

class Button;
class MemManager;
class OutputPointsDisplay;
class TextEntry;

// The weekly figures the panel shows, in dollars.
struct ProductionFigures {
  i64 production = 0, research = 0, marketing = 0, upkeep = 0;
  i64 grossSales = 0, grossCosts = 0, balance = 0;
};

// What the stock is doing: how many tenths of a week of demand it holds
// (-1 without demand) and by how much it grows a week (production less last
// week's sales).
struct StockOutlook {
  i32 tenths = -1;
  i64 trend = 0;
};
StockOutlook StockOutlookOf(u32 stock, u32 weeklyProduction, u32 demand, u32 unitsSold);
// Whole weeks of demand the stock holds, at most 9999 (and so without
// demand): the one figure every screen that names the stock's reach shows.
u32 StockWeeks(u32 stock, u32 demand);

// One own office's part of the weekly production, in units, by its share
// of the production points.
struct OfficeOutput {
  u32 region = 0;
  u32 units = 0;
};
// The own offices that produce, largest output first.
std::vector<OfficeOutput> OfficeOutputs();

// A price more than this many times the dearest rival's asks to be
// entered twice.
constexpr u32 kPriceConfirmFactor = 3;
// The dearest price among the active rivals' products; 0 without rivals.
u32 DearestRivalPrice();

// What the rivals charge in the explored regions where the own product
// sells or reaches the buyers, among those that sell there: the lowest and
// the highest price (0 when no rival sells there), and the regions lost on
// price: price-conscious buyers who find the product, a stock that serves
// them, and a rival more than a tenth cheaper selling more there.
struct RivalPrices {
  u32 lowest = 0, highest = 0;
  std::vector<u32> lostOnPrice;
};
RivalPrices RivalPricesWhereSold();

class ProductionPanel : public MWin {
 public:
  ProductionPanel(MWin* parent, Canvas* canvas, MemManager* memory, SpriteManager* sprites);
  ~ProductionPanel() override;

  // The staff and upkeep sums over the local player's offices and the
  // units sold; the paint draws from them.
  void RecomputeSums();
  ProductionFigures Figures() const;
  // The price of the entry's text: its leading number, 1 when that is 0.
  static u32 EntryPrice(const char* text);
  // Sends the entry's price; one more than kPriceConfirmFactor times the
  // dearest rival's is sent only when it is entered a second time (the
  // panel asks in between). False when it waits for that confirmation.
  bool SendPrice();
  // Bar width 0..100 of an attribute value against the market's maximum
  // quality (0 when the maximum is 0).
  static u32 BarWidth(i64 value, u32 maximum);

  static void Paint(MWin* window);
  static u32 OnMessage(void* window, u32 message, WinParam p1, WinParam p2);
  void PaintOutlook();
  // Under the price entry: the rivals' prices and the regions lost on price.
  void PaintRivalPrices();

  Font font;
  MemManager* memory = nullptr;
  Button* doneButton = nullptr;
  Button* priceButton = nullptr;
  OutputPointsDisplay* pointsDisplay = nullptr;
  TextEntry* priceEntry = nullptr;
  u32 staffProduction = 0, staffResearch = 0, staffMarketing = 0;
  u32 upkeep = 0;
  u32 unitsSold = 0;
  u32 pointsPerWorker = 0;
  // The price the panel asked about; a second entry of it is sent.
  u32 priceToConfirm = 0;
};

// Units the local player's company sold last week over all regions.
u32 LocalUnitsSold();
