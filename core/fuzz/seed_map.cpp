// Writes the seed corpus of fuzz_map: the tests' small map library, one
// without its optional books, and one with a neighbour list out of bounds.
#include <filesystem>
#include <string>

#include "tests/map_fixture.h"

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  MapFixture full;
  full.WriteTo(dir / "map.qmp");
  MapFixture bare;
  bare.blocks.erase("MapShore");
  bare.blocks.erase("MapWater");
  bare.blocks.erase("MiniMapWater");
  bare.WriteTo(dir / "bare.qmp");
  MapFixture bad;
  bad.count[2] = 9;
  bad.Pack();
  bad.WriteTo(dir / "bad_list.qmp");
  return 0;
}
