// Whole headless games on the generated world: seven computer companies and
// a human who only watches, at the highest difficulty with the largest start
// money, the cards played. Every game must reach a result with every computer
// company having built, had a project taken by the Core and (where its
// Marketing rule allows) campaigned, its hand the same at the Core and in its
// mirror; across the seeds more than one company must have led a year.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "headless_game.h"
#include "sim/core_calendar.h"

namespace {

class ComputerGame : public headless::GameTest {};

constexpr u16 kYearLimit = 70;
constexpr u32 kSeeds = 20;

struct Activity {
  bool built = false, researched = false, campaigned = false;
};

struct Outcome {
  Activity slots[kCompanySlots];
  std::vector<u32> leaders;  // by year
  u16 years = 0;
  bool result = false;  // a victory or every rival gone
  std::string fault;
  std::set<u32> cardsPlayed;  // by the computer companies
};

Outcome PlayGame(u32 seed) {
  Outcome out;
  headless::Game game(seed);
  u16 year = 0;
  u32 leader = kNoCompany;
  while (GameCalendar.year < kYearLimit && game.Week()) {
    if (GameCalendar.year != year) {
      out.leaders.push_back(leader);
      year = GameCalendar.year;
    }
    u32 best = 0;
    for (u32 c = 1; c < kCompanySlots; ++c) {
      const Company* company = Companies[c];
      if (!company) continue;
      if (YearlyScores[c] > best) {
        best = YearlyScores[c];
        leader = c;
      }
      Activity& a = out.slots[c];
      // The Core took the project: the request reached it and was accepted.
      a.researched = a.researched || company->currentProject != nullptr;
      a.campaigned = a.campaigned || company->campaignTarget != 0;
      a.built = a.built || company->officesBuilt > 1;
      for (const Office* o = company->offices; o && !a.built; o = o->nextInCompany)
        a.built = o->underConstruction != BuildingKind::kNone;
    }
    if (const std::string bad = headless::HandMismatch(); out.fault.empty() && !bad.empty())
      out.fault = bad + " differs from its mirror in year " + std::to_string(GameCalendar.year);
    out.years = GameCalendar.year;
  }
  out.result = game.Result();
  for (u32 c = 1; c < kCompanySlots; ++c)
    out.cardsPlayed.insert(game.cards().played[c].begin(), game.cards().played[c].end());
  return out;
}

// Copies whose Marketing grows only in the first years rarely reach the
// level a campaign needs; the others campaign in nearly every game. With the
// cards in play a slow one can go under first (company 3 of seed 4 does, in
// year 16, its Marketing still at level 2 without staff).
constexpr u32 kGamesWithoutCampaign = 1;

bool CampaignsEveryGame(u32 copy) {
  return kAIConfigs[copy - 1].marketing != MarketingRule::kFirstYears;
}

TEST_F(ComputerGame, SevenComputerCompaniesPlayToAResult) {
  if (!headless::HasGameData()) GTEST_SKIP() << "the data folder has not been built";
  std::set<u32> leaders;
  u32 withoutCampaign[kCompanySlots] = {};
  std::set<u32> cardsPlayed;
  for (u32 seed = 1; seed <= kSeeds; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const Outcome o = PlayGame(seed);
    EXPECT_TRUE(o.result) << "no result by year " << kYearLimit;
    EXPECT_EQ(o.fault, "");
    EXPECT_FALSE(o.cardsPlayed.empty()) << "no computer company played a card";
    cardsPlayed.insert(o.cardsPlayed.begin(), o.cardsPlayed.end());
    for (u32 c = 1; c < kCompanySlots; ++c) {
      EXPECT_TRUE(o.slots[c].built) << "company " << c << " built nothing";
      EXPECT_TRUE(o.slots[c].researched) << "company " << c << " researched nothing";
      if (CampaignsEveryGame(c) && !o.slots[c].campaigned) ++withoutCampaign[c];
    }
    for (u32 l : o.leaders)
      if (l != kNoCompany) leaders.insert(l);
  }
  for (u32 c = 1; c < kCompanySlots; ++c)
    EXPECT_LE(withoutCampaign[c], kGamesWithoutCampaign)
        << "company " << c << " ordered no campaign";
  EXPECT_GE(leaders.size(), 2u);
  // Every rule of the card table with a target of some kind shows across the
  // seeds: none, rival, random region, own office, rival's office.
  for (u32 id : {0u, 3u, 6u, 10u, 5u})
    EXPECT_TRUE(cardsPlayed.count(id)) << "card " << id << " was never played";
  std::string ids;
  for (u32 id : cardsPlayed) {
    ids += ' ';
    ids += std::to_string(id);
  }
  std::printf("cards played:%s\n", ids.c_str());
}

// The computer players' region research is theirs to time and price: each
// one they start runs to its end, and over a few years they explore the world.
TEST_F(ComputerGame, RegionResearchesRunToTheirEnd) {
  if (!headless::HasGameData()) GTEST_SKIP() << "the data folder has not been built";
  headless::Game game(3);
  u8 running[kCompanySlots];
  std::fill(std::begin(running), std::end(running), kNoRegion);
  u32 finished = 0, replaced = 0;
  while (GameCalendar.year < 10 && game.Week()) {
    for (u32 c = 1; c < kCompanySlots; ++c) {
      const Company* company = Companies[c];
      const u8 now = company ? company->regionUnderResearch : kNoRegion;
      const u8 was = running[c];
      if (was != kNoRegion && now != was) {
        if (Regions[was].researchedBy >> c & 1)
          ++finished;
        else
          ++replaced;
      }
      running[c] = now;
    }
  }
  EXPECT_EQ(replaced, 0u);
  EXPECT_GT(finished, 7u * 20);
  for (u32 c = 1; c < kCompanySlots; ++c) {
    if (!Companies[c]) continue;
    u32 known = 0;
    for (u32 r = 1; r <= RegionCount; ++r) known += Regions[r].researchedBy >> c & 1;
    EXPECT_EQ(known, RegionCount) << "company " << c;
  }
}

}  // namespace
