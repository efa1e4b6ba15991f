// The insert rule of a high-score table.
#include <gtest/gtest.h>

#include <cstdio>

#include "protocol/high_scores.h"

namespace lobby {
namespace {

// Fills the places from the top in the order given, without sorting and without InsertHighScore,
// so callers must list rows from best to worst. The places after them keep the unused entry from
// the reset.
HighScoreTable TableOf(std::initializer_list<std::pair<const char*, u32>> rows) {
  HighScoreTable t;
  ResetHighScores(&t);
  std::size_t i = 0;
  for (auto [name, score] : rows) t[i++] = HighScoreEntry::Make(name, score, 1, 5);
  return t;
}

TEST(HighScores, InsertRule) {
  struct Case {
    const char* what;
    const char* name;
    u32 score;
    int expectedIndex;
    // Names of the first five places afterwards.
    std::array<const char*, 5> after;
  };
  // Every case starts from A 900, A 880, B 800, A 700, C 600. A new 900 takes index 0 and pushes C
  // to sixth place; A's 850 lands at index 2, between 880 and 800.
  const Case cases[] = {
      {"a tie goes above the older entry", "New", 900, 0, {"New", "A", "A", "B", "A"}},
      {"a worse fourth entry of a name is refused", "A", 100, -1, {"A", "A", "B", "A", "C"}},
      {"a better fourth evicts that name's lowest", "A", 850, 2, {"A", "A", "A", "B", "C"}},
      {"score 0 is refused", "Z", 0, -1, {"A", "A", "B", "A", "C"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HighScoreTable t = TableOf({{"A", 900}, {"A", 880}, {"B", 800}, {"A", 700}, {"C", 600}});
    EXPECT_EQ(InsertHighScore(&t, HighScoreEntry::Make(c.name, c.score, 0, 1)), c.expectedIndex);
    for (std::size_t i = 0; i < c.after.size(); ++i) EXPECT_EQ(t[i].Name(), c.after[i]) << i;
  }

  // The better fourth dropped A's 700, not the table's last entry.
  HighScoreTable t = TableOf({{"A", 900}, {"A", 880}, {"B", 800}, {"A", 700}, {"C", 600}});
  EXPECT_EQ(InsertHighScore(&t, HighScoreEntry::Make("A", 850, 0, 1)), 2);
  // C moving up or out would show here: one entry came in and one left, so 600 stays fifth and the
  // sixth place is still unused.
  EXPECT_EQ(t[4].score, 600u);
  EXPECT_EQ(t[5].Name(), kUnusedName);
}

TEST(HighScores, AFullTableRefusesAScoreBelowAllAndDropsItsLast) {
  HighScoreTable t;
  for (std::size_t i = 0; i < t.size(); ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "P%zu", i);
    // Distinct names keep the limit per name out of play; scores run from 1000 down to 901.
    t[i] = HighScoreEntry::Make(name, 1000 - static_cast<u32>(i), 0, 1);
  }
  HighScoreTable before = t;
  EXPECT_EQ(InsertHighScore(&t, HighScoreEntry::Make("Late", 5, 0, 1)), -1);
  for (std::size_t i = 0; i < t.size(); ++i) EXPECT_EQ(t[i].Name(), before[i].Name());

  // P50 also holds 950 and the tie goes above it, so P50 to P98 move down one and P99 falls off.
  EXPECT_EQ(InsertHighScore(&t, HighScoreEntry::Make("Mid", 950, 0, 1)), 50);
  EXPECT_EQ(t[99].Name(), "P98");
}

}  // namespace
}  // namespace lobby
