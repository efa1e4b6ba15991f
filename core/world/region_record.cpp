/*
 * Sets up a region's record, links offices into it and converts it to and from its saved bytes.
 * The office list runs through the offices themselves, so adding one allocates nothing and the
 * region owns none of them. Write and Read take the fields in the same order; Read then checks
 * shares and revenue sums before it accepts the record.
 */
#include "world/region_record.h"

#include <cstring>

#include "world/office.h"

void Region::Init(const char* regionName, u32 regionIndex, const u32 regionWishes[kWishCount],
                  const u32 quality[kStaffQualityCount], u16 wealth, u32 people) {
  // Campaign factors and reach keep their values; everything else is set.
  float keptFactors[kCompanySlots][kDemandComponents];
  u8 keptReach[kCompanySlots];
  // Copied out first because the assignment below resets the whole record. That includes both list
  // heads, so offices or units already linked here would drop off their lists.
  std::memcpy(keptFactors, campaignFactor, sizeof keptFactors);
  std::memcpy(keptReach, reach, sizeof keptReach);
  *this = Region{};
  std::memcpy(campaignFactor, keptFactors, sizeof keptFactors);
  std::memcpy(reach, keptReach, sizeof keptReach);

  CopyName(name, sizeof name, regionName);
  index = regionIndex;
  // A null array is allowed and gives zeros, here and for the qualities.
  for (u32 i = 0; i < kWishCount; ++i) wishes[i] = regionWishes ? regionWishes[i] : 0;
  for (u32 i = 0; i < kStaffQualityCount; ++i) staffQuality[i] = quality ? quality[i] : 0;
  wealthClass = wealth;
  population = people;
  standardSetter = 255;
  leader = kNoCompany;
  for (u32 c = 0; c < kCompanySlots; ++c) {
    desireFactor[c] = 1.0f;
    leadershipShare[c] = 100;
    coverage[c] = 2000;
  }
}

Office* Region::FindOffice(u32 owner) const {
  for (Office* o = offices; o; o = o->nextInRegion)
    if (o->owner == owner) return o;
  return nullptr;
}

u32 Region::AddOffice(u32 owner, Office* office) {
  // A null office also returns 1. The owner argument must equal office->owner: this check searches
  // by the argument, but later searches compare the office's own field. One office per owner is
  // what lets FindOffice stop at the first match.
  if (!office || FindOffice(owner)) return 1;
  office->nextInRegion = offices;
  offices = office;
  office->region = index;
  return 0;
}

void Region::Write(ByteWriter& w) const {
  w.Bytes(name, kNameSize);
  w.U32(index);
  w.U32(flags);
  for (u32 v : wishes) w.U32(v);
  for (u32 v : staffQuality) w.U32(v);
  w.U16(wealthClass);
  w.U32(population);
  w.U16(regionsInRange);
  w.U8(researchedBy);
  w.U16(leader);
  for (u32 v : unitsWanted) w.U32(v);
  for (u32 v : demandWeight) w.U32(v);
  for (u32 v : priceRating) w.U32(v);
  for (const auto& row : campaignFactor)
    for (float f : row) w.F32(f);
  for (u16 v : awareness) w.U16(v);
  for (u16 v : coverage) w.U16(v);
  for (float f : desireFactor) w.F32(f);
  w.U8(salesBlock);
  w.U8(standardSetter);
  // Memory is week first, the stream company first: the second word written is
  // revenueByWeek[1][0], and company 1 starts only after all 52 weeks of company 0. Read has to
  // mirror this loop order.
  for (u32 c = 0; c < kCompanySlots; ++c)
    for (const auto& week : revenueByWeek) w.U32(week[c]);
  for (u32 v : revenue52) w.U32(v);
  for (u32 c = 0; c < kCompanySlots; ++c)
    for (const auto& week : revenueByHistory) w.U32(week[c]);
  for (u32 c = 0; c < kCompanySlots; ++c)
    for (const auto& week : unitsByHistory) w.U16(week[c]);
  for (u16 v : unitsWantedCopy) w.U16(v);
  for (i32 v : leadershipShare) w.I32(v);
  w.Bytes(reach, kCompanySlots);
  w.U32(0);  // office list
  w.U32(0);  // unit list
}

bool Region::Read(ByteReader& r) {
  ReadFixedString(r, name, kNameSize);
  index = r.U32();
  flags = r.U32();
  for (u32& v : wishes) v = r.U32();
  for (u32& v : staffQuality) v = r.U32();
  wealthClass = r.U16();
  population = r.U32();
  regionsInRange = r.U16();
  researchedBy = r.U8();
  leader = r.U16();
  for (u32& v : unitsWanted) v = r.U32();
  for (u32& v : demandWeight) v = r.U32();
  for (u32& v : priceRating) v = r.U32();
  for (auto& row : campaignFactor)
    for (float& f : row) f = r.F32();
  for (u16& v : awareness) v = r.U16();
  for (u16& v : coverage) v = r.U16();
  for (float& f : desireFactor) f = r.F32();
  salesBlock = r.U8();
  standardSetter = r.U8();
  for (u32 c = 0; c < kCompanySlots; ++c)
    for (auto& week : revenueByWeek) week[c] = r.U32();
  for (u32& v : revenue52) v = r.U32();
  for (u32 c = 0; c < kCompanySlots; ++c)
    for (auto& week : revenueByHistory) week[c] = r.U32();
  for (u32 c = 0; c < kCompanySlots; ++c)
    for (auto& week : unitsByHistory) week[c] = r.U16();
  for (u16& v : unitsWantedCopy) v = r.U16();
  for (i32& v : leadershipShare) v = r.I32();
  r.Bytes(reach, kCompanySlots);
  r.Skip(2 * kPointerWord);
  // Cleared before the stream check, so that even a failed read leaves no stale list pointers.
  offices = nullptr;
  units = nullptr;
  if (!r.ok()) return false;
  // A share below 0 would weigh sales as a huge unsigned number, and a
  // 52-week revenue is the sum of the year's weeks (the game's sums wrap as
  // u32 as well).
  for (u32 c = 0; c < kCompanySlots; ++c) {
    // The fields are already overwritten here, so a refused record keeps its bad values;
    // LoadRegions turns the refusal into a stream failure.
    if (leadershipShare[c] < 0 || leadershipShare[c] > kMaxLeadershipShare) return false;
    u32 sum = 0;
    for (const auto& week : revenueByWeek) sum += week[c];
    if (sum != revenue52[c]) return false;
  }
  return true;
}

u8 RegionCentreType(u32 regionFlags) {
  // The shift brings the five bits down to 1, 2, 4, 8 and 16: 0x04000000 becomes 4, type 2. Two
  // bits, as in 0x03000000, become 3, match no case and give 5.
  switch ((regionFlags & RegionFlag::kResourceCentreMask) >> 24) {
    case 1:
      return 0;
    case 2:
      return 1;
    case 4:
      return 2;
    case 8:
      return 3;
    case 16:
      return 4;
    default:
      return 5;
  }
}
