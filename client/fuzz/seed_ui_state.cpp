// Writes the seed corpus of fuzz_ui_state: client's parts with no travel
// icons and with two, a full ticker and every slot at its last entry.
#include <cstring>

#include "save/ui_state.h"
#include "seed_corpus.h"
#include "testing/seam_stand_ins.h"

int main(int argc, char** argv) {
  InstallCoreStandIns();
  if (argc < 2) return 1;
  UiState plain;
  ByteWriter a;
  WriteUiState(a, plain);
  UiState full;
  full.mapMode = 7;
  full.screen = 4;
  full.selectedRegion = 99;
  full.sidePanelPage = 9;
  full.scrollX = 3000;
  full.scrollY = 2000;
  full.tickerCount = kTickerLines;
  for (u32 i = 0; i < kTickerLines; ++i) {
    std::strcpy(full.tickerLines[i], "Umsatz gestiegen");
    full.tickerAges[i] = static_cast<u8>(i * 20);
    full.tickerColours[i] = 31;
  }
  full.revenueHistoryWeek = 51;
  full.yearSlot = full.monthSlot = full.weekSlot = 49;
  TravelIconRecord icon;
  icon.unitId = 9;
  icon.region = 12;
  icon.flags = 3;
  full.icons = {icon, icon};
  ByteWriter b;
  WriteUiState(b, full);
  return SaveSeed(argv[1], "plain", a) && SaveSeed(argv[1], "full", b) ? 0 : 1;
}
