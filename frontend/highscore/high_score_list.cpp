#include "highscore/high_score_list.h"

#include <cstdio>
#include <vector>

#include "base/bytes.h"
#include "common/front_end_hooks.h"
#include "memory/debug_log.h"

HighScoreList LocalHighScores;

HighScoreList::HighScoreList() {
  lobby::ResetHighScores(&table_);
}

HighScoreList::~HighScoreList() {
  if (!folder_.empty()) Save();
}

std::string HighScoreList::path() const {
  return folder_.empty() ? std::string() : folder_ + "/" + kHighScoreFile;
}

void HighScoreList::Open(const std::string& folder) {
  if (Load(folder) != 0) Clear();
}

i32 HighScoreList::Load(const std::string& folder) {
  folder_ = folder;
  std::FILE* f = std::fopen(path().c_str(), "rb");
  if (!f) return -1;
  std::vector<u8> bytes(kHighScoreFileSize);
  const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  ByteReader r(bytes.data(), got);
  for (std::size_t i = 0; i < lobby::kHighScoreCount && r.remaining() >= lobby::kHighScoreEntrySize;
       ++i)
    lobby::ReadHighScoreEntry(r, &table_[i]);
  return 0;
}

i32 HighScoreList::Save() {
  if (folder_.empty()) return -1;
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
    std::remove(temp.c_str());
    ReportFrontEndFailure(FormatDebugText(
        "The high scores cannot be written to %.60s: check the folder's space and rights.",
        target.c_str()));
    return -1;
  }
  return 0;
}

void HighScoreList::Close() {
  if (folder_.empty()) return;
  Save();
  folder_.clear();
}

void HighScoreList::Clear() {
  lobby::ResetHighScores(&table_);
  Save();
}

i32 HighScoreList::Insert(const lobby::HighScoreEntry& entry) {
  if (lobby::InsertHighScore(&table_, entry) < 0) return 0;
  Save();
  return 1;
}
