// A saved game, as the player's folder may hold one: the load window's
// reading of the slot headers, the check of the whole file and the load,
// with the game's own screens, cards and computer players. A game it takes
// must hold only values the loader's ranges take; it then lives on without
// drawing past a week and into the next month (one world event and one
// computer player's card forced at once, so card effects run out and
// cards are played after a load; the news screens that would hold the game
// closed as the player closes them), draws one frame, and is ended.
// Inputs are changed field by field (testing/field_mutator.h) in the
// sections of the file: the header, the Core's slots, world name, mirrors,
// calendar, region count, each region, the scores, the companies up to the
// technology table, each technology, the generator's state, the client's
// part (its head, its tables and the settings that end them) and the
// computer players' part. Every input starts from the same generator and a
// fresh computer players' memory.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ai_state.h"
#include "card_play.h"
#include "deck/services.h"
#include "driver.h"
#include "field_mutator.h"
#include "fuzz_shell.h"
#include "messages/core_records.h"
#include "offices/welcome_window.h"
#include "platform/time.h"
#include "random/random.h"
#include "save/core_save.h"
#include "save/player_save.h"
#include "save/saved_game.h"
#include "save/ui_state.h"
#include "seams/cards.h"
#include "seams/computer_players.h"
#include "seed_corpus.h"
#include "shell_driver.h"
#include "sim/calendar.h"
#include "sim/core_calendar.h"
#include "sim/core_clock.h"
#include "sim/core_step.h"
#include "sim/presence.h"
#include "testing/seam_stand_ins.h"
#include "windows/modal.h"
#include "world/company.h"
#include "world/player_slot.h"
#include "world/region.h"
#include "world/world.h"

namespace {

// How many inputs loaded, printed when the run ends: the loaded games per
// second that a campaign compares.
unsigned long Loads = 0;

void PrintLoads() {
  std::fprintf(stderr, "fuzz_saved_game: %lu games loaded\n", Loads);
}

enum SectionKind : std::uint32_t {
  kHeader,
  kSlots,
  kWorld,
  kMirrors,
  kCalendar,
  kRegionCount,
  kRegionRecords,
  kScores,
  kCompanies,
  kTechnologies,
  kClientHead,
  kClientTables,
  kClientSettings,
  kComputerPart,
  kGenerator,
};

constexpr std::size_t kTechRecordBytes = 592;
constexpr std::size_t kTechTableBytes = 100 * kTechRecordBytes;
// The generator's tag, state and draws, when the Core's part ends with them:
// after a load the game draws from that state, so the event struck, its
// victim and the computer players' choices follow it.
constexpr std::size_t kGeneratorBytes = 4 + 4 + 8;
// Three u32, the calendar's five u16 and three u32, the history slot, speed
// and two difficulties, the results.
constexpr std::size_t kCalendarBytes = 12 + 10 + 12 + 4 + 6 + kResultsBlockSize;

// The sections of a saved game as far as its layout can be followed.
std::vector<FieldSection> Sections(const std::uint8_t* data, std::size_t size) {
  std::vector<FieldSection> out;
  if (size < kSaveHeaderSize) return out;
  out.push_back({0, kSaveHeaderSize, kHeader});
  const std::span<const u8> core(data + kSaveHeaderSize, size - kSaveHeaderSize);
  std::size_t coreSize = 0;
  const bool whole = CoreCheckSaveGame(core, &coreSize).ok();
  if (!whole) coreSize = core.size();
  ByteReader r(core.data(), coreSize);
  auto here = [&] { return kSaveHeaderSize + r.position(); };
  std::size_t at = here();
  PlayerSlot slots[kCompanySlots];
  for (PlayerSlot& slot : slots) slot.Read(r);
  if (!r.ok()) return out;
  out.push_back({at, here() - at, kSlots});
  at = here();
  r.Skip(kWorldNameSize);
  out.push_back({at, kWorldNameSize, kWorld});
  for (u32 slot = 0; slot <= kCompanySlots && r.ok(); ++slot) {
    // The local player's record, then one per computer slot.
    if (slot > 0 && !(slots[slot - 1].flags & PlayerSlotFlag::kComputer)) continue;
    at = here();
    SavedPlayer player;
    if (!ParsePlayer(r, &player)) return out;
    out.push_back({at, here() - at, kMirrors});
  }
  at = here();
  if (!r.Skip(kCalendarBytes)) return out;
  out.push_back({at, kCalendarBytes, kCalendar});
  at = here();
  const u32 regions = r.U32();
  if (!r.ok()) return out;
  out.push_back({at, 4, kRegionCount});
  if (regions >= kMaxRegions + 1) return out;
  for (u32 i = 0; i <= regions; ++i) {
    at = here();
    if (!r.Skip(kRegionSavedSize)) return out;
    out.push_back({at, kRegionSavedSize, kRegionRecords});
  }
  at = here();
  if (!r.Skip(2 * 4 * kCompanySlots)) return out;
  out.push_back({at, here() - at, kScores});
  // The companies, card effects and market, up to the technology table that
  // ends the Core's part of a file the check takes.
  at = here();
  const std::size_t end = kSaveHeaderSize + coreSize;
  std::size_t techEnd = end;
  if (whole && coreSize >= kGeneratorBytes &&
      std::memcmp(data + end - kGeneratorBytes, "VGEN", 4) == 0)
    techEnd = end - kGeneratorBytes;
  if (!whole || techEnd < at + kTechTableBytes) {
    out.push_back({at, end - at, kCompanies});
    return out;
  }
  out.push_back({at, techEnd - kTechTableBytes - at, kCompanies});
  for (std::size_t t = techEnd - kTechTableBytes; t < techEnd; t += kTechRecordBytes)
    out.push_back({t, kTechRecordBytes, kTechnologies});
  if (techEnd != end) out.push_back({techEnd + 4, kGeneratorBytes - 4, kGenerator});
  // The client's part, then the computer players' (when the file has it).
  ByteWriter fresh;
  WriteAIContext(fresh, AIContext{});
  // Its day, screen, map mode and markers; its tables; and the fields that
  // end them (the selected region, the map position, the side panel's page,
  // the options and the speed).
  constexpr std::size_t kHead = 7 + 1, kSettings = 64;
  const std::size_t client = kHead + kUiTablesSize;
  if (size >= end + client) {
    out.push_back({end, kHead, kClientHead});
    out.push_back({end + kHead, kUiTablesSize, kClientTables});
    out.push_back({end + client - kSettings, kSettings, kClientSettings});
  }
  if (size >= end + client + fresh.size())
    out.push_back({end + client, size - end - client, kComputerPart});
  return out;
}

// One game week of the Core at its speed, with no frame drawn.
void CoreWeek() {
  platform::AdvanceClock((u64{kWeekMilliseconds[GameSpeed]} + 100) * 1000);
  PostCoreTick();
  CoreProcess();
}

// The news of an event or a played card holds a single-player game until
// the player closes it: closed by Escape, as the player does, without
// drawing.
void CloseHeldScreens() {
  for (int i = 0; i < 8 && ModalWindow; ++i) {
    SendShellEvent(platform::InputKind::kKeyDown, 0, 0, 0x1B);
    SendShellEvent(platform::InputKind::kKeyUp, 0, 0, 0x1B);
  }
}

// A world event and a computer player's card, forced now.
void ForceEventAndCard() {
  // Inside a Core call and by the weekly step's own draw, victim and all.
  CoreCallScope scope;
  StrikeWorldEvent();
  for (u32 slot = 1; slot < kCompanySlots && ServerActive; ++slot) {
    Company* c = Companies[slot];
    Player* mirror = ComputerPlayers[slot];
    if (!c || !mirror) continue;
    for (u32 h = 0; h < kHandSlots; ++h)
      if (c->hand[h]) {
        AICardPlay::PlayCard(*mirror, *c->hand[h], h);
        return;
      }
  }
}

}  // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t maxSize, unsigned seed) {
  return MutateFields(data, size, maxSize, Sections(data, size), seed);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool counted = (std::atexit(PrintLoads), true);
  (void)counted;
  static const bool standIns = (InstallCoreStandIns(), true);
  (void)standIns;
  static const bool installed = [] {
    InstallCardServices();
    InstallComputerPlayers();
    StartFuzzShell("fuzz_saved_game");
    return true;
  }();
  (void)installed;
  // Nothing of the last input's game: the generator, the computer players'
  // memory (a file without their part keeps what is there) and the welcome.
  FixSharedRandomSeed(1);
  {
    ByteWriter fresh;
    WriteAIContext(fresh, AIContext{});
    ComputerPlayersSeam().LoadState(fresh.bytes());
  }
  SetWelcomeShown(true);
  YearlyReportEnabled = 0;  // its pause would hold the calendar
  const std::span<const u8> file(data, size);
  if (!SaveSeed(FuzzPlayerFolder(), "sg1.sav", file)) std::abort();
  ReadSaveSlots();
  const SaveSlot& slot = SaveSlotTable[0];
  if (std::memchr(slot.name, 0, sizeof slot.name) == nullptr) std::abort();

  std::unique_ptr<UiState> ui;
  const bool sound = CheckSavedGame(file, &ui).ok();
  const Outcome load = LoadSavedGame("sg1.sav");
  const bool loaded = load.ok();
  if (loaded && !sound) std::abort();               // the load takes only what the check takes
  if (!loaded && load.why().empty()) std::abort();  // a refusal says why
  // The loaded tables hold only values the loader's ranges take.
  if (loaded && RunningGameFault()) std::abort();
  if (loaded) {
    ++Loads;
    CorePaused = 0;
    ForceEventAndCard();
    CloseHeldScreens();
    // A week and into the next month, without drawing.
    const u16 month = GameCalendar.month;
    const u16 day = GameCalendar.dayCounter;
    for (int w = 0; w < 6 && ServerActive; ++w) {
      CoreWeek();
      CloseHeldScreens();
      if (GameCalendar.dayCounter != day && GameCalendar.month != month) break;
    }
    if (ServerActive && RunningGameFault()) std::abort();
    RunShellFrames(1, true);
  }
  EndFuzzGame();
  ForgetPendingUiState();
  FixSharedRandomSeed(std::nullopt);
  return 0;
}
