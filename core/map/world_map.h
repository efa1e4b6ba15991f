// The data of the chosen world's map: which regions exist, the steps
// between them, each region's neighbour list, the marker points and the
// boxes of the regions' pictures, whose centres give the distances.
//
// Read from the data blocks of the map library "<world>.QMP" (whose sprite
// books the map's drawing loads). The blocks are outside input: every block
// is size-checked, the neighbour lists must lie inside their block and name
// regions below 100, and a world of more than 99 regions is refused. A
// refused read leaves no regions (RegionCount() 0) and cleared tables.
//
// Data blocks (little-endian):
//   "RegExists"     1..100 bytes, non-zero for each region index that exists
//   "GridPack"      4000 bytes: u16 x[1000], u16 y[1000]; index region*10+slot
//   "AdjacencyPack" 10812 bytes: u32 (unused), u32, u32, u32 start[100],
//                   u32 count[100], u8 steps[100][100] (row = from)
//   "Adjacency"     the neighbour lists, one region index per byte
//   "NumOfRegions"  1 byte
#pragma once

#include <functional>
#include <span>
#include <vector>

#include "base/types.h"
#include "sim/core_map.h"

class MemManager;

constexpr u32 kMarkerSlots = 10;
constexpr u32 kMapRegionSlots = 100;
constexpr std::size_t kAdjacencyPackSize = 4 + 4 + 4 + 4 * 100 + 4 * 100 + 100 * 100;
static_assert(kAdjacencyPackSize == 10812);
constexpr std::size_t kGridPackSize = 2 * 2 * 1000;
static_assert(kGridPackSize == 4000);
constexpr u32 kMaxNeighbours = 12;  // direct neighbours of one region

// Gives the bytes of a map data block by name; false when there is none.
using MapBlockSource = std::function<bool(const char* name, std::vector<u8>* data)>;

// Where a region's picture lies on the world map: its top left corner and
// its size.
struct RegionBox {
  i16 x = 0, y = 0;
  u16 width = 0, height = 0;
};

class WorldMap : public CoreMap {
 public:
  // A map with no regions; memory holds the neighbour lists.
  explicit WorldMap(MemManager* memory);
  ~WorldMap() override;
  WorldMap(const WorldMap&) = delete;
  WorldMap& operator=(const WorldMap&) = delete;

  // Reads the data blocks; false (logged) when one is refused, the tables
  // then partly read until Clear.
  [[nodiscard]] bool Read(const MapBlockSource& blocks);
  // No regions, every table cleared.
  void Clear();
  // The boxes of regions 0..99; without them every distance is 0.
  void SetRegionBoxes(std::span<const RegionBox> boxes);
  // The near lists from the steps as they stand (once the map is final).
  void Finish() { BuildNearLists(); }

  // CoreMap
  u8 RegionCount() const override { return regionCount; }
  u8 Adjacency(u8 a, u8 b) const override;
  std::span<const u8> Neighbours(u8 r) const override;
  u32 RegionDistance(u16 a, u16 b, u32 divisor) const override;

  bool Loaded() const { return regionCount != 0; }
  bool RegionExists(u32 r) const { return r < kMapRegionSlots && regionExists[r] != 0; }
  u8 CountNeighbours(u8 r, u32 n) const;
  u8 CountReachable(u8 r, u32 n) const;
  static u8 RegionResearchWeeks(u8 d);
  // 0 with the marker point of a region's slot, 1 (and 0, 0) when it has none.
  u32 GetMarkerPosition(u8 region, u8 slot, u16* x, u16* y) const;
  // The marker point as stored (0, 0 for none); slot below kMarkerSlots.
  u16 MarkerX(u32 region, u32 slot) const { return markerX[region * kMarkerSlots + slot]; }
  u16 MarkerY(u32 region, u32 slot) const { return markerY[region * kMarkerSlots + slot]; }

 private:
  MemManager* memory;
  u8 regionCount = 0;
  u8* adjacencyData = nullptr;
  u32 adjacencySize = 0;
  u32 packWord1 = 0, packWord2 = 0;
  u32 neighbourListStart[100];
  u32 neighbourCount[100];
  u8 adjacency[100][100];
  u8 regionExists[100];
  u16 markerX[1000];
  u16 markerY[1000];
  RegionBox boxes[100] = {};
  bool boxesKnown = false;
};
