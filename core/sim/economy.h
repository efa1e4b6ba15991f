// The weekly economy: price ratings, campaign factors, attribute ranks and
// demand weights per region and company, the sales step that shares each
// region's buyers among the companies by bands, the revenue histories, and
// production. Cash is in $100, prices and revenue in dollars.
#pragma once

#include "base/types.h"

constexpr u32 kWealthClasses = 10;

// Division of any 32-bit value by a divisor fixed for a while, exact: the
// quotient is the high word of the value times a 64-bit reciprocal, so a
// divisor used for every region of a week is divided by once.
struct ExactDivisor {
  u32 d = 1;
  u64 m = 0;
  // divisor must not be 0.
  explicit ExactDivisor(u32 divisor = 1) : d(divisor), m(divisor > 1 ? ~u64{0} / divisor + 1 : 0) {}
  u32 Divide(u32 n) const {
    return d == 1 ? n : static_cast<u32>((static_cast<unsigned __int128>(m) * n) >> 64);
  }
};

void PriceRating(u32 region, u32 company);
void ComputeDemand(u32 region, u32 company);
// 0..12: the company's attribute against every existing company's.
u32 AttributeRank(u16 attribute, u8 company);

// Weekly steps, in the order the week runs them.
void RotateRegionHistory();
void UpdatePriceRatings();
void ComputeCampaignFactors();
void UpdateDemand();
void ComputeSales();
// ComputeCampaignFactors, then UpdatePriceRatings, UpdateDemand and
// ComputeSales region by region, with the same figures: once the campaigns
// are spread, each region's steps read only that region and the companies.
void RunWeeklyMarket();
void RunProduction();
