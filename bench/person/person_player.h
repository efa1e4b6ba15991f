// The balance table's `person` player: it plays as someone who was told
// nothing but what the screens say. It sees the game only through a
// ScreenView (built without the game's headers, so nothing else is in
// reach), looks at most every second week, opens at most three regions a
// visit, and remembers what it saw on earlier visits, as a person would.
//
// What it does with it, each visit:
// - staff: workers to capacity; fewer in proportion to demand while the
//   overproduction line stands, no more while the stock lasts four weeks;
//   engineers and marketing staff to capacity while the cash holds $1M and
//   no "Kein Geld" line stands, else none;
// - price: 5% up on "Lager knapp ... Fabrik ausbauen", 5% down on the
//   overproduction line, else halfway to the rival an opened analysis names
//   to price-conscious buyers, else 5% down while the production panel
//   names regions lost on price ("Zu teuer, Rivalen verkaufen mehr"); at
//   most a quarter above the dearest rival that panel shows ("Rivalen, wo
//   Sie verkaufen"), never under 1.3 x unit cost;
// - one building: the smallest works on "Fabrik ausbauen", else marketing to
//   level 3 and the laboratory to 6 at home; then, without a low-money line,
//   a sales office in the most populous explored region it has seen;
// - exploration: the region a ticker row names, else the cheapest the
//   research page offers beside its offices;
// - a campaign once a year from April on its home region's strongest wish;
// - a spare executive to the region the reach line names, else where an
//   analysis asks for one, else to the explored region it saw with the
//   lowest reach;
// - the cheapest technology offered; the first affordable card whose target
//   it can find (none, its home office, the leader of a region it opened).
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "screen_view.h"

namespace person {

constexpr uint32_t kRegionsAVisit = 3;

class PersonPlayer {
 public:
  // The regions to open this visit, from the glance at the ticker and its
  // own panels: the ones the ticker names first (its warnings before its
  // news), then its offices' and those it found before (named on the
  // ticker, or explored from the research page), the longest unseen first.
  std::vector<uint32_t> RegionsToOpen(const ScreenView& glance);
  // What it does with what it saw.
  Orders Decide(const ScreenView& view);

 private:
  struct Seen {
    RegionPanel panel;
    uint32_t visit = 0;
  };
  void Remember(const ScreenView& view);
  void StaffOrders(const ScreenView& view, Orders& out) const;
  void PriceOrder(const ScreenView& view, Orders& out) const;
  void BuildOrders(const ScreenView& view, Orders& out);
  void ExploreOrder(const ScreenView& view, Orders& out) const;
  void CampaignOrder(const ScreenView& view, Orders& out);
  void ExecutiveOrders(const ScreenView& view, Orders& out) const;
  void CardOrder(const ScreenView& view, Orders& out) const;

  std::map<uint32_t, Seen> seen_;
  std::vector<uint32_t> found_;  // regions the ticker named or it explored
  uint32_t visit_ = 0;
  uint32_t campaignYear_ = 0;
};

}  // namespace person
