// The host's region table.
//
// `Regions` holds RegionCount + 1 records; record 0 is the water and takes no
// part in the game.
#pragma once

#include <vector>

#include "base/bytes.h"
#include "world/region_record.h"

// The region table: RegionCount + 1 records once allocated.
// Both in CoreWorld (world_state.h).
extern std::vector<Region>& Regions;
extern u32& RegionCount;

// Allocates count + 1 zero-filled records and sets RegionCount. Returns false
// (and leaves the table empty) for a count above kMaxRegions.
[[nodiscard]] bool AllocateRegions(u32 count);
void FreeRegions();
// The region of that index, or null when it is not in the table. Inline: the
// weekly office passes ask for every office's region.
inline Region* RegionAt(u32 index) {
  return index < Regions.size() ? &Regions[index] : nullptr;
}

// Regions 1..RegionCount with a flag bit: what a process that runs the Core
// counts.
u32 CoreRegionsWithFlag(u32 flag);

// u32 RegionCount, then the records 0..RegionCount.
void SaveRegions(ByteWriter& w);
// Reads the count and the records into the existing table. Fails, changing
// nothing, when the count does not match the allocated table or the stream is
// short. The office and unit lists of every record are left empty; a leader
// or standard setter that names no company slot becomes none.
[[nodiscard]] bool LoadRegions(ByteReader& r);
