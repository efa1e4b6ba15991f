// What a person playing the game sees on one visit, one screen at a time:
// plain figures and texts, nothing of the Core's records. The `person`
// player of the balance table decides from this alone; its code is built
// without the game's headers, so it cannot read anything else.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace person {

// The buildings of an office panel it builds (a sales office is a new
// office in a region), and its staff in the panel's order.
enum Building : uint32_t { kProduction, kLab, kMarketing, kSalesOffice, kBuildingKinds };
enum Staff : uint32_t { kWorkers, kMarketingStaff, kEngineers, kStaffKinds };

// The standing warnings of the ticker, by their cause.
enum Warning : uint32_t {
  kOverproduction,
  kLowStock,
  kNoMoney,
  kLowMoney,
  kResearchIdle,
  kFactoryIdle,
  kReachFalling,
  kExploreIdle,
  kStrike,
  kLabIdle,
  kWarningKinds
};

// A ticker row; `region` is where a click on it takes the map (0 when it
// names no region).
struct TickerRow {
  std::string text;
  bool warning = false;
  uint32_t region = 0;
};

// The office panel of one of its own offices.
struct OfficePanel {
  uint32_t region = 0;
  std::string name;
  uint32_t level[kBuildingKinds] = {};
  uint32_t upgradeCost[kBuildingKinds] = {};  // dollars of the next level, 0 when none
  uint32_t staff[kStaffKinds] = {};
  uint32_t capacity[kStaffKinds] = {};
  bool building = false;    // a building is under construction
  uint32_t executives = 0;  // own executives standing here
};

// The panel of a region it opened on the map, with its sales analysis.
struct RegionPanel {
  uint32_t region = 0;
  std::string name;
  bool explored = false;
  bool ownOffice = false;
  uint32_t population = 0;
  uint32_t wealthClass = 0;
  bool weLead = false;
  uint32_t leader = 8;                                // the leaders mode's company, 8 none
  uint32_t reach = 0;                                 // per cent, the penetration mode's figure
  uint32_t wishes[5] = {};                            // the wishes mode's bars
  uint32_t ownUnitsSold = 0, bestRivalUnitsSold = 0;  // the sales mode's figures
  std::vector<std::string> analysis;                  // the analysis window's advice lines
  // The explore button's figures where it is unexplored.
  uint32_t exploreCost = 0, exploreWeeks = 0;
};

// A region the research page offers beside one of its offices.
struct ExploreOffer {
  uint32_t region = 0;
  std::string name;
  uint32_t cost = 0;  // dollars
  uint32_t weeks = 0;
};

// An executive of its own, as the executives' screen lists it.
struct Executive {
  uint32_t id = 0;
  uint32_t region = 0;
  bool travelling = false;
};

// A card of its hand.
struct HandCard {
  uint32_t slot = 0;
  uint32_t id = 0;
  std::string name;
  bool affordable = false;
  bool hitsEveryone = false;      // acts on every company of a region
  bool needsOwnSite = false;      // played on an own office
  bool needsRival = false;        // played on a rival company
  bool needsRivalRegion = false;  // on a region a rival sells in, and that rival
  bool needsRivalSite = false;    // on a rival's office
};

// A technology the research page offers next.
struct TechOffer {
  uint32_t id = 0;
  uint32_t cost = 0;
};

struct ScreenView {
  uint32_t year = 0, month = 0;  // the date line
  int64_t cash = 0;              // dollars, the cash line
  // The production panel.
  uint32_t price = 0, unitCost = 0, stock = 0, weeklyProduction = 0, demand = 0;
  // The production panel's lines under the price: the lowest and the
  // highest price of the rivals that sell where the product sells (0 when
  // none does), and the regions it names as lost on price.
  uint32_t rivalPriceLowest = 0, rivalPriceHighest = 0;
  struct Named {
    uint32_t region = 0;
    std::string name;
  };
  std::vector<Named> lostOnPrice;
  // The ticker: the rows a screen draws, the standing warnings first.
  std::vector<TickerRow> ticker;
  bool warning[kWarningKinds] = {};
  // Its own panels.
  std::vector<OfficePanel> offices;
  uint32_t homeRegion = 0;
  uint32_t nextOfficePrice = 0;  // dollars
  // The executives' screen: how many (the side panel's hint and the unit
  // page), the next revenue target (dollars, 0 at the most there can be),
  // where each stands.
  uint32_t executiveCount = 0;
  uint64_t nextExecutiveTarget = 0;
  std::vector<Executive> executives;
  // The marketing panel: campaign costs by medium (print, radio, TV).
  uint32_t campaignCost[3] = {};
  // The line under the mini map.
  uint32_t regionsLeftToExplore = 0;
  // The research page.
  bool exploring = false;
  std::vector<ExploreOffer> exploreOffers;
  bool techRunning = false;
  std::vector<TechOffer> techOffers;
  // The hand.
  std::vector<HandCard> hand;
  // The regions opened this visit (at most three).
  std::vector<RegionPanel> regions;

  const RegionPanel* Region(uint32_t r) const {
    for (const RegionPanel& p : regions)
      if (p.region == r) return &p;
    return nullptr;
  }
  const OfficePanel* Office(uint32_t r) const {
    for (const OfficePanel& o : offices)
      if (o.region == r) return &o;
    return nullptr;
  }
};

// What a player asks for on a visit, as its clicks would.
struct Orders {
  struct SetStaff {
    uint32_t region, kind, count;
  };
  struct Build {
    uint32_t region, kind;
  };
  struct Move {
    uint32_t executive, from, to;
  };
  struct Campaign {
    uint32_t region, medium, focus;
  };
  struct Card {
    uint32_t slot, id, a, b;
  };
  std::vector<SetStaff> staff;
  std::vector<Build> builds;
  std::vector<Move> moves;
  std::vector<Campaign> campaigns;
  std::vector<Card> cards;
  uint32_t price = 0;    // 0 leaves it
  uint32_t explore = 0;  // region, 0 none
  uint32_t tech = 0;     // id, 0 none
};

// The workers that match a week's demand when output exceeds it; all of
// them while nothing is made (a week's production of 0 gives no ratio).
inline uint32_t WorkersForDemand(uint32_t workers, uint32_t demand, uint32_t weeklyProduction) {
  if (weeklyProduction == 0 || demand >= weeklyProduction) return workers;
  return static_cast<uint32_t>(uint64_t{workers} * demand / weeklyProduction);
}

}  // namespace person
