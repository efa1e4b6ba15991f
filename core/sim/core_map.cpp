/*
 * Turns borders into step counts and sorts them into per-region lists for the world's passes.
 * GraphMap fills its step table by search in its constructor, then calls BuildNearLists, which
 * reads the steps back through Adjacency. The lists are a snapshot: steps changed later do not
 * show until they are built again.
 */
#include "sim/core_map.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>

CoreMap* CoreWorldMap = nullptr;

void CoreMap::BuildNearLists() {
  near_.clear();
  for (u32 r = 0; r < 100; ++r) {
    nearStart_[r] = static_cast<u16>(near_.size());
    for (u32 i = 1; i < 100; ++i) {
      const u8 from = Adjacency(static_cast<u8>(r), static_cast<u8>(i));
      const u8 to = Adjacency(static_cast<u8>(i), static_cast<u8>(r));
      if (from < kNearSteps || to < kNearSteps) near_.push_back({static_cast<u8>(i), from, to});
    }
    // Nearest first: the campaign pass stops at the first region too far.
    std::stable_sort(
        near_.begin() + nearStart_[r], near_.end(),
        [](const NearRegion& a, const NearRegion& b) { return a.stepsTo < b.stepsTo; });
  }
  // Closes the slice of region 99, so that nearStart_[r + 1] holds for it too.
  nearStart_[100] = static_cast<u16>(near_.size());
  from_.clear();
  for (u32 r = 0; r < 100; ++r) {
    fromStart_[r] = static_cast<u16>(from_.size());
    for (u32 i = nearStart_[r]; i < nearStart_[r + 1]; ++i)
      if (near_[i].stepsFrom < kNearSteps) from_.push_back(near_[i]);
    // The entries arrive in stepsTo order, so equals need the index as a tie-break; a stable sort
    // would keep the wrong order.
    std::sort(from_.begin() + fromStart_[r], from_.end(),
              [](const NearRegion& a, const NearRegion& b) {
                return a.stepsFrom != b.stepsFrom ? a.stepsFrom < b.stepsFrom : a.region < b.region;
              });
    // end carries over as below grows, since the slice is sorted. Steps 0, 1, 1, 2 from offset 10
    // give the ends 10, 11, 13, 14 for below 0 to 3.
    u16 end = fromStart_[r];
    for (u32 below = 0; below <= kNearSteps; ++below) {
      while (end < from_.size() && from_[end].stepsFrom < below) ++end;
      fromEnd_[r][below] = end;
    }
  }
}

GraphMap::GraphMap(u8 count, std::span<const Border> borders, std::span<const Centre> centres)
    : count_(count > 99 ? 99 : count), neighbours_(100), centres_(100, Centre{0, 0}) {
  std::memset(steps_, 255, sizeof(steps_));
  steps_[0][0] = 0;
  for (const Border& b : borders) {
    if (b.a == 0 || b.b == 0 || b.a > count_ || b.b > count_ || b.a == b.b) continue;
    neighbours_[b.a].push_back(b.b);
    neighbours_[b.b].push_back(b.a);
  }
  for (std::size_t i = 0; i < centres.size() && i + 1 < 100; ++i) centres_[i + 1] = centres[i];
  for (u8 start = 1; start <= count_; ++start) {
    u8* row = steps_[start];
    row[start] = 0;
    std::deque<u8> queue{start};
    while (!queue.empty()) {
      u8 r = queue.front();
      queue.pop_front();
      for (u8 n : neighbours_[r]) {
        // 255 marks a region not yet visited. Breadth-first order makes the first visit the
        // shortest, so later ones are skipped.
        if (row[n] != 255) continue;
        row[n] = static_cast<u8>(row[r] + 1 < 99 ? row[r] + 1 : 99);
        queue.push_back(n);
      }
    }
  }
  // Needs the finished table. Inside this constructor the virtual Adjacency resolves to GraphMap's
  // own.
  BuildNearLists();
}

u8 GraphMap::Adjacency(u8 a, u8 b) const {
  if (a >= 100 || b >= 100) return 255;
  return steps_[a][b];
}

std::span<const u8> GraphMap::Neighbours(u8 r) const {
  if (r >= 100) return {};
  return neighbours_[r];
}

u32 GraphMap::RegionDistance(u16 a, u16 b, u32 divisor) const {
  if (a >= 100 || b >= 100 || divisor == 0) return 0;
  i32 dx = std::abs(centres_[a].x - centres_[b].x);
  i32 dy = std::abs(centres_[a].y - centres_[b].y);
  // The larger axis difference, not the straight line: (0, 0) to (300, 100) by 100 gives 3.
  return static_cast<u32>(dx > dy ? dx : dy) / divisor;
}

GraphMap GraphMap::Chain(u8 count) {
  u8 sizes[1] = {count};
  return Islands(sizes);
}

// Sizes 2 and 3 give the borders 1-2, 3-4 and 4-5, the second island lying 1000 further down.
GraphMap GraphMap::Islands(std::span<const u8> sizes) {
  std::vector<Border> borders;
  std::vector<Centre> centres;
  u32 first = 1;
  i32 y = 0;
  for (u8 size : sizes) {
    for (u32 i = 0; i < size; ++i) {
      if (i + 1 < size)
        borders.push_back({static_cast<u8>(first + i), static_cast<u8>(first + i + 1)});
      centres.push_back({static_cast<i32>(i) * 100, y});
    }
    first += size;
    y += 1000;
  }
  u32 total = first - 1;
  return GraphMap(static_cast<u8>(total > 99 ? 99 : total), borders, centres);
}

GraphMap GraphMap::Grid(u8 width, u8 height) {
  std::vector<Border> borders;
  std::vector<Centre> centres;
  for (u32 y = 0; y < height; ++y) {
    for (u32 x = 0; x < width; ++x) {
      // With width 3, x 1 and y 1 give region 5, which adds 6 and, given a third row, 8; its
      // borders to 4 and 2 were added by those.
      u32 r = 1 + y * width + x;
      if (x + 1 < width) borders.push_back({static_cast<u8>(r), static_cast<u8>(r + 1)});
      if (y + 1 < height) borders.push_back({static_cast<u8>(r), static_cast<u8>(r + width)});
      centres.push_back({static_cast<i32>(x) * 100, static_cast<i32>(y) * 100});
    }
  }
  u32 total = static_cast<u32>(width) * height;
  return GraphMap(static_cast<u8>(total > 99 ? 99 : total), borders, centres);
}
