// Whole headless games on the generated world: seven computer companies and
// a human who only watches, at the highest difficulty with the largest start
// money. Every game must reach a result with every computer company having
// built, researched and (where its Marketing rule allows) campaigned; across
// the seeds more than one company must have led a year.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "../../../core/tests/game_fixture.h"
#include "driver.h"
#include "library/library.h"
#include "map/region_manager.h"
#include "memory/debug_log.h"
#include "memory/mem_manager.h"
#include "player/player.h"
#include "sprite/sprite_manager.h"
#include "world/company.h"
#include "world/office.h"
#include "world/region.h"

namespace {

namespace fs = std::filesystem;

constexpr u16 kYearLimit = 70;
constexpr u32 kSeeds = 20;

u32 WatchHuman(u32, u8* message, u32 status, u32 size) {
  if (status || !message || size < 2) return 1;
  const u16 id = static_cast<u16>(message[0] | message[1] << 8);
  plrPlayer.HandleCoreMessage(id, message + 2, size - 2, CoreWorldMap);
  return 0;
}

struct Activity {
  bool built = false, researched = false, campaigned = false;
};

struct Outcome {
  Activity slots[kCompanySlots];
  std::vector<u32> leaders;  // by year
  u16 years = 0;
  bool result = false;  // a victory or every rival gone
};

// A project the Core takes from a computer player: a technology of the
// table whose prerequisites the company has finished.
bool AcceptableResearch(const Player* mirror) {
  const ResearchProject* p = mirror ? mirror->running : nullptr;
  if (!p || p->id == 0 || p->id >= kTechRecords) return false;
  const TechRecord& t = TechnologyTable[p->id];
  const Company* c = Companies[mirror->index];
  auto finished = [&](u8 id) { return id >= kTechRecords || c->techMarks[id] != 0; };
  return t.name[0] != '\0' && finished(t.prerequisite1) && finished(t.prerequisite2);
}

bool HasData(const fs::path& data, const std::vector<std::string>& files) {
  for (const std::string& f : files)
    if (!fs::exists(data / f)) return false;
  return true;
}

const std::vector<std::string> kFiles{"SOLVARD.QMP",   "SOLVARD.reg",    "regions.reg", "comp.mar",
                                      "Computers.qmr", "Computers.tech", "default.dim"};

Outcome PlayGame(u32 seed) {
  Outcome out;
  const fs::path data(VENDARIA_DATA_DIR);
  Library library;
  SpriteManager sprites(&library, nullptr);
  MemManager memory("ComputerGame");
  AIContext context;
  ComputerPlayerDriver driver(context);
  RegisterComputerPlayerServices(&driver);
  {
    CoreGame game(GraphMap::Chain(1), seed, "SOLVARD");
    for (const std::string& f : kFiles)
      fs::copy_file(data / f, fs::path(platform::DataFolder()) / f,
                    fs::copy_options::overwrite_existing);
    UseRegionManager(&sprites, &memory, nullptr, &library);
    EXPECT_EQ(Market->ReadMarket("comp.mar"), 0u);
    CopyName(ChosenMarketName, sizeof ChosenMarketName, "Computers");
    CoreLinks[0]->callback = WatchHuman;
    plrPlayer.Clear();
    plrPlayer.SetIndex(0);
    plrPlayer.link = game.clientLink();
    PlayerSlot slots[kCompanySlots] = {};
    for (u8 slot = 1; slot < kCompanySlots; ++slot) {
      slots[slot].flags = PlayerSlotFlag::kComputer;
      plrPlayer.SendSlotType(slot, slots);
    }
    plrPlayer.SendDifficulty(4);
    plrPlayer.SendStartCash(25000000);
    game.Start();
    EXPECT_EQ(CoreState, kCoreStateRunning);
    GameSpeed = kMaxGameSpeed;
    u16 year = 0;
    u32 leader = kNoCompany;
    while (ServerActive && GameCalendar.year < kYearLimit) {
      game.Step(500);
      SentMessages().clear();
      if (!ServerActive) break;
      if (GameCalendar.year != year) {
        out.leaders.push_back(leader);
        year = GameCalendar.year;
      }
      u32 best = 0;
      for (u32 c = 1; c < kCompanySlots; ++c) {
        const Company* company = Companies[c];
        if (!company) continue;
        if (YearlyScores[c] > best) {
          best = YearlyScores[c];
          leader = c;
        }
        Activity& a = out.slots[c];
        a.researched = a.researched || company->currentProject != nullptr ||
                       AcceptableResearch(ComputerPlayers[c]);
        a.campaigned = a.campaigned || company->campaignTarget != 0;
        a.built = a.built || company->officesBuilt > 1;
        for (const Office* o = company->offices; o && !a.built; o = o->nextInCompany)
          a.built = o->underConstruction != BuildingKind::kNone;
      }
      out.years = GameCalendar.year;
    }
    out.result = WinnerSlot != kNoCompany || !ServerActive;
    plrPlayer.link = nullptr;
    if (ServerActive) {
      ShutdownServer(0);
      UninitializeCore();
    }
    StopRegionManager();
  }
  RegisterComputerPlayerServices(nullptr);
  plrPlayer.Clear();
  for (TechRecord& t : TechnologyTable) t = TechRecord{};
  return out;
}

// Copies whose Marketing grows only in the first years rarely reach the
// level a campaign needs; the others campaign in every game.
bool CampaignsEveryGame(u32 copy) {
  return kAIConfigs[copy - 1].marketing != MarketingRule::kFirstYears;
}

TEST(ComputerGame, SevenComputerCompaniesPlayToAResult) {
  if (!HasData(VENDARIA_DATA_DIR, kFiles)) GTEST_SKIP() << "the data folder has not been built";
  std::set<u32> leaders;
  for (u32 seed = 1; seed <= kSeeds; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const Outcome o = PlayGame(seed);
    EXPECT_TRUE(o.result) << "no result by year " << kYearLimit;
    for (u32 c = 1; c < kCompanySlots; ++c) {
      EXPECT_TRUE(o.slots[c].built) << "company " << c << " built nothing";
      EXPECT_TRUE(o.slots[c].researched) << "company " << c << " researched nothing";
      if (CampaignsEveryGame(c)) {
        EXPECT_TRUE(o.slots[c].campaigned) << "company " << c << " ordered no campaign";
      }
    }
    for (u32 l : o.leaders)
      if (l != kNoCompany) leaders.insert(l);
  }
  EXPECT_GE(leaders.size(), 2u);
}

}  // namespace
