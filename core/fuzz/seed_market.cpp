// Writes the seed corpus of fuzz_market: a market, a card file and a
// technology file as the readers expect them.
#include "seed_corpus.h"
#include "testing/seam_stand_ins.h"
#include "tests/market_fixtures.h"

int main(int argc, char** argv) {
  InstallCoreStandIns();
  if (argc < 2) return 1;
  bool ok = SaveSeed(argv[1], "market.qmr", kSampleMarket) &&
            SaveSeed(argv[1], "cards.dim", SampleCards(4)) &&
            SaveSeed(argv[1], "techs.tech", SampleTechnologies(5));
  return ok ? 0 : 1;
}
