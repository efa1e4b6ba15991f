#include "highscore/high_score_list.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/bytes.h"
#include "common/front_end_hooks.h"
#include "memory/debug_log.h"

HighScoreList LocalHighScores;

HighScoreList::HighScoreList() {
  lobby::ResetHighScores(&table_);
}

HighScoreList::~HighScoreList() {
  // Save reports its own failure in the debug log and on standard error.
  if (!folder_.empty()) (void)Save();
}

std::string HighScoreList::path() const {
  return folder_.empty() ? std::string() : folder_ + "/" + kHighScoreFile;
}

namespace {

// No game runs this long; a later year comes from a damaged file.
constexpr u16 kLatestYear = 1000;

// Why a whole file's table cannot be taken, or null. Names are checked in
// the raw bytes: the reader would cut an unterminated one.
const char* TableProblem(const std::vector<u8>& bytes, std::size_t count,
                         const lobby::HighScoreTable& table) {
  for (std::size_t i = 0; i < count; ++i) {
    const u8* name = bytes.data() + i * lobby::kHighScoreEntrySize;
    std::size_t n = 0;
    while (n < lobby::kHighScoreNameField && name[n] != 0) {
      if (name[n] < 0x20 || name[n] == 0x7F) return "a name holds control characters";
      ++n;
    }
    if (n == lobby::kHighScoreNameField) return "a name does not end within its field";
    if (table[i].difficulty > lobby::kMaxDifficulty) return "a difficulty is out of range";
    if (table[i].year > kLatestYear) return "a year is out of range";
    if (i > 0 && table[i].score > table[i - 1].score) return "the scores are not in order";
  }
  return nullptr;
}

}  // namespace

void HighScoreList::Open(const std::string& folder) {
  if (Load(folder) != -1) return;
  lobby::ResetHighScores(&table_);
  // Save reports its own failure in the debug log and on standard error.
  (void)Save();
}

i32 HighScoreList::Load(const std::string& folder) {
  folder_ = folder;
  kept_ = false;
  writeReported_ = false;
  errno = 0;
  std::FILE* f = std::fopen(path().c_str(), "rb");
  if (!f && errno == ENOENT) return -1;
  // One byte more than a table, so a longer file shows.
  std::vector<u8> bytes(kHighScoreFileSize + 1);
  std::size_t got = 0;
  bool read = false;
  std::string cause;
  long length = 0;
  if (f) {
    got = std::fread(bytes.data(), 1, bytes.size(), f);
    read = !std::ferror(f);
    if (!read) cause = std::strerror(errno);
    if (read && got != kHighScoreFileSize && std::fseek(f, 0, SEEK_END) == 0)
      length = std::ftell(f);
    std::fclose(f);
  } else {
    cause = std::strerror(errno);
  }
  std::string problem;
  lobby::HighScoreTable table = table_;
  if (read && got != kHighScoreFileSize) {
    // Every table this game writes is whole: a file of another size is not one.
    problem = "it holds " + std::to_string(length > 0 ? length : static_cast<long>(got)) +
              " bytes, a table " + std::to_string(kHighScoreFileSize);
  } else if (read) {
    ByteReader r(bytes.data(), got);
    // The size was checked above: every entry is whole.
    for (lobby::HighScoreEntry& e : table) (void)lobby::ReadHighScoreEntry(r, &e);
    if (const char* bad = TableProblem(bytes, lobby::kHighScoreCount, table)) problem = bad;
  }
  if (read && problem.empty()) {
    table_ = table;
    return 0;
  }
  // Never write over a table that could not be read: it may hold every
  // high score the player has.
  kept_ = true;
  const std::string line =
      read ? path() + " is damaged (" + problem + ")" : path() + " cannot be read (" + cause + ")";
  ReportPlayerFileProblem(
      (line + ": it is left as it is and the high scores of this session are not kept; repair "
              "its rights or move it away to start a new table.")
          .c_str());
  return -2;
}

i32 HighScoreList::Save() {
  if (folder_.empty() || kept_) return -1;
  ByteWriter w;
  for (const lobby::HighScoreEntry& e : table_) lobby::WriteHighScoreEntry(w, e);
  const std::vector<u8> bytes = w.Take();
  // A crash or a full disk never leaves half a table behind.
  const std::string target = path();
  const std::string temp = target + ".new";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (f && std::fclose(f) != 0) ok = false;
  if (ok) ok = std::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    const std::string cause = std::strerror(errno);
    std::remove(temp.c_str());
    // Every later save (a result, the one at exit) fails the same way: the
    // player hears of it once, until a write works again.
    if (!writeReported_)
      ReportPlayerFileProblem(("The high scores cannot be written to " + target + " (" + cause +
                               "): check the folder's space and rights.")
                                  .c_str());
    writeReported_ = true;
    return -1;
  }
  writeReported_ = false;
  return 0;
}

void HighScoreList::Close() {
  if (folder_.empty()) return;
  // Save reports its own failure in the debug log and on standard error.
  (void)Save();
  folder_.clear();
  kept_ = false;
}

void HighScoreList::Clear() {
  lobby::ResetHighScores(&table_);
  // Save reports its own failure in the debug log and on standard error.
  (void)Save();
}

i32 HighScoreList::Insert(const lobby::HighScoreEntry& entry) {
  if (lobby::InsertHighScore(&table_, entry) < 0) return 0;
  (void)Save();
  return 1;
}
