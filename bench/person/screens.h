// What the screens show: the one place where the `person` player's view is
// read from the game, each figure by the client's own function that the
// screen drawing it calls (the ticker's rows and where a click on one takes
// the map, the line under the mini map, the production panel with its
// rivals' prices, the office panels, the side panel's count and target of
// the executives, the region panel and its sales analysis, the research
// page, the hand), so that no figure is worked out here a second time.
#pragma once

#include <cstdint>
#include <vector>

#include "screen_view.h"

class Player;

namespace person {

// What the screens read from a Core message the local player's link hears
// (the id, then its fields): the client's tables of regions, sales and
// slots, the date's warnings, the ticker's lines and the count of granted
// executives, each from the client's own handler.
void ClientTablesHear(const uint8_t* message, uint32_t size);

// For a game whose local link is watched only once it has begun: a
// single-player game with no warnings and an empty ticker, and the
// client's tables of regions and slots sent once more.
void ResendStartTables();

// Queues the research of technology `tech` (a valid id) for p as the
// research page prepares it: the installed design's values moved by the
// technology's changes (each kept from 1 up), its name, cost and id. The
// balance table's own players order research through it too.
void QueueTechResearch(Player& p, uint32_t tech);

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
