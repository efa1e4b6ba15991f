// The small files a player's folder or the data folder holds, from arbitrary
// bytes: "prefs.ini", "high.lst" (read, or opened as at start-up) and the
// credits text. The first byte picks the file, the rest is its content.
// Whatever the readers take stays inside its fields and ranges, and what they
// write reads back the same.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "credits/credits_reader.h"
#include "frame/client_state.h"
#include "highscore/high_score_list.h"
#include "pick/prefs.h"
#include "platform/path.h"
#include "scratch_dir.h"
#include "seed_corpus.h"

namespace {

const std::filesystem::path& Folder() {
  // Before the own folder is made: what earlier runs left goes first.
  static const bool swept = (RemoveStaleScratchDirs("fuzz_player_files"), true);
  static const ScratchDir scratch("fuzz_player_files");
  (void)swept;
  static const bool used = [] {
    setenv("VENDARIA_PLAYER_DIR", scratch.path().c_str(), 1);
    platform::SetDataFolder(scratch.path().string());
    return true;
  }();
  (void)used;
  return scratch.path();
}

bool Ended(const char* field, std::size_t size) {
  return std::memchr(field, 0, size) != nullptr;
}

void Prefs() {
  SetDefaultPrefs();
  (void)ReadPrefs();
  if (!Ended(PrefsCompanyName, kPrefsNameSize) || !Ended(PrefsCeoName, kPrefsNameSize) ||
      PrefsSpecialisation >= kSpecialisations || PrefsColour >= 8)
    std::abort();
  const std::string company = PrefsCompanyName, ceo = PrefsCeoName;
  const u32 specialisation = PrefsSpecialisation, colour = PrefsColour, music = MusicEnabled;
  if (!SavePrefs()) std::abort();
  SetDefaultPrefs();
  (void)ReadPrefs();
  if (company != PrefsCompanyName || ceo != PrefsCeoName || specialisation != PrefsSpecialisation ||
      colour != PrefsColour || music != MusicEnabled)
    std::abort();
}

void HighScores(std::span<const u8> content) {
  HighScoreList list;
  // What start-up does: a table that is taken is in range; one that is
  // refused (an empty file too) is never written over, whatever the
  // session does.
  list.Open(Folder().string());
  const bool refused = list.Save() != 0;
  for (std::size_t i = 0; i < lobby::kHighScoreCount; ++i) {
    const lobby::HighScoreEntry& e = list.entry(i);
    if (!Ended(e.name, sizeof e.name)) std::abort();
    if (!refused && (e.difficulty > lobby::kMaxDifficulty || e.year > 1000 ||
                     (i > 0 && e.score > list.entry(i - 1).score)))
      std::abort();
  }
  (void)list.Insert(lobby::HighScoreEntry::Make("Kesselwerk Nord", 4711, 2, 9));
  if (refused) {
    list.Clear();
    list.Close();
    std::ifstream in(Folder() / kHighScoreFile, std::ios::binary);
    const std::vector<u8> kept{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
    if (!std::equal(kept.begin(), kept.end(), content.begin(), content.end())) std::abort();
    return;
  }
  if (list.Save() != 0) std::abort();
  HighScoreList back;
  if (back.Load(Folder().string()) != 0) std::abort();
  for (std::size_t i = 0; i < lobby::kHighScoreCount; ++i) {
    const lobby::HighScoreEntry &a = list.entry(i), &b = back.entry(i);
    if (a.Name() != b.Name() || a.score != b.score || a.difficulty != b.difficulty ||
        a.year != b.year)
      std::abort();
  }
  back.Close();
  list.Close();
}

// Start-up's opening of the table: whatever it keeps is a table of ended
// names, and a table it could read is the one Load reads.
void OpenedHighScores() {
  HighScoreList opened;
  opened.Open(Folder().string());
  for (const lobby::HighScoreEntry& e : opened.entries())
    if (!Ended(e.name, sizeof e.name)) std::abort();
  HighScoreList loaded;
  if (loaded.Load(Folder().string()) == 0)
    for (std::size_t i = 0; i < lobby::kHighScoreCount; ++i)
      if (opened.entry(i).Name() != loaded.entry(i).Name() ||
          opened.entry(i).score != loaded.entry(i).score)
        std::abort();
  loaded.Close();
  opened.Close();
}

void Credits(std::size_t size) {
  CreditsReader reader;
  if (!reader.Open()) std::abort();
  char line[kCreditLineSize];
  // Each read consumes at least one byte, so the text ends within its size.
  std::size_t reads = 0;
  while (reader.ReadLine(line)) {
    if (!Ended(line, sizeof line) || ++reads > size) std::abort();
  }
  if (line[0] != 0) std::abort();
  reader.Close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::span<const u8> content(data + 1, size - 1);
  std::error_code ec;
  for (const char* name : {"prefs.ini", "high.lst", "base.qrg"})
    std::filesystem::remove(Folder() / name, ec);
  switch (data[0] % 4) {
    case 0:
      if (!SaveSeed(Folder(), "prefs.ini", content)) std::abort();
      Prefs();
      break;
    case 1:
      if (!SaveSeed(Folder(), kHighScoreFile, content)) std::abort();
      HighScores(content);
      break;
    case 3:
      if (!SaveSeed(Folder(), kHighScoreFile, content)) std::abort();
      OpenedHighScores();
      break;
    default:
      if (!SaveSeed(Folder(), kCreditsFile, content)) std::abort();
      Credits(content.size());
      break;
  }
  return 0;
}
