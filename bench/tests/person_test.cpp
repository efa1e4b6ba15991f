// The balance table's `person` player: what it may read (the screens'
// view, at most three regions a visit and only those a player can find)
// and that it explores only what the ticker names or the research page
// offers beside its offices; and the workers' ratio, which a week's
// production of 0 must not divide.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "../../ai/tests/game/headless_game.h"
#include "../person/person_player.h"
#include "../person/screens.h"
#include "link/date_scores.h"
#include "link/game_start.h"
#include "link/player_client.h"
#include "messages/core_msg_ids.h"
#include "panels/production/production_panel.h"
#include "panels/side_panel.h"
#include "screens/main_screen.h"
#include "seams/front_end.h"
#include "sim/buildings.h"
#include "sim/core_step.h"
#include "tables/news_ticker.h"
#include "tables/offices_units.h"
#include "tables/region_table.h"
#include "testing/screen_stand_ins.h"
#include "windows/report_screens.h"
#include "world/office.h"

namespace {

using person::PersonPlayer;
using person::ScreenView;

TEST(PersonWorkers, MatchDemandWithoutDividingByAZeroOutput) {
  struct Case {
    uint32_t workers, demand, made, want;
  } cases[] = {
      {40, 10, 0, 40},                   // nothing made this week (a strike, empty works): no ratio
      {40, 0, 0, 40},                    //
      {40, 10, 20, 20},                  // half the output sells: half the workers
      {40, 30, 20, 40},                  // demand above output: all of them
      {0, 10, 20, 0},                    //
      {4000000000u, 1, 2, 2000000000u},  // no overflow on the way
  };
  for (const Case& c : cases)
    EXPECT_EQ(person::WorkersForDemand(c.workers, c.demand, c.made), c.want)
        << c.workers << " workers, demand " << c.demand << ", made " << c.made;
}

// A view with two offices (regions 1 and 2), the cash of a rich company and
// the research page offering region 5 beside them.
ScreenView TwoOffices() {
  ScreenView v;
  v.year = 3;
  v.month = 1;
  v.cash = 500000000;
  v.price = 2000;
  v.unitCost = 1000;
  v.homeRegion = 1;
  for (uint32_t r : {1u, 2u}) {
    person::OfficePanel o;
    o.region = r;
    v.offices.push_back(o);
  }
  v.exploreOffers.push_back({5, "Five", 300000, 4});
  v.exploreOffers.push_back({6, "Six", 900000, 8});
  return v;
}

person::RegionPanel Unexplored(uint32_t r, uint32_t cost) {
  person::RegionPanel p;
  p.region = r;
  p.exploreCost = cost;
  p.exploreWeeks = 6;
  return p;
}

TEST(PersonPlayer, ExploresOnlyWhatTheTickerNamesOrThePageOffers) {
  struct Case {
    const char* what;
    bool tickerNames;  // the explore line names region 12, whose panel is open
    bool offers;       // the research page offers regions 5 and 6
    bool exploring;
    uint32_t explores;
  } cases[] = {
      {"the ticker's region first", true, true, false, 12},
      {"else the cheapest offer beside its offices", false, true, false, 5},
      {"nothing else, not even a region it opened", false, false, false, 0},
      {"nothing while an exploration runs", true, true, true, 0},
  };
  for (const Case& c : cases) {
    ScreenView v = TwoOffices();
    if (!c.offers) v.exploreOffers.clear();
    v.exploring = c.exploring;
    if (c.tickerNames) {
      v.ticker.push_back({"Erkunden Sie Twelve bei One ($400,000): neue K\xE4ufer.", true, 12});
      v.warning[person::kExploreIdle] = true;
      v.regions.push_back(Unexplored(12, 400000));
    } else {
      v.regions.push_back(Unexplored(9, 100000));  // opened, but nobody asked for it
    }
    PersonPlayer player;
    (void)player.RegionsToOpen(v);
    EXPECT_EQ(player.Decide(v).explore, c.explores) << c.what;
  }
}

TEST(PersonPlayer, PricesByTheLinesUnderThePrice) {
  struct Case {
    const char* what;
    uint32_t highest;  // "Rivalen, wo Sie verkaufen: ... bis $highest", 0 no rival there
    bool lost;         // "Zu teuer, Rivalen verkaufen mehr: Nine"
    uint32_t price;    // 0 leaves it
  } cases[] = {
      {"nothing said, the price stays", 3000, false, 0},
      {"a region lost on price: 5% less", 3000, true, 1900},
      {"no more than a quarter above the dearest rival", 1200, false, 1500},
      {"never under 1.3 x the unit cost", 1000, true, 1300},
      {"no rival where it sells, nothing to cap", 0, false, 0},
  };
  for (const Case& c : cases) {
    ScreenView v = TwoOffices();  // price $2,000, unit cost $1,000
    v.exploreOffers.clear();
    v.rivalPriceLowest = c.highest / 2;
    v.rivalPriceHighest = c.highest;
    if (c.lost) v.lostOnPrice.push_back({9, "Nine"});
    PersonPlayer player;
    (void)player.RegionsToOpen(v);
    EXPECT_EQ(player.Decide(v).price, c.price) << c.what;
  }
}

TEST(PersonPlayer, OpensAtMostThreeRegionsItCanFind) {
  ScreenView v = TwoOffices();
  for (uint32_t r : {3u, 4u}) {
    person::OfficePanel o;
    o.region = r;
    v.offices.push_back(o);
  }
  v.ticker.push_back({"Reichweite in Nine sinkt: 40%. Vertreter hinschicken.", true, 9});
  v.ticker.push_back({"Some news without a region.", false, 0});
  PersonPlayer player;
  const std::vector<uint32_t> first = player.RegionsToOpen(v);
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[0], 9u) << "the region the warning names comes first";
  for (uint32_t r : first) EXPECT_TRUE(r == 9 || v.Office(r)) << r;
  // Opened regions count as seen: the next visit turns to the offices it
  // has not seen yet.
  for (uint32_t r : first) {
    person::RegionPanel p;
    p.region = r;
    v.regions.push_back(p);
  }
  (void)player.Decide(v);
  v.regions.clear();
  v.ticker.clear();
  const std::vector<uint32_t> second = player.RegionsToOpen(v);
  ASSERT_FALSE(second.empty());
  EXPECT_EQ(std::count(first.begin(), first.end(), second[0]), 0) << second[0];
}

// A headless game at "Anfänger" whose local link feeds the client's tables
// as the bench's does.
LinkAnswer Hear(u32 link, u8* message, u32 status, u32 size) {
  const LinkAnswer result = headless::WatchHuman(link, message, status, size);
  if (!status && message) person::ClientTablesHear(message, size);
  return result;
}

TEST(PersonScreens, ShowOnlyWhatAPlayerCanFind) {
  if (!headless::HasGameData()) GTEST_SKIP() << "no data folder at " << headless::GameDataDir();
  InstallScreenStandIns();
  InstallPlayerClientHooks();
  ResetUiGameState();
  headless::Game game(7, 0, kDefaultFunding, 7);
  CoreLinks[0]->callback = Hear;
  person::ResendStartTables();
  for (u32 week = 0; week < 20 && game.Week(); ++week) {
  }
  person::Screens screens;
  ScreenView v = screens.Glance();
  ASSERT_FALSE(v.offices.empty());
  const u32 home = v.homeRegion;
  ASSERT_NE(home, 0u);
  EXPECT_TRUE(v.regions.empty()) << "a glance opens no region";
  // Each figure is the one its screen draws: the rows' clicks, the line
  // under the mini map, the production panel's rival prices, the side
  // panel's executives.
  const u32 own = plrPlayer.index & 7;
  for (u32 i = 0; i < v.ticker.size(); ++i)
    EXPECT_EQ(v.ticker[i].region, RegionOfShownRow(TickerControl::kMainScreenRows, i)) << i;
  EXPECT_EQ(v.regionsLeftToExplore, UnexploredRegionCount(own));
  EXPECT_GT(v.regionsLeftToExplore, 0u);
  const RivalPrices rivals = RivalPricesWhereSold();
  EXPECT_EQ(v.rivalPriceLowest, rivals.lowest);
  EXPECT_EQ(v.rivalPriceHighest, rivals.highest);
  ASSERT_EQ(v.lostOnPrice.size(), rivals.lostOnPrice.size());
  for (std::size_t i = 0; i < v.lostOnPrice.size(); ++i)
    EXPECT_EQ(v.lostOnPrice[i].region, rivals.lostOnPrice[i]);
  EXPECT_EQ(v.executiveCount, OwnSalesExecutives());
  EXPECT_NE(SalesExecHint().find("Vertreter: " + std::to_string(v.executiveCount) + "."),
            std::string::npos);
  EXPECT_EQ(v.nextExecutiveTarget, u64{NextSalesExecTarget()} * 1000);
  EXPECT_GT(v.nextExecutiveTarget, 0u);
  // Its office's region opens, with the analysis' lines.
  ASSERT_TRUE(screens.OpenRegion(v, home));
  ASSERT_EQ(v.regions.size(), 1u);
  EXPECT_TRUE(v.regions[0].explored);
  EXPECT_EQ(v.regions[0].analysis, SalesAdvice(Regions[home], home));
  EXPECT_FALSE(screens.OpenRegion(v, home)) << "once a visit";
  // A region that is neither its office's, nor named on the ticker, nor one
  // it explored stays shut, explored or not.
  std::vector<u32> named;
  for (const person::TickerRow& t : v.ticker)
    if (t.region) named.push_back(t.region);
  u32 hidden = 0;
  for (u32 r = 1; r <= ClientRegionCount && !hidden; ++r)
    if (!plrPlayer.offices[r] && std::find(named.begin(), named.end(), r) == named.end())
      hidden = r;
  ASSERT_NE(hidden, 0u);
  EXPECT_FALSE(screens.OpenRegion(v, hidden));
  // The offers are the unexplored neighbours of its offices, at the research
  // page's price.
  for (const person::ExploreOffer& o : v.exploreOffers) {
    EXPECT_FALSE(RegionRevealedTo(o.region, plrPlayer.index)) << o.region;
    EXPECT_EQ(CoreWorldMap->Adjacency(static_cast<u8>(o.region), static_cast<u8>(home)), 1u);
    u32 cost = 0, weeks = 0;
    RegionResearchFigures(static_cast<u8>(o.region), &cost, &weeks);
    EXPECT_EQ(o.cost, cost);
  }
  // A region the ticker names opens (the click on its line takes the map
  // there); the fourth region of a visit stays shut.
  std::vector<u32> news;
  for (u32 r = 1; r <= ClientRegionCount && news.size() < 3; ++r)
    if (r != home && !plrPlayer.offices[r] && ClientRegionName(r)[0]) news.push_back(r);
  ASSERT_EQ(news.size(), 3u);
  // No warning stands, so the main screen's three rows are these lines.
  ResetWarningCauses();
  for (u32 r : news)
    AddNoticeLine(
        (std::string("Ein Sturm zieht \xFC") + "ber " + ClientRegionName(r) + ".").c_str());
  v = screens.Glance();
  for (bool w : v.warning) EXPECT_FALSE(w) << "no warning stands";
  std::vector<u32> clicked;
  for (const person::TickerRow& t : v.ticker)
    if (t.region) clicked.push_back(t.region);
  for (u32 r : news) EXPECT_EQ(std::count(clicked.begin(), clicked.end(), r), 1) << r;
  ASSERT_TRUE(screens.OpenRegion(v, home));
  ASSERT_TRUE(screens.OpenRegion(v, news[0]));
  ASSERT_TRUE(screens.OpenRegion(v, news[1]));
  EXPECT_FALSE(screens.OpenRegion(v, news[2])) << "a fourth region";
  EXPECT_EQ(v.regions[1].exploreCost != 0, !v.regions[1].explored);
  // Once named, a region stays found after its line has gone; one never
  // named stays shut.
  for (u32 r : clicked) named.push_back(r);
  ResetNewsTicker();
  v = screens.Glance();
  EXPECT_TRUE(screens.OpenRegion(v, news[2]));
  u32 never = 0;
  for (u32 r = ClientRegionCount; r >= 1 && !never; --r)
    if (!plrPlayer.offices[r] && std::find(named.begin(), named.end(), r) == named.end() &&
        std::find(news.begin(), news.end(), r) == news.end())
      never = r;
  ASSERT_NE(never, 0u);
  EXPECT_FALSE(screens.OpenRegion(v, never));
  // A warning is seen where its row is drawn: the standing ones come first.
  WarnOnce(WarningCause::kResearchIdle);
  v = screens.Glance();
  EXPECT_TRUE(v.warning[person::kResearchIdle]);
  ASSERT_FALSE(v.ticker.empty());
  EXPECT_TRUE(v.ticker[0].warning);
  EXPECT_LE(v.regions.size(), person::kRegionsAVisit);
  // Each cause's line is known by its own words alone; the laboratory's
  // with an idle laboratory there.
  OfficeRecord* office = plrPlayer.offices[home];
  ASSERT_NE(office, nullptr);
  const u8 lab = office->level[BuildingKind::kLab];
  const u16 engineers = office->staff.count[StaffKind::kEngineers];
  office->level[BuildingKind::kLab] = 1;
  office->staff.count[StaffKind::kEngineers] = 0;
  for (u32 c = 0; c < static_cast<u32>(WarningCause::kCount); ++c) {
    ResetNewsTicker();
    WarnOnce(static_cast<WarningCause>(c));
    v = screens.Glance();
    for (u32 k = 0; k < person::kWarningKinds; ++k)
      EXPECT_EQ(v.warning[k], k == c) << "cause " << c << " seen as " << k;
  }
  office->level[BuildingKind::kLab] = lab;
  office->staff.count[StaffKind::kEngineers] = engineers;
  // The Core's notice of a new executive reaches the client's count, so the
  // target the view shows moves on as the side panel's does.
  const u64 target = v.nextExecutiveTarget;
  const u8 newUnit[2] = {static_cast<u8>(CoreMsgId::kNewUnit), 0};
  person::ClientTablesHear(newUnit, sizeof newUnit);
  v = screens.Glance();
  EXPECT_EQ(v.nextExecutiveTarget, u64{NextSalesExecTarget()} * 1000);
  EXPECT_GT(v.nextExecutiveTarget, target);
}

}  // namespace
