#include "person_player.h"

#include <algorithm>
#include <cstdlib>

namespace person {

namespace {

// What stays in the bank after a purchase.
constexpr int64_t kReserve = 1000000;

bool Says(const RegionPanel& r, const char* line) {
  return std::find(r.analysis.begin(), r.analysis.end(), line) != r.analysis.end();
}

const std::string* Starting(const RegionPanel& r, const char* words) {
  for (const std::string& l : r.analysis)
    if (l.rfind(words, 0) == 0) return &l;
  return nullptr;
}

bool TickerSays(const ScreenView& v, const char* words) {
  for (const TickerRow& t : v.ticker)
    if (t.text.find(words) != std::string::npos) return true;
  return false;
}

constexpr const char* kDemandTooHigh =
    "Nachfrage ist zu hoch. Preis steigern oder mehr Arbeiter einstellen.";
constexpr const char* kSendExec = "Schicken Sie einen Vertreter hierher.";
constexpr const char* kAnotherExec = "Marktdurchdringung erst ";
constexpr const char* kLowerPrice = "Preisbewu\xDFte K\xE4ufer: Preis senken. ";
constexpr const char* kFactoryFull = "Fabrik ausbauen";

// The last dollar figure of a line, 0 when it has none.
uint32_t LastDollars(const std::string& line) {
  const std::size_t dollar = line.rfind('$');
  return dollar == std::string::npos
             ? 0
             : static_cast<uint32_t>(std::strtoul(line.c_str() + dollar + 1, nullptr, 10));
}

}  // namespace

std::vector<uint32_t> PersonPlayer::RegionsToOpen(const ScreenView& glance) {
  ++visit_;
  std::vector<uint32_t> open;
  auto add = [&](uint32_t r) {
    if (r && open.size() < kRegionsAVisit && std::find(open.begin(), open.end(), r) == open.end())
      open.push_back(r);
  };
  for (const TickerRow& t : glance.ticker)
    if (t.warning) add(t.region);
  for (const TickerRow& t : glance.ticker) add(t.region);
  // Its offices and the regions it found before, the longest unseen first.
  for (const TickerRow& t : glance.ticker)
    if (t.region && std::find(found_.begin(), found_.end(), t.region) == found_.end())
      found_.push_back(t.region);
  std::vector<uint32_t> known;
  for (const OfficePanel& o : glance.offices) known.push_back(o.region);
  for (uint32_t r : found_)
    if (std::find(known.begin(), known.end(), r) == known.end()) known.push_back(r);
  std::stable_sort(known.begin(), known.end(), [&](uint32_t a, uint32_t b) {
    const auto sa = seen_.find(a), sb = seen_.find(b);
    return (sa == seen_.end() ? 0 : sa->second.visit) < (sb == seen_.end() ? 0 : sb->second.visit);
  });
  for (uint32_t r : known) add(r);
  return open;
}

void PersonPlayer::Remember(const ScreenView& view) {
  for (const RegionPanel& r : view.regions) seen_[r.region] = Seen{r, visit_};
}

Orders PersonPlayer::Decide(const ScreenView& view) {
  Remember(view);
  Orders out;
  StaffOrders(view, out);
  PriceOrder(view, out);
  BuildOrders(view, out);
  ExploreOrder(view, out);
  if (out.explore && std::find(found_.begin(), found_.end(), out.explore) == found_.end())
    found_.push_back(out.explore);
  CampaignOrder(view, out);
  ExecutiveOrders(view, out);
  CardOrder(view, out);
  if (!view.techRunning && !view.techOffers.empty()) {
    const TechOffer* best = &view.techOffers.front();
    for (const TechOffer& t : view.techOffers)
      if (t.cost < best->cost) best = &t;
    out.tech = best->id;
  }
  return out;
}

// Workers follow the production panel and the ticker: fewer in proportion
// while the overproduction line stands, none more while stock waits, else
// to capacity. Engineers and marketing staff to capacity while the cash
// allows, none once it is gone.
void PersonPlayer::StaffOrders(const ScreenView& v, Orders& out) const {
  const bool overproduced = v.warning[kOverproduction];
  const bool stocked = overproduced || (v.demand > 0 && v.stock > 4 * uint64_t{v.demand});
  const bool broke = v.warning[kNoMoney] || v.cash < kReserve;
  for (const OfficePanel& o : v.offices)
    for (uint32_t kind = 0; kind < kStaffKinds; ++kind) {
      uint32_t want = o.capacity[kind];
      if (kind != kWorkers && broke) want = 0;
      if (kind == kWorkers && overproduced)
        want = WorkersForDemand(o.staff[kind], v.demand, v.weeklyProduction);
      else if (kind == kWorkers && stocked)
        want = o.staff[kind];
      if (want != o.staff[kind]) out.staff.push_back({o.region, kind, want});
    }
}

// The low-stock line with full factories asks for a higher price, the
// overproduction line for a lower one; an analysis that names a cheaper
// rival to price-conscious buyers, halfway to its price; the production
// panel's line of regions lost on price, 5% less. Never under 1.3 x unit
// cost, nor over a quarter above the dearest rival the panel shows.
void PersonPlayer::PriceOrder(const ScreenView& v, Orders& out) const {
  double price = v.price;
  if (v.warning[kLowStock] && TickerSays(v, kFactoryFull)) {
    price = v.price * 1.05;
  } else if (v.warning[kOverproduction]) {
    price = v.price * 0.95;
  } else if (!v.warning[kLowStock]) {
    uint32_t cheaper = 0, population = 0;
    for (const RegionPanel& r : v.regions) {
      const std::string* line = Starting(r, kLowerPrice);
      if (!line || r.population <= population) continue;
      cheaper = LastDollars(*line);
      population = r.population;
    }
    if (cheaper)
      price = (v.price + cheaper) / 2.0;
    else if (!v.lostOnPrice.empty())
      price = v.price * 0.95;
  }
  if (v.rivalPriceHighest) price = std::min(price, v.rivalPriceHighest * 1.25);
  price = std::max(price, 1.3 * v.unitCost);
  const uint32_t next = static_cast<uint32_t>(std::min(price, 4e9));
  if (next != v.price) out.price = next;
}

// "Fabrik ausbauen" grows the smallest works; else marketing to level 3
// and the laboratory to level 6 at home, the cheaper first; then a sales
// office in the most populous explored region it has seen without one.
void PersonPlayer::BuildOrders(const ScreenView& v, Orders& out) {
  int64_t cash = v.cash;
  bool building = false;
  for (const OfficePanel& o : v.offices) building = building || o.building;
  auto affordable = [&](uint32_t cost) { return cost && cash >= int64_t{cost} + kReserve; };
  if (!building && v.warning[kLowStock] && TickerSays(v, kFactoryFull)) {
    const OfficePanel* smallest = nullptr;
    for (const OfficePanel& o : v.offices)
      if (o.upgradeCost[kProduction] && o.level[kProduction] < 7 &&
          (!smallest || o.level[kProduction] < smallest->level[kProduction]))
        smallest = &o;
    if (smallest && affordable(smallest->upgradeCost[kProduction])) {
      out.builds.push_back({smallest->region, kProduction});
      cash -= smallest->upgradeCost[kProduction];
      building = true;
    }
  }
  const OfficePanel* home = v.Office(v.homeRegion);
  if (!building && home) {
    const uint32_t m = home->level[kMarketing] < 3 ? home->upgradeCost[kMarketing] : 0;
    const uint32_t l = home->level[kLab] < 6 ? home->upgradeCost[kLab] : 0;
    const uint32_t kind = m && (!l || m <= l) ? kMarketing : kLab;
    const uint32_t cost = kind == kMarketing ? m : l;
    if (affordable(cost)) {
      out.builds.push_back({home->region, kind});
      cash -= cost;
      building = true;
    }
  }
  if (building || v.warning[kLowMoney] || v.offices.size() >= 8 ||
      cash < int64_t{v.nextOfficePrice} + 2 * kReserve)
    return;
  uint32_t best = 0, population = 0;
  for (const auto& [r, s] : seen_) {
    if (!s.panel.explored || v.Office(r) || s.panel.population <= population) continue;
    best = r;
    population = s.panel.population;
  }
  if (best) out.builds.push_back({best, kSalesOffice});
}

// The region the ticker asks it to explore, else the cheapest the research
// page offers beside its offices, while no exploration runs and the cash
// pays for it and a reserve.
void PersonPlayer::ExploreOrder(const ScreenView& v, Orders& out) const {
  if (v.exploring) return;
  for (const TickerRow& t : v.ticker) {
    const RegionPanel* r = t.region ? v.Region(t.region) : nullptr;
    if (r && !r->explored && r->exploreCost && v.cash >= int64_t{r->exploreCost} + kReserve) {
      out.explore = r->region;
      return;
    }
  }
  const ExploreOffer* best = nullptr;
  for (const ExploreOffer& o : v.exploreOffers)
    if (!best || o.cost < best->cost) best = &o;
  if (best && v.cash >= int64_t{best->cost} + kReserve) out.explore = best->region;
}

// Once a year from April: television with a marketing building of level 3,
// else radio from level 2, on the home region's strongest wish.
void PersonPlayer::CampaignOrder(const ScreenView& v, Orders& out) {
  const OfficePanel* home = v.Office(v.homeRegion);
  if (!home || v.month < 3 || campaignYear_ == v.year || home->level[kMarketing] < 2 ||
      v.warning[kLowMoney])
    return;
  const uint32_t medium = home->level[kMarketing] >= 3 ? 2 : 1;
  if (v.cash < int64_t{v.campaignCost[medium]} + kReserve) return;
  const RegionPanel* panel = v.Region(v.homeRegion);
  const auto s = seen_.find(v.homeRegion);
  if (!panel && s != seen_.end()) panel = &s->second.panel;
  uint32_t focus = 0;
  if (panel)
    for (uint32_t k = 1; k < 5; ++k)
      if (panel->wishes[k] > panel->wishes[focus]) focus = k;
  out.campaigns.push_back({v.homeRegion, medium, focus});
  campaignYear_ = v.year;
}

// An executive that shares its region with another of ours goes where the
// ticker says the reach falls, else where an analysis asks for one ("Schicken
// Sie einen Vertreter hierher" first), else to the explored region it saw
// with the lowest reach and no executive of ours.
void PersonPlayer::ExecutiveOrders(const ScreenView& v, Orders& out) const {
  std::map<uint32_t, uint32_t> standing;
  for (const Executive& e : v.executives)
    if (!e.travelling) ++standing[e.region];
  const Executive* spare = nullptr;
  for (const Executive& e : v.executives)
    if (!e.travelling && standing[e.region] > 1) {
      spare = &e;
      break;
    }
  if (!spare) return;
  auto covered = [&](uint32_t r) {
    for (const Executive& e : v.executives)
      if (e.region == r) return true;
    return false;
  };
  uint32_t to = 0;
  for (const TickerRow& t : v.ticker)
    if (t.warning && t.region && t.text.find("Reichweite") != std::string::npos &&
        !covered(t.region))
      to = t.region;
  int best = 0;
  for (const RegionPanel& r : v.regions) {
    if (to || !r.explored || covered(r.region)) continue;
    const int rank = Says(r, kSendExec) ? 2 : Starting(r, kAnotherExec) ? 1 : 0;
    if (rank > best) {
      best = rank;
      to = r.region;
    }
  }
  uint32_t lowest = 101;
  for (const auto& [r, s] : seen_) {
    if (to || !s.panel.explored || covered(r) || s.panel.reach >= 70) continue;
    if (s.panel.reach < lowest) {
      lowest = s.panel.reach;
      to = r;
    }
  }
  if (to) out.moves.push_back({spare->id, spare->region, to});
}

// The first affordable card; one on an own office goes to the home office,
// one that acts on a rival to the leader of a region it opened; one that
// acts on everybody in a region (its own sales too), or on a rival's office
// it cannot see, stays in the hand.
void PersonPlayer::CardOrder(const ScreenView& v, Orders& out) const {
  uint32_t rival = 8, rivalRegion = 0;
  for (const RegionPanel& r : v.regions)
    if (r.explored && !r.weLead && r.leader < 8) {
      rival = r.leader;
      rivalRegion = r.region;
      break;
    }
  for (const HandCard& c : v.hand) {
    if (!c.affordable || c.hitsEveryone || c.needsRivalSite) continue;
    uint32_t a = 0, b = 0;
    if (c.needsRivalRegion) {
      if (!rivalRegion) continue;
      a = rivalRegion;
      b = rival;
    } else if (c.needsOwnSite) {
      a = v.homeRegion;
    } else if (c.needsRival) {
      if (rival >= 8) continue;
      a = rival;
    }
    out.cards.push_back({c.slot, c.id, a, b});
    return;
  }
}

}  // namespace person
