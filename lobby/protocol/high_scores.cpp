/*
 * Builds, reads, writes and ranks high-score entries. The reader and the writer handle the fields
 * in the same order, so they must change together. Insertion searches from the top and relies on a
 * table sorted best first, as ResetHighScores leaves it.
 */
#include "protocol/high_scores.h"

#include <cstring>

namespace lobby {

HighScoreEntry HighScoreEntry::Make(std::string_view name, u32 score, u16 difficulty, u16 year) {
  HighScoreEntry e;
  // At most 31 bytes are copied, so the zeroed field keeps its end byte.
  std::size_t n = name.size() < kHighScoreNameField - 1 ? name.size() : kHighScoreNameField - 1;
  std::memcpy(e.name, name.data(), n);
  e.score = score;
  e.difficulty = difficulty;
  e.year = year;
  return e;
}

void HighScoreEntry::Reset() {
  *this = Make(kUnusedName, 0, 0, 0);
}

std::string_view HighScoreEntry::Name() const {
  return std::string_view(name, strnlen(name, kHighScoreNameField));
}

bool ReadHighScoreEntry(ByteReader& r, HighScoreEntry* out) {
  HighScoreEntry e;
  ReadFixedString(r, e.name, kHighScoreNameField);
  e.score = r.U32();
  e.difficulty = r.U16();
  e.year = r.U16();
  if (!r.ok()) e = HighScoreEntry{};
  *out = e;
  return r.ok();
}

void WriteHighScoreEntry(ByteWriter& w, const HighScoreEntry& e) {
  w.FixedString(e.Name(), kHighScoreNameField);
  w.U32(e.score);
  w.U16(e.difficulty);
  w.U16(e.year);
}

void ResetHighScores(HighScoreTable* table) {
  for (HighScoreEntry& e : *table) e.Reset();
}

int InsertHighScore(HighScoreTable* table, const HighScoreEntry& entry) {
  // A 0 would equal the unused entries and take a place above them.
  if (entry.score == 0) return -1;
  HighScoreTable& t = *table;
  const std::string_view name = entry.Name();
  int sameName = 0;
  std::size_t at = kHighScoreCount;
  for (std::size_t i = 0; i < kHighScoreCount; ++i) {
    if (entry.score >= t[i].score) {
      at = i;
      break;
    }
    if (t[i].Name() == name && ++sameName == kPlacesPerName) return -1;
  }
  if (at == kHighScoreCount) return -1;

  std::size_t drop = kHighScoreCount - 1;
  for (std::size_t i = at; i < kHighScoreCount; ++i) {
    // The count goes on from the better places. With the name at 2, 7 and 9 and the new entry at
    // 5, index 9 drops and 5..8 move down by one.
    if (t[i].Name() == name && ++sameName == kPlacesPerName) {
      drop = i;
      break;
    }
  }
  for (std::size_t i = drop; i > at; --i) t[i] = t[i - 1];
  t[at] = entry;
  t[at].name[kHighScoreNameField - 1] = '\0';
  return static_cast<int>(at);
}

}  // namespace lobby
