// The balance table: a scripted player in slot 0 against seven computer
// players on the generated world, over seeds and difficulties. It
// plays through the player's own requests, as a person's clicks would:
// staff to capacity, research of the nearest regions, a marketing building
// to level 3 and a laboratory to level 6, a new office each March while cash
// allows, a price at the rivals' mean and at least 1.3 x unit cost, one radio
// or television campaign each April, the cheapest technology next and the
// first affordable card. It follows the sales analysis's advice: demand above
// production raises the price and grows production, stock that does not sell
// lowers the price (never under the floor) and sends workers home, and a
// sales executive goes where the product's reach is too low. That weekly
// player is player 0; player 1 looks only once a month and knows only what
// the screens show (MonthlyPlayer below); player 2, `person`, looks every
// second week with a person's eyes: one screen at a time, at most three
// regions a visit, and nothing but what the screens show
// (person/person_player.h); player 3 never acts.
//
// One benchmark per player and difficulty
// (BM_BalanceTable/player:P/difficulty:D), one iteration.
// VENDARIA_BALANCE_SEEDS (20), VENDARIA_BALANCE_FIRST_SEED (1) and
// VENDARIA_BALANCE_YEARS (60, the year limit of a game) choose the games;
// VENDARIA_BALANCE_RIVALS (7) sets how many computer companies play;
// VENDARIA_BALANCE_MARKET (Computers) the market, Computers or Bicycles;
// VENDARIA_BALANCE_NEIGHBOURS_ONLY=1 keeps the monthly player's research to
// the regions next to its offices (its home island, then). balance_table.sh
// runs the whole table. Prints one line per game and one summary line per
// player and difficulty; the measured years count only the games still
// running then, the game years are those of every game (the limit for one
// still open), and the last figure is the most cash one world event took
// from the player.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../ai/tests/game/headless_game.h"
#include "ai_config.h"
#include "link/game_start.h"
#include "link/player_client.h"
#include "messages/core_messages.h"
#include "person/person_player.h"
#include "person/screens.h"
#include "queries.h"
#include "requests/client_msg_ids.h"
#include "requests/requests.h"
#include "seams/front_end.h"
#include "server/server.h"
#include "sim/buildings.h"
#include "sim/campaigns.h"
#include "sim/core_calendar.h"
#include "sim/core_map.h"
#include "sim/core_step.h"
#include "tables/news_ticker.h"
#include "tables/region_table.h"
#include "testing/screen_stand_ins.h"
#include "testing/seam_stand_ins.h"
#include "windows/report_screens.h"

// The Core and the client's tables run here without screens: the seams
// hold the stand-ins.
const bool kStandIns = (InstallCoreStandIns(), InstallScreenStandIns(), true);

namespace {

u32 Setting(const char* name, u32 fallback) {
  const char* v = std::getenv(name);
  return v && *v ? static_cast<u32>(std::strtoul(v, nullptr, 10)) : fallback;
}

constexpr u16 kMeasuredYears[3] = {2, 5, 10};

// VENDARIA_GAME_DATA names a data folder other than the built one.
// VENDARIA_BALANCE_TRACE=1 prints the player's figures each January.
bool Trace() {
  static const bool on = Setting("VENDARIA_BALANCE_TRACE", 0) != 0;
  return on;
}

bool NeighboursOnly() {
  static const bool on = Setting("VENDARIA_BALANCE_NEIGHBOURS_ONLY", 0) != 0;
  return on;
}

// VENDARIA_BALANCE_RIVALS (7): how many computer companies play.
u8 Rivals() {
  static const u8 n = static_cast<u8>(std::min<u32>(Setting("VENDARIA_BALANCE_RIVALS", 7), 7));
  return n;
}

// VENDARIA_BALANCE_MARKET (Computers): the market played, Computers or
// Bicycles.
const std::string& MarketName() {
  static const std::string name = [] {
    const char* v = std::getenv("VENDARIA_BALANCE_MARKET");
    return std::string(v && *v ? v : "Computers");
  }();
  return name;
}

class SensiblePlayer {
 public:
  // Once a week, after the Core's step.
  void Act() {
    Player& p = plrPlayer;
    if (!Companies[p.index]) return;
    Staff(p);
    if (month_ == GameCalendar.month) return;
    month_ = GameCalendar.month;
    ResearchRegion(p);
    Build(p);
    if (GameCalendar.month == 2) NewOffice(p);
    Price(p);
    if (GameCalendar.month == 3) Campaign(p);
    Research(p);
    PlayCard(p);
    SendSalesExec(p);
  }

 protected:
  static u32 Capacity(const OfficeRecord& o, u32 staffKind) {
    const u8 level = std::min<u8>(o.level[kStaffBuilding[staffKind]], 7);
    return BuildingTable.staffCapacity[BuildingEntry(kStaffBuilding[staffKind], level)];
  }

  static i64 Cash(const Player& p) { return static_cast<i32>(p.money); }
  // What stays in the bank after a purchase: $1,000,000.
  static constexpr i64 kReserve = 10000;

  // To capacity while the cash stays above the reserve; below it the
  // marketing staff and engineers go, the workers stay. A stock of more
  // than four weeks that does not sell sends workers home in proportion.
  void Staff(Player& p) {
    const ProductDesign& d = p.design;
    const bool stocked = d.stock > 4 * d.weeklyProduction;
    StaffOffices(p, Cash(p) < kReserve, d.demand < d.weeklyProduction && stocked, stocked);
  }

  // Every office's staff to capacity, but none besides the workers when
  // broke; the workers fewer in proportion to demand when overproduced, and
  // none more when stocked (until the stock sells).
  static void StaffOffices(Player& p, bool broke, bool overproduced, bool stocked) {
    const ProductDesign& d = p.design;
    for (u32 r = 1; r <= RegionCount && r < kMirrorRegions; ++r) {
      const OfficeRecord* o = p.offices[r];
      if (!o) continue;
      for (u32 kind = 0; kind < kStaffKinds; ++kind) {
        u32 want = broke && kind != StaffKind::kWorkers ? 0 : Capacity(*o, kind);
        if (kind == StaffKind::kWorkers && overproduced)
          want = person::WorkersForDemand(o->staff.count[kind], d.demand, d.weeklyProduction);
        else if (kind == StaffKind::kWorkers && stocked)
          want = o->staff.count[kind];
        if (o->staff.count[kind] != want)
          p.SendStaffOrder(ClientMsgId::kSetStaff, kind, want, static_cast<u16>(r));
      }
    }
  }

  // The nearest unrevealed region, when none is being researched and the
  // price leaves a month of upkeep.
  void ResearchRegion(Player& p) {
    const Company* c = Companies[p.index];
    if (c->regionUnderResearch != kNoRegion || !CoreWorldMap) return;
    const OwnOffices own = FirstOffices(p);
    u32 best = 0, distance = 1000;
    for (u32 r = 1; r <= RegionCount; ++r) {
      if (IsRegionResearched(p, r)) continue;
      const u32 d = MinDistance(own, r, *CoreWorldMap);
      if (d < distance) {
        distance = d;
        best = r;
      }
    }
    BuyResearch(p, best);
  }

  // Researches the region (none when 0) when the cash leaves the reserve.
  static void BuyResearch(Player& p, u32 region) {
    if (!region) return;
    u32 weeks = 0;
    const u32 cost = RegionResearchCost(p.index, static_cast<u8>(region), &weeks);
    if (weeks == 0 || Cash(p) < i64{cost / 100} + kReserve) return;
    p.SendResearchRegion(static_cast<u8>(region), cost, weeks);
  }

  // Upgrades one building by one level when the cash leaves the reserve.
  static bool Upgrade(Player& p, u32 region, u8 kind, u8 target) {
    const OfficeRecord* o = region < kMirrorRegions ? p.offices[region] : nullptr;
    if (!o || o->underConstruction != BuildingKind::kNone) return false;
    const u8 level = o->level[kind];
    if (level >= target) return false;
    const u32 cost = UpgradeCost(level + 1u, kind);
    if (cost == 0 || Cash(p) < i64{cost / 100} + kReserve) return false;
    p.SendBuild(static_cast<u16>(region), kind);
    return true;
  }

  void Build(Player& p) {
    // The sales analysis: demand above what is made asks for more workers,
    // and they need room; the office with the smallest works grows first.
    const ProductDesign& d = p.design;
    if (d.demand > d.weeklyProduction) {
      const u32 smallest = SmallestWorks(p);
      if (smallest && Upgrade(p, smallest, BuildingKind::kProduction, 7)) return;
    }
    BuildHome(p);
  }

  // The office with the smallest works (0 when there is none).
  static u32 SmallestWorks(const Player& p) {
    u32 smallest = 0;
    for (u32 r = 1; r <= RegionCount && r < kMirrorRegions; ++r)
      if (p.offices[r] && (!smallest || p.offices[r]->level[BuildingKind::kProduction] <
                                            p.offices[smallest]->level[BuildingKind::kProduction]))
        smallest = r;
    return smallest;
  }

  // Marketing to level 3 and the laboratory to level 6 at the home office,
  // the cheaper next level first.
  static void BuildHome(Player& p) {
    const u8 home = p.HomeOfficeRegion();
    const OfficeRecord* o = home < kMirrorRegions ? p.offices[home] : nullptr;
    if (!o) return;
    const u8 marketing = o->level[BuildingKind::kMarketing], lab = o->level[BuildingKind::kLab];
    const u32 marketingCost =
        marketing < 3 ? UpgradeCost(marketing + 1u, BuildingKind::kMarketing) : 0;
    const u32 labCost = lab < 6 ? UpgradeCost(lab + 1u, BuildingKind::kLab) : 0;
    if (marketingCost && (!labCost || marketingCost <= labCost))
      Upgrade(p, home, BuildingKind::kMarketing, 3);
    else if (labCost)
      Upgrade(p, home, BuildingKind::kLab, 6);
  }

  // A researched region without an office of ours, the most populous first.
  void NewOffice(Player& p) {
    const u32 price = p.NextOfficePrice();
    if (p.siteCount >= 8 || Cash(p) < i64{price / 100} + kReserve) return;
    BuildOffice(p);
  }

  // A sales office in the most populous researched region without one.
  static void BuildOffice(Player& p) {
    u32 best = 0;
    for (u32 r = 1; r <= RegionCount; ++r) {
      if (!IsRegionResearched(p, r) || HasOwnOffice(p, r)) continue;
      if (!best || Regions[r].population > Regions[best].population) best = r;
    }
    if (best) p.SendBuild(static_cast<u16>(best), BuildingKind::kSalesOffice);
  }

  void Price(Player& p) {
    const ProductDesign& d = p.design;
    u64 sum = 0;
    u32 n = 0;
    for (u32 c = 0; c < kCompanySlots; ++c) {
      if (c == p.index || !Companies[c] || p.rivalDesigns[c].price == 0) continue;
      sum += p.rivalDesigns[c].price;
      ++n;
    }
    double price = n ? static_cast<double>(sum) / n : d.price;
    // The sales analysis: demand above what is made at full staff asks for a
    // higher price; a stock that does not sell asks for a lower one.
    if (d.demand > d.weeklyProduction && d.stock < 2 * d.weeklyProduction)
      price = std::max<double>(price, d.price * 1.05);
    else if (d.demand < d.weeklyProduction && d.stock > 4 * d.weeklyProduction)
      price = std::min<double>(price, d.price * 0.95);
    SetPrice(p, price);
  }

  // Never under 1.3 x unit cost.
  static void SetPrice(Player& p, double price) {
    price = std::max(price, 1.3 * p.design.attribute[2]);
    const u32 next = static_cast<u32>(std::min(price, 4e9));
    if (next != p.design.price) p.SendSetPrice(next, 0);
  }

  void Campaign(Player& p) {
    const u8 home = p.HomeOfficeRegion();
    const OfficeRecord* o = home < kMirrorRegions ? p.offices[home] : nullptr;
    if (!o) return;
    const u32 medium = o->level[BuildingKind::kMarketing] >= 3 ? 2 : 1;
    if (o->level[BuildingKind::kMarketing] < 2) return;
    if (Cash(p) < i64{CampaignCost[medium] / 100} + kReserve) return;
    // The cash was checked above.
    (void)p.SendStartCampaign(home, static_cast<u16>(medium), UnitFlag::kPositive,
                              StrongestRegionDesire(home), 0, GameCalendar.dayCounter, 0);
  }

  static bool Known(const Player& p, u32 id) { return id == 0 || p.known[id]; }

  void Research(Player& p) {
    if (p.running || p.queueCount) return;
    bool lab = false;
    for (const OfficeRecord* o : p.offices) lab = lab || (o && o->level[BuildingKind::kLab] > 0);
    if (!lab || !Market) return;
    u32 best = 0;
    for (u32 id = 1; id < kTechRecords; ++id) {
      const TechRecord& t = TechnologyTable[id];
      if (t.researchCost <= 500 || Known(p, id) || !Known(p, t.prerequisite1) ||
          !Known(p, t.prerequisite2))
        continue;
      if (!best || t.researchCost < TechnologyTable[best].researchCost) best = id;
    }
    if (best) person::QueueTechResearch(p, best);
  }

  // The sales analysis: where the product's reach is under 30 per cent,
  // "Schicken Sie einen Vertreter hierher". Once a month one executive that
  // shares its region with another of ours goes to the most populous
  // researched region below that reach without one of ours.
  void SendSalesExec(Player& p) {
    if (!CoreWorldMap) return;
    u32 execs[kMirrorRegions] = {};
    const Unit* spare = SpareExec(p, execs);
    if (!spare) return;
    u32 best = 0;
    for (u32 r = 1; r <= RegionCount && r < kMirrorRegions; ++r) {
      if (!IsRegionResearched(p, r) || execs[r] || Regions[r].reach[p.index] >= 30) continue;
      if (!best || Regions[r].population > Regions[best].population) best = r;
    }
    if (best)
      p.SendMoveUnit(spare->region, static_cast<u16>(best), spare->id, CoreWorldMap,
                     GameCalendar.dayCounter);
  }

  // Counts the executives standing in each region; the first that shares
  // its region with another of ours is spare.
  static const Unit* SpareExec(const Player& p, u32 (&execs)[kMirrorRegions]) {
    for (const Unit* u = p.ownUnits; u; u = u->nextInCompany)
      if ((u->flags & UnitFlag::kSalesExec) && !(u->flags & UnitFlag::kTravelling) &&
          u->region < kMirrorRegions)
        ++execs[u->region];
    for (const Unit* u = p.ownUnits; u; u = u->nextInCompany)
      if ((u->flags & UnitFlag::kSalesExec) && !(u->flags & UnitFlag::kTravelling) &&
          u->region < kMirrorRegions && execs[u->region] > 1)
        return u;
    return nullptr;
  }

  // The strongest rival by this year's score.
  static u32 Rival(const Player& p) {
    u32 best = kNoCompany;
    for (u32 c = 0; c < kCompanySlots; ++c)
      if (c != p.index && Companies[c] &&
          (best == kNoCompany || YearlyScores[c] > YearlyScores[best]))
        best = c;
    return best;
  }

  // The first affordable card; region cards go to the home region unless
  // `regionCards` is false, when they are kept.
  void PlayCard(Player& p, bool regionCards = true) {
    const u32 rival = Rival(p);
    const u8 home = p.HomeOfficeRegion();
    for (u32 slot = 0; slot < kHandSlots; ++slot) {
      const Card* card = p.hand[slot];
      if (!card || !card->CanAfford(p)) continue;
      u32 a = 0, b = 0;
      switch (card->GetTargetKind()) {
        case CardTarget::kNone:
          break;
        case CardTarget::kRegion:
        case CardTarget::kRegionTrait:
          if (!regionCards) continue;
          a = home;
          break;
        case CardTarget::kOwnSite:
          a = home;
          break;
        case CardTarget::kAnyCompany:
        case CardTarget::kOpponent:
          if (rival == kNoCompany) continue;
          a = rival;
          break;
        case CardTarget::kOpponentSite:
        case CardTarget::kOpponentRegion:
          if (rival == kNoCompany) continue;
          a = NthRivalOfficeRegion(p, rival, 1);
          b = rival;
          if (!a) continue;
          break;
        default:
          continue;
      }
      p.SendCardAction(kCardActionPlay, a, b, slot, card->GetCardId());
      return;
    }
  }

  u8 month_ = 255;
};

// A player who plays as a new player does: it looks once a month, in the
// month's first week, and acts only on what the screens show it then: the
// production panel's figures (price, unit cost, stock, output and demand a
// week), the cash, the office panel's staff against capacity, the sales
// analysis of each region it knows (the lines the screen draws, from the
// screen's own function), the ticker's warnings (the client's own checks
// on the messages the client hears) and the research page, which asks least
// for the regions next to its offices.
// What it does with them is what the screens and the welcome text teach:
// executives where the analysis asks for one, production that matches
// demand, and a price that matches demand.
class MonthlyPlayer : public SensiblePlayer {
 public:
  void Act() {
    Player& p = plrPlayer;
    if (!Companies[p.index] || month_ == GameCalendar.month) return;
    month_ = GameCalendar.month;
    Look(p);
    Staff(p);
    ResearchRegion(p);
    Build(p);
    if (!tight_) NewOffice(p);
    Price(p);
    if (GameCalendar.month == 3 && !tight_) Campaign(p);
    Research(p);
    // A card that acts on everybody in a region may hurt its own sales
    // there as much as a rival's: a new player leaves those in the hand.
    PlayCard(p, false);
    SendSalesExec(p);
  }

 private:
  static constexpr const char* kDemandTooHigh =
      "Nachfrage ist zu hoch. Preis steigern oder mehr Arbeiter einstellen.";
  static constexpr const char* kSendExec = "Schicken Sie einen Vertreter hierher.";
  static constexpr const char* kAnotherExec = "Marktdurchdringung erst ";
  static constexpr const char* kPriceConscious = "Preisbewu\xDFte K\xE4ufer: ";
  static constexpr const char* kLongStock = "Ihr Lager reicht ";

  // The sales analysis of one region: the lines the screen draws, from the
  // screen's own function.
  struct Analysis {
    std::vector<std::string> lines;
    bool Says(const char* line) const {
      return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    const std::string* Starting(const char* words) const {
      for (const std::string& l : lines)
        if (l.rfind(words, 0) == 0) return &l;
      return nullptr;
    }
    // The cheapest rival's price the price line names last, else 0.
    u32 CheaperRivalPrice() const {
      const std::string* l = Starting(kPriceConscious);
      const std::size_t dollar = l ? l->rfind('$') : std::string::npos;
      return dollar == std::string::npos
                 ? 0
                 : static_cast<u32>(std::strtoul(l->c_str() + dollar + 1, nullptr, 10));
    }
  };

  // The screens of this month's look: the sales analysis of each region it
  // knows, the ticker's warnings still standing, the production panel.
  void Look(const Player& p) {
    bool longStock = false;
    for (u32 r = 0; r < kMirrorRegions; ++r) analysis_[r] = Analysis{};
    for (u32 r = 1; r <= RegionCount && r < kMirrorRegions; ++r) {
      if (!IsRegionResearched(p, r)) continue;
      analysis_[r].lines = SalesAdvice(Regions[r], r);
      longStock = longStock || analysis_[r].Starting(kLongStock);
    }
    const ProductDesign& d = p.design;
    // The production panel's stock in weeks, or the ticker and the analysis
    // saying the stock is too large or too small.
    overproduced_ = (d.demand < d.weeklyProduction && d.stock > 4 * d.weeklyProduction) ||
                    longStock || WarningShowing(WarningCause::kOverproduction);
    stocked_ = overproduced_ || d.stock > 4 * d.weeklyProduction;
    short_ = (d.demand > d.weeklyProduction && d.stock < 2 * d.weeklyProduction) ||
             WarningShowing(WarningCause::kLowStock);
    // The low-money line ("Die Kasse wird knapp", check the costs) holds back new
    // spending; no money at all sends staff home.
    broke_ = WarningShowing(WarningCause::kNoMoney);
    tight_ = WarningShowing(WarningCause::kLowMoney);
    demandTooHigh_ = false;
    for (u32 r = 1; r <= RegionCount && r < kMirrorRegions; ++r)
      demandTooHigh_ = demandTooHigh_ || (HasOwnOffice(p, r) && analysis_[r].Says(kDemandTooHigh));
    workersFull_ = true;
    for (u32 r = 1; r < kMirrorRegions; ++r)
      if (const OfficeRecord* o = p.offices[r])
        workersFull_ = workersFull_ &&
                       o->staff.count[StaffKind::kWorkers] >= Capacity(*o, StaffKind::kWorkers);
  }

  // Workers follow the panel: fewer in proportion while overproducing, none
  // more while stock waits, else to capacity. Marketing staff and engineers
  // to capacity while the cash allows.
  void Staff(Player& p) { StaffOffices(p, broke_ || Cash(p) < kReserve, overproduced_, stocked_); }

  // The research page asks least for the regions next to its offices and
  // more the further a region lies; the cheapest offered (the most populous
  // of them) is bought when the cash leaves the reserve. With
  // VENDARIA_BALANCE_NEIGHBOURS_ONLY=1 only the regions next to its offices
  // are ever bought.
  void ResearchRegion(Player& p) {
    const Company* c = Companies[p.index];
    if (c->regionUnderResearch != kNoRegion || !CoreWorldMap) return;
    const OwnOffices own = FirstOffices(p);
    u32 best = 0, near = 1000;
    for (u32 r = 1; r <= RegionCount; ++r) {
      if (IsRegionResearched(p, r)) continue;
      const u32 d = MinDistance(own, r, *CoreWorldMap);
      if (NeighboursOnly() && d != 1) continue;
      if (d < near || (d == near && Regions[r].population > Regions[best].population)) {
        near = d;
        best = r;
      }
    }
    BuyResearch(p, best);
  }

  // "Mehr Arbeiter einstellen" needs room once the workers are at capacity:
  // the smallest works grow first; then marketing and the laboratory.
  void Build(Player& p) {
    // Works being extended count as the answer while they are built.
    extended_ = false;
    for (const OfficeRecord* o : p.offices)
      extended_ = extended_ || (o && o->underConstruction == BuildingKind::kProduction);
    if (demandTooHigh_ && workersFull_ && !stocked_ && !extended_) {
      const u32 smallest = SmallestWorks(p);
      extended_ = smallest && Upgrade(p, smallest, BuildingKind::kProduction, 7);
      if (extended_) return;
    }
    BuildHome(p);
  }

  // A new office as soon as the cash pays for it and a reserve, in the most
  // populous researched region without one of ours.
  void NewOffice(Player& p) {
    const u32 price = p.NextOfficePrice();
    if (p.siteCount >= 8 || Cash(p) < i64{price / 100} + 2 * kReserve) return;
    for (u32 r = 1; r < kMirrorRegions; ++r)
      if (p.offices[r] && p.offices[r]->underConstruction != BuildingKind::kNone) return;
    BuildOffice(p);
  }

  // Demand too high at full staff with little stock, and no works to
  // extend this month: 5 per cent more. Overproduction: 5 per cent less.
  // Else, where the analysis names a cheaper rival to price-conscious
  // buyers, halfway to its price (the most populous such region), unless
  // the weightier line there says demand is already too high or the panel
  // shows the stock running short: a lower price would only sell out
  // faster. Never under 1.3 x unit cost.
  void Price(Player& p) {
    const ProductDesign& d = p.design;
    double price = d.price;
    if (demandTooHigh_ && workersFull_ && short_ && !extended_) {
      price = d.price * 1.05;
    } else if (overproduced_) {
      price = d.price * 0.95;
    } else {
      u32 best = 0;
      for (u32 r = 1; r <= RegionCount && r < kMirrorRegions && !short_; ++r) {
        if (!analysis_[r].CheaperRivalPrice() || analysis_[r].Says(kDemandTooHigh)) continue;
        if (!best || Regions[r].population > Regions[best].population) best = r;
      }
      if (best) price = (d.price + analysis_[best].CheaperRivalPrice()) / 2.0;
    }
    SetPrice(p, price);
  }

  // "Schicken Sie einen Vertreter hierher": an executive that shares its
  // region with another of ours goes to the most populous such region.
  void SendSalesExec(Player& p) {
    if (!CoreWorldMap) return;
    u32 execs[kMirrorRegions] = {};
    const Unit* spare = SpareExec(p, execs);
    if (!spare) return;
    // "Schicken Sie einen Vertreter hierher" first, then the regions whose
    // line says another executive reaches more buyers.
    u32 best = 0;
    bool bestUrgent = false;
    for (u32 r = 1; r <= RegionCount && r < kMirrorRegions; ++r) {
      const bool urgent = analysis_[r].Says(kSendExec);
      if (execs[r] || (!urgent && !analysis_[r].Starting(kAnotherExec))) continue;
      if (!best || urgent > bestUrgent ||
          (urgent == bestUrgent && Regions[r].population > Regions[best].population)) {
        best = r;
        bestUrgent = urgent;
      }
    }
    if (best)
      p.SendMoveUnit(spare->region, static_cast<u16>(best), spare->id, CoreWorldMap,
                     GameCalendar.dayCounter);
  }

  Analysis analysis_[kMirrorRegions];
  bool overproduced_ = false, stocked_ = false, short_ = false, broke_ = false, tight_ = false;
  bool demandTooHigh_ = false, workersFull_ = false, extended_ = false;
};

// The `person` player (person/person_player.h) at the screens: it looks
// every second week, opens the regions it chooses on the map (at most
// three), decides from what it saw and clicks.
class PersonBench {
 public:
  void Act() {
    if (!Companies[plrPlayer.index] || week_++ % 2 != 0) return;
    person::ScreenView view = screens_.Glance();
    // The player asks only for regions it can find; the screens check.
    for (const u32 r : person_.RegionsToOpen(view)) (void)screens_.OpenRegion(view, r);
    screens_.CarryOut(person_.Decide(view));
  }

 private:
  person::Screens screens_;
  person::PersonPlayer person_;
  u32 week_ = 0;
};

// A player who never acts: the data must let it lose every game.
struct PassivePlayer {
  void Act() {}
};

struct GameResult {
  u32 seed = 0;
  char outcome = '-';  // W won, B bankrupt, C a computer won, - open at the limit
  u16 years = 0;
  u32 rank[3] = {};      // 1 + computer companies scoring above; 0 gone
  double share[3] = {};  // of the best computer company's score
  u32 computerRemovals = 0;
  i64 eventLoss = 0;  // the most cash ($100) one world event took from the player
  u32 eventCard = 0;  // the card of that event
};

// The deck's services, watching what each world event takes from the
// player's cash.
class WatchedEvents : public headless::CountingCards {
 public:
  void TriggerEvent(Card* card) override {
    const i64 before = Companies[0] ? Companies[0]->cash : 0;
    CountingCards::TriggerEvent(card);
    const i64 loss = Companies[0] ? before - Companies[0]->cash : 0;
    if (loss > largest) {
      largest = loss;
      largestCard = GetCardId(card);
    }
  }
  i64 largest = 0;
  u32 largestCard = 0;
};

// Companies the Core removed, as the human's link hears of them (the Core's
// records are gone once the game ends).
bool Removed[kCompanySlots];

LinkAnswer HearRemovals(u32 link, u8* message, u32 status, u32 size) {
  if (!status && message && size >= 4 &&
      static_cast<u16>(message[0] | message[1] << 8) == CoreMsgId::kPlayerRemoved) {
    const u16 slot = static_cast<u16>(message[2] | message[3] << 8);
    if (slot < kCompanySlots) Removed[slot] = true;
  }
  const LinkAnswer result = headless::WatchHuman(link, message, status, size);
  if (!status && message && size >= 2) person::ClientTablesHear(message, size);
  return result;
}

template <typename PlayerKind>
GameResult PlayGame(u32 seed, u16 difficulty, u16 yearLimit) {
  GameResult out;
  out.seed = seed;
  WatchedEvents events;  // outlives the game, which unregisters it
  // As the client does when a game begins: the last game's date, warning
  // countdowns and closed year would otherwise reach this one's screens.
  ResetUiGameState();
  headless::Game game(seed, difficulty, kDefaultFunding, Rivals(), MarketName());
  RegisterCardServices(&events);
  std::fill(std::begin(Removed), std::end(Removed), false);
  CoreLinks[0]->callback = HearRemovals;
  person::ResendStartTables();
  PlayerKind player;
  u32 scores[kCompanySlots] = {};
  u16 year = GameCalendar.year;
  bool present[kCompanySlots], started[kCompanySlots];
  for (u32 c = 0; c < kCompanySlots; ++c) started[c] = present[c] = Companies[c] != nullptr;
  while (GameCalendar.year < yearLimit && game.Week()) {
    if (GameCalendar.year != year) {
      for (u32 m = 0; m < 3; ++m) {
        if (year != kMeasuredYears[m] || !present[0]) continue;
        u32 best = 0, above = 0;
        for (u32 c = 1; c < kCompanySlots; ++c) {
          if (!present[c]) continue;
          best = std::max(best, scores[c]);
          above += scores[c] > scores[0];
        }
        out.rank[m] = 1 + above;
        out.share[m] = best ? static_cast<double>(scores[0]) / best : 0;
      }
      year = GameCalendar.year;
    }
    std::copy(std::begin(YearlyScores), std::end(YearlyScores), scores);
    for (u32 c = 0; c < kCompanySlots; ++c) present[c] = present[c] && !Removed[c];
    if (Trace() && GameCalendar.month == 11 && GameCalendar.day >= 22 && present[0]) {
      const ProductDesign& d = plrPlayer.design;
      std::printf("  year %u cash %d offices %u price %u cost %u demand %u made %u stock %u scores",
                  GameCalendar.year, static_cast<i32>(plrPlayer.money), plrPlayer.siteCount,
                  d.price, d.attribute[2], d.demand, d.weeklyProduction, d.stock);
      for (u32 c = 0; c < kCompanySlots; ++c) std::printf(" %u", present[c] ? scores[c] : 0);
      std::printf("\n");
    }
    if (Trace() && GameCalendar.month == 11 && GameCalendar.day >= 22 && present[0])
      for (u32 r = 1; r <= RegionCount; ++r) {
        const Region& g = Regions[r];
        if (!(g.researchedBy & 1)) continue;
        std::printf(
            "    region %u pop %u wealth %u leader %u reach %u aware %u cover %u share %d "
            "rating %u weight %u block %u sold %u wanted %u\n",
            r, g.population, g.wealthClass, g.leader, g.reach[0], g.awareness[0], g.coverage[0],
            g.leadershipShare[0], g.priceRating[0], g.demandWeight[0], g.salesBlock,
            g.unitsByHistory[HistorySlot % kHistoryWeeks][0], g.unitsWantedCopy[0]);
      }
    if (Trace() && GameCalendar.month == 11 && GameCalendar.day >= 22 && present[0])
      for (const Office* o = Companies[0]->offices; o; o = o->nextInCompany)
        std::printf("    office %u staff %u/%u/%u morale %u levels %u %u %u %u %u %u\n", o->region,
                    o->staff.count[0], o->staff.count[1], o->staff.count[2], o->morale, o->level[0],
                    o->level[1], o->level[2], o->level[3], o->level[4], o->level[5]);
    if (present[0]) player.Act();
  }
  out.years = GameCalendar.year;
  out.eventLoss = events.largest;
  out.eventCard = events.largestCard;
  for (u32 c = 0; c < kCompanySlots; ++c) present[c] = present[c] && !Removed[c];
  // The slots a smaller game leaves empty were never removed.
  for (u32 c = 1; c < kCompanySlots; ++c) out.computerRemovals += started[c] && !present[c];
  if (WinnerSlot == 0)
    out.outcome = 'W';
  else if (WinnerSlot < kCompanySlots)
    out.outcome = 'C';
  else if (!present[0])
    out.outcome = 'B';
  return out;
}

constexpr const char* kPlayerNames[4] = {"weekly", "monthly", "person", "passive"};

void BM_BalanceTable(benchmark::State& state) {
  const u32 kind = static_cast<u32>(state.range(0));
  const u16 difficulty = static_cast<u16>(state.range(1));
  const u32 seeds = Setting("VENDARIA_BALANCE_SEEDS", 20);
  const u32 first = Setting("VENDARIA_BALANCE_FIRST_SEED", 1);
  const u16 years = static_cast<u16>(Setting("VENDARIA_BALANCE_YEARS", 60));
  if (!headless::HasGameData()) {
    state.SkipWithError("the data folder has not been built (VENDARIA_DATA_DIR)");
    return;
  }
  if (!std::filesystem::exists(headless::GameDataDir() / (MarketName() + ".qmr"))) {
    // A table of the wrong market would read as a result: stop.
    std::fprintf(stderr,
                 "VENDARIA_BALANCE_MARKET names %s, but %s does not exist: use Computers or "
                 "Bicycles.\n",
                 MarketName().c_str(),
                 (headless::GameDataDir() / (MarketName() + ".qmr")).string().c_str());
    std::exit(2);
  }
  InstallPlayerClientHooks();
  for (auto _ : state) {
    u32 wins = 0, bankrupt = 0, computerWins = 0, open = 0, removals = 0, eventCard = 0;
    i64 eventLoss = 0;
    double rank[3] = {}, share[3] = {};
    u32 measured[3] = {};
    std::vector<u32> endYears;
    for (u32 seed = first; seed < first + seeds; ++seed) {
      const GameResult g = kind == 0   ? PlayGame<SensiblePlayer>(seed, difficulty, years)
                           : kind == 1 ? PlayGame<MonthlyPlayer>(seed, difficulty, years)
                           : kind == 2 ? PlayGame<PersonBench>(seed, difficulty, years)
                                       : PlayGame<PassivePlayer>(seed, difficulty, years);
      std::printf("game %s d%u seed %u %c year %u", kPlayerNames[kind], difficulty, seed, g.outcome,
                  g.years);
      for (u32 m = 0; m < 3; ++m) {
        std::printf(" y%u %u/%.2f", kMeasuredYears[m], g.rank[m], g.share[m]);
        if (g.rank[m]) {
          rank[m] += g.rank[m];
          share[m] += g.share[m];
          ++measured[m];
        }
      }
      std::printf(" removed %u", g.computerRemovals);
      if (g.eventLoss > 0)
        std::printf(" event took $%lld (card %u)", static_cast<long long>(g.eventLoss) * 100,
                    g.eventCard);
      std::printf("\n");
      if (g.eventLoss > eventLoss) {
        eventLoss = g.eventLoss;
        eventCard = g.eventCard;
      }
      std::fflush(stdout);
      wins += g.outcome == 'W';
      bankrupt += g.outcome == 'B';
      computerWins += g.outcome == 'C';
      open += g.outcome == '-';
      removals += g.computerRemovals;
      endYears.push_back(g.years);
    }
    std::sort(endYears.begin(), endYears.end());
    std::printf("table %s d%u seeds %u-%u: wins %u bankrupt %u computer wins %u open %u",
                kPlayerNames[kind], difficulty, first, first + seeds - 1, wins, bankrupt,
                computerWins, open);
    for (u32 m = 0; m < 3; ++m)
      std::printf(" | y%u rank %.1f share %.2f (%u running)", kMeasuredYears[m],
                  measured[m] ? rank[m] / measured[m] : 0.0,
                  measured[m] ? share[m] / measured[m] : 0.0, measured[m]);
    std::printf(" | computer removals %.1f/game | game years median %u longest %u",
                static_cast<double>(removals) / seeds,
                endYears.empty() ? 0u : endYears[endYears.size() / 2],
                endYears.empty() ? 0u : endYears.back());
    std::printf(" | most one world event took $%lld (card %u)\n",
                static_cast<long long>(eventLoss) * 100, eventCard);
  }
}

BENCHMARK(BM_BalanceTable)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1, 2, 3, 4}})
    ->ArgNames({"player", "difficulty"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
