// The seven computer-player configurations, one per slot 1..7. The players
// share one set of routines; everything in which they differ is a field
// here, so a routine never asks which slot it serves.
#pragma once

#include "base/types.h"

// The routines the driver calls, in the order it calls them.
namespace AIRoutine {
enum : u32 {
  kCreateCampaign,
  kDispatchSalesExecs,
  kMoveCampaigns,
  kPlayAffordableCard,
  kChooseResearch,
  kResearchLocalRegion,
  kBuildNewSite,
  kHireEmployees,
  kBuildRegionFacilities,
  kAdjustPrice,
  kUpgradeOffices,
  kCount
};
}  // namespace AIRoutine

// How the Lab and Marketing upgrades are chosen and paid for.
enum class LabRule : u8 {
  kOneInThree,        // rand % 3 == 0
  kEvenYearsOrSmall,  // even years, or odd ones below level 2; then rand % 3 != 0
  kOddYears,          // odd years only; then rand % 4 == 1
};
enum class MarketingRule : u8 {
  kAfterYearThree,  // year > 3, then rand % 4 > 1
  kFirstYears,      // year <= 3, then rand % 4 == 0
  kEvenYearsLate,   // even years after year 5, no draw
};
enum class MarketingGrant : u8 {
  kFullThenTest,    // difficulty > 3: the next level's cost, the mirror follows
  kHalfOrFullSend,  // half when nearly affordable; at difficulty > 3 full and sent at once
};

// A research project's cost at difficulty above 3.
enum class ResearchCost : u8 { kFull, kFiveNinths, kTwoThirds, kHalf };

struct AIConfig {
  u16 months[AIRoutine::kCount];  // bit m: called in month m (0 January)
  bool yearlyReport;              // writes the January report lines
  bool seedsOdds;                 // odds seeded and opening hire re-armed at each game start
  bool skipsFirstCallOfMonth;     // acts from the second weekly call of a month on

  // Staff.
  u16 openingHire;  // workers, once
  u16 demandHire;   // workers while demand keeps up with production
  bool marginHire;  // hires workers while the price is well above the unit cost
  u16 engineerHire;
  u16 engineerFire;

  // Office upgrades; a draw odds of 0 means no draw.
  u16 cafeOdds;
  u16 trainingYears;
  u16 trainingOdds;
  u16 salesOfficeOdds;
  bool buildsBranch;
  LabRule lab;
  MarketingRule marketing;
  MarketingGrant marketingGrant;

  // Sales-executive dispatch: the filter code B of rule 2's top region and
  // of rule 4's second step.
  u8 dispatchRule2CodeB;
  u8 dispatchRule4CodeB;

  // Research naming and cost.
  bool firstTryTakesName;
  ResearchCost firstTryCost;
  ResearchCost secondTryCost;

  // Start value of the campaign-creation month stamp.
  u16 createCampaignStamp;
};

constexpr u32 kAICopies = 7;
// Copy k (1..7) is entry k - 1.
extern const AIConfig kAIConfigs[kAICopies];

constexpr bool ScheduledIn(const AIConfig& config, u32 routine, u32 month) {
  return month < 16 && (config.months[routine] >> month & 1) != 0;
}
