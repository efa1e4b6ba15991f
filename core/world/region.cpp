#include "world/region.h"

bool AllocateRegions(u32 count) {
  Regions.clear();
  RegionCount = 0;
  if (count > kMaxRegions) return false;
  Regions.assign(count + 1, Region{});
  RegionCount = count;
  return true;
}

void FreeRegions() {
  Regions.clear();
  Regions.shrink_to_fit();
  RegionCount = 0;
}

void SaveRegions(ByteWriter& w) {
  w.U32(RegionCount);
  for (u32 i = 0; i <= RegionCount && i < Regions.size(); ++i) Regions[i].Write(w);
}

bool LoadRegions(ByteReader& r) {
  u32 count = r.U32();
  // The records go into the table the world already allocated; a count that
  // does not match it would write past it.
  if (!r.ok() || count > kMaxRegions || count + 1 != Regions.size()) return r.Fail();
  if (r.remaining() < kRegionSavedSize * (count + 1)) return r.Fail();
  RegionCount = count;
  for (u32 i = 0; i <= count; ++i) {
    Region& region = Regions[i];
    if (!region.Read(r)) return r.Fail();
    // Company numbers index the company table: anything else is no company.
    if (region.leader > kNoCompany) region.leader = kNoCompany;
    if (region.standardSetter >= kCompanySlots) region.standardSetter = 255;
  }
  return true;
}

u32 CoreRegionsWithFlag(u32 flag) {
  u32 n = 0;
  for (u32 i = 1; i <= RegionCount && i < Regions.size(); ++i)
    if (Regions[i].flags & flag) ++n;
  return n;
}
