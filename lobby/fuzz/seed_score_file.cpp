// Writes the seed corpus of fuzz_score_file: a whole table written with the
// protocol's own entry writer, and the same cut short.
#include "protocol/high_scores.h"
#include "seed_corpus.h"

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  lobby::HighScoreTable table;
  lobby::ResetHighScores(&table);
  table[0] = lobby::HighScoreEntry::Make("Nordwind AG", 912000, 4, 31);
  table[1] = lobby::HighScoreEntry::Make(
      "S\xfc"
      "dwerk AG",
      440000, 2, 12);
  ByteWriter w;
  for (const lobby::HighScoreEntry& e : table) lobby::WriteHighScoreEntry(w, e);
  const std::span<const u8> bytes = w.bytes();
  bool ok = SaveSeed(argv[1], "table", bytes) && SaveSeed(argv[1], "cut", bytes.first(130));
  return ok ? 0 : 1;
}
