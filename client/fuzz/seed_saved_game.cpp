// Writes the seed corpus of fuzz_saved_game: saved games of a single-player
// game with three computer companies, the game's own cards and computer
// players, written by the game's own saver: early in the first year, paused
// in its autumn, and in the third year.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "deck/services.h"
#include "driver.h"
#include "fuzz_shell.h"
#include "link/date_scores.h"
#include "offices/welcome_window.h"
#include "save/saved_game.h"
#include "seed_corpus.h"
#include "sim/calendar.h"
#include "single_player_start.h"

namespace {

void Frame() {
  RunShellFrames(1, true);
}

void RunWeeks(u32 weeks) {
  const u32 target = GameCalendar.dayCounter + 7 * weeks;
  for (int i = 0; i < 200000 && ServerActive && GameCalendar.dayCounter < target; ++i) Frame();
}

bool SaveAs(const char* corpus, const char* name) {
  if (WriteSavedGame("sg1.sav", name, nullptr) != 0) return false;
  std::ifstream in(FuzzPlayerFolder() / "sg1.sav", std::ios::binary);
  const std::vector<u8> bytes{std::istreambuf_iterator<char>(in), {}};
  return !bytes.empty() && SaveSeed(corpus, std::string(name) + ".sav", bytes);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  InstallCardServices();
  InstallComputerPlayers();
  StartFuzzShell("seed_saved_game");
  SetWelcomeShown(true);
  if (!StartSinglePlayerGame(3, Frame)) return 1;
  YearlyReportEnabled = 0;  // its pause would hold the calendar
  SendSpeedRequest(2, kMaxGameSpeed);
  RunWeeks(6);
  bool ok = SaveAs(argv[1], "early");
  RunWeeks(30);
  SendPauseRequest();
  Frame();
  ok = SaveAs(argv[1], "paused") && ok;
  SendPauseRequest();
  Frame();
  RunWeeks(80);
  ok = SaveAs(argv[1], "third_year") && ok;
  EndFuzzGame();
  return ok ? 0 : 1;
}
