// The world the content build generates, loaded through the map object as
// the game loads it, and checked for what the Core and the map view rely on.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "drawing/region_manager.h"
#include "image/bitmap.h"
#include "library/library.h"
#include "memory/mem_manager.h"
#include "newworld/new_world.h"
#include "platform/path.h"
#include "server/core_links.h"
#include "server/server.h"
#include "sim/core_random.h"
#include "sprite/sprite_manager.h"
#include "testing/map_view_reset.h"
#include "world/player_slot.h"
#include "world/region.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kWorld = "SOLVARD";

// Each test gets a freshly loaded map. The map is handed pointers to the sprites, memory and
// library, so TearDown drops it while those members are still alive. When the data is missing, the
// skip leaves map null, and the reset in TearDown then does nothing.
class GeneratedWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMapViewForTests();
    if (!fs::exists(fs::path(VENDARIA_DATA_DIR) / "SOLVARD.QMP"))
      GTEST_SKIP() << "the data folder has not been built";
    // The map is given only the world's name, so the folder has to be set before it is
    // constructed.
    platform::SetDataFolder(VENDARIA_DATA_DIR);
    map = std::make_unique<RegionManager>(&sprites, &memory, nullptr, &library, kWorld);
  }
  void TearDown() override {
    map.reset();
    platform::SetDataFolder("");
  }

  Library library;
  SpriteManager sprites{&library, nullptr};
  MemManager memory{"WorldTest"};
  std::unique_ptr<RegionManager> map;
};

// Checks the adjacency table twice: first its form for existing and missing ids, then its values
// against step counts worked out afresh from the neighbour lists.
TEST_F(GeneratedWorld, AdjacencyIsABreadthFirstSearchOverBorders) {
  const u32 n = map->World().RegionCount();
  ASSERT_GE(n, 40u);
  ASSERT_LE(n, 70u);
  for (u32 d = 0; d < kMapDatasetCount; ++d)
    EXPECT_NE(map->DatasetBook(static_cast<MapDataset>(d)), 255) << kMapDatasetNames[d];
  // Runs past the last region on purpose. As n is at most 70, id 0 and the ids from n + 1 to 99
  // test how the map answers for regions that do not exist.
  for (u32 a = 0; a < 100; ++a) {
    const bool aExists = a >= 1 && a <= n;
    EXPECT_EQ(map->World().RegionExists(a), aExists) << a;
    for (u32 b = 0; b < 100; ++b) {
      const u8 s = map->World().Adjacency(static_cast<u8>(a), static_cast<u8>(b));
      if (!aExists || b == 0 || b > n) {
        EXPECT_GE(s, 100) << a << "," << b;
        continue;
      }
      EXPECT_EQ(s, map->World().Adjacency(static_cast<u8>(b), static_cast<u8>(a)));
      if (a == b) {
        EXPECT_EQ(s, 0);
      }
      // Between existing regions a value is either a step count below 100 or 255 for no path, as
      // between two islands.
      EXPECT_TRUE(s < 100 || s == 255);
    }
  }
  std::vector<u32> few;
  for (u32 r = 1; r <= n; ++r) {
    std::span<const u8> list = map->World().Neighbours(static_cast<u8>(r));
    EXPECT_LE(list.size(), 12u) << r;
    if (list.size() < 2) few.push_back(r);
    // A set drops repeats, so equal sizes mean that no neighbour is listed twice.
    std::set<u32> listed(list.begin(), list.end());
    EXPECT_EQ(listed.size(), list.size()) << r;
    // Tested in both directions: a listed region must be one step away, and a region one step away
    // must be listed. A region is 0 steps from itself, so it may not list itself.
    for (u32 k = 1; k <= n; ++k)
      EXPECT_EQ(listed.count(k) == 1,
                map->World().Adjacency(static_cast<u8>(r), static_cast<u8>(k)) == 1)
          << r << "," << k;
    // Steps from r agree with a search over the lists.
    std::vector<u32> steps(n + 1, 255);
    // 255 marks a region not yet reached. It stays for regions on other islands and so matches the
    // table's own value for no path.
    steps[r] = 0;
    std::deque<u32> queue{r};
    while (!queue.empty()) {
      u32 q = queue.front();
      queue.pop_front();
      // Regions leave the queue in order of distance, so the first count a region gets is its
      // shortest: neighbours of r get 1, their unvisited neighbours 2.
      for (u8 k : map->World().Neighbours(static_cast<u8>(q)))
        if (steps[k] == 255) steps[k] = steps[q] + 1, queue.push_back(k);
    }
    for (u32 k = 1; k <= n; ++k)
      EXPECT_EQ(steps[k], map->World().Adjacency(static_cast<u8>(r), static_cast<u8>(k)))
          << r << "," << k;
  }
  EXPECT_TRUE(few.empty()) << "regions with fewer than two neighbours";
}

TEST_F(GeneratedWorld, IslandsHoldTheirPlayersAndTheCoreBuildsAWorld) {
  // Islands as the Core finds them.
  CoreWorldMap = map->CoreView();
  // FindIslands takes no arguments; the map view and the region count reach it through the Core's
  // globals.
  RegionCount = map->World().RegionCount();
  Islands is = FindIslands();
  EXPECT_GE(is.count, 2u);
  EXPECT_LE(is.count, 3u);
  for (u32 i = 0; i < is.count; ++i) EXPECT_GE(is.size[i], 8u) << "island " << i;

  std::snprintf(ChosenWorldName, sizeof ChosenWorldName, "%s", kWorld);
  for (PlayerSlot& s : PlayerSlots) ClearPlayerSlot(&s);
  for (u32 s = 0; s < kCompanySlots; ++s) PlayerSlots[s].flags = PlayerSlotFlag::kActive;
  // A fixed seed makes the Core's random choices the same on every run.
  CoreSeedRandom(5);
  ASSERT_EQ(LoadRegionFile(), kWorldBuilt);
  std::set<std::string> names;
  u32 homes = 0;
  for (u32 r = 1; r <= RegionCount; ++r) {
    EXPECT_GT(std::strlen(Regions[r].name), 0u);
    EXPECT_LT(std::strlen(Regions[r].name), 32u);
    names.insert(Regions[r].name);
    // Counts regions, not companies: two companies sharing a home would leave the total below
    // kCompanySlots.
    if (Regions[r].researchedBy) ++homes;
  }
  EXPECT_EQ(names.size(), RegionCount) << "every region has a name of its own";
  EXPECT_EQ(homes, kCompanySlots);
  FreeRegions();
  for (PlayerSlot& s : PlayerSlots) ClearPlayerSlot(&s);
  std::memset(ChosenWorldName, 0, sizeof ChosenWorldName);
  // The view came from the map that TearDown destroys, so the global must not keep pointing at it.
  CoreWorldMap = nullptr;
  RegionCount = 0;
}

// Each region has ten marker slots. Their boxes must fit on the map, keep clear of one another and
// stand on the region's own pixels.
TEST_F(GeneratedWorld, MarkersLieInsideTheirRegionsWithRoomForTheIcons) {
  const u8 book = map->DatasetBook(kMapRegions);
  for (u32 r = 1; r <= map->World().RegionCount(); ++r) {
    struct Box {
      int x, y, w, h;
    };
    std::vector<Box> placed;
    for (u8 slot = 0; slot < 10; ++slot) {
      u16 x = 0, y = 0;
      ASSERT_EQ(map->World().GetMarkerPosition(static_cast<u8>(r), slot, &x, &y), 0u) << r;
      // Slot 0 is twice as wide as the others: at x = 100 it covers columns 100 to 163.
      const Box b{x, y, slot == 0 ? 64 : 32, 32};
      ASSERT_LT(b.x + b.w, static_cast<int>(kMapWidth));
      ASSERT_LT(b.y + b.h, static_cast<int>(kMapHeight));
      // Boxes that only touch do not overlap: one starting at x = 164 may stand beside a box
      // covering 100 to 163.
      for (const Box& p : placed)
        EXPECT_FALSE(b.x < p.x + p.w && p.x < b.x + b.w && b.y < p.y + p.h && p.y < b.y + b.h)
            << "region " << r << " slot " << int(slot);
      placed.push_back(b);
      // The box's corners and middle stand on the region.
      u16 w = 0, h = 0;
      i16 hx = 0, hy = 0;
      sprites.QuerySpriteInfo(book, static_cast<u16>(r), &w, &h, &hx, &hy);
      int inside = 0;
      // The last covered pixel is at x + w - 1. Subtracting hx and hy below turns these map
      // positions into positions within the region's sprite.
      const int px[5] = {b.x, b.x + b.w - 1, b.x, b.x + b.w - 1, b.x + b.w / 2};
      const int py[5] = {b.y, b.y, b.y + b.h - 1, b.y + b.h - 1, b.y + b.h / 2};
      for (int k = 0; k < 5; ++k)
        inside += sprites.HitTest(px[k] - hx, py[k] - hy, book, static_cast<u16>(r), 0) == 1;
      // One of the five points may miss the region, which allows for a ragged border.
      EXPECT_GE(inside, 4) << "region " << r << " slot " << int(slot);
    }
  }
}

TEST_F(GeneratedWorld, TilesNamesAndWater) {
  u16 w = 0, h = 0;
  i16 hx = 0, hy = 0;
  u32 waterTiles = 0, shoreTiles = 0;
  for (u16 t = 0; t < kMapTileColumns * kMapTileRows; ++t) {
    // Cleared before each query, so that the previous tile's width cannot make an absent tile
    // count as present.
    w = h = 0;
    sprites.QuerySpriteInfo(map->DatasetBook(kMapWater), t, &w, &h, &hx, &hy);
    if (w) {
      ++waterTiles;
      // Tiles are numbered row by row: the third tile of the second row has its hot spot at 256,
      // 128.
      EXPECT_EQ(hx, (t % kMapTileColumns) * 128);
      EXPECT_EQ(hy, (t / kMapTileColumns) * 128);
      EXPECT_LE(w, 128);
    }
    w = 0;
    sprites.QuerySpriteInfo(map->DatasetBook(kMapShore), t, &w, &h, &hx, &hy);
    shoreTiles += w != 0;
  }
  EXPECT_GT(waterTiles, 200u);
  EXPECT_GT(shoreTiles, 20u);
  // The mini map is the map at 1/18.
  for (u32 r = 1; r <= map->World().RegionCount(); ++r) {
    w = h = 0;
    sprites.QuerySpriteInfo(map->DatasetBook(kMiniMapRegions), static_cast<u16>(r), &w, &h, &hx,
                            &hy);
    EXPECT_GT(w, 0);
    EXPECT_LE(hx + w, static_cast<int>(kMapWidth / kMiniMapScale));
    EXPECT_LE(hy + h, static_cast<int>(kMapHeight / kMiniMapScale));
  }

  std::ifstream names(fs::path(VENDARIA_DATA_DIR) / "SOLVARD.reg", std::ios::binary);
  std::string text(std::istreambuf_iterator<char>(names), {});
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  // Holds only if every line is ended, the last one too, which is why the final character is
  // checked first.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), map->World().RegionCount());

  BitmapPainter ocean;
  ASSERT_EQ(ocean.LoadFile("ocean.tga"), kOk);
  BitmapInfo info{};
  ASSERT_EQ(ocean.QueryInfo(&info), kOk);
  EXPECT_EQ(info.width, 1024);
  EXPECT_EQ(info.height, 64);
}

}  // namespace
