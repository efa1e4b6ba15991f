// Writes the seed corpus of fuzz_market: a market, a card file and a
// technology file as the readers expect them.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/market_fixtures.h"

static bool WriteFile(const std::string& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  std::string dir = argv[1];
  std::string mk = "mkdir -p '" + dir + "'";
  if (std::system(mk.c_str()) != 0) return 1;
  bool ok = WriteFile(dir + "/market.qmr", kSampleMarket) &&
            WriteFile(dir + "/cards.dim", SampleCards(4)) &&
            WriteFile(dir + "/techs.tech", SampleTechnologies(5));
  return ok ? 0 : 1;
}
