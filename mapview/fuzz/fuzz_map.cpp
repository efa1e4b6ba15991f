// The map object from any data blocks, held in memory, with the pictures of
// the tests' small map: every query, the unit markers, the water strip and
// the drawing of the map and the mini map.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "canvas/canvas.h"
#include "drawing/region_manager.h"
#include "library/library.h"
#include "map_blocks.h"
#include "memory/mem_manager.h"
#include "platform/path.h"
#include "scratch_dir.h"
#include "sprite/sprite_manager.h"
#include "testing/seam_stand_ins.h"
#include "tests/map_fixture.h"
#include "world/unit.h"

namespace {

// The sprite manager holds the library's address, so library is declared above it and outlives it.
struct Pictures {
  ScratchDir folder{"fuzz_map"};  // first made, last removed
  Library library;
  SpriteManager sprites{&library, nullptr};
  MemManager memory{"FuzzMap"};
  u16 book[kMapDatasetCount] = {};

  // The pictures are read once, from a library in a folder of TMPDIR, and
  // held for every input.
  Pictures() {
    const std::filesystem::path& dir = folder.path();
    // RegisterBlocks below gets a bare file name, so the data folder has to be set before it.
    platform::SetDataFolder(dir.string());
    MapFixture pictures;
    pictures.WriteTo(dir / "PICTURES.QMP");
    (void)library.RegisterBlocks("PICTURES.QMP", LibraryBlockTypeAll);
    for (u32 d = 0; d < kMapDatasetCount; ++d)
      (void)sprites.RequestBook(kMapDatasetNames[d], &book[d]);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool standIns = (InstallCoreStandIns(), true);
  (void)standIns;
  static Pictures pictures;
  auto blocks = ReadMapFuzzBlocks({data, size});
  RegionManager map(&pictures.sprites, &pictures.memory, &pictures.library,
                    [&](const char* name, std::vector<u8>* out) {
                      // A block the input did not carry is reported as absent with false, and out
                      // stays untouched.
                      auto it = blocks.find(name);
                      if (it == blocks.end()) return false;
                      *out = it->second;
                      return true;
                    });
  u32 sum = map.World().RegionCount();
  const u8 count = map.World().RegionCount();
  // Asks about all 100 ids whatever the region count, so 0 and ids past the count are queried too.
  for (u32 r = 0; r < 100; ++r) {
    const u8 region = static_cast<u8>(r);
    for (u8 n : map.World().Neighbours(region)) sum += map.World().Adjacency(n, region);
    sum += map.World().CountNeighbours(region, count);
    sum += map.World().CountReachable(region, count);
    // 7 and 100 share no factor, so each target comes up once; r = 15 asks for region 5.
    sum += map.World().IsReachable(region, static_cast<u8>((r * 7) % 100)) ? 1 : 0;
    sum += map.World().RegionDistance(static_cast<u16>(r), 1, 20);
    sum += WorldMap::RegionResearchWeeks(map.World().Adjacency(1, region));
    sum += map.World().RegionExists(r) ? 1 : 0;
    for (u8 slot = 0; slot < 10; ++slot) {
      u16 x = 0, y = 0;
      sum += map.World().GetMarkerPosition(region, slot, &x, &y) + x + y;
      map.SetUnitMarker(region, slot, r * 10 + slot);
      map.MaskUnitMarker(region, slot, 0x100, 0xFF);
      sum += map.GetUnitMarker(region, slot);
    }
  }
  // Units of every kind and owner on a few regions, selected or not.
  Unit units[6];
  // Odd units are sales executives and even ones campaigns; 1, 2, 4 and 5 are selected. They form
  // one chain that ends in null.
  for (u32 i = 0; i < 6; ++i) {
    units[i].owner = static_cast<u16>(i * 2);
    units[i].flags = static_cast<u16>((i % 2 ? UnitFlag::kSalesExec : UnitFlag::kCampaign) |
                                      (i % 3 ? UnitFlag::kSelected : 0));
    units[i].nextInRegion = i + 1 < 6 ? &units[i + 1] : nullptr;
  }
  // The count can be as high as 255, and a u8 is never above that, so without the second bound the
  // loop would not end.
  for (u8 r = 0; r <= count && r < 100; ++r) {
    // Starting inside the chain varies its length: region 4 gets units 4 and 5, region 6 all six.
    map.RecountUnitMarkers(r, static_cast<u16>(r % 8), &units[r % 6]);
    sum += map.SelectedMask(r);
  }
  Canvas strip(kWaterTileSize * kWaterFrames, kWaterTileSize, 1, kCanvasMemory | kCanvasDepth16);
  map.SetWaterStrip(&strip);
  for (int t = 0; t < 7; ++t) map.AnimateWater();

  u8 region = 0, right = 0;
  u32 reserved = 0, slot = 0;
  // Seven points on the diagonal, from 0 to 222.
  for (i16 p = 0; p < 256; p += 37) map.HitTest(0, 0, p, p, &region, &reserved, &slot, &right);
  Canvas view(64, 48, 1, kCanvasMemory | kCanvasDepth16);
  Canvas mini(kMapWidth / kMiniMapScale, kMapHeight / kMiniMapScale, 1,
              kCanvasMemory | kCanvasDepth16);
  // One entry for each value a u8 region can take; just region 1 is highlighted.
  u8 highlight[256] = {};
  highlight[1] = 1;
  map.DrawMap(&view, 0, 0, highlight, {});
  map.DrawMap(&view, 100, 30, highlight, {});
  map.DrawMiniMap(&mini, highlight);
  // The strip is declared after the map and so destroyed before it; the map must let go of it
  // first.
  map.SetWaterStrip(nullptr);
  return sum == 0xFFFFFFFFu ? 1 : 0;
}
