// A headless game of the generated world: seven computer companies and a
// human who only watches (or whom a caller plays through plrPlayer's
// requests), by default at the highest difficulty with the largest start
// money, the cards dealt and played. The seed is its only input, so two runs
// of one seed must give the same digest week for week.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../../../core/tests/game_fixture.h"
#include "deck/card.h"
#include "deck/effects.h"
#include "deck/services.h"
#include "drawing/region_manager.h"
#include "driver.h"
#include "library/library.h"
#include "memory/mem_manager.h"
#include "player/player.h"
#include "save/core_save.h"
#include "sim/core_calendar.h"
#include "sprite/sprite_manager.h"
#include "testing/deck_forwarder.h"
#include "testing/map_view_reset.h"
#include "testing/seam_stand_ins.h"
#include "world/company.h"
#include "world/office.h"
#include "world/region.h"
#include "world/unit.h"

namespace headless {

namespace fs = std::filesystem;

inline const std::vector<std::string> kGameFiles{"SOLVARD.QMP", "SOLVARD.reg",   "regions.reg",
                                                 "comp.mar",    "Computers.qmr", "Computers.tech",
                                                 "default.dim"};

// The built data folder; VENDARIA_GAME_DATA names another (a balance run
// on data being tuned).
inline fs::path GameDataDir() {
  const char* other = std::getenv("VENDARIA_GAME_DATA");
  return other && *other ? fs::path(other) : fs::path(VENDARIA_DATA_DIR);
}

inline bool HasGameData() {
  for (const std::string& f : kGameFiles)
    if (!fs::exists(GameDataDir() / f)) return false;
  return true;
}

inline LinkAnswer WatchHuman(u32, u8* message, u32 status, u32 size) {
  if (status || !message || size < 2) return LinkAnswer::kNothing;
  const u16 id = static_cast<u16>(message[0] | message[1] << 8);
  plrPlayer.HandleCoreMessage(id, message + 2, size - 2, CoreWorldMap);
  return LinkAnswer::kTaken;
}

inline NetLink*& ClientLink() {
  static NetLink* link = nullptr;
  return link;
}

// Loading restarts the Core with the human's in-process end.
inline void RestartWithClient() {
  if (ServerActive) {
    ShutdownServer(0);
    UninitializeCore();
  }
  StartServer(ClientLink());
}

// 64-bit FNV-1a over the fields of a week.
class Digest {
 public:
  template <typename T>
  Digest& Add(const T& value) {
    const u8* bytes = reinterpret_cast<const u8*>(&value);
    for (std::size_t i = 0; i < sizeof value; ++i) hash_ = (hash_ ^ bytes[i]) * 1099511628211ull;
    return *this;
  }
  u64 value() const { return hash_; }

 private:
  u64 hash_ = 14695981039346656037ull;
};

inline u32 CardIdOf(const Card* card) {
  return card ? card->GetCardId() : 0xFFFFFFFF;
}

// The week's line: the date and the generator in the clear, everything else
// (cash, scores, offices, units, hands, resources, region masks, desire
// factors) in the hash.
inline std::string WeekDigest() {
  Digest d;
  for (u32 c = 0; c < kCompanySlots; ++c) {
    const Company* company = Companies[c];
    d.Add(c).Add(company != nullptr).Add(YearlyScores[c]);
    if (!company) continue;
    d.Add(company->cash);
    for (const Card* card : company->hand) d.Add(CardIdOf(card));
    for (u8 r : company->resources) d.Add(r);
    for (const Office* o = company->offices; o; o = o->nextInCompany) {
      d.Add(o->region).Add(o->underConstruction).Add(o->morale);
      for (u8 level : o->level) d.Add(level);
      for (u16 n : o->staff.count) d.Add(n);
    }
    if (const Player* mirror = ComputerPlayers[c]) {
      d.Add(mirror->money);
      for (const Card* card : mirror->hand) d.Add(CardIdOf(card));
    }
  }
  for (u32 r = 1; r <= RegionCount; ++r) {
    const Region& region = Regions[r];
    d.Add(region.flags).Add(region.researchedBy).Add(region.salesBlock).Add(region.leader);
    for (u32 w : region.wishes) d.Add(w);
    for (float f : region.desireFactor) d.Add(f);
    for (const Unit* u = region.units; u; u = u->nextInRegion)
      d.Add(u->id).Add(u->flags).Add(u->owner).Add(u->region);
  }
  std::ostringstream line;
  line << "year " << GameCalendar.year << " month " << GameCalendar.month + 1 << " day "
       << GameCalendar.day << " state " << SharedRandom().state() << " draws "
       << SharedRandom().draws() << " hash " << std::hex << d.value();
  return line.str();
}

// The first week at which two runs part, or "" when they agree.
inline std::string FirstDifference(const std::vector<std::string>& a,
                                   const std::vector<std::string>& b) {
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (a[i] != b[i]) return "week " + std::to_string(i) + ": " + a[i] + " | " + b[i];
  if (a.size() != b.size())
    return "one run ends at week " + std::to_string(std::min(a.size(), b.size()));
  return "";
}

// A computer company whose mirror's hand differs from its hand at the Core;
// "" when every one agrees.
inline std::string HandMismatch() {
  for (u32 c = 1; c < kCompanySlots; ++c) {
    const Player* mirror = ComputerPlayers[c];
    const Company* company = Companies[c];
    if (!mirror || !company) continue;
    for (u32 s = 0; s < kHandSlots; ++s)
      if (mirror->hand[s] != company->hand[s])
        return "company " + std::to_string(c) + " hand slot " + std::to_string(s);
  }
  return "";
}

// The deck's services, counting the cards each company plays.
class CountingCards : public DeckForwarder {
 public:
  void Play(Card* card, u32 source, u32 beneficiary, u32 a, u32 b) override {
    if (source < kCompanySlots) played[source].push_back(deck().GetCardId(card));
    DeckForwarder::Play(card, source, beneficiary, a, b);
  }

  std::vector<u32> played[kCompanySlots];  // card ids by source
};

// The fixture of the games' tests: each case starts as a fresh process,
// from the resets of the libraries its games run on (the map drawing's, and
// so the Core's and the engine's, and the cards' running effects). What a
// case installs after them, a debug observer among them, stays for its games.
class GameTest : public ::testing::Test {
 protected:
  GameTest() {
    ResetMapViewForTests();
    ResetCardEffects();
  }
};

// A Game that starts no game of its own: it waits for a saved one (Load).
struct ForLoading {};

class Game {
 public:
  // `rivals` computer companies take slots 1..rivals; the rest stay empty.
  // `market` names the market's files (its .qmr, .tech and, where it has
  // one, its own card file .dim).
  explicit Game(u32 seed, u16 difficulty = 4, u32 startCash = 25000000, u8 rivals = 7,
                const std::string& market = "Computers") {
    Prepare(seed, market);
    PlayerSlot slots[kCompanySlots] = {};
    for (u8 slot = 1; slot < kCompanySlots && slot <= rivals; ++slot) {
      slots[slot].flags = PlayerSlotFlag::kComputer;
      plrPlayer.SendSlotType(slot, slots);
    }
    plrPlayer.SendDifficulty(difficulty);
    plrPlayer.SendStartCash(startCash);
    core_->Start();
    EXPECT_EQ(CoreState, kCoreStateRunning);
    GameSpeed = kMaxGameSpeed;
  }
  // The world's files and services as a game's process has them before its
  // player loads a game; `seed` only for the files' scratch world.
  Game(ForLoading, u32 seed, const std::string& market = "Computers") { Prepare(seed, market); }

 private:
  void Prepare(u32 seed, const std::string& market) {
    InstallCardServices();
    RegisterCardServices(&cards_);
    RegisterComputerPlayerServices(driver_.get());
    core_ = std::make_unique<CoreGame>(GraphMap::Chain(1), seed, "SOLVARD");
    std::vector<std::string> files = kGameFiles;
    for (const char* kind : {".qmr", ".tech", ".dim"})
      if (fs::exists(GameDataDir() / (market + kind))) files.push_back(market + kind);
    for (const std::string& f : files)
      fs::copy_file(GameDataDir() / f, fs::path(platform::DataFolder()) / f,
                    fs::copy_options::overwrite_existing);
    UseRegionManager(&sprites_, &memory_, nullptr, &library_);
    EXPECT_EQ(Market->ReadMarket("comp.mar"), 0u);
    CopyName(ChosenMarketName, sizeof ChosenMarketName, market.c_str());
    CoreLinks[0]->callback = WatchHuman;
    plrPlayer.ClearAll();
    plrPlayer.SetIndex(0);
    plrPlayer.link = core_->clientLink();
    ClientLink() = core_->clientLink();
  }

 public:
  ~Game() {
    plrPlayer.link = nullptr;
    SetLoadLinkStartup(nullptr);
    if (ServerActive) {
      ShutdownServer(0);
      UninitializeCore();
    }
    StopRegionManager();
    core_.reset();
    ClientLink() = nullptr;
    RegisterComputerPlayerServices(&TestComputerPlayers());
    RegisterCardServices(&TestCards());
    plrPlayer.ClearAll();
    for (TechRecord& t : TechnologyTable) t = TechRecord{};
  }

  // One game week at the highest speed; false once the game is over.
  bool Week() {
    if (!ServerActive) return false;
    core_->Step(kWeekMilliseconds[kMaxGameSpeed]);
    SentMessages().clear();
    return ServerActive != 0;
  }

  // The Core's part of a saved game, then the computer players' part when
  // asked (a file written before they kept one has none); `core` receives
  // the size of the first.
  std::vector<u8> Save(bool withComputerPart, std::size_t* core) {
    ByteWriter w;
    CoreSaveGame(w);
    *core = w.size();
    if (withComputerPart) driver_->SaveState(w);
    return w.Take();
  }

  // Loads what Save wrote, as the game's loader does: the Core's part, then
  // the computer players' part when there is one.
  bool Load(std::span<const u8> bytes, std::size_t core) {
    const std::span<const u8> section = bytes.subspan(core);
    if (!section.empty()) {
      const Outcome check = driver_->CheckState(section);
      if (check.failed()) {
        ADD_FAILURE() << check.why();
        return false;
      }
    }
    SetLoadLinkStartup(RestartWithClient);
    if (CoreLoadGame(bytes.first(core)).failed()) return false;
    if (!section.empty()) driver_->LoadState(section);
    CoreLinks[0]->callback = WatchHuman;
    GameSpeed = kMaxGameSpeed;
    return ServerActive != 0;
  }

  bool Result() const { return WinnerSlot != kNoCompany || !ServerActive; }
  const CountingCards& cards() const { return cards_; }

 private:
  Library library_;
  SpriteManager sprites_{&library_, nullptr};
  MemManager memory_{"ComputerGame"};
  CountingCards cards_;
  std::unique_ptr<AIContext> context_ = std::make_unique<AIContext>();
  std::unique_ptr<ComputerPlayerDriver> driver_ = std::make_unique<ComputerPlayerDriver>(*context_);
  std::unique_ptr<CoreGame> core_;
};

struct Run {
  std::vector<std::string> weeks;
  std::string fault;  // the first broken rule, "" for none
  bool result = false;
  u16 years = 0;           // the game year it ended in
  u32 cardsAfterLoad = 0;  // played by computer companies after a load
};

// The computer companies' card plays so far.
inline u32 ComputerPlays(const Game& game) {
  u32 n = 0;
  for (u32 c = 1; c < kCompanySlots; ++c) n += static_cast<u32>(game.cards().played[c].size());
  return n;
}

// Plays the game on for the years (or to its result), digesting each week;
// `digestFirst` digests the week it stands in before the first step (a
// loaded game's).
inline void PlayOn(Game& game, u16 years, Run* run, bool digestFirst = false) {
  const u32 playsBefore = ComputerPlays(game);
  auto digest = [&] {
    run->weeks.push_back(WeekDigest());
    if (const std::string bad = HandMismatch(); run->fault.empty() && !bad.empty())
      run->fault = run->weeks.back() + ": " + bad + " differs from its mirror";
  };
  if (digestFirst) digest();
  while (GameCalendar.year < years && game.Week()) digest();
  run->result = game.Result();
  run->years = GameCalendar.year;
  run->cardsAfterLoad = ComputerPlays(game) - playsBefore;
}

// Plays the seed for the years (or to its result) and digests each week.
inline Run Play(u32 seed, u16 years) {
  Run run;
  Game game(seed);
  PlayOn(game, years, &run);
  run.cardsAfterLoad = 0;
  return run;
}

}  // namespace headless
