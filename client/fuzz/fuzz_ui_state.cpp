// The loader's check of a saved game with an arbitrary client's part: the
// input follows a header and a valid Core's part of a running game. A part
// it takes goes into the client's tables, is written again from them and
// must give back the bytes it read.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../../core/tests/game_fixture.h"
#include "save/core_save.h"
#include "save/live_tables.h"
#include "save/saved_game.h"
#include "save/ui_state.h"
#include "testing/seam_stand_ins.h"

namespace {

// Header and Core's part of a game that has just begun, kept running so
// the Core's check sees the same world.
const std::vector<u8>& Prefix() {
  static std::vector<u8> prefix = [] {
    static CoreGame game(GraphMap::Grid(6, 5), 5);
    game.Start();
    ByteWriter w;
    const char name[kSaveHeaderNameSize] = "Fuzz";
    w.Bytes(name, sizeof name);
    w.U32(0);
    w.U16(1);
    CoreSaveGame(w);
    return w.Take();
  }();
  return prefix;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool standIns = (InstallCoreStandIns(), true);
  (void)standIns;
  std::vector<u8> file = Prefix();
  file.insert(file.end(), data, data + size);
  std::unique_ptr<UiState> ui;
  if (CheckSavedGame(file, &ui).failed()) return 0;
  // Into the client's live tables and out again, as a load and a save at
  // once would (no windows here, so the map position and page stay).
  UiState back = *ui;
  ApplyLiveTables(*ui);
  CollectLiveTables(&back);
  ByteWriter w;
  WriteUiState(w, back);
  // A travel icon's list link is a pointer of the writing process: the
  // loader ignores it, so those bytes are left out of the comparison. Icons
  // follow the 7 bytes of day, screen and map mode, each a 1 and 38 bytes
  // ending with the link.
  if (w.size() > size) std::abort();
  std::vector<u8> got(w.data(), w.data() + w.size()), expect(data, data + w.size());
  constexpr std::size_t kIconsAt = 7, kIconSize = 39, kLinkAt = 35;
  for (std::size_t at = kIconsAt; at + kIconSize <= got.size() && got[at] == 1; at += kIconSize)
    for (std::size_t k = at + kLinkAt; k < at + kIconSize; ++k) got[k] = expect[k] = 0;
  if (got != expect) std::abort();
  return 0;
}
