// Writes the seed corpus of fuzz_card_actions: every card played by slot 0
// with targets of its kind, then weeks of effects and world events.
#include <string>

#include "card_world.h"
#include "deck/card.h"
#include "deck/catalogue.h"
#include "seed_corpus.h"
#include "testing/seam_stand_ins.h"

int main(int argc, char** argv) {
  InstallCoreStandIns();
  if (argc < 2) return 1;
  bool ok = true;
  for (u8 first = 0; first < 84; first += 12) {
    ByteWriter w;
    for (u8 id = first; id < first + 12 && id < 84; ++id) {
      u32 a = 2, b = 1;
      switch (kCatalogue[id].targetKind) {
        case CardTarget::kOwnSite:
          a = 1;
          b = 0;
          break;
        case CardTarget::kAnyCompany:
        case CardTarget::kOpponent:
          a = 1;
          b = 0;
          break;
        case CardTarget::kRegionTrait:
          a = 3;
          b = 4;
          break;
        default:
          break;
      }
      WriteCardRecord(w, 0, 0, static_cast<u8>(id % 7), id, a, b);
      WriteCardRecord(w, 2, 0, 0, id, 0, 0);
      WriteCardRecord(w, 3, 0, 0, id, 0, 0);
    }
    ok = SaveSeed(argv[1], "cards" + std::to_string(first), w) && ok;
  }
  return ok ? 0 : 1;
}
