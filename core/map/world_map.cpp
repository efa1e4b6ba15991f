/*
 * Holds the region tables of one world and answers questions about neighbours, reach, distance and
 * marker points. Read checks and copies the blocks one after another and sets regionCount last,
 * once everything has passed. Distances also need SetRegionBoxes, and because Clear wipes the
 * boxes, they must be set after it. The neighbour lists lie in memory from the MemManager, which
 * therefore has to outlive the map.
 */
#include "map/world_map.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/bytes.h"
#include "memory/debug_log.h"
#include "memory/mem_manager.h"
#include "world/world.h"

WorldMap::WorldMap(MemManager* memorySystem) : memory(memorySystem) {
  // Most of the arrays have no initialisers, so this call gives them their first values.
  Clear();
}

WorldMap::~WorldMap() {
  if (adjacencyData && memory) memory->Free(&adjacencyData);
}

void WorldMap::Clear() {
  if (adjacencyData && memory) memory->Free(&adjacencyData);
  adjacencyData = nullptr;
  adjacencySize = 0;
  regionCount = 0;
  packWord1 = packWord2 = 0;
  std::memset(neighbourListStart, 0, sizeof neighbourListStart);
  std::memset(neighbourCount, 0, sizeof neighbourCount);
  std::memset(adjacency, 0, sizeof adjacency);
  std::memset(regionExists, 0, sizeof regionExists);
  std::memset(markerX, 0, sizeof markerX);
  std::memset(markerY, 0, sizeof markerY);
  std::fill(std::begin(boxes), std::end(boxes), RegionBox{});
  boxesKnown = false;
}

// Regions beyond the end of a short list get an empty box at 0, 0; boxes past the hundredth are
// dropped.
void WorldMap::SetRegionBoxes(std::span<const RegionBox> from) {
  std::fill(std::begin(boxes), std::end(boxes), RegionBox{});
  std::copy_n(from.begin(), std::min<std::size_t>(from.size(), kMapRegionSlots), boxes);
  boxesKnown = true;
}

bool WorldMap::Read(const MapBlockSource& blocks) {
  std::vector<u8> block;
  const u8* data = nullptr;
  u32 size = 0;
  // data points into block, which the next request reuses, so each block must be copied or parsed
  // before another is asked for.
  auto request = [&](const char* name) {
    block.clear();
    bool found = blocks(name, &block) && block.size() <= 0xFFFFFFFFu;
    data = block.data();
    size = static_cast<u32>(block.size());
    return found;
  };
  auto fail = [&](const char* text) {
    DebugMessage(text);
    return false;
  };

  if (!request("RegExists") || size == 0 || size > 100)
    return fail("Error with reading Region Exists");
  std::memset(regionExists, 0, sizeof regionExists);
  // A short block is allowed: with 30 bytes, regions 30 to 99 stay at zero and do not exist.
  std::memcpy(regionExists, data, size);

  if (!request("GridPack") || size != kGridPackSize) return fail("Error with reading Grid Pack");
  {
    ByteReader r(data, size);
    for (u16& x : markerX) x = r.U16();
    for (u16& y : markerY) y = r.U16();
  }

  if (!request("AdjacencyPack") || size != kAdjacencyPackSize)
    return fail("Error with reading Adjacency Pack");
  {
    ByteReader r(data, size);
    r.U32();  // the pointer word of the stored record
    packWord1 = r.U32();
    packWord2 = r.U32();
    for (u32& s : neighbourListStart) s = r.U32();
    for (u32& c : neighbourCount) c = r.U32();
    r.Bytes(adjacency, sizeof adjacency);
  }

  if (!request("Adjacency")) return fail("Error with reading Adjacency");
  if (adjacencyData) memory->Free(&adjacencyData);
  // An empty block is accepted, but with a size of 0 the check below then refuses any region that
  // claims neighbours.
  adjacencySize = 0;
  if (size > 0) {
    if (!memory || memory->Allocate(&adjacencyData, size) != kOk || !adjacencyData) {
      adjacencyData = nullptr;
      return fail("Memory allocation error in LoadMapLib");
    }
    std::memcpy(adjacencyData, data, size);
    adjacencySize = size;
  }

  if (!request("NumOfRegions") || size != 1) return fail("Error with reading Number of Regions");
  u8 count = data[0];
  if (count > kMaxRegions) return fail("Error with reading Number of Regions");
  // Every neighbour list must lie inside its block and name real indexes;
  // the Core walks them without further checks.
  for (u32 r = 0; r < 100; ++r) {
    // Summed in 64 bits: start 0xFFFFFFFF with count 2 would wrap to 1 in 32 bits and pass. All
    // 100 lists are checked, not just those up to count, because Neighbours serves any index below
    // 100.
    u64 end = static_cast<u64>(neighbourListStart[r]) + neighbourCount[r];
    if (neighbourCount[r] != 0 && end > adjacencySize) return fail("Error with reading Adjacency");
    for (u32 i = 0; i < neighbourCount[r]; ++i)
      if (adjacencyData[neighbourListStart[r] + i] >= 100)
        return fail("Error with reading Adjacency");
  }
  // A world has at most 12 neighbours a region; one with more is refused
  // now, while it loads, rather than during play.
  for (u32 r = 1; r <= count; ++r) {
    // Counted from the step table, where 1 means adjacent, and not from the lists checked above.
    u32 neighbours = 0;
    for (u32 s = 1; s <= count; ++s)
      if (s != r && adjacency[r][s] == 1) ++neighbours;
    if (neighbours > kMaxNeighbours) {
      DebugMessage(
          FormatDebugText("Error with reading Adjacency: region %u has %u neighbours, at most %u",
                          r, neighbours, kMaxNeighbours));
      return false;
    }
  }
  regionCount = count;
  return true;
}

u8 WorldMap::Adjacency(u8 a, u8 b) const {
  // 255 cannot be mistaken for the step 1 of a direct neighbour.
  if (a >= 100 || b >= 100) return 255;
  return adjacency[a][b];
}

// The span points into adjacencyData, so it must not be kept across Clear or another Read.
std::span<const u8> WorldMap::Neighbours(u8 r) const {
  if (r >= 100 || !adjacencyData || neighbourCount[r] == 0) return {};
  return {adjacencyData + neighbourListStart[r], neighbourCount[r]};
}

// n is exclusive and region 0 is left out: n = 4 looks at regions 1, 2 and 3. The steps are taken
// from k to r, whereas CountReachable asks from r to k.
u8 WorldMap::CountNeighbours(u8 r, u32 n) const {
  if (n < 2) return 0;
  u32 count = 0;
  for (u32 k = 1; k < n && k < 100; ++k)
    if (Adjacency(static_cast<u8>(k), r) == 1) ++count;
  return static_cast<u8>(count);
}

u8 WorldMap::CountReachable(u8 r, u32 n) const {
  if (n < 2) return 0;
  u32 count = 0;
  for (u32 k = 1; k < n && k < 100; ++k)
    if (IsReachable(r, static_cast<u8>(k))) ++count;
  return static_cast<u8>(count);
}

// Takes the larger of the horizontal and vertical gaps between the box centres. Centres (20, 10)
// and (110, 50) are 90 and 40 apart, so divisor 10 gives 9. A result of 0 can also mean a refused
// argument or unknown boxes.
u32 WorldMap::RegionDistance(u16 a, u16 b, u32 divisor) const {
  if (a >= 100 || b >= 100 || divisor == 0 || !boxesKnown) return 0;
  auto centre = [&](u16 r, i32* cx, i32* cy) {
    *cx = boxes[r].x + boxes[r].width / 2;
    *cy = boxes[r].y + boxes[r].height / 2;
  };
  i32 ax, ay, bx, by;
  centre(a, &ax, &ay);
  centre(b, &bx, &by);
  i32 dx = std::abs(ax - bx), dy = std::abs(ay - by);
  return static_cast<u32>(std::max(dx, dy)) / divisor;
}

// Half the square of d plus 1, cut to whole weeks and capped at 10: d = 0 gives 1, 3 gives 5 (from
// 5.5), 4 gives 9 and 5 gives 10. The cap comes before the cast because large values would not fit
// a u8.
u8 WorldMap::RegionResearchWeeks(u8 d) {
  float weeks = static_cast<float>(d) * static_cast<float>(d) * 0.5f + 1.0f;
  if (weeks >= 10.0f) return 10;
  return static_cast<u8>(weeks);
}

u32 WorldMap::GetMarkerPosition(u8 region, u8 slot, u16* x, u16* y) const {
  u32 i = static_cast<u32>(region) * 10 + slot;
  // The range tests must come first, as they guard the table reads after them. Slot 10 of region 2
  // would otherwise land on index 30, slot 0 of region 3. A zero in either coordinate counts as no
  // marker.
  if (region >= 100 || slot >= 10 || markerX[i] == 0 || markerY[i] == 0) {
    *x = 0;
    *y = 0;
    return 1;
  }
  *x = markerX[i];
  *y = markerY[i];
  return 0;
}
