// The high-score entry shared by the local list and the lobby's online table,
// and the rule that inserts a result into a table of 100.
//
// Entry layout (40 bytes, packed, little-endian), also a record of the lobby
// messages and of the score files:
//   0  char[32] company name, zero-terminated
//  32  u32      score
//  36  u16      difficulty 0..4
//  38  u16      year reached
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "base/bytes.h"
#include "base/types.h"

namespace lobby {

constexpr std::size_t kHighScoreEntrySize = 40;
constexpr std::size_t kHighScoreCount = 100;
constexpr std::size_t kHighScoreNameField = 32;
constexpr u16 kMaxDifficulty = 4;
// How many places of a table one name may hold.
constexpr int kPlacesPerName = 3;
constexpr const char* kUnusedName = "- Unused -";

struct HighScoreEntry {
  char name[kHighScoreNameField] = {};  // always ends with a zero
  u32 score = 0;
  u16 difficulty = 0;
  u16 year = 0;

  static HighScoreEntry Make(std::string_view name, u32 score, u16 difficulty, u16 year);
  // "- Unused -", score 0, difficulty 0, year 0.
  void Reset();
  std::string_view Name() const;
};

using HighScoreTable = std::array<HighScoreEntry, kHighScoreCount>;

// Reads one entry; the name gets its end byte within the field whatever the
// bytes hold. False (entry zeroed) when fewer than 40 bytes remain.
[[nodiscard]] bool ReadHighScoreEntry(ByteReader& r, HighScoreEntry* out);
void WriteHighScoreEntry(ByteWriter& w, const HighScoreEntry& e);

// Every entry reset.
void ResetHighScores(HighScoreTable* table);

// Inserts by the table's rule: a score of 0 is refused; the new entry goes
// above every entry it equals or beats; a name that already holds three
// better places is refused; otherwise the name's third place below the new
// one (else the last entry) drops out. Returns the index it went to, or -1
// when it was refused (the table is then unchanged).
[[nodiscard]] int InsertHighScore(HighScoreTable* table, const HighScoreEntry& entry);

}  // namespace lobby
