// Writes the seed corpus of fuzz_world_files: the tests' small map as a map
// library, and region names with umlauts, an empty line, a long name and
// both line ends.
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
  MapFixture().WriteTo(folder / "small.qmp");
  std::ifstream in(folder / "small.qmp", std::ios::binary);
  std::vector<u8> map{0};
  map.insert(map.end(), std::istreambuf_iterator<char>(in), {});
  RemoveScratchDir(folder);
  const std::string names = std::string("\x01\x2a") +
                            "Nordhafen\r\nS\xfc"
                            "dtal\n\nBerg" +
                            std::string(40, 'e') + "\nOsthafen\n";
  // The largest grid, 9 x 9, for four homes far apart.
  const std::string wide = std::string("\x01\x50") + "Westmark\nOstmark\n";
  bool ok = map.size() > 1 && SaveSeed(argv[1], "small_map", map) &&
            SaveSeed(argv[1], "names", names) && SaveSeed(argv[1], "names_wide", wide);
  return ok ? 0 : 1;
}
