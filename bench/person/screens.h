// What the screens show: the one place where the `person` player's view is
// read from the game, each figure from the client's own tables and
// functions as the screen that draws it reads them (the ticker's rows, the
// production and office panels, the region panel and its sales analysis,
// the research page, the hand). Where a screen is still to come (a ticker
// click that moves the map, the rivals' prices by the price, the
// executives' count and next target, the count of regions left to explore)
// the figure is read here as that screen will read it, so that this layer
// can later point at the screen itself.
#pragma once

#include <cstdint>
#include <vector>

#include "screen_view.h"

namespace person {

// What the screens read from a Core message the local player's link hears
// (the id, then its fields): the client's tables of regions, sales and
// slots, the date's warnings and the ticker's lines, each from the client's
// own handler.
void ClientTablesHear(const uint8_t* message, uint32_t size);

class Screens {
 public:
  // The ticker, its own panels, the executives' screen, the research page
  // and the hand: no region opened yet.
  ScreenView Glance();
  // Opens the panel of a region on the map, with its sales analysis. Only
  // what a player can find is opened: a region of its own offices, one a
  // row of the view's ticker names, or one it found before (a ticker row of
  // an earlier glance named it, or it explored it); and at most three a
  // visit. False (and nothing added) otherwise.
  [[nodiscard]] bool OpenRegion(ScreenView& view, uint32_t region) const;
  // The orders as the screens' clicks send them.
  void CarryOut(const Orders& orders);

 private:
  std::vector<uint32_t> found_;
};

}  // namespace person
