/*
 * Builds the table of seven computer-player configurations from constant expressions. Steady and
 * Cautious each fill a whole AIConfig from the few month masks that vary, and First, Second, Third
 * and Seventh then overwrite single fields of such a base. The position in the table decides which
 * copy plays by which settings, so entries must not be reordered.
 */
#include "ai_config.h"

#include <initializer_list>

namespace {

// Sets bit m for month m, with January as 0: Months({3, 5, 8, 11}) gives 8 + 32 + 256 + 2048 =
// 2344. A month listed twice changes nothing, and a number from 16 to 31 would be lost in the
// cast.
constexpr u16 Months(std::initializer_list<u32> list) {
  u16 mask = 0;
  for (u32 m : list) mask = static_cast<u16>(mask | 1u << m);
  return mask;
}

// ScheduledIn finds no bit in an empty mask, so a routine with this mask is not called from the
// schedule.
constexpr u16 kNever = 0;
constexpr u16 kResearchMonths = Months({3, 5, 8, 11});
// Leaves out August and November, months 7 and 10.
constexpr u16 kLocalResearch = Months({0, 1, 2, 3, 4, 5, 6, 8, 9, 11});
constexpr u16 kHireMonths = Months({1, 2, 5, 9});
constexpr u16 kCardMonths = Months({4, 7, 10});
constexpr u16 kUpgradeMonths = Months({2, 5, 10});
constexpr u16 kCommonCampaigns = Months({0, 3, 5, 8});
constexpr u16 kCommonPrices = Months({1, 3, 6, 7, 9});

// Copies two to six: the margin hire, the steady upgrades and full research
// costs; the second and the third change a few of these.
constexpr AIConfig Steady(u16 campaigns, u16 dispatch, u16 move, u16 site, u16 prices) {
  // The masks must follow the order of the AIRoutine enumerators, which index them. Swapping two
  // would still compile but schedule the wrong routine. Here kNever fills the place of
  // kBuildRegionFacilities.
  return {.months = {campaigns, dispatch, move, kCardMonths, kResearchMonths, kLocalResearch, site,
                     kHireMonths, kNever, prices, kUpgradeMonths},
          .yearlyReport = false,
          .seedsOdds = false,
          .skipsFirstCallOfMonth = false,
          .openingHire = 10,
          .demandHire = 50,
          .marginHire = true,
          .engineerHire = 50,
          .engineerFire = 5,
          .cafeOdds = 0,
          .trainingYears = 5,
          .trainingOdds = 0,
          .salesOfficeOdds = 2,
          .buildsBranch = false,
          .lab = LabRule::kEvenYearsOrSmall,
          .marketing = MarketingRule::kFirstYears,
          .marketingGrant = MarketingGrant::kHalfOrFullSend,
          .dispatchRule2CodeB = 0,
          .dispatchRule4CodeB = 20,
          .firstTryTakesName = false,
          .firstTryCost = ResearchCost::kFull,
          .secondTryCost = ResearchCost::kFull,
          .createCampaignStamp = 99};
}

// The first and the seventh copy: cautious upgrades, big engineer hires.
constexpr AIConfig Cautious(u16 campaigns, u16 dispatch, u16 move, u16 facilities, u16 prices,
                            u16 upgrades) {
  // The reverse of Steady: the site month is fixed to November and the facilities mask is a
  // parameter.
  return {.months = {campaigns, dispatch, move, kCardMonths, kResearchMonths, kLocalResearch,
                     Months({10}), kHireMonths, facilities, prices, upgrades},
          .yearlyReport = false,
          .seedsOdds = false,
          .skipsFirstCallOfMonth = false,
          .openingHire = 10,
          .demandHire = 10,
          .marginHire = false,
          .engineerHire = 150,
          .engineerFire = 1,
          .cafeOdds = 7,
          .trainingYears = 6,
          .trainingOdds = 9,
          .salesOfficeOdds = 6,
          .buildsBranch = false,
          .lab = LabRule::kOneInThree,
          .marketing = MarketingRule::kAfterYearThree,
          .marketingGrant = MarketingGrant::kFullThenTest,
          .dispatchRule2CodeB = 0,
          .dispatchRule4CodeB = 20,
          .firstTryTakesName = true,
          .firstTryCost = ResearchCost::kFull,
          .secondTryCost = ResearchCost::kFull,
          .createCampaignStamp = 99};
}

constexpr AIConfig First() {
  AIConfig c = Cautious(kCommonCampaigns, Months({3, 8}), Months({4, 10}), Months({2, 8}),
                        Months({1, 2, 4, 6, 7, 9, 10, 11}), Months({1, 3, 4, 5, 6, 8, 11}));
  // Both bases leave this flag and seedsOdds false and no other copy sets them, so the driver
  // reports on and seeds copy 1 alone.
  c.yearlyReport = true;
  c.seedsOdds = true;
  c.firstTryCost = ResearchCost::kFiveNinths;
  c.secondTryCost = ResearchCost::kTwoThirds;
  return c;
}

constexpr AIConfig Second() {
  AIConfig c =
      Steady(Months({1, 8, 9}), Months({5, 11}), Months({1, 6}), Months({9}), Months({1, 3, 7}));
  c.months[AIRoutine::kPlayAffordableCard] = Months({2, 5, 11});
  // The first call of a new month only updates gateMonth, so this copy's routines start with the
  // second.
  c.skipsFirstCallOfMonth = true;
  c.openingHire = 30;
  c.dispatchRule2CodeB = 53;
  c.dispatchRule4CodeB = 53;
  c.firstTryCost = ResearchCost::kTwoThirds;
  c.secondTryCost = ResearchCost::kTwoThirds;
  return c;
}

constexpr AIConfig Third() {
  AIConfig c =
      Steady(Months({2, 4, 9}), Months({1, 7}), Months({3, 9}), Months({9}), Months({2, 5, 11}));
  c.months[AIRoutine::kPlayAffordableCard] = Months({5, 8, 11});
  // Compared with kLocalResearch, July and September drop out too.
  c.months[AIRoutine::kResearchLocalRegion] = Months({0, 1, 2, 3, 4, 5, 9, 11});
  c.trainingYears = 6;
  c.buildsBranch = true;
  c.lab = LabRule::kOddYears;
  c.marketing = MarketingRule::kEvenYearsLate;
  return c;
}

constexpr AIConfig Seventh() {
  AIConfig c = Cautious(kCommonCampaigns, Months({3, 8}), Months({6, 7}), kNever, kCommonPrices,
                        kUpgradeMonths);
  c.firstTryCost = ResearchCost::kHalf;
  return c;
}

}  // namespace

// Copies four to six are plain Steady, differing only in the masks passed in.
const AIConfig kAIConfigs[kAICopies] = {
    First(),
    Second(),
    Third(),
    Steady(Months({2, 7, 11}), Months({0, 6}), Months({5, 10}), Months({10}), Months({1, 6, 9})),
    Steady(kCommonCampaigns, Months({4, 11}), Months({3, 4}), Months({10}), kCommonPrices),
    Steady(kCommonCampaigns, Months({0, 5}), Months({2, 8}), Months({10}), kCommonPrices),
    Seventh(),
};
