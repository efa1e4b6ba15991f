// Office upgrades, region research, new sites and region facilities.
#include <algorithm>

#include "computer_player.h"
#include "player/player.h"
#include "queries.h"
#include "random/random.h"
#include "server/core_links.h"
#include "sim/buildings.h"
#include "sim/core_calendar.h"
#include "world/office.h"
#include "world/region.h"

namespace {

constexpr i32 kUpgradeMoney = 10000;

// A chance of one in n; no draw for n of 0.
bool OneIn(u32 n) {
  // An odds value of 0 passes every time. The short circuit then skips Next(), so the shared
  // random sequence stays where it was.
  return n == 0 || SharedRandom().Next() % n == 0;
}

// A level above 7 reads the entry of level 7.
u32 Capacity(u8 kind, u8 level) {
  return BuildingTable.staffCapacity[BuildingEntry(kind, std::min<u8>(level, 7))];
}

}  // namespace

// Each of the first seven offices, in ascending region order, can get one upgrade per pass. The
// result of TryUpgrade is ignored, so an order for one office does not stop the next. The money
// floor is tested once here; TryUpgrade weighs the cost of each kind itself.
void ComputerPlayer::UpgradeOffices() {
  if (!NewMonth(state_.upgradeMonth)) return;
  if (Money() < kUpgradeMoney) return;
  for (u32 n = 1; n <= 7; ++n) {
    const u16 region = NthOfficeRegion(player_, n);
    // Region 0 means there is no n-th office, so it must be ruled out before the office pointer is
    // followed.
    if (region == 0 || player_.offices[region]->underConstruction != BuildingKind::kNone) continue;
    TryUpgrade(n, region);
  }
}

// Tries the kinds in a fixed order and sends the first that passes, so at most one order leaves
// per call; true means one was sent. Production comes last and has no year rule or draw, which
// makes it the fallback. Several conditions draw from the shared random sequence, so reordering
// them changes later results too.
bool ComputerPlayer::TryUpgrade(u32 n, u16 region) {
  using namespace BuildingKind;
  const u32 year = GameCalendar.year;
  auto level = [&](u8 kind) { return OfficeLevel(player_, region, kind); };
  auto allows = [&](u8 kind) { return level(kind) < kMaxBuildingLevel; };
  // The price of the next level. UpgradeCost gives 0 beyond its table, which would pass a money
  // test, so allows() has to be checked first. The u64 keeps the products below from overflowing.
  auto cost = [&](u8 kind) { return u64{UpgradeCost(level(kind) + 1u, kind)}; };
  auto money = [&] { return static_cast<double>(Money()); };
  auto send = [&](u8 kind) {
    player_.SendBuild(region, kind);
    return true;
  };

  // The draw happens only in years divisible by 5, year 0 included. Costs are divided by 100
  // before they are compared with Money(): a cost of 500,000 needs more than 10,000, twice the
  // price.
  if (year % 5 == 0 && OneIn(config_.cafeOdds) && allows(kCafe) &&
      static_cast<i64>(2 * cost(kCafe) / 100) < Money())
    return send(kCafe);
  // trainingYears is a divisor, so a configuration must keep it above 0, while trainingOdds may be
  // 0. The factor 0.012 is 1.2 times the cost after the division by 100.
  if (year % config_.trainingYears == 0 && OneIn(config_.trainingOdds) && allows(kTraining) &&
      money() > 0.012 * static_cast<double>(cost(kTraining)))
    return send(kTraining);
  if (year % 7 == 0 && OneIn(config_.salesOfficeOdds) && allows(kSalesOffice) &&
      money() > 1.5 * 0.01 * static_cast<double>(cost(kSalesOffice)))
    return send(kSalesOffice);
  if (config_.buildsBranch && year % 13 == 0 && allows(kBranch) &&
      money() > 1.5 * 0.01 * static_cast<double>(cost(kBranch)))
    return send(kBranch);

  bool labOdds = false;
  switch (config_.lab) {
    case LabRule::kOneInThree:
      labOdds = SharedRandom().Next() % 3 == 0;
      break;
    case LabRule::kEvenYearsOrSmall:
      // A laboratory below level 2 qualifies in any year, a larger one only in even years. The
      // draw then passes for two remainders out of three.
      labOdds = (year % 2 == 0 || level(kLab) < 2) && SharedRandom().Next() % 3 != 0;
      break;
    case LabRule::kOddYears:
      labOdds = year % 2 == 1 && SharedRandom().Next() % 4 == 1;
      break;
  }
  if (labOdds && allows(kLab) && Difficulty != 0) {
    const u64 c100 = cost(kLab) / 100;
    // The grant comes before the staff and money tests, so it is made whether or not an order
    // follows.
    if (Difficulty > 3) {
      GrantCash(static_cast<i64>(c100));
      FollowCompanyCash();
    }
    // Engineers must fill the laboratory at its present level before the next level is ordered.
    if (OfficeStaffCount(player_, StaffKind::kEngineers, region) >= Capacity(kLab, level(kLab)) &&
        money() > 1.5 * static_cast<double>(c100))
      return send(kLab);
  }

  bool marketingOdds = false;
  switch (config_.marketing) {
    case MarketingRule::kAfterYearThree:
      // Remainders 2 and 3 pass, so half the draws succeed from year 4 on.
      marketingOdds = year > 3 && SharedRandom().Next() % 4 > 1;
      break;
    case MarketingRule::kFirstYears:
      marketingOdds = year <= 3 && SharedRandom().Next() % 4 == 0;
      break;
    case MarketingRule::kEvenYearsLate:
      marketingOdds = year % 2 == 0 && year > 5;
      break;
  }
  // A second office's Marketing waits for the first office's to reach level 3.
  const bool firstReady =
      n <= 1 || OfficeLevel(player_, NthOfficeRegion(player_, 1), kMarketing) >= 3;
  // The first office is exempt from the level 3 condition, as it has no earlier office to wait
  // for.
  if (marketingOdds && allows(kMarketing) && Difficulty >= 2 && firstReady) {
    const u64 c = cost(kMarketing);
    const double test = 1.2 * 0.01 * static_cast<double>(c);
    if (config_.marketingGrant == MarketingGrant::kFullThenTest) {
      if (Difficulty > 3) {
        GrantCash(static_cast<i64>(c / 100));
        FollowCompanyCash();
      }
      if (money() > test) return send(kMarketing);
    } else {
      // The half grant when the cost is below three times the money; no
      // money at all never qualifies.
      const i32 m = Money();
      // The integer division makes this c + 1 < 3 * m. With m at 100,000, a cost of 299,998 passes
      // and 299,999 does not. The m > 0 test also protects the divisor.
      if (Difficulty > 2 && m > 0 && static_cast<i64>(c + 1) / m < 3)
        GrantCash(static_cast<i64>(c / 100 / 2));
      // Above difficulty 3 the order goes out without a money test, and this grant adds to the
      // half grant: a cost of 200,000 can bring 1,000 and then 2,000.
      if (Difficulty > 3) {
        GrantCash(static_cast<i64>(c / 100));
        return send(kMarketing);
      }
      if (money() > test) return send(kMarketing);
    }
  }

  if (allows(kProduction) &&
      OfficeStaffCount(player_, StaffKind::kWorkers, region) >=
          Capacity(kProduction, level(kProduction)) &&
      money() > 1.2 * static_cast<double>(cost(kProduction) / 100))
    return send(kProduction);
  return false;
}

// Three draws in four look for the nearest unresearched region, the fourth for a random one. Year
// 0 always takes the nearest, though the draw is still made. When no region is near enough,
// control falls through to the random search.
void ComputerPlayer::ResearchLocalRegion() {
  if (!NewMonth(state_.localResearchMonth)) return;
  const u32 draw = SharedRandom().Next() % 4;
  if (draw != 0 || GameCalendar.year == 0) {
    u32 nearest = 0;
    // Only distances below 100 count, so a player without offices, who measures kFar everywhere,
    // finds nothing here. On a tie the lowest region number wins.
    u32 best = 100;
    const OwnOffices own = FirstOffices(player_);
    for (u32 r = 1; r <= RegionCount; ++r) {
      if (IsRegionResearched(player_, r)) continue;
      const u32 d = MinDistance(own, r, map_);
      if (d < best) {
        best = d;
        nearest = r;
      }
    }
    if (nearest) {
      // Late in a game the difficulty passes 4; the research still takes a week.
      const i32 weeks = std::max<i32>(1, 9 - 2 * i32{Difficulty});
      player_.SendResearchRegion(static_cast<u8>(nearest), 1, static_cast<u32>(weeks));
      return;
    }
  }
  // Regions are drawn with repetition, so all the draws can hit researched ones and the call then
  // orders nothing.
  for (u32 i = 0; i < RegionCount; ++i) {
    const u32 r = SharedRandom().Next() % RegionCount + 1;
    if (!IsRegionResearched(player_, r)) {
      player_.SendResearchRegion(static_cast<u8>(r), 1, 3);
      return;
    }
  }
}

void ComputerPlayer::BuildNewSite() {
  if (GameCalendar.year == 0 || player_.siteCount >= 8 || CashFlow() < -1000000) return;
  // The draws below take a remainder by RegionCount.
  if (RegionCount == 0) return;
  const u32 officePrice = NewOfficePrice(1);
  const u32 last = RegionCount;
  auto q = [](u32 r, u32 department) { return Regions[r].staffQuality[department]; };
  // Makes 100 draws with repetition and keeps the passing region with the highest sum of staff
  // qualities, the first drawn on a tie. Testing pick for 0 lets a region with a sum of 0 win too.
  // The result is 0 when no drawn region passed.
  auto best = [&](auto passes) -> u32 {
    u32 pick = 0;
    u64 pickScore = 0;
    for (u32 draw = 0; draw < 100; ++draw) {
      const u32 r = SharedRandom().Next() % last + 1;
      if (!passes(r)) continue;
      u64 score = 0;
      for (u32 d = 0; d < kStaffQualityCount; ++d) score += q(r, d);
      if (pick == 0 || score > pickScore) {
        pick = r;
        pickScore = score;
      }
    }
    return pick;
  };
  const u8 count = static_cast<u8>(RegionCount);
  auto neighbours = [&](u32 r) { return CountNeighbours(map_, static_cast<u8>(r), count); };
  auto rivals = [&](u32 r) { return CountRivalOffices(player_, r); };
  auto researched = [&](u32 r) { return IsRegionResearched(player_, r); };
  u32 site = 0;
  if (player_.siteCount == 1) {
    // An office price of 5,000,000 needs at least 100,000 here.
    if (Money() < static_cast<i64>(u64{2} * officePrice / 100)) return;
    site = best([&](u32 r) {
      return CountReachable(map_, static_cast<u8>(r), count) >= 3 && researched(r) &&
             q(r, 0) >= 100 && neighbours(r) >= 3 && rivals(r) <= 1 && q(r, 1) >= 100 &&
             q(r, 4) >= 100 && q(r, 2) >= 100 && q(r, 3) >= 100 &&
             MinDistanceToOwnOffices(player_, r, map_) >= 4;
    });
    // The second search drops the reach and distance conditions, allows two rival offices and
    // accepts lower staff qualities.
    if (site == 0)
      site = best([&](u32 r) {
        return researched(r) && q(r, 0) >= 83 && neighbours(r) >= 3 && rivals(r) <= 2 &&
               q(r, 1) >= 83 && q(r, 4) >= 75 && q(r, 2) >= 75 && q(r, 3) >= 75;
      });
  } else if (player_.siteCount == 2) {
    if (static_cast<double>(Money()) < 1.5 * 0.01 * officePrice) return;
    site = best([&](u32 r) {
      return researched(r) && rivals(r) <= 1 && q(r, 1) >= 100 && q(r, 2) >= 75 && q(r, 3) >= 75;
    });
  } else {
    // The search runs before the money test, so its draws are used up even when the player cannot
    // pay.
    site = best(
        [&](u32 r) { return researched(r) && rivals(r) <= 3 && q(r, 0) >= 75 && q(r, 4) >= 83; });
    if (GameCalendar.year > 40 && Difficulty > 4 && SharedRandom().Next() % 8 == 2 &&
        Money() < 1000000)
      GrantCash(static_cast<i64>(1.2 * officePrice / 100));
    if (static_cast<double>(Money()) < 1.2 * 0.01 * officePrice) return;
  }
  // Kind 3 where the player has no office opens one.
  if (site) player_.SendBuild(static_cast<u16>(site), BuildingKind::kSalesOffice);
}

void ComputerPlayer::BuildRegionFacilities() {
  if (!NewMonth(state_.facilitiesMonth)) return;
  if (GameCalendar.year < 2) return;
  const OwnOffices own = FirstOffices(player_);
  // Rank 1 is in ascending order: no researched region has a lower score. The distance test comes
  // first because each ranking call rebuilds the whole score table.
  auto first = [&](u32 r, u32 reach) {
    return MinDistance(own, r, map_) < reach &&
           RankRegionByPotential(player_, shared_, kRankWithoutCentres, r, 3, map_) == 1;
  };
  // Three draws in four go to an economic centre and return, so the sales centres below get the
  // fourth.
  if (SharedRandom().Next() % 4 != 0) {
    const u32 price = player_.NextEconomicCentrePrice();
    if (Difficulty > 3 && price < 50000000) {
      GrantCash(price / 100);
      FollowCompanyCash();
    }
    if (Money() < static_cast<i64>(price / 100)) return;
    for (u32 r = 1; r <= RegionCount; ++r) {
      if (!(Regions[r].flags & RegionFlag::kEconomicCentre) && first(r, 3)) {
        player_.SendBuild(static_cast<u16>(r), BuildingKind::kEconomicCentre);
        return;
      }
    }
    return;
  }
  const u32 price = player_.NextSalesCentrePrice();
  if (Money() < static_cast<i64>(price / 100)) return;
  // A reach of 4 admits regions up to 3 steps from an office, one more than for economic centres.
  for (u32 r = 1; r <= RegionCount; ++r)
    if (!(Regions[r].flags & RegionFlag::kSalesCentre) && first(r, 4))
      player_.SendBuild(static_cast<u16>(r), BuildingKind::kSalesCentre);
}
