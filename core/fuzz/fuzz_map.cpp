// The map library reader: any bytes as "<world>.QMP", loaded by the map
// object and then asked every query and drawn on small canvases.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "canvas/canvas.h"
#include "library/library.h"
#include "map/region_manager.h"
#include "memory/mem_manager.h"
#include "platform/path.h"
#include "sprite/sprite_manager.h"

namespace {

// The first call creates the folder and makes it the data folder; later calls only return the
// path. It has to run before a map is loaded by name, which writing the input file ensures.
const std::string& Folder() {
  static const std::string folder = [] {
    // The function's address is part of the name, so processes that load this code at different
    // addresses get separate folders.
    std::filesystem::path p =
        std::filesystem::temp_directory_path() /
        ("vendaria_fuzz_map_" + std::to_string(reinterpret_cast<std::uintptr_t>(&Folder)));
    std::filesystem::create_directories(p);
    platform::SetDataFolder(p.string());
    return p.string();
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    // The inner scope closes the file, flushing it before the map reads it, and truncation keeps a
    // longer earlier input from leaving its tail behind.
    std::ofstream out(Folder() + "/FUZZ.QMP", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  static Library library;
  static SpriteManager sprites(&library, nullptr);
  static MemManager memory("FuzzMap");
  RegionManager map(&sprites, &memory, nullptr, &library, "FUZZ");
  u32 sum = 0;
  // The range is fixed and ignores the loaded count, so region 0 and numbers past the last region
  // are asked about too.
  for (u32 r = 0; r < 100; ++r) {
    for (u8 n : map.Neighbours(static_cast<u8>(r))) sum += map.Adjacency(n, static_cast<u8>(r));
    sum += map.CountNeighbours(static_cast<u8>(r), map.RegionCount());
    sum += map.RegionDistance(static_cast<u16>(r), 1, 20);
  }
  u8 region = 0, right = 0;
  u32 reserved = 0, slot = 0;
  // Seven points on the diagonal, from 0 to 222.
  for (i16 p = 0; p < 256; p += 37) map.HitTest(0, 0, p, p, &region, &reserved, &slot, &right);
  Canvas view(64, 48, 1, kCanvasMemory | kCanvasDepth16);
  Canvas mini(kMapWidth / kMiniMapScale, kMapHeight / kMiniMapScale, 1,
              kCanvasMemory | kCanvasDepth16);
  u8 highlight[256] = {};
  highlight[1] = 1;
  map.DrawMap(&view, 0, 0, highlight, {});
  map.DrawMap(&view, 100, 30, highlight, {});
  map.DrawMiniMap(&mini, highlight);
  return sum == 0xFFFFFFFFu ? 1 : 0;
}
