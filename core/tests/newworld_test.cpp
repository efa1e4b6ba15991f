/*
 * Builds small synthetic maps (chains, grids, groups of islands) and checks the world generated on
 * them: region names and attributes, resource centres, home placement, wishes and home offices.
 * Most tests go through the fixture's Build, which sets up the map, the seeds and the active
 * slots, runs the generator on a names text and keeps its result code. The checks then read the
 * global region, slot and company tables, so each Build replaces what the one before it left
 * there. The names file test calls the file loader instead, with a scratch data folder.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "map/region_probe.h"
#include "newworld/new_world.h"
#include "platform/path.h"
#include "random/random.h"
#include "scratch_dir.h"
#include "server/core_links.h"
#include "sim/core_random.h"
#include "sim_world.h"

namespace {

// The view borrows the string, so the string must outlive the call it is passed to. Its length
// comes from size(), so an embedded NUL stays part of the text.
std::span<const u8> Text(const std::string& s) {
  return {reinterpret_cast<const u8*>(s.data()), s.size()};
}

// Overwrites the flags of slots 0 to n - 1 only; slots from n up keep what they had.
void ActivateSlots(u32 n) {
  for (u32 s = 0; s < n; ++s) PlayerSlots[s].flags = PlayerSlotFlag::kActive;
}

// Starts at 1 because entry 0 is the water. A region is listed once however many players' bits it
// carries, so a list of four homes for four players also shows that no two share one.
std::vector<u32> HomeRegions() {
  std::vector<u32> homes;
  for (u32 i = 1; i <= RegionCount; ++i)
    if (Regions[i].researchedBy) homes.push_back(i);
  return homes;
}

class NewWorldTest : public ::testing::Test {
 protected:
  NewWorldTest() {
    ResetCoreForTests();
    FixSharedRandomSeed(4711);
  }
  // The seed is shared by the whole process; without this, later tests would run on it too.
  ~NewWorldTest() override { FixSharedRandomSeed(std::nullopt); }

  // A fresh region table on the map with random attributes and no placement.
  void Build(GraphMap graph, u32 players, const std::string& names = "") {
    world.reset();  // the old world's teardown must not clear the new one
    world = std::make_unique<SimWorld>(std::move(graph));
    FixSharedRandomSeed(4711);  // the world's reset lets it go
    ActivateSlots(players);
    // The Core's generator is separate from the shared one. Both are fixed right before the build,
    // so equal arguments give equal worlds.
    CoreSeedRandom(99);
    result = BuildWorldFromNames(Text(names));
  }

  std::unique_ptr<SimWorld> world;
  u32 result = 0;
};

TEST_F(NewWorldTest, NamesAndAttributesOfTheRegions) {
  Build(GraphMap::Chain(5), 1,
        "Ostmark\r\n\nA name far longer than the thirty-one characters\nKessel\n");
  ASSERT_EQ(result, kWorldBuilt);
  EXPECT_STREQ(Regions[0].name, "Water");
  EXPECT_STREQ(Regions[1].name, "Ostmark");
  EXPECT_STREQ(Regions[2].name, "Ostmark");  // an empty line keeps the previous name
  // The 48 characters of the third line are cut to 31.
  EXPECT_EQ(std::strlen(Regions[3].name), 31u);
  EXPECT_STREQ(Regions[4].name, "Kessel");
  EXPECT_STREQ(Regions[5].name, "Kessel");  // the file ran out
  for (u32 i = 1; i <= 5; ++i) {
    const Region& r = Regions[i];
    EXPECT_LE(r.wealthClass, 9);
    EXPECT_GE(r.population, 51000u);
    EXPECT_LE(r.population, 250000u);
    for (u32 q : r.staffQuality) {
      EXPECT_GE(q, 50u);
      EXPECT_LE(q, 151u);
    }
    EXPECT_EQ(r.regionsInRange, 5);
    EXPECT_EQ(r.leader, kNoCompany);
  }
  // The home region's staff quality must fall in a narrower band than the 50 to 151 allowed
  // elsewhere. at(0) throws if no home was placed.
  const Region& home = Regions[HomeRegions().at(0)];
  for (u32 q : home.staffQuality) {
    EXPECT_GE(q, 85u);
    EXPECT_LE(q, 117u);
  }
}

// A saved game is checked against the names and counts of regions in range
// that the world's files give: they must come out as a new world has them.
TEST_F(NewWorldTest, TheLoadersViewOfTheWorldIsTheNewWorlds) {
  const std::string names = std::string("\nNordkap\r\n\n") + std::string(120, 'x') +
                            "\nTal\r\rx\n" + std::string("Mitte\0Rest\n", 11);
  const u8 islands[3] = {3, 2, 4};
  Build(GraphMap::Islands(islands), 2, names);
  ASSERT_EQ(result, kWorldBuilt);
  const std::vector<std::string> probed = WorldRegionNames(Text(names), RegionCount);
  WorldSteps steps;
  for (u32 a = 0; a < 100; ++a)
    for (u32 b = 0; b < 100; ++b)
      steps[a][b] = CoreWorldMap->Adjacency(static_cast<u8>(a), static_cast<u8>(b));
  const std::vector<u16> inRange = RegionsInRange(steps, RegionCount);
  ASSERT_EQ(probed.size(), RegionCount + 1);
  ASSERT_EQ(inRange.size(), RegionCount + 1);
  for (u32 i = 0; i <= RegionCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(probed[i], Regions[i].name);
    EXPECT_EQ(inRange[i], Regions[i].regionsInRange);
  }
  EXPECT_EQ(probed[1], "Region 1");
  EXPECT_EQ(probed[6], "Mitte");
  EXPECT_EQ(probed[9], "Mitte");
}

TEST_F(NewWorldTest, ResourceCentresOnAllRegionsOfASmallWorldAtMostOneEach) {
  for (u32 seed = 0; seed < 20; ++seed) {
    FixSharedRandomSeed(seed);
    Build(GraphMap::Chain(30), 2);
    u32 centres = 0;
    for (u32 i = 1; i <= 30; ++i) {
      u32 bits = Regions[i].flags & RegionFlag::kResourceCentreMask;
      // Clearing the lowest set bit leaves zero only if there was at most one: 4 & 3 is 0, but 6 &
      // 5 is 4.
      EXPECT_TRUE(bits == 0 || (bits & (bits - 1)) == 0) << i;
      if (bits) ++centres;
    }
    EXPECT_GE(centres, 20u);
    EXPECT_LE(centres, 30u);
  }
  const u8 islands[3] = {3, 3, 3};  // 9 regions: every region takes a centre
  Build(GraphMap::Islands(islands), 1);
  for (u32 i = 1; i <= 9; ++i) EXPECT_NE(RegionCentreType(Regions[i].flags), 5) << i;
}

TEST_F(NewWorldTest, PlayersAreSharedOverTheIslandsAndKeptApart) {
  Build(GraphMap::Chain(40), 4);
  ASSERT_EQ(result, kWorldBuilt);
  std::vector<u32> homes = HomeRegions();
  ASSERT_EQ(homes.size(), 4u);
  for (u32 a : homes) {
    for (u32 b : homes) {
      if (a != b) {
        EXPECT_GE(world->map().Adjacency(static_cast<u8>(a), static_cast<u8>(b)), 3);
      }
    }
  }

  // Regions 1 to 12 are the first island and 13 to 24 the second, so four players must split two
  // and two.
  const u8 twins[2] = {12, 12};
  Build(GraphMap::Islands(twins), 4);
  ASSERT_EQ(result, kWorldBuilt);
  homes = HomeRegions();
  ASSERT_EQ(homes.size(), 4u);
  u32 onFirst = 0;
  for (u32 h : homes) onFirst += h <= 12 ? 1 : 0;
  EXPECT_EQ(onFirst, 2u);
}

TEST_F(NewWorldTest, CrowdedMapsAcceptCloseHomesAndImpossibleOnesFailCleanly) {
  Build(GraphMap::Chain(5), 5);  // every region a home, neighbours included
  ASSERT_EQ(result, kWorldBuilt);
  std::set<u32> homes;
  for (u32 h : HomeRegions()) homes.insert(h);
  EXPECT_EQ(homes.size(), 5u);

  // Three regions cannot hold four homes, nor can two islands of one region each hold three.
  Build(GraphMap::Chain(3), 4);
  EXPECT_EQ(result, kNoHomePlacement);
  const u8 tiny[2] = {1, 1};
  Build(GraphMap::Islands(tiny), 3);
  EXPECT_EQ(result, kNoHomePlacement);
  // Two players on a one-region island and a bigger one: the small island
  // takes one, the other the rest.
  const u8 uneven[2] = {1, 6};
  Build(GraphMap::Islands(uneven), 3);
  EXPECT_EQ(result, kWorldBuilt);
}

TEST_F(NewWorldTest, WishesClusterWithOneStrongWishEach) {
  Build(GraphMap::Grid(8, 6), 2);
  u32 strong = 0;
  for (u32 i = 1; i <= RegionCount; ++i) {
    u32 high = 0;
    // Wish 0 is left out of the limit: a region may have it at 70 or more beside one strong wish
    // among 1 to 4.
    for (u32 w = 1; w < 5; ++w) {
      EXPECT_LT(Regions[i].wishes[w], 100u);
      if (Regions[i].wishes[w] >= 70) ++high;
    }
    EXPECT_LE(high, 1u) << i;
    if (high || Regions[i].wishes[0] >= 70) ++strong;
  }
  EXPECT_GT(strong, 0u);
}

TEST_F(NewWorldTest, HomeOfficesWithProductionSalesOfficeAndAwareness) {
  Build(GraphMap::Chain(12), 2);
  ASSERT_EQ(result, kWorldBuilt);
  world->AddCompany(0);
  world->AddCompany(1);
  // The companies must exist by now, as each office is hung on its company; its region is the one
  // marked as researched during the build.
  BuildHomeOffices();
  for (u32 slot = 0; slot < 2; ++slot) {
    const Office* o = Companies[slot]->offices;
    ASSERT_NE(o, nullptr);
    const Region& r = Regions[o->region];
    EXPECT_TRUE(r.researchedBy & (1u << slot));
    EXPECT_STREQ(o->name, "Home Office");
    EXPECT_EQ(o->number, 1);
    EXPECT_EQ(o->level[BuildingKind::kProduction], 1);
    EXPECT_EQ(o->level[BuildingKind::kSalesOffice], 1);
    EXPECT_EQ(o->clientWord, 0u);
    EXPECT_EQ(o->flags, kOfficeAwarenessApplied);
    EXPECT_EQ(r.awareness[slot], 100);
    EXPECT_EQ(r.coverage[slot], 3000);
    EXPECT_TRUE(r.flags & (RegionFlag::kOfficeOfPlayer0 << slot));
    EXPECT_EQ(r.offices, o);
  }
}

TEST_F(NewWorldTest, TheSameSeedBuildsTheSameWorld) {
  // Compares the whole saved region table byte by byte, so a difference in any saved field shows.
  auto snapshot = [] {
    ByteWriter w;
    SaveRegions(w);
    return std::vector<u8>(w.data(), w.data() + w.size());
  };
  Build(GraphMap::Grid(6, 5), 3, "Alpha\nBeta\n");
  std::vector<u8> first = snapshot();
  Build(GraphMap::Grid(6, 5), 3, "Alpha\nBeta\n");
  EXPECT_EQ(snapshot(), first);
}

TEST_F(NewWorldTest, NamesFileOfTheWorldElseTheDefault) {
  std::filesystem::path dir = MakeScratchDir("newworld");
  std::string saved = platform::DataFolder();
  platform::SetDataFolder(dir.string());
  world.reset();
  world = std::make_unique<SimWorld>(GraphMap::Chain(3));
  FixSharedRandomSeed(4711);
  ActivateSlots(1);
  std::snprintf(ChosenWorldName, sizeof ChosenWorldName, "Archipel");
  EXPECT_EQ(LoadRegionFile(), kNoRegionNames);
  // The temporary stream is closed at the end of the statement, so the file is complete before the
  // loader reads it.
  std::ofstream(dir / "regions.reg") << "Default\n";
  EXPECT_EQ(LoadRegionFile(), kWorldBuilt);
  EXPECT_STREQ(Regions[1].name, "Default");
  // Both files now exist, and the one named after the chosen world wins.
  std::ofstream(dir / "Archipel.reg") << "Eigen\n";
  EXPECT_EQ(LoadRegionFile(), kWorldBuilt);
  EXPECT_STREQ(Regions[1].name, "Eigen");
  // The data folder and the chosen world name are global and would carry over into later tests.
  platform::SetDataFolder(saved);
  std::memset(ChosenWorldName, 0, sizeof ChosenWorldName);
  RemoveScratchDir(dir);
}

}  // namespace
