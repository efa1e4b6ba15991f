/*
 * Price and weeks both grow with the square of the distance, each up to a cap.
 */
#include "requests/region_research.h"

namespace {
constexpr u32 kMaxRegionResearchCost = 750000;
}  // namespace

u32 RegionResearchPrice(u32 distance) {
  const u64 cost = u64{25000} * distance * distance;
  return cost > kMaxRegionResearchCost ? kMaxRegionResearchCost : static_cast<u32>(cost);
}

u8 RegionResearchWeeks(u32 distance) {
  double weeks = static_cast<double>(distance) * distance * 0.5 + 1.0;
  // The cast drops the half: distance 3 gives 5.5, so 5 weeks.
  return weeks >= 10.0 ? 10 : static_cast<u8>(weeks);
}
