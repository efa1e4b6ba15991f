// The local high-score table: the 100 best results of human players on this
// machine, sorted by descending score, at most three places per name, kept
// in "high.lst" in the player's folder.
//
// "high.lst": the 100 entries of 40 bytes (layout in protocol/high_scores.h)
// in table order, 4000 bytes, no header. A file of another size is damaged.
#pragma once

#include <string>

#include "protocol/high_scores.h"

constexpr const char* kHighScoreFile = "high.lst";
constexpr std::size_t kHighScoreFileSize = lobby::kHighScoreCount * lobby::kHighScoreEntrySize;

class HighScoreList {
 public:
  // Every entry reset; no folder yet, so nothing is written.
  HighScoreList();
  // Saves once more when a folder is set.
  ~HighScoreList();
  HighScoreList(const HighScoreList&) = delete;
  HighScoreList& operator=(const HighScoreList&) = delete;

  // Start-up: Load from the folder; a missing file is written fresh.
  void Open(const std::string& folder);
  // Reads "high.lst" of the folder (a host path) and keeps the folder for
  // every later Save. 0; -1 when there is no file; -2 when it cannot be
  // read or is damaged (not 4000 bytes long, a name with control characters
  // or without its end, a difficulty above 4, a year above 1000, scores out
  // of order):
  // that is reported, the table stays as it was and the file is never
  // written over until the next Load.
  [[nodiscard]] i32 Load(const std::string& folder);
  // Writes the table to "high.lst" of the folder (a new file renamed over
  // the old one). 0, or -1 without a folder, after a refused file, or when
  // it cannot be written (reported in "debug.err" and on standard error,
  // once until a write works again).
  [[nodiscard]] i32 Save();
  // Saves and forgets the folder.
  void Close();
  // Every entry reset, then Save.
  void Clear();
  // 1 when the entry went into the table (which is then saved), 0 when it
  // was refused: a score of 0, a score below all 100 places, or a name that
  // already holds three better places. A tie goes above the older entries;
  // an entry of a name with three places below it drops the lowest of them,
  // else the last entry drops out.
  [[nodiscard]] i32 Insert(const lobby::HighScoreEntry& entry);

  const lobby::HighScoreTable& entries() const { return table_; }
  const lobby::HighScoreEntry& entry(std::size_t i) const { return table_[i]; }
  // The file's host path, empty without a folder.
  std::string path() const;

 private:
  lobby::HighScoreTable table_;
  std::string folder_;
  bool kept_ = false;           // the file could not be read: never write over it
  bool writeReported_ = false;  // the player has heard that writing fails
};

// The one local table; the game's start-up opens it in the player's folder.
extern HighScoreList LocalHighScores;
