// Writes the seed corpus of fuzz_saved_game: saved games of a single-player
// game with three computer companies, the game's own cards and computer
// players, written by the game's own saver: early in the first year, paused
// in its autumn, in the third year, with timed card effects of every desire
// kind running, with the first of them in their last week, and where
// the next draw strikes a world event that picks its victim; copies of the
// first whose client part the loader refuses, one field each; and copies of
// the first without the computer players' part (as older files are) and
// with it damaged.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ai_state.h"
#include "deck/card.h"
#include "deck/deck.h"
#include "deck/effects.h"
#include "deck/services.h"
#include "driver.h"
#include "frame/game_frame.h"
#include "fuzz_shell.h"
#include "link/date_scores.h"
#include "offices/welcome_window.h"
#include "random/random.h"
#include "save/core_save.h"
#include "save/saved_game.h"
#include "seams/cards.h"
#include "seed_corpus.h"
#include "shell_driver.h"
#include "sim/calendar.h"
#include "sim/core_calendar.h"
#include "single_player_start.h"
#include "testing/seam_stand_ins.h"
#include "windows/modal.h"
#include "world/company.h"
#include "world/office.h"

namespace {

void Frame() {
  RunShellFrames(1, true);
}

void RunWeeks(u32 weeks) {
  const u32 target = GameCalendar.dayCounter + 7 * weeks;
  for (int i = 0; i < 200000 && ServerActive && GameCalendar.dayCounter < target; ++i) Frame();
}

bool SaveAs(const char* corpus, const char* name) {
  if (WriteSavedGame("sg1.sav", name).failed()) return false;
  std::ifstream in(FuzzPlayerFolder() / "sg1.sav", std::ios::binary);
  const std::vector<u8> bytes{std::istreambuf_iterator<char>(in), {}};
  return !bytes.empty() && SaveSeed(corpus, std::string(name) + ".sav", bytes);
}

// Timed effects that change desire factors (a region's, a company's
// everywhere, the leaders'), a subsidy and a protection, played as a
// company plays them.
bool PlayEffects() {
  const Company* own = Companies[0];
  if (!own || !own->offices) return false;
  const u32 home = own->offices->region;
  struct Play {
    u32 card, beneficiary, a, b;
  };
  const Play plays[] = {{51, 0, home, 0}, {21, 0, home, 0}, {26, 1, home, 0}, {22, 0, 1, 0},
                        {23, 0, 0, 0},    {24, 2, 0, 0},    {25, 3, 0, 0},    {54, 1, 2, 0}};
  for (const Play& p : plays)
    if (Card* card = Cards().GetCard(p.card))
      Cards().Play(card, p.beneficiary, p.beneficiary, p.a, p.b);
  Frame();
  return true;
}

// One frame; a screen that holds the game (a played card's news) is closed
// first, as the player closes it, so that the calendar runs on.
void PlayOnFrame() {
  if (ModalWindow) {
    SendShellEvent(platform::InputKind::kKeyDown, 0, 0, 0x1B);
    SendShellEvent(platform::InputKind::kKeyUp, 0, 0, 0x1B);
  }
  Frame();
}

// The fewest weeks any running card effect has left; 0 with none.
u32 FewestWeeksLeft() {
  u32 fewest = 0;
  for (u32 i = 0; i < CardEffects.Count(); ++i)
    if (fewest == 0 || CardEffects.At(i).weeksLeft < fewest) fewest = CardEffects.At(i).weeksLeft;
  return fewest;
}

// Plays on until the first effects are in their last week, so that they
// run out in the loaded game's first week.
bool RunToEffectsEnding() {
  for (int i = 0; i < 200000 && ServerActive && FewestWeeksLeft() > 1; ++i) PlayOnFrame();
  return ServerActive && FewestWeeksLeft() == 1;
}

// Whether the generator's next draw strikes a world event whose rule picks
// a victim by the scores; the generator is put back.
bool NextEventPicksVictim() {
  RandomGenerator& g = SharedRandom();
  const u32 state = g.state();
  const u64 draws = g.draws();
  const Card* card = CardDeck->DrawEventCard();
  g.Restore(state, draws);
  if (!card) return false;
  switch (card->Row().rule) {
    case EventRule::kNone:
    case EventRule::kOwn:
    case EventRule::kNoTarget:
    case EventRule::kRandomRegion:
      return false;
    default:
      return true;
  }
}

// Plays on, past the last seed's day, to a moment where the load's forced
// world event picks a victim.
bool RunToVictimEvent() {
  const u16 from = GameCalendar.dayCounter;
  for (int i = 0;
       i < 200000 && ServerActive && (GameCalendar.dayCounter == from || !NextEventPicksVictim());
       ++i)
    PlayOnFrame();
  return ServerActive && NextEventPicksVictim();
}

// The first save with one field of its client part spoiled.
bool UiRefusals(const char* corpus) {
  std::ifstream in(std::filesystem::path(corpus) / "early.sav", std::ios::binary);
  const std::vector<u8> good{std::istreambuf_iterator<char>(in), {}};
  std::size_t core = 0;
  if (good.size() < kSaveHeaderSize ||
      CoreCheckSaveGame(std::span<const u8>(good).subspan(kSaveHeaderSize), &core).failed())
    return false;
  const std::size_t ui = kSaveHeaderSize + core;  // u16 day, u32 screen, u8 map mode, markers
  if (good.size() < ui + 8) return false;
  struct Spoil {
    const char* name;
    std::size_t at;
    u8 value;
  };
  const Spoil spoils[] = {
      {"ui_screen", ui + 2, 9}, {"ui_map_mode", ui + 6, 8}, {"ui_marker", ui + 7, 2}};
  bool ok = true;
  for (const Spoil& s : spoils) {
    std::vector<u8> bytes = good;
    bytes[s.at] = s.value;
    ok = SaveSeed(corpus, std::string(s.name) + ".sav", bytes) && ok;
  }
  const std::vector<u8> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(ui + 8));
  return SaveSeed(corpus, "ui_tables_cut.sav", cut) && ok;
}

// The computer players' part ends the file.
bool ComputerPartVariants(const char* corpus) {
  std::ifstream in(std::filesystem::path(corpus) / "early.sav", std::ios::binary);
  const std::vector<u8> good{std::istreambuf_iterator<char>(in), {}};
  ByteWriter part;
  WriteAIContext(part, AIContext{});
  if (good.size() < kSaveHeaderSize + part.size()) return false;
  const std::size_t at = good.size() - part.size();
  const auto head = good.begin() + static_cast<std::ptrdiff_t>(at);
  bool ok = SaveSeed(corpus, "ai_older_file.sav", std::vector<u8>(good.begin(), head));
  ok = SaveSeed(corpus, "ai_cut.sav", std::vector<u8>(good.begin(), good.end() - 1)) && ok;
  struct Spoil {
    const char* name;
    std::size_t at;
    u8 value;
  };
  // The mark, copy 1's dispatch month and last lottery entry, the history index.
  const Spoil spoils[] = {{"ai_mark", at, 0},
                          {"ai_month", at + 10, 12},
                          {"ai_lottery", at + 8 + 4058, 100},
                          {"ai_history_index", at + 8 + 7 * 4062 + 5600, 200}};
  for (const Spoil& s : spoils) {
    std::vector<u8> bytes = good;
    bytes[s.at] = s.value;
    ok = SaveSeed(corpus, std::string(s.name) + ".sav", bytes) && ok;
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  InstallCoreStandIns();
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
  ok = PlayEffects() && SaveAs(argv[1], "card_effects") && ok;
  ok = RunToEffectsEnding() && SaveAs(argv[1], "effects_ending") && ok;
  ok = RunToVictimEvent() && SaveAs(argv[1], "event_victim") && ok;
  EndFuzzGame();
  ok = UiRefusals(argv[1]) && ok;
  ok = ComputerPartVariants(argv[1]) && ok;
  return ok ? 0 : 1;
}
