// What the Core needs of the world's map: the region count, the steps between
// regions, each region's neighbour list and the distance between region
// centres. The map object of the chosen world implements it; tests and the
// headless game use GraphMap, built from a hand-made list of borders.
#pragma once

#include <algorithm>
#include <span>
#include <vector>

#include "base/types.h"

// A region near another one: fewer than kNearSteps steps from it or to it,
// with the steps both ways (the map's steps need not be symmetric).
struct NearRegion {
  u8 region;
  u8 stepsFrom;  // Adjacency(centre, region)
  u8 stepsTo;    // Adjacency(region, centre)
};
constexpr u8 kNearSteps = 3;

class CoreMap {
 public:
  virtual ~CoreMap() = default;
  // Regions 1..RegionCount() exist; region 0 is the water.
  virtual u8 RegionCount() const = 0;
  // Steps from a to b: 0 on the diagonal, 1 for neighbours, 100 and above
  // unreachable. Indexes of 100 and above give 255.
  virtual u8 Adjacency(u8 a, u8 b) const = 0;
  // The neighbours of r in the map's list order (empty for a bad index).
  virtual std::span<const u8> Neighbours(u8 r) const = 0;
  // Distance between the centres of a and b, divided by divisor (not 0).
  virtual u32 RegionDistance(u16 a, u16 b, u32 divisor) const = 0;

  bool IsReachable(u8 a, u8 b) const { return Adjacency(a, b) < 100; }

  // The regions 1..99 near r (0..99), by steps to r (index order among
  // equals); empty before
  // BuildNearLists and for r of 100 and above. The weekly coverage and
  // campaign passes read these instead of every pair of regions.
  std::span<const NearRegion> NearRegions(u8 r) const {
    if (r >= 100 || near_.empty()) return {};
    return {near_.data() + nearStart_[r], near_.data() + nearStart_[r + 1]};
  }
  // The regions 1..99 fewer than below (at most kNearSteps) steps from r, by
  // those steps (index order among equals); empty where NearRegions is. The
  // coverage pass reads these.
  std::span<const NearRegion> RegionsFrom(u8 r, u8 below = kNearSteps) const {
    if (r >= 100 || from_.empty()) return {};
    return {from_.data() + fromStart_[r], from_.data() + fromEnd_[r][std::min(below, kNearSteps)]};
  }
  bool HasNearLists() const { return !near_.empty(); }

 protected:
  // Implementations call it once their steps are final (when the map has loaded).
  void BuildNearLists();

 private:
  std::vector<NearRegion> near_;
  u16 nearStart_[101] = {};
  std::vector<NearRegion> from_;
  u16 fromStart_[100] = {};
  u16 fromEnd_[100][kNearSteps + 1] = {};  // by the steps below which a region ends the list
};

// The map the Core reads while a game runs; null outside a game.
extern CoreMap* CoreWorldMap;

// A map from a list of borders. Steps are counted by breadth-first search;
// unreachable pairs and the water row and column hold 255 (region 0 to
// itself 0). Each region's centre is (x, y) for distances.
class GraphMap : public CoreMap {
 public:
  struct Border {
    u8 a, b;
  };
  struct Centre {
    i32 x, y;
  };
  // Regions 1..count (at most 99); borders naming other regions are skipped.
  GraphMap(u8 count, std::span<const Border> borders, std::span<const Centre> centres = {});

  u8 RegionCount() const override { return count_; }
  u8 Adjacency(u8 a, u8 b) const override;
  std::span<const u8> Neighbours(u8 r) const override;
  u32 RegionDistance(u16 a, u16 b, u32 divisor) const override;

  // A chain 1-2-...-count, optionally split into islands of the given sizes
  // (each island a chain of its own).
  static GraphMap Chain(u8 count);
  static GraphMap Islands(std::span<const u8> sizes);
  // A width x height grid of regions, each bordering its four neighbours.
  static GraphMap Grid(u8 width, u8 height);

 private:
  u8 count_ = 0;
  u8 steps_[100][100];
  std::vector<std::vector<u8>> neighbours_;
  std::vector<Centre> centres_;
};
