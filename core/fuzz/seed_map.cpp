// Writes the seed corpus of fuzz_map: the tests' small map library, one
// without its optional books, and one with a neighbour list out of bounds.
#include "seed_corpus.h"
#include "tests/map_fixture.h"

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  MapFixture full;
  MapFixture bare;
  bare.blocks.erase("MapShore");
  bare.blocks.erase("MapWater");
  bare.blocks.erase("MiniMapWater");
  MapFixture bad;
  bad.count[2] = 9;
  bad.Pack();
  bool ok = SaveSeed(argv[1], "map.qmp", full.Image()) &&
            SaveSeed(argv[1], "bare.qmp", bare.Image()) &&
            SaveSeed(argv[1], "bad_list.qmp", bad.Image());
  return ok ? 0 : 1;
}
