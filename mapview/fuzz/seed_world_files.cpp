// Writes the seed corpus of fuzz_world_files: the tests' small map as a map
// library, the same with a region count over 99 and with a region of 13
// neighbours (both refused), and region names with umlauts, an empty line, a
// long name and both line ends.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "scratch_dir.h"
#include "seed_corpus.h"
#include "testing/seam_stand_ins.h"
#include "tests/map_fixture.h"

int main(int argc, char** argv) {
  InstallCoreStandIns();
  if (argc < 2) return 1;
  const std::filesystem::path folder = MakeScratchDir("seed_world_files");
  auto image = [&](const MapFixture& fixture) {
    fixture.WriteTo(folder / "map.qmp");
    std::ifstream in(folder / "map.qmp", std::ios::binary);
    std::vector<u8> bytes{0};
    bytes.insert(bytes.end(), std::istreambuf_iterator<char>(in), {});
    return bytes;
  };
  const std::vector<u8> map = image(MapFixture());
  MapFixture many;
  many.Data("NumOfRegions", {100});
  const std::vector<u8> tooMany = image(many);
  // Fourteen regions, the first a neighbour of all the others.
  MapFixture crowded;
  crowded.Data("NumOfRegions", {14});
  for (u32 r = 2; r <= 14; ++r) crowded.steps[1][r] = crowded.steps[r][1] = 1;
  crowded.Pack();
  const std::vector<u8> neighbours = image(crowded);
  RemoveScratchDir(folder);
  const std::string names = std::string("\x01\x2a") +
                            "Nordhafen\r\nS\xfc"
                            "dtal\n\nBerg" +
                            std::string(40, 'e') + "\nOsthafen\n";
  // The largest grid, 9 x 9, for four homes far apart.
  const std::string wide = std::string("\x01\x50") + "Westmark\nOstmark\n";
  bool ok = map.size() > 1 && SaveSeed(argv[1], "small_map", map) &&
            SaveSeed(argv[1], "map_100_regions", tooMany) &&
            SaveSeed(argv[1], "map_13_neighbours", neighbours) &&
            SaveSeed(argv[1], "names", names) && SaveSeed(argv[1], "names_wide", wide);
  return ok ? 0 : 1;
}
