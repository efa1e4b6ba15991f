#include "save/saved_game.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "frame/client_state.h"
#include "frame/screen_seams.h"
#include "memory/debug_log.h"
#include "messages/core_records.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/player_folder.h"
#include "player/player.h"
#include "save/core_save.h"
#include "save/ui_state.h"
#include "seams/computer_players.h"
#include "server/server.h"
#include "sim/core_calendar.h"
#include "tables/region_table.h"
#include "world/player_slot.h"
#include "world/region.h"

SaveSlot SaveSlotTable[kSaveSlots];

namespace {

// Larger than any game: a bigger file is not ours.
constexpr std::int64_t kMaxSavedGameBytes = 64 << 20;

std::unique_ptr<UiState> pending;

// The loaded regions as the Core's region table would bring them to this
// process's slot; empty when they do not fit the client's table.
std::vector<u8> LoadedRegionTable() {
  if (Regions.empty() || RegionCount + 1 > Regions.size() || RegionCount >= kClientRegionSlots)
    return {};
  ByteWriter w;
  w.U32(RegionCount);
  for (u32 i = 0; i <= RegionCount; ++i)
    WriteRegionRecord(w, Regions[i], plrPlayer.index & 7, true);
  std::vector<u8> table = w.Take();
  if (table.size() != 4 + (RegionCount + 1) * kClientRegionSize) return {};
  return table;
}

std::string InFolder(const char* fileName) {
  const std::string folder = platform::PlayerFolder();
  if (folder.empty()) return std::string(fileName) + " (" + platform::PlayerFolderProblem() + ")";
  return std::string(fileName) + " in " + folder;
}

bool ReadWhole(const char* fileName, std::vector<u8>* bytes) {
  platform::File file;
  if (!file.OpenPlayerFile(fileName, platform::FileMode::kRead)) return false;
  const std::int64_t length = file.Length();
  if (length < 0 || length > kMaxSavedGameBytes) return false;
  bytes->resize(static_cast<std::size_t>(length));
  return bytes->empty() || file.Read(bytes->data(), bytes->size()) == bytes->size();
}

}  // namespace

std::string SaveSlotFileName(u32 slot) {
  char name[16];
  std::snprintf(name, sizeof name, "sg%u.sav", slot);
  return name;
}

void ReadSaveSlots() {
  for (u32 n = 1; n <= kSaveSlots; ++n) {
    SaveSlot& slot = SaveSlotTable[n - 1];
    platform::File file;
    if (!file.OpenPlayerFile(SaveSlotFileName(n), platform::FileMode::kRead)) {
      slot.used = 0;
      std::snprintf(slot.name, sizeof slot.name, "- %s -", "Unbenutzt");
      continue;
    }
    u8 head[kSaveHeaderSize];
    const std::size_t got = file.Read(head, sizeof head);
    // A short file leaves the fields it does not reach as they were.
    if (got >= kSaveHeaderNameSize) {
      std::memcpy(slot.name, head, kSaveHeaderNameSize);
      slot.name[kSaveHeaderNameSize - 1] = 0;
    }
    ByteReader r(head + kSaveHeaderNameSize, got > kSaveHeaderNameSize ? got - 32 : 0);
    const u32 money = r.U32();
    if (r.ok()) slot.money = money;
    const u16 year = r.U16();
    if (r.ok()) slot.year = year;
    slot.used = 1;
  }
}

Outcome WriteSavedGame(const char* fileName, const char* name) {
  // A save the player made read only is kept; the rename would not ask.
  if (platform::PlayerFileReadOnly(fileName)) {
    const std::string line = "The game was not saved as " + std::string(fileName) + ": " +
                             InFolder(fileName) + " is read only (make it writable to replace it).";
    DebugMessage(line.c_str());
    AppendDebugLog(line.c_str());
    return Outcome::Failed("Nicht gespeichert: " + InFolder(fileName) +
                           " ist schreibgesch\xfctzt; Schreibschutz aufheben oder einen anderen "
                           "Platz w\xe4hlen.");
  }
  ByteWriter w;
  char head[kSaveHeaderNameSize] = {};
  std::strncpy(head, name, kSaveNameLength);
  w.Bytes(head, sizeof head);
  w.U32(plrPlayer.money);
  w.U16(GameCalendar.year);
  CoreSaveGame(w);
  WriteUiState(w, *CollectUiState());
  ComputerPlayersSeam().SaveState(w);
  const std::string fresh = std::string(fileName) + ".new";
  platform::File file;
  const bool written = w.ok() && file.OpenPlayerFile(fresh, platform::FileMode::kWrite) &&
                       file.Write(w.data(), w.size()) == w.size() && file.Close();
  if (written && platform::RenamePlayerFile(fresh, fileName)) return Outcome::Ok();
  // The save has failed and says so below; what is left of the new file only
  // goes (a stray ".new" file is written over by the next save).
  (void)file.Close();
  (void)platform::RemovePlayerFile(fresh);
  const std::string problem = platform::PlayerFolderProblem();
  // The ticker's line, so in the screens' language.
  const std::string tickerLine =
      !problem.empty()
          ? std::string("Nicht gespeichert: ") + fileName +
                " - kein nutzbarer Spielerordner (VENDARIA_PLAYER_DIR auf einen beschreibbaren "
                "Ordner setzen)."
          : "Nicht gespeichert: " + InFolder(fileName) +
                " konnte nicht geschrieben werden; ist der Ordner beschreibbar und nicht voll?" +
                (platform::PlayerFileExists(fileName) ? " Der alte Spielstand bleibt." : "");
  const std::string line = "The game could not be saved as " + std::string(fileName) + ": " +
                           (problem.empty() ? "the file in " + platform::PlayerFolder() +
                                                  " cannot be written (check its rights and room)"
                                            : problem) +
                           ".";
  DebugMessage(line.c_str());
  AppendDebugLog(line.c_str());
  return Outcome::Failed(tickerLine);
}

std::string MissingWorldFile(const char* fileName) {
  std::vector<u8> bytes;
  if (!ReadWhole(fileName, &bytes) || bytes.size() < kSaveHeaderSize) return {};
  // The Core's part opens with the player slots and the world's name.
  ByteReader r(std::span<const u8>(bytes).subspan(kSaveHeaderSize));
  PlayerSlot slot;
  for (u32 i = 0; i < kCompanySlots; ++i) slot.Read(r);
  char world[kWorldNameSize] = {};
  r.Bytes(world, kWorldNameSize);
  world[kWorldNameSize - 1] = 0;
  if (!r.ok() || !world[0]) return {};
  const std::string file = std::string(world) + ".QMP";
  return platform::FileExists(file) ? std::string() : file;
}

Outcome CheckClientPart(std::span<const u8> part, UiState* ui) {
  ByteReader r(part);
  return ParseUiState(r, ui);
}

namespace {

// The whole file; `section` is the computer players' part, empty in a file
// written before they kept one.
Outcome CheckFile(std::span<const u8> file, std::unique_ptr<UiState>* ui,
                  std::span<const u8>* section) {
  if (file.size() < kSaveHeaderSize) return Outcome::Failed("the file is shorter than its header");
  const std::span<const u8> core = file.subspan(kSaveHeaderSize);
  std::size_t used = 0;
  u32 regions = 0;
  const Outcome coreCheck = CoreCheckSaveGame(core, &used, &regions);
  if (coreCheck.failed())
    return Outcome::Failed(coreCheck.why().empty() ? "the game's part is damaged"
                                                   : coreCheck.why());
  auto state = std::make_unique<UiState>();
  ByteReader r(core.subspan(used));
  const Outcome clientCheck = ParseUiState(r, state.get(), regions);
  if (clientCheck.failed()) return clientCheck;
  const std::span<const u8> rest = r.rest();
  if (!rest.empty()) {
    const Outcome playersCheck = ComputerPlayersSeam().CheckState(rest);
    if (playersCheck.failed()) return playersCheck;
  }
  *section = rest;
  *ui = std::move(state);
  return Outcome::Ok();
}

}  // namespace

Outcome CheckSavedGame(std::span<const u8> file, std::unique_ptr<UiState>* ui) {
  std::span<const u8> section;
  return CheckFile(file, ui, &section);
}

std::string RefusedLoadSentence(const char* fileName, const std::string& reason) {
  return "The saved game " + InFolder(fileName) + " was not loaded: " + reason +
         ". Choose another slot.";
}

Outcome LoadSavedGame(const char* fileName) {
  std::vector<u8> bytes;
  std::string why;
  std::unique_ptr<UiState> ui;
  std::span<const u8> section;
  // A world file that is gone is said by name, before anything changes: it
  // is the one thing the player can put right.
  const std::string world = MissingWorldFile(fileName);
  if (!world.empty()) {
    const std::string& data = platform::DataFolder();
    why = "its world file " + world + " is not in the data folder " +
          (data.empty() ? platform::CurrentFolder() : data);
  } else if (!ReadWhole(fileName, &bytes)) {
    why = "it cannot be read";
  } else if (const Outcome check = CheckFile(bytes, &ui, &section); check.failed()) {
    why = check.why();
  } else {
    // The player's pause holds on.
    const bool paused = (ui->reserved & kUiPausedBit) != 0;
    const Outcome loaded =
        CoreLoadGame(std::span<const u8>(bytes).subspan(kSaveHeaderSize), nullptr, paused);
    if (loaded.ok()) {
      // Before any step: the players go on with what they remembered. A file
      // without their part keeps what the loader seeded.
      if (!section.empty()) ComputerPlayersSeam().LoadState(section);
      // Not left to the tables' own messages: the screens must never show the
      // regions of the game before.
      SavedUi().RewriteClientRegions(LoadedRegionTable());
      pending = std::move(ui);
      if (GameUiActive) ApplyPendingUiState();
      return Outcome::Ok();
    }
    why = loaded.why().empty() ? "the game's part does not load" : loaded.why();
  }

  DebugMessage(FormatDebugText("Savegame %s refused: %s", fileName, why.c_str()));
  return Outcome::Failed(why);
}

void ReportRefusedSavedGame(const std::string& error) {
  // The release build discards the debug sinks: the player's own log and
  // the terminal keep the reason.
  DebugError(error.c_str());
  AppendDebugLog(error.c_str());
  std::fprintf(stderr, "vendaria: %s\n", error.c_str());
}

void ApplyPendingUiState() {
  if (pending) ApplyUiState(std::move(pending));
}

void ForgetPendingUiState() {
  pending.reset();
  ForgetLoadedUiState();
}
