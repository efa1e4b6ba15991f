// The map object: loading a map library and its refusals, the queries, hit
// testing, the unit marker counts and the shaded drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "canvas/canvas.h"
#include "content/sprite_names.h"
#include "font/font.h"
#include "map_fixture.h"
#include "memory/debug_log.h"
#include "newworld/new_world.h"
#include "server/core_links.h"
#include "sim/core_map.h"
#include "testing/map_view_reset.h"
#include "world/unit.h"

namespace {

std::vector<std::string> logged;

class MapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMapViewForTests();
    logged.clear();
    SetDebugObserver([](const char* text) { logged.emplace_back(text); });
  }
  void TearDown() override { SetDebugObserver(nullptr); }

  std::unique_ptr<RegionManager> Load(const MapFixture& f, const char* world = "Tiny") {
    f.WriteTo(scratch.dir / (std::string(world) + ".qmp"));
    return std::make_unique<RegionManager>(&scratch.sprites, &scratch.memory, nullptr,
                                           &scratch.library, world);
  }
  bool Logged(const std::string& text) const {
    for (const std::string& s : logged)
      if (s == text) return true;
    return false;
  }

  // A game palette with the region fill, the water and white set, made the
  // sprites' default.
  void UseLandWaterPalette(Palette& game) {
    game.Black(0);
    game.SetRGB(138, 200, 100, 48, 0);
    game.SetRGB(160, 16, 240, 96, 0);
    game.SetRGB(191, 255, 255, 255, 0);
    scratch.sprites.SetDefaultPalette(&game);
  }

  MapScratch scratch{"load"};
};

// Every map a process loads (each game, each fuzz input) gives back what it
// took: the library's blocks and the books, so the memory stays flat.
TEST_F(MapTest, ManyLoadsLeaveNothingTracked) {
  auto tracked = [](const MemManager& m) {
    std::size_t n = 0;
    for (const AllocRecord* r = m.first_record(); r; r = r->next) ++n;
    return n;
  };
  MapFixture f;
  Load(f).reset();
  const std::size_t library = tracked(LibraryMemory()), memory = tracked(scratch.memory);
  for (int i = 0; i < 50; ++i) {
    auto map = Load(f);
    ASSERT_EQ(map->World().RegionCount(), 3);
  }
  EXPECT_EQ(tracked(LibraryMemory()), library);
  EXPECT_EQ(tracked(scratch.memory), memory);
}

// The next map of the same file (a game loaded over or after one of the
// same world) takes the books the last one had as they are, made once; a
// file that changed since, or another one, is read again; the end of the
// factory gives every book back.
TEST_F(MapTest, TheNextMapOfTheSameFileTakesTheBooksAsTheyAre) {
  MapFixture f;
  f.WriteTo(scratch.dir / "Tiny.qmp");
  UseRegionManager(&scratch.sprites, &scratch.memory, nullptr, &scratch.library);
  CopyName(ChosenWorldName, sizeof ChosenWorldName, "Tiny");
  CreateRegionMap();
  ASSERT_TRUE(RegionMap && RegionMap->Loaded());
  const u16 book = RegionMap->DatasetBook(kMapRegions);
  const u8* record = scratch.sprites.SpriteRecord(book, 1);
  ASSERT_NE(record, nullptr);
  ReleaseRegionMap();  // the game ends at the title
  EXPECT_EQ(scratch.sprites.book_state(book), kBookLoaded);
  CreateRegionMap();  // a saved game of the same world loads
  ASSERT_TRUE(RegionMap && RegionMap->Loaded());
  EXPECT_EQ(RegionMap->DatasetBook(kMapRegions), book);
  EXPECT_EQ(scratch.sprites.SpriteRecord(book, 1), record);
  CreateRegionMap();  // and another over it
  EXPECT_EQ(scratch.sprites.SpriteRecord(RegionMap->DatasetBook(kMapRegions), 1), record);

  // The file changed: the region fill of region 1 is wider.
  f.Book("MapRegions", 6,
         {{0, 0, 0, 0, 0, 0},
          {0, 0, 30, 20, 30, 239},
          {20, 0, 20, 20, 20, 239},
          {60, 0, 10, 10, 10, 239}});
  f.WriteTo(scratch.dir / "Tiny.qmp");
  CreateRegionMap();
  ASSERT_TRUE(RegionMap && RegionMap->Loaded());
  u16 width = 0;
  scratch.sprites.QuerySpriteInfo(RegionMap->DatasetBook(kMapRegions), 1, &width, nullptr, nullptr,
                                  nullptr);
  EXPECT_EQ(width, 30);

  // Another world's file of the same book names.
  f.WriteTo(scratch.dir / "Other.qmp");
  ReleaseRegionMap();
  CopyName(ChosenWorldName, sizeof ChosenWorldName, "Other");
  CreateRegionMap();
  ASSERT_TRUE(RegionMap && RegionMap->Loaded());
  ReleaseRegionMap();
  StopRegionManager();
  for (u32 d = 0; d < kMapDatasetCount; ++d) {
    u16 index = 0;
    // Gone, so a request reads the library, whose blocks were withdrawn.
    EXPECT_NE(scratch.sprites.RequestBook(kMapDatasetNames[d], &index), kOk) << kMapDatasetNames[d];
  }
}

TEST_F(MapTest, LoadsTheLibraryAndWithdrawsItsBlocks) {
  MapFixture f;
  auto map = Load(f);
  ASSERT_EQ(map->World().RegionCount(), 3);
  EXPECT_TRUE(Logged("Map loaded successfully"));
  EXPECT_FALSE(Logged("ERROR *** MAP FAILED TO LOAD"));
  for (u32 d = 0; d < kMapDatasetCount; ++d)
    EXPECT_NE(map->DatasetBook(static_cast<MapDataset>(d)), 255) << kMapDatasetNames[d];
  EXPECT_EQ(scratch.library.FindLibrary("GridPack"), nullptr);
  EXPECT_EQ(scratch.library.FindLibrary("MapRegions"), nullptr);
  EXPECT_EQ(map->World().Adjacency(1, 2), 1);
  EXPECT_EQ(map->World().Adjacency(1, 3), 255);
  ASSERT_EQ(map->World().Neighbours(1).size(), 1u);
  EXPECT_EQ(map->World().Neighbours(1)[0], 2);
  EXPECT_TRUE(map->World().Neighbours(3).empty());
  EXPECT_EQ(map->World().Adjacency(100, 1), 255);
  EXPECT_TRUE(map->World().Neighbours(200).empty());
}

// The near lists hold exactly the regions fewer than three steps away either
// way, nearest first, with both steps, also for steps that differ by direction and for a map
// that failed to load.
TEST_F(MapTest, NearListsMatchTheStepsBothWays) {
  auto brute = [](const CoreMap& m, u8 r) {
    std::vector<std::array<u8, 3>> v;
    for (u32 i = 1; i < 100; ++i) {
      const u8 from = m.Adjacency(r, static_cast<u8>(i)), to = m.Adjacency(static_cast<u8>(i), r);
      if (from < kNearSteps || to < kNearSteps) v.push_back({static_cast<u8>(i), from, to});
    }
    std::stable_sort(v.begin(), v.end(), [](auto& a, auto& b) { return a[2] < b[2]; });
    return v;
  };
  auto listed = [](const CoreMap& m, u8 r) {
    std::vector<std::array<u8, 3>> v;
    for (const NearRegion& n : m.NearRegions(r)) v.push_back({n.region, n.stepsFrom, n.stepsTo});
    return v;
  };
  // The list from a region: those fewer than below steps from it, by those steps.
  auto bruteFrom = [&](const CoreMap& m, u8 r, u8 below) {
    std::vector<std::array<u8, 3>> v;
    for (const auto& n : brute(m, r))
      if (n[1] < below) v.push_back(n);
    std::sort(v.begin(), v.end(),
              [](auto& a, auto& b) { return a[1] != b[1] ? a[1] < b[1] : a[0] < b[0]; });
    return v;
  };
  auto listedFrom = [](const CoreMap& m, u8 r, u8 below = kNearSteps) {
    std::vector<std::array<u8, 3>> v;
    for (const NearRegion& n : m.RegionsFrom(r, below))
      v.push_back({n.region, n.stepsFrom, n.stepsTo});
    return v;
  };
  MapFixture oneWay;
  oneWay.steps[1][3] = 2, oneWay.steps[3][1] = 7;  // near from 1, far from 3
  oneWay.steps[2][3] = 1;
  oneWay.Pack();
  MapFixture refused;
  refused.blocks.erase("Adjacency");
  const GraphMap grid = GraphMap::Grid(11, 9);
  auto a = Load(oneWay, "OneWay");
  auto b = Load(refused, "Refused");
  for (const CoreMap* m :
       {static_cast<const CoreMap*>(&a->World()), static_cast<const CoreMap*>(&b->World()),
        static_cast<const CoreMap*>(&grid)}) {
    ASSERT_TRUE(m->HasNearLists());
    for (u32 r = 0; r < 100; ++r) {
      ASSERT_EQ(listed(*m, static_cast<u8>(r)), brute(*m, static_cast<u8>(r))) << r;
      for (u8 below = 0; below <= kNearSteps; ++below)
        ASSERT_EQ(listedFrom(*m, static_cast<u8>(r), below),
                  bruteFrom(*m, static_cast<u8>(r), below))
            << r << " below " << int{below};
    }
    EXPECT_TRUE(m->NearRegions(100).empty());
    EXPECT_TRUE(m->RegionsFrom(100).empty());
  }
  // 3 itself, 2 (one step to 3) and last 1 (7 from 3 but 2 to it).
  ASSERT_EQ(listed(a->World(), 3).size(), 3u);
  EXPECT_EQ(listed(a->World(), 3)[0][0], 3);
  EXPECT_EQ(listed(a->World(), 3)[2], (std::array<u8, 3>{1, 7, 2}));
  // From 3 only 3 itself: 2 is near only on its way to 3, 1 lies 7 steps away.
  ASSERT_EQ(listedFrom(a->World(), 3).size(), 1u);
  EXPECT_EQ(listedFrom(a->World(), 3)[0][0], 3);
}

// Every way a map library can be refused: the map is left without regions,
// the reason is logged and nothing of the file stays registered.
TEST_F(MapTest, RefusedLibraries) {
  struct Case {
    const char* what;
    std::function<void(MapFixture&)> spoil;
    const char* text;
  };
  const std::vector<Case> cases = {
      {"required book missing", [](MapFixture& f) { f.blocks.erase("MiniMapShadows"); },
       "Error with trying to load sprite library MiniMapShadows"},
      {"RegExists missing", [](MapFixture& f) { f.blocks.erase("RegExists"); },
       "Error with reading Region Exists"},
      {"RegExists too long", [](MapFixture& f) { f.Data("RegExists", std::vector<u8>(101, 1)); },
       "Error with reading Region Exists"},
      {"GridPack short", [](MapFixture& f) { f.Data("GridPack", std::vector<u8>(3999, 1)); },
       "Error with reading Grid Pack"},
      {"AdjacencyPack short",
       [](MapFixture& f) { f.Data("AdjacencyPack", std::vector<u8>(10811, 0)); },
       "Error with reading Adjacency Pack"},
      {"AdjacencyPack long",
       [](MapFixture& f) { f.Data("AdjacencyPack", std::vector<u8>(10813, 0)); },
       "Error with reading Adjacency Pack"},
      {"Adjacency missing", [](MapFixture& f) { f.blocks.erase("Adjacency"); },
       "Error with reading Adjacency"},
      {"NumOfRegions missing", [](MapFixture& f) { f.blocks.erase("NumOfRegions"); },
       "Error with reading Number of Regions"},
      {"NumOfRegions two bytes",
       [](MapFixture& f) {
         f.Data("NumOfRegions", {3, 0});
       },
       "Error with reading Number of Regions"},
      {"100 regions", [](MapFixture& f) { f.Data("NumOfRegions", {100}); },
       "Error with reading Number of Regions"},
      {"list past its block",
       [](MapFixture& f) {
         f.start[2] = 1;
         f.count[2] = 2;
         f.Pack();
       },
       "Error with reading Adjacency"},
      {"list start far outside",
       [](MapFixture& f) {
         f.start[3] = 0xFFFFFFF0u;
         f.count[3] = 0x20;
         f.Pack();
       },
       "Error with reading Adjacency"},
      {"region with 13 neighbours",
       [](MapFixture& f) {
         f.Data("NumOfRegions", {14});
         for (u32 s = 2; s <= 14; ++s) f.steps[1][s] = f.steps[s][1] = 1;
         f.Pack();
       },
       "Error with reading Adjacency: region 1 has 13 neighbours, at most 12"},
      {"entry of 100",
       [](MapFixture& f) {
         f.lists[1] = 100;
         f.Pack();
       },
       "Error with reading Adjacency"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    logged.clear();
    MapFixture f;
    c.spoil(f);
    auto map = Load(f);
    EXPECT_EQ(map->World().RegionCount(), 0);
    EXPECT_FALSE(map->World().RegionExists(1));
    EXPECT_TRUE(map->World().Neighbours(1).empty());
    EXPECT_TRUE(Logged(c.text));
    EXPECT_TRUE(Logged("ERROR *** MAP FAILED TO LOAD"));
    EXPECT_TRUE(Logged("Map loaded successfully"));
    EXPECT_EQ(scratch.library.FindLibrary("GridPack"), nullptr);
    EXPECT_EQ(scratch.library.FindLibrary("NumOfRegions"), nullptr);
    EXPECT_EQ(scratch.library.FindLibrary("MapShore"), nullptr);
    map.reset();
    // A good map loads after a refused one.
    EXPECT_EQ(Load(MapFixture())->World().RegionCount(), 3);
  }
}

TEST_F(MapTest, MissingFileAndMissingOptionalBooks) {
  auto none = std::make_unique<RegionManager>(&scratch.sprites, &scratch.memory, nullptr,
                                              &scratch.library, "Nowhere");
  EXPECT_EQ(none->World().RegionCount(), 0);
  EXPECT_TRUE(Logged("File Nowhere.QMP does not exist!!!"));
  EXPECT_TRUE(Logged("ERROR *** MAP FAILED TO LOAD"));
  u8 highlight[256] = {};
  Canvas c(16, 16, 1, kCanvasMemory | kCanvasDepth16);
  none->DrawMap(&c, 0, 0, highlight, {});  // nothing to draw, nothing breaks
  none->DrawMiniMap(&c, highlight);

  MapFixture f;
  f.blocks.erase("MapShore");
  f.blocks.erase("MiniMapWater");
  logged.clear();
  auto map = Load(f);
  EXPECT_EQ(map->World().RegionCount(), 3);
  EXPECT_EQ(map->DatasetBook(kMapShore), 255);
  EXPECT_EQ(map->DatasetBook(kMiniMapWater), 255);
  EXPECT_NE(map->DatasetBook(kMapWater), 255);
  EXPECT_TRUE(Logged("Error with trying to load sprite library MapShore"));
  EXPECT_FALSE(Logged("ERROR *** MAP FAILED TO LOAD"));
}

TEST_F(MapTest, CountsWeeksAndDistances) {
  MapFixture f;
  f.steps[3][1] = f.steps[1][3] = 4;  // reachable, far
  f.Pack();
  auto map = Load(f);
  // Region n itself is never counted.
  EXPECT_EQ(map->World().CountNeighbours(1, 1), 0);
  EXPECT_EQ(map->World().CountNeighbours(1, 3), 1);
  EXPECT_EQ(map->World().CountNeighbours(2, 3), 1);
  EXPECT_EQ(map->World().CountNeighbours(1, 2), 0);
  EXPECT_EQ(map->World().CountReachable(1, 0), 0);
  EXPECT_EQ(map->World().CountReachable(3, 3), 1);  // region 1 only
  EXPECT_EQ(map->World().CountReachable(3, 4), 2);  // and itself
  const u8 weeks[] = {1, 3, 5, 9, 10, 10};
  for (u8 d = 1; d <= 6; ++d) EXPECT_EQ(WorldMap::RegionResearchWeeks(d), weeks[d - 1]);
  EXPECT_EQ(WorldMap::RegionResearchWeeks(255), 10);
  // Centres of the sprite boxes: (20, 10), (30, 10), (65, 5).
  EXPECT_EQ(map->World().RegionDistance(1, 3, 1), 45u);
  EXPECT_EQ(map->World().RegionDistance(1, 3, 20), 2u);
  EXPECT_EQ(map->World().RegionDistance(2, 1, 1), 10u);
}

TEST_F(MapTest, MarkerPointsAndWords) {
  MapFixture f;
  f.markerX[2 * 10 + 4] = 0;
  f.Pack();
  auto map = Load(f);
  u16 x = 9, y = 9;
  EXPECT_EQ(map->World().GetMarkerPosition(1, 0, &x, &y), 0u);
  EXPECT_EQ(x, 20);
  EXPECT_EQ(y, 2);
  EXPECT_EQ(map->World().GetMarkerPosition(2, 4, &x, &y), 1u);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  map->SetUnitMarker(1, 0, 0x0F0F);
  map->MaskUnitMarker(1, 0, 0x1000, ~0xF80u);
  EXPECT_EQ(map->GetUnitMarker(1, 0), 0x100Fu);

  // Local player 2: players 0, 1 at slots 3, 4, players 3..7 at 5..9.
  EXPECT_EQ(RegionManager::UnitMarkerSlot(2, 2, UnitFlag::kSalesExec), 1);
  EXPECT_EQ(RegionManager::UnitMarkerSlot(2, 2, UnitFlag::kCampaign), 2);
  EXPECT_EQ(RegionManager::UnitMarkerSlot(2, 2, 0), 0);
  EXPECT_EQ(RegionManager::UnitMarkerSlot(1, 2, UnitFlag::kCampaign), 4);
  EXPECT_EQ(RegionManager::UnitMarkerSlot(7, 2, UnitFlag::kSalesExec), 9);
  EXPECT_EQ(RegionManager::UnitMarkerSlot(8, 2, UnitFlag::kSalesExec), 0);
  for (u16 p = 0; p < 8; ++p) {
    if (p == 2) continue;
    EXPECT_EQ(RegionManager::UnitMarkerOwner(RegionManager::UnitMarkerSlot(p, 2, 16), 2), p);
  }
  EXPECT_EQ(RegionManager::UnitMarkerOwner(2, 2), 8);

  Unit units[5];
  units[0].owner = 2, units[0].flags = UnitFlag::kSalesExec | UnitFlag::kSelected;
  units[1].owner = 2, units[1].flags = UnitFlag::kSalesExec;
  units[2].owner = 2, units[2].flags = UnitFlag::kCampaign;
  units[3].owner = 0, units[3].flags = UnitFlag::kSalesExec;
  units[4].owner = 0, units[4].flags = UnitFlag::kCampaign | UnitFlag::kSelected;
  for (int i = 0; i < 4; ++i) units[i].nextInRegion = &units[i + 1];
  map->SetUnitMarker(1, 7, 99);
  map->RecountUnitMarkers(1, 2, units);
  EXPECT_EQ(map->GetUnitMarker(1, 1), 2u);
  EXPECT_EQ(map->GetUnitMarker(1, 2), 1u);
  EXPECT_EQ(map->GetUnitMarker(1, 3), 0x10001u);
  EXPECT_EQ(map->GetUnitMarker(1, 7), 0u);
  EXPECT_EQ(map->SelectedMask(1), (1u << 1) | (1u << 3));
  map->RecountUnitMarkers(1, 2, nullptr);
  EXPECT_EQ(map->GetUnitMarker(1, 1), 0u);
  EXPECT_EQ(map->SelectedMask(1), 0u);
}

TEST_F(MapTest, HitTest) {
  MapFixture f;
  f.markerX[1 * 10] = 25, f.markerY[1 * 10] = 5;          // region 1's office over region 2
  f.markerX[2 * 10 + 3] = 20, f.markerY[2 * 10 + 3] = 0;  // a rival's double icon
  f.Pack();
  auto map = Load(f);
  u8 region = 9, right = 9;
  u32 reserved = 9, slot = 9;
  EXPECT_EQ(map->HitTest(0, 0, 5, 5, &region, &reserved, &slot, &right), 0u);
  EXPECT_EQ(region, 1);
  EXPECT_EQ(slot, 0u);
  EXPECT_EQ(reserved, 0u);
  EXPECT_EQ(map->HitTest(10, 0, 20, 5, &region, &reserved, &slot, &right), 0u);  // scrolled
  EXPECT_EQ(region, 2);
  EXPECT_EQ(map->HitTest(0, 0, 50, 5, &region, &reserved, &slot, &right), 0u);
  EXPECT_EQ(region, 0);  // water
  // Without an own office the marker box is no target.
  map->SetUnitMarker(1, 0, 0x01);
  EXPECT_EQ(map->HitTest(0, 0, 30, 10, &region, &reserved, &slot, &right), 0u);
  EXPECT_EQ(region, 2);
  map->SetUnitMarker(1, 0, 0x80);
  EXPECT_EQ(map->HitTest(0, 0, 30, 10, &region, &reserved, &slot, &right), 1u);
  EXPECT_EQ(region, 1);
  EXPECT_EQ(slot, 0u);
  map->SetUnitMarker(2, 3, 0x10001);
  EXPECT_EQ(map->HitTest(0, 0, 38, 10, &region, &reserved, &slot, &right), 1u);
  EXPECT_EQ(region, 2);
  EXPECT_EQ(slot, 3u);
  EXPECT_EQ(right, 1);
  EXPECT_EQ(map->HitTest(0, 0, 30, 10, &region, &reserved, &slot, &right), 1u);
  EXPECT_EQ(slot, 3u);
  EXPECT_EQ(right, 0);
}

TEST_F(MapTest, DrawsShadedFillsEdgesAndWater) {
  Canvas::SetRGBFormat(0xF800, 0x07E0, 0x001F);
  Palette game;
  UseLandWaterPalette(game);
  MapFixture f;
  auto map = Load(f);
  Canvas strip(1024, 64, 1, kCanvasMemory | kCanvasDepth16);
  for (int i = 0; i < 15; ++i)
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        reinterpret_cast<u16*>(strip.Row(y))[i * 64 + x] = static_cast<u16>(0x100 + i);
  map->SetWaterStrip(&strip);
  Canvas c(80, 30, 1, kCanvasMemory | kCanvasDepth16);
  c.AssociatePalette(&game);
  c.FillPacked16(0x1234);
  map->regionColour[3] = 160;
  u8 highlight[256] = {};
  highlight[2] = 1;
  map->DrawMap(&c, 0, 0, highlight, {});
  auto at = [&](int x, int y) { return reinterpret_cast<const u16*>(c.Row(y))[x]; };
  Palette expect;
  expect.Black(0);
  expect.SetRGB(1, 200, 100, 48, 0);
  expect.SetRGB(2, 16, 240, 96, 0);
  expect.SetRGB(3, 255, 255, 255, 0);
  expect.Convert(kPaletteDisplay);
  EXPECT_EQ(at(10, 10), expect.Entry16(1));  // index 239 is the fill colour itself
  EXPECT_EQ(at(65, 5), expect.Entry16(2));
  EXPECT_EQ(at(0, 5), 0);                   // edge of region 1 in colour 0
  EXPECT_EQ(at(20, 5), expect.Entry16(3));  // highlighted edge of region 2
  EXPECT_EQ(at(10, 25), 0x100);             // water frame 0
  EXPECT_NE(at(10, 20), 0x1234);            // shore over the water
  EXPECT_EQ(at(50, 5), 0x1234);             // nothing drawn outside
  for (int t = 0; t < 3; ++t) map->AnimateWater();
  EXPECT_EQ(map->WaterFrame(), 1);
  map->DrawMap(&c, 0, 0, highlight, {});
  EXPECT_EQ(at(10, 25), 0x101);
  for (int t = 0; t < 3 * 14; ++t) map->AnimateWater();
  EXPECT_EQ(map->WaterFrame(), 0);

  Canvas mini(8, 4, 1, kCanvasMemory | kCanvasDepth16);
  mini.AssociatePalette(&game);
  mini.FillPacked16(0x1234);
  map->DrawMiniMap(&mini, highlight);
  // Mini-map edges keep their shades unless the region is highlighted.
  // The shades come from the game palette as the sprite manager holds it.
  u8 r = 0, g = 0, b = 0;
  scratch.sprites.default_palette()->QueryRGB(138, &r, &g, &b, 0);
  Palette shade;
  shade.Black(0);
  shade.SetRGB(1, static_cast<u8>(r * 18 >> 5), static_cast<u8>(g * 18 >> 5),
               static_cast<u8>(b * 18 >> 5), 0);  // index 253: 18/32
  shade.Convert(kPaletteDisplay);
  EXPECT_EQ(reinterpret_cast<const u16*>(mini.Row(0))[0], shade.Entry16(1));
  EXPECT_EQ(reinterpret_cast<const u16*>(mini.Row(0))[1], expect.Entry16(3));

  // A mini map drawn with its fill shows what the fill and then the mini map
  // show, drawn straight, probed and copied from its layer alike.
  constexpr u32 kFill = 0x102030;
  Canvas filled(8, 4, 1, kCanvasMemory | kCanvasDepth16);
  filled.AssociatePalette(&game);
  filled.Fill(kFill);
  map->DrawMiniMap(&filled, highlight);
  Canvas withFill(8, 4, 1, kCanvasMemory | kCanvasDepth16);
  withFill.AssociatePalette(&game);
  for (int pass = 0; pass < 3; ++pass) {
    withFill.FillPacked16(0x1234);
    map->DrawMiniMap(&withFill, highlight, kFill);
    for (int y = 0; y < 4; ++y)
      EXPECT_EQ(std::memcmp(withFill.Row(y), filled.Row(y), 8 * 2), 0)
          << "pass " << pass << " row " << y;
  }
  // Drawn there again without it, the layer does not bring the fill along.
  withFill.FillPacked16(0x1234);
  map->DrawMiniMap(&withFill, highlight);
  for (int y = 0; y < 4; ++y)
    EXPECT_EQ(std::memcmp(withFill.Row(y), mini.Row(y), 8 * 2), 0) << "row " << y;
  scratch.sprites.SetDefaultPalette(nullptr);
}

// The map keeps its land and water between frames where they cover the
// view: whatever changes (edges, colours, the water, the game palette, the
// scroll), a frame shows what a drawing at a new place shows. The second map
// draws each frame onto another canvas, so it never keeps a layer.
TEST_F(MapTest, AKeptGroundShowsWhatADrawingAtANewPlaceShows) {
  Canvas::SetRGBFormat(0xF800, 0x07E0, 0x001F);
  Palette game;
  UseLandWaterPalette(game);
  Canvas strip(1024, 64, 1, kCanvasMemory | kCanvasDepth16);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 1024; ++x)
      reinterpret_cast<u16*>(strip.Row(y))[x] = static_cast<u16>(0x100 + x / 64 + 3 * x + 5 * y);
  struct State {
    u8 highlight = 0, colour = 0;
    int water = 0;  // animation ticks
    i16 scrollX = 0;
    u8 red = 200;  // of the game palette's colour 138
  };
  // The 35 x 30 view at 0, 0 is covered by land and water; scrolled it is not.
  const State states[] = {{},
                          {},
                          {},
                          {1, 0, 0, 0},
                          {1, 160, 0, 0},
                          {1, 160, 3, 0},
                          {1, 160, 3, 0},
                          {0, 160, 6, 0},
                          {0, 160, 6, 0, 90},
                          {0, 160, 6, 0, 90},
                          {0, 160, 6, 1},
                          {0, 160, 6, 1},
                          {0, 160, 6, 0},
                          {0, 160, 6, 0}};
  MapFixture f;
  auto kept = Load(f);
  auto other = Load(f);
  kept->SetWaterStrip(&strip);
  other->SetWaterStrip(&strip);
  // The views are 35 wide, as a view of the display may be: a memory canvas
  // rounds its width up.
  Canvas memory[3] = {{36, 30, 1, kCanvasMemory | kCanvasDepth16},
                      {36, 30, 1, kCanvasMemory | kCanvasDepth16},
                      {36, 30, 1, kCanvasMemory | kCanvasDepth16}};
  Canvas view, fresh[2];
  for (int i = 0; i < 3; ++i) {
    Canvas& c = i == 0 ? view : fresh[i - 1];
    c.CreateSubCanvas(0, 0, 35, 30, &memory[i], 0);
    ASSERT_EQ(c.Lock(nullptr), kOk);
  }
  // The mini map leaves pixels: only its regions are kept.
  Canvas mini(8, 4, 1, kCanvasMemory | kCanvasDepth16);
  Canvas freshMini[2] = {{8, 4, 1, kCanvasMemory | kCanvasDepth16},
                         {8, 4, 1, kCanvasMemory | kCanvasDepth16}};
  for (Canvas* c : {&view, &fresh[0], &fresh[1], &mini, &freshMini[0], &freshMini[1]})
    c->AssociatePalette(&game);
  int ticks = 0;
  for (std::size_t i = 0; i < std::size(states); ++i) {
    SCOPED_TRACE(i);
    const State& s = states[i];
    // The game hands the sprites a new copy of its palette every frame.
    game.SetRGB(138, s.red, 100, 48, 0);
    scratch.sprites.SetDefaultPalette(&game);
    for (; ticks < s.water; ++ticks) kept->AnimateWater(), other->AnimateWater();
    u8 highlight[256] = {};
    highlight[2] = s.highlight;
    for (RegionManager* m : {kept.get(), other.get()})
      m->regionColour[3] = m->regionColour[2] = s.colour;
    Canvas& expect = fresh[i % 2];
    view.FillPacked16(static_cast<u16>(0x1234 + i));
    expect.FillPacked16(static_cast<u16>(0x1234 + i));
    kept->DrawMap(&view, s.scrollX, 0, highlight, {});
    other->DrawMap(&expect, s.scrollX, 0, highlight, {});
    for (int y = 0; y < 30; ++y)
      ASSERT_EQ(std::memcmp(view.Row(y), expect.Row(y), 70), 0) << "row " << y;
    Canvas& expectMini = freshMini[i % 2];
    mini.FillPacked16(static_cast<u16>(0x1234 + i));
    expectMini.FillPacked16(static_cast<u16>(0x1234 + i));
    kept->DrawMiniMap(&mini, highlight);
    other->DrawMiniMap(&expectMini, highlight);
    for (int y = 0; y < 4; ++y)
      ASSERT_EQ(std::memcmp(mini.Row(y), expectMini.Row(y), 16), 0) << "mini map row " << y;
  }
  kept->SetWaterStrip(nullptr);
  other->SetWaterStrip(nullptr);
  scratch.sprites.SetDefaultPalette(nullptr);
}

TEST_F(MapTest, ABuiltMapShadesWithTheGamePaletteOfItsTime) {
  Canvas::SetRGBFormat(0xF800, 0x07E0, 0x001F);
  Palette game;
  game.Black(0);
  game.SetRGB(138, 200, 100, 48, 0);
  scratch.sprites.SetDefaultPalette(&game);
  MapFixture f;
  auto fill = [&] {
    auto map = Load(f);
    Canvas c(80, 30, 1, kCanvasMemory | kCanvasDepth16);
    c.AssociatePalette(&game);
    u8 none[256] = {};
    map->DrawMap(&c, 0, 0, none, {});
    return reinterpret_cast<const u16*>(c.Row(10))[10];
  };
  const u16 first = fill();
  EXPECT_EQ(fill(), first);
  game.SetRGB(138, 16, 240, 96, 0);
  scratch.sprites.SetDefaultPalette(&game);
  Palette expect;
  expect.Black(0);
  expect.SetRGB(1, 16, 240, 96, 0);
  expect.Convert(kPaletteDisplay);
  EXPECT_EQ(fill(), expect.Entry16(1));
  Canvas::SetRGBFormat(0x7C00, 0x03E0, 0x001F);
  expect.Convert(kPaletteDisplay);
  EXPECT_EQ(fill(), expect.Entry16(1));
  Canvas::SetRGBFormat(0xF800, 0x07E0, 0x001F);
  scratch.sprites.SetDefaultPalette(nullptr);
}

TEST_F(MapTest, BlocksHeldInMemoryMakeTheSameMapAsTheLibrary) {
  MapFixture f;
  auto fromFile = Load(f);
  // The pictures stay registered; the data blocks come from memory.
  ASSERT_EQ(scratch.library.RegisterBlocks("Tiny.qmp", LibraryBlockTypeAll), kOk);
  auto source = [](const MapFixture& m) {
    return [&m](const char* name, std::vector<u8>* out) {
      auto it = m.blocks.find(name);
      if (it == m.blocks.end()) return false;
      *out = it->second;
      return true;
    };
  };
  RegionManager fromMemory(&scratch.sprites, &scratch.memory, &scratch.library, source(f));
  ASSERT_EQ(fromMemory.World().RegionCount(), fromFile->World().RegionCount());
  for (u8 a = 0; a < 5; ++a) {
    EXPECT_EQ(std::vector<u8>(fromMemory.World().Neighbours(a).begin(),
                              fromMemory.World().Neighbours(a).end()),
              std::vector<u8>(fromFile->World().Neighbours(a).begin(),
                              fromFile->World().Neighbours(a).end()));
    for (u8 b = 0; b < 5; ++b)
      EXPECT_EQ(fromMemory.World().Adjacency(a, b), fromFile->World().Adjacency(a, b));
    u16 x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    EXPECT_EQ(fromMemory.World().GetMarkerPosition(a, 3, &x1, &y1),
              fromFile->World().GetMarkerPosition(a, 3, &x2, &y2));
    EXPECT_EQ(x1, x2);
    EXPECT_EQ(y1, y2);
  }
  for (u32 d = 0; d < kMapDatasetCount; ++d)
    EXPECT_EQ(fromMemory.DatasetBook(static_cast<MapDataset>(d)),
              fromFile->DatasetBook(static_cast<MapDataset>(d)))
        << kMapDatasetNames[d];
  // Checked as a file's blocks are.
  MapFixture bad;
  bad.count[2] = 9;
  bad.Pack();
  RegionManager refused(&scratch.sprites, &scratch.memory, &scratch.library, source(bad));
  EXPECT_EQ(refused.World().RegionCount(), 0);
  EXPECT_TRUE(Logged("Error with reading Adjacency"));
  MapFixture missing;
  missing.blocks.erase("GridPack");
  RegionManager without(&scratch.sprites, &scratch.memory, &scratch.library, source(missing));
  EXPECT_EQ(without.World().RegionCount(), 0);
  EXPECT_EQ(scratch.library.UnregisterBlocks("Tiny.qmp", LibraryBlockTypeAll), kOk);
}

// Markers read the game's icons: here icon k is one pixel of colour k, k
// pixels right of the point, so each drawn icon shows where it went.
TEST_F(MapTest, MarkersShowTheHighestCampaignMediumTheCountsAndTheCentres) {
  Canvas::SetRGBFormat(0xF800, 0x07E0, 0x001F);
  Palette game;
  game.Black(0);
  for (u32 i = 1; i < 256; ++i) game.SetRGB(i, static_cast<u8>(i), static_cast<u8>(255 - i), 77, 0);
  scratch.sprites.SetDefaultPalette(&game);
  auto map = Load(MapFixture());
  // Opaque only in the last column.
  std::vector<std::vector<u8>> records;
  for (u16 k = 0; k < 200; ++k) {
    SpriteSource src;
    src.width = static_cast<u16>(k + 1);
    src.height = 1;
    src.indexes.assign(src.width, static_cast<u8>(k));
    src.alpha.assign(src.width, 0);
    src.alpha[k] = 255;
    records.push_back(EncodeSprite(6, src));
  }
  std::vector<u8> iconBlock = BuildSpriteBook(6, kBookIndexed, records, nullptr);
  // The count font: glyph '2' and '3' one pixel each.
  std::vector<std::vector<u8>> glyphs(256);
  for (u8 c : {'2', '3'}) {
    SpriteSource g;
    g.width = g.height = 1;
    g.indexes = {1};
    glyphs[c] = EncodeSprite(6, g);
  }
  std::vector<u8> fontBlock = BuildSpriteBook(6, kBookIndexed, glyphs, nullptr);
  u16 iconBook = 0, fontBook = 0;
  ASSERT_EQ(scratch.sprites.ProcessBookBlock("Icons", iconBlock.data(),
                                             static_cast<u32>(iconBlock.size()), &iconBook),
            kOk);
  ASSERT_EQ(scratch.sprites.ProcessBookBlock("font3", fontBlock.data(),
                                             static_cast<u32>(fontBlock.size()), &fontBook),
            kOk);
  map->SetIconBooks(iconBook, 0xFFFF);
  _FontDef font;
  font.book = fontBook;
  font.spaceWidth = 3;
  font.style = kFontProportional | kFontColored;
  map->SetCountFont(&font);

  Palette expect;
  expect.CopyPaletteColors(&game);
  expect.Convert(kPaletteDisplay);
  Unit units[3];
  for (Unit& u : units) u.owner = 0, u.region = 1;
  units[0].flags = UnitFlag::kCampaign;
  units[1].flags = UnitFlag::kCampaign;
  units[2].flags = UnitFlag::kCampaign;
  SetUnitMedium(&units[0], 0);
  SetUnitMedium(&units[1], 1);
  SetUnitMedium(&units[2], 1);
  units[0].nextInRegion = &units[1];
  units[1].nextInRegion = &units[2];
  std::vector<MapRegionView> views(4);
  views[1].revealed = 1;
  views[1].units = units;
  MapDrawInput input;
  input.regions = views;
  input.localPlayer = 0;
  input.ownColour = 160;
  map->RecountUnitMarkers(1, 0, units);
  ASSERT_EQ(map->GetUnitMarker(1, 2), 3u);
  u8 highlight[256] = {};
  u16 mx = 0, my = 0;
  map->World().GetMarkerPosition(1, 2, &mx, &my);
  auto draw = [&] {
    Canvas c(260, 40, 1, kCanvasMemory | kCanvasDepth16);
    c.AssociatePalette(&game);
    c.FillPacked16(0x1234);
    map->DrawMap(&c, 0, 0, highlight, input);
    std::vector<u16> row(c.QueryWidth() * c.QueryHeight());
    for (int y = 0; y < c.QueryHeight(); ++y)
      for (int x = 0; x < c.QueryWidth(); ++x)
        row[y * c.QueryWidth() + x] = reinterpret_cast<const u16*>(c.Row(y))[x];
    return row;
  };
  auto pixel = [](const std::vector<u16>& p, int x, int y) { return p[y * 260 + x]; };
  // Print and radio: the radio icons 91 and 92 (the second in the own colour).
  std::vector<u16> p = draw();
  EXPECT_EQ(pixel(p, mx + 8 + 91, my), expect.Entry16(91));
  EXPECT_EQ(pixel(p, mx + 8 + 92, my), expect.Entry16(160));
  EXPECT_EQ(pixel(p, mx + 8 + 88, my), 0x1234);
  EXPECT_EQ(pixel(p, mx + 8 + 93, my), 0x1234);               // not selected
  EXPECT_EQ(pixel(p, mx + 23, my + 27), expect.Entry16(31));  // the count "3"
  // Television wins: icons 94..96, the third when a unit is selected.
  SetUnitMedium(&units[2], 2);
  units[2].flags |= UnitFlag::kSelected;
  map->RecountUnitMarkers(1, 0, units);
  p = draw();
  EXPECT_EQ(pixel(p, mx + 8 + 94, my), expect.Entry16(94));
  EXPECT_EQ(pixel(p, mx + 8 + 95, my), expect.Entry16(160));
  EXPECT_EQ(pixel(p, mx + 8 + 96, my), expect.Entry16(96));
  EXPECT_EQ(pixel(p, mx + 8 + 91, my), 0x1234);
  // A centre shows the picture of its kind, the flagged one beside an office.
  u16 cx = 0, cy = 0;
  map->World().GetMarkerPosition(1, 0, &cx, &cy);
  using namespace sprites::icons;
  const struct {
    u32 word;
    u16 icon;
  } centres[] = {{MarkerBit::kSalesCentre, kSalesCentre},
                 {MarkerBit::kEconomicCentre, kEconomicCentre},
                 {MarkerBit::kSalesCentre | 1, kFlaggedSalesCentre},
                 {MarkerBit::kEconomicCentre | 1, kFlaggedEconomicCentre}};
  for (const auto& c : centres) {
    map->SetUnitMarker(1, 0, c.word);
    p = draw();
    for (const u16 icon :
         {kSalesCentre, kEconomicCentre, kFlaggedSalesCentre, kFlaggedEconomicCentre})
      EXPECT_EQ(pixel(p, cx + icon, cy) == expect.Entry16(icon), icon == c.icon)
          << "word " << c.word << ", icon " << icon;
  }
  map->SetUnitMarker(1, 0, 0);
  // An unrevealed region shows no markers.
  views[1].revealed = 0;
  p = draw();
  EXPECT_EQ(pixel(p, mx + 8 + 94, my), 0x1234);
  scratch.sprites.SetDefaultPalette(nullptr);
}

}  // namespace
