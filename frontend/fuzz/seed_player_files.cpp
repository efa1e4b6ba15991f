// Writes the seed corpus of fuzz_player_files with the game's own writers: a
// "prefs.ini", a "high.lst" with a few results, and credits text with a long
// line and both line ends. Each seed is the file's selector byte, then the
// file.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frame/client_state.h"
#include "highscore/high_score_list.h"
#include "pick/prefs.h"
#include "scratch_dir.h"
#include "seed_corpus.h"

namespace {

bool Seed(const char* corpus, const char* name, u8 selector, const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<u8> bytes{selector};
  bytes.insert(bytes.end(), std::istreambuf_iterator<char>(in), {});
  return bytes.size() > 1 && SaveSeed(corpus, name, bytes);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  const std::filesystem::path folder = MakeScratchDir("seed_player_files");
  setenv("VENDARIA_PLAYER_DIR", folder.c_str(), 1);
  std::snprintf(PrefsCompanyName, sizeof PrefsCompanyName, "%s", "M\xfcller & S\xf6hne");
  std::snprintf(PrefsCeoName, sizeof PrefsCeoName, "%s", "Greta Kessel");
  PrefsSpecialisation = 2;
  PrefsColour = 5;
  MusicEnabled = 0;
  bool ok = SavePrefs() && Seed(argv[1], "prefs", 0, folder / "prefs.ini");
  {
    HighScoreList list;
    list.Open(folder.string());
    (void)list.Insert(lobby::HighScoreEntry::Make("Nordwind AG", 912000, 4, 31));
    (void)list.Insert(lobby::HighScoreEntry::Make("Nordwind AG", 15000, 0, 3));
    (void)list.Insert(lobby::HighScoreEntry::Make("Suedwerk AG", 440000, 2, 12));
    list.Close();
  }
  ok = Seed(argv[1], "high", 1, folder / kHighScoreFile) && ok;
  // The same table, and a cut one, opened as at start-up.
  ok = Seed(argv[1], "high_opened", 3, folder / kHighScoreFile) && ok;
  ok = SaveSeed(argv[1], "high_opened_cut", std::string("\x03Nordwind", 9)) && ok;
  const std::string credits =
      "Vendaria\r\n\r\nEntwurf und Programm\nDas Team\n" + std::string(75, 'x') + "\nEnde";
  ok = SaveSeed(argv[1], "credits", "\x02" + credits) && ok;
  RemoveScratchDir(folder);
  return ok ? 0 : 1;
}
