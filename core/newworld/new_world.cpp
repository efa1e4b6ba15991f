/*
 * Builds the starting world from a map and a list of region names. CreateRegionMap must run first,
 * because it sets the RegionCount that the later steps loop over. BuildWorldFromNames then fills
 * the region table, spreads resource centres over the islands, picks home regions, sets wishes and
 * counts reachable regions. BuildHomeOffices comes after that and finds the homes through the
 * researchedBy bits. Distances come from the map through Steps, where values of 100 and above are
 * treated as unreachable.
 */
#include "newworld/new_world.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "memory/debug_log.h"
#include "server/core_links.h"
#include "sim/core_map.h"
#include "sim/core_random.h"
#include "sim/presence.h"
#include "world/company.h"
#include "world/player_slot.h"
#include "world/region.h"
#include "world/region_names.h"

namespace {

RegionMapFactory mapFactory = nullptr;
RegionMapRelease mapRelease = nullptr;

// Attempts in which a home region must keep its distance from the others.
constexpr u32 kSpacedAttempts = 29;
// After this many random picks the first free region of the island is taken,
// so the choice always ends.
constexpr u32 kPickLimit = 1000;

// 255 stands for no answer, without a map or with a number that does not fit a byte. It fails
// every distance test here, so such regions count as out of reach.
u8 Steps(u32 a, u32 b) {
  if (!CoreWorldMap || a > 0xFF || b > 0xFF) return 255;
  return CoreWorldMap->Adjacency(static_cast<u8>(a), static_cast<u8>(b));
}

bool IsHome(u32 region) {
  return Regions[region].researchedBy != 0;
}

}  // namespace

void SetRegionMapFactory(RegionMapFactory factory) {
  mapFactory = factory;
}

void SetRegionMapRelease(RegionMapRelease release) {
  mapRelease = release;
}

void CreateRegionMap() {
  if (mapFactory) CoreWorldMap = mapFactory(ChosenWorldName);
  u32 count = CoreWorldMap ? CoreWorldMap->RegionCount() : 0;
  // The clamp keeps region loops within kMaxRegions; no map gives a count of 0.
  RegionCount = count > kMaxRegions ? kMaxRegions : count;
}

void ReleaseRegionMap() {
  if (mapRelease) mapRelease();
  // Cleared after the release, so Steps answers 255 instead of reading a freed map.
  CoreWorldMap = nullptr;
}

// Each pass starts an island at the lowest unassigned region and compares the others with that one
// only, which relies on reachability being mutual. If 1 and 3 reach each other and 2 reaches
// neither, island 0 is {1, 3} and island 1 is {2}. The arrays are indexed by region number, so
// RegionCount must stay below 100.
Islands FindIslands() {
  Islands is;
  bool assigned[100] = {};
  for (u32 i = 1; i <= RegionCount; ++i) {
    if (assigned[i]) continue;
    u32 n = is.count++;
    for (u32 j = i; j <= RegionCount; ++j) {
      // The j != i test puts the starting region in its own island whatever the map says, so no
      // island is empty.
      if (assigned[j] || (j != i && Steps(i, j) >= 100)) continue;
      assigned[j] = true;
      is.island[j] = static_cast<u8>(n);
      is.regions[n][is.size[n]++] = static_cast<u8>(j);
    }
  }
  return is;
}

u32 LoadRegionFile() {
  std::vector<u8> text;
  // The length is bounded because the name may fill its array without a terminator.
  std::string world(ChosenWorldName, strnlen(ChosenWorldName, kWorldNameSize));
  if (!ReadWorldNamesText(world, &text)) return kNoRegionNames;
  return BuildWorldFromNames(text);
}

u32 BuildWorldFromNames(std::span<const u8> names) {
  if (!AllocateRegions(RegionCount)) return kNoRegionNames;
  const u32 zeros[kWishCount] = {};
  Regions[0].Init("Water", 0, zeros, zeros, 0, 0);
  // A saved game is checked against the same names.
  const std::vector<std::string> regionNames = WorldRegionNames(names, RegionCount);
  for (u32 i = 1; i <= RegionCount; ++i) {
    const std::string& name = regionNames[i];
    u32 wishes[kWishCount];
    for (u32& w : wishes) w = CoreRand() % 25;
    u32 quality[kStaffQualityCount];
    for (u32& q : quality) {
      q = 50;
      // Five draws of 0 to 20 on top of 50 give 50 to 150, with middle values the most common.
      for (u32 d = 0; d < 5; ++d) q += (CoreRand() % 101) / 5;
    }
    // One region in twenty, on average, gets a single quality of 151, one above what the draws can
    // reach.
    if (CoreRand() % 20 == 3) quality[CoreRand() % 5] = 151;
    u16 wealth = static_cast<u16>(CoreRand() % 10);
    // Gives 51,000 to 250,000 in steps of a thousand.
    u32 population = (CoreRand() % 200 + 51) * 1000;
    Regions[i].Init(name.c_str(), i, wishes, quality, wealth, population);
  }
  AssignResourceCentres();
  // A failure here leaves the regions and resource centres already filled in, but wishes and range
  // counts not yet set.
  if (!ChooseHomeRegions()) return kNoHomePlacement;
  RandomizeRegionWishes();
  CountRegionsInRange();
  return kWorldBuilt;
}

void AssignResourceCentres() {
  u32 count[kResourceTypes];
  u32 total = 0;
  for (u32& c : count) {
    c = CoreRand() % 5 + 4;
    total += c;
  }
  // Cut down to at most one centre per region, since a region takes only one; otherwise the
  // placing below would run out of free regions.
  while (total > RegionCount) {
    u32 k = CoreRand() % 5;
    if (count[k] > 0) {
      --count[k];
      --total;
    }
  }
  if (total == 0) return;
  Islands is = FindIslands();
  u32 freeLeft[100];
  bool taken[100] = {};
  for (u32 n = 0; n < is.count; ++n) freeLeft[n] = is.size[n];
  u32 current = 0;
  for (u32 placed = 0; placed < total; ++placed) {
    u32 k;
    do k = CoreRand() % 5;
    while (count[k] == 0);
    // Picks the p-th free region, counting from 0. With 4, 7 and 9 free and p = 1, region 4 uses
    // up the count and 7 is taken.
    u32 p = CoreRand() % freeLeft[current];
    for (u32 j = 0; j < is.size[current]; ++j) {
      u32 r = is.regions[current][j];
      if (taken[r]) continue;
      if (p-- == 0) {
        taken[r] = true;
        Regions[r].flags |= RegionFlag::kResourceCentre0 << k;
        break;
      }
    }
    --freeLeft[current];
    if (placed + 1 == total) break;
    // Moves on to the next island with room, and the last step comes back to the current one.
    // Islands of 3 and 1 regions are used in the order 0, 1, 0, 0.
    for (u32 step = 1; step <= is.count; ++step) {
      u32 next = (current + step) % is.count;
      if (freeLeft[next] > 0) {
        current = next;
        break;
      }
    }
  }
}

bool ChooseHomeRegions() {
  Islands is = FindIslands();
  u32 players = 0;
  for (const PlayerSlot& s : PlayerSlots)
    if (s.flags & PlayerSlotFlag::kActive) ++players;
  if (players == 0) return true;
  // Share out the players; an island never takes more players than regions.
  u32 given[100] = {};
  for (u32 p = 0; p < players; ++p) {
    u32 best = is.count;
    for (u32 n = 0; n < is.count; ++n) {
      if (given[n] >= is.size[n]) continue;
      // Each player goes where the most regions per player would remain, and ties go to the lower
      // island. For islands of 10 and 4 regions, two players go to the first (10, then 5 against
      // 4) and the third to the second (4 against 3).
      if (best == is.count || is.size[n] / (given[n] + 1) > is.size[best] / (given[best] + 1))
        best = n;
    }
    if (best == is.count) return false;
    ++given[best];
  }
  for (u32 slot = 0; slot < kCompanySlots; ++slot) {
    if (!(PlayerSlots[slot].flags & PlayerSlotFlag::kActive)) continue;
    u32 k;
    do k = CoreRand() % is.count;
    while (given[k] == 0);
    --given[k];
    u32 home = 0;
    for (u32 attempt = 0; home == 0; ++attempt) {
      u32 r;
      if (attempt < kPickLimit) {
        r = is.regions[k][CoreRand() % is.size[k]];
      } else {
        r = 0;
        for (u32 j = 0; j < is.size[k] && r == 0; ++j)
          if (!IsHome(is.regions[k][j])) r = is.regions[k][j];
        if (r == 0) return false;
      }
      if (IsHome(r)) continue;
      // The first 29 tries want no home closer than 3 steps and at least two direct neighbours.
      // After that any free region will do, so a crowded island can still be filled.
      if (attempt < kSpacedAttempts) {
        bool crowded = false;
        u32 neighbours = 0;
        for (u32 i = 1; i <= RegionCount; ++i) {
          u8 d = Steps(r, i);
          if (d < 3 && IsHome(i)) crowded = true;
          if (d == 1) ++neighbours;
        }
        if (crowded || neighbours < 2) continue;
      }
      home = r;
    }
    Region& region = Regions[home];
    // One bit per slot, so slot 2 sets 0x04; BuildHomeOffices turns the bit back into the company
    // index.
    region.researchedBy = static_cast<u8>(region.researchedBy | (1u << slot));
    // Replaces the general draw with 85 to 117, which narrows the spread between home regions.
    for (u32& q : region.staffQuality) q = CoreRand() % 33 + 85;
  }
  return true;
}

void RandomizeRegionWishes() {
  // Zero marks a wish as not yet set for the steps below, so the values drawn in
  // BuildWorldFromNames must go first.
  for (u32 i = 0; i <= RegionCount; ++i)
    for (u32 w = 0; w < 5; ++w) Regions[i].wishes[w] = 0;
  CoreSeedRandomFromClock();
  for (u32 repeat = 0; repeat < RegionCount; ++repeat) {
    u32 c = CoreRand() % (RegionCount + 1);
    bool any = false;
    for (u32 w = 0; w < 5; ++w) any = any || Regions[c].wishes[w] != 0;
    if (any) continue;
    u32 kind = CoreRand() % 5;
    for (u32 i = 1; i <= RegionCount; ++i) {
      // Drawn anew for each region, 3 to 6, which gives a cluster an uneven edge.
      u32 radius = 3 + CoreRand() % 4;
      if (Steps(i, c) >= radius) continue;
      const u32* w = Regions[i].wishes;
      if (w[1] || w[2] || w[3] || w[4]) continue;
      // Cluster wishes are 70 to 99, always above the 0 to 49 used for the rest, and never zero,
      // so the final fill leaves them alone.
      Regions[i].wishes[kind] = 70 + CoreRand() % 30;
    }
  }
  for (u32 i = 1; i <= RegionCount; ++i)
    for (u32 w = 0; w < 5; ++w)
      if (Regions[i].wishes[w] == 0) Regions[i].wishes[w] = CoreRand() % 50;
}

void CountRegionsInRange() {
  for (u32 r = 0; r <= RegionCount; ++r) {
    u32 n = 0;
    for (u32 i = 1; i <= RegionCount; ++i)
      if (Steps(r, i) < 100) ++n;
    Regions[r].regionsInRange = static_cast<u16>(n);
  }
}

void BuildHomeOffices() {
  DebugMessage("Start buildhomeoffice");
  for (u32 i = 1; i <= RegionCount; ++i) {
    Region& region = Regions[i];
    // Also keeps the bit search below finite, as it needs at least one set bit.
    if (region.researchedBy == 0) continue;
    u32 c = 0;
    while (!(region.researchedBy & (1u << c))) ++c;
    Company* company = Companies[c];
    if (!company) continue;
    DebugMessage("Created Office");
    Office* office = company->AddOffice("Home Office", &region);
    // Nothing on the region is marked until the office exists, so a failed AddOffice leaves its
    // flags and coverage unchanged.
    if (!office) continue;
    region.flags |= (RegionFlag::kOfficeOfPlayer0 << c) | RegionFlag::kChanged;
    region.coverage[c] = 3000;
    office->region = i;
    office->level[BuildingKind::kProduction] = 1;
    office->level[BuildingKind::kSalesOffice] = 1;
    office->level[BuildingKind::kMarketing] = 0;
    office->underConstruction = BuildingKind::kNone;
    office->weeksBuilt = 0;
    office->clientWord = 0;
    office->flags = kOfficeAwarenessApplied;
    OfficeAddAwareness(office);
  }
  DebugMessage("end buildhomeoffice");
}
