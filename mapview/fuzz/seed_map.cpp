// Writes the seed corpus of fuzz_map: the data blocks of the tests' small
// map, the same with every marker point set and a chain of neighbours, and
// one with a neighbour list out of bounds.
#include "map_blocks.h"
#include "seed_corpus.h"
#include "testing/seam_stand_ins.h"
#include "tests/map_fixture.h"

namespace {

ByteWriter Blocks(const MapFixture& map) {
  ByteWriter w;
  for (u8 i = 0; i < std::size(kMapFuzzBlocks); ++i)
    WriteMapFuzzBlock(w, i, map.blocks.at(kMapFuzzBlocks[i]));
  return w;
}

}  // namespace

int main(int argc, char** argv) {
  InstallCoreStandIns();
  if (argc < 2) return 1;
  MapFixture small;
  MapFixture chain;
  for (u32 i = 0; i < 1000; ++i) {
    chain.markerX[i] = static_cast<u16>(1 + i % 97);
    chain.markerY[i] = static_cast<u16>(1 + i / 10);
  }
  chain.steps[2][3] = chain.steps[3][2] = 1;
  chain.steps[1][3] = chain.steps[3][1] = 2;
  chain.lists = {2, 1, 3, 2};
  chain.start[2] = 1, chain.count[2] = 2;
  chain.start[3] = 3, chain.count[3] = 1;
  chain.Pack();
  MapFixture bad;
  bad.count[2] = 9;
  bad.Pack();
  bool ok = SaveSeed(argv[1], "small.blocks", Blocks(small)) &&
            SaveSeed(argv[1], "chain.blocks", Blocks(chain)) &&
            SaveSeed(argv[1], "bad_list.blocks", Blocks(bad));
  return ok ? 0 : 1;
}
