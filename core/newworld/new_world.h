// The new world of a game: the map of the chosen world, the region table with
// its names and random attributes, the resource centres spread over the
// islands, one home region per active player, clustered regional wishes, and
// the home offices. Every draw comes from the shared generator, so one seed
// and one map give one world.
#pragma once

#include <span>

#include "base/types.h"

class CoreMap;

// Builds the chosen world's map for the Core; the factory's map stays its
// own. Without a factory the map already in CoreWorldMap is kept.
using RegionMapFactory = CoreMap* (*)(const char* worldName);
void SetRegionMapFactory(RegionMapFactory factory);
// Deletes the map object when the Core frees the world (UninitializeCore);
// without one only CoreWorldMap is cleared.
using RegionMapRelease = void (*)();
void SetRegionMapRelease(RegionMapRelease release);
// Sets CoreWorldMap and RegionCount from the chosen world.
void CreateRegionMap();
void ReleaseRegionMap();

// LoadRegionFile results.
constexpr u32 kWorldBuilt = 0;
constexpr u32 kNoRegionNames = 1;
constexpr u32 kNoHomePlacement = 2;

// Reads "<world>.reg", else "regions.reg", and builds the world.
[[nodiscard]] u32 LoadRegionFile();
// Builds the world from the names text (one name a line, region 1 first).
u32 BuildWorldFromNames(std::span<const u8> names);

void AssignResourceCentres();
// False (nothing placed) when the islands cannot hold the active players.
[[nodiscard]] bool ChooseHomeRegions();
void RandomizeRegionWishes();
void CountRegionsInRange();
void BuildHomeOffices();

// The islands of the map: maximal sets of mutually reachable regions,
// numbered in the order of their lowest region; island[r] for region r
// (regions 1..RegionCount), and each island's regions in index order.
struct Islands {
  u8 island[100] = {};
  u32 count = 0;
  u8 regions[100][100] = {};
  u32 size[100] = {};
};
Islands FindIslands();
