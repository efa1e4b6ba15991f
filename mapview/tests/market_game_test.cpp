// A whole headless game with each of the game's own markets on the generated
// world, started as the program starts one: the market chosen by name and
// read by the start sequence from the built data, the human playing a little
// through its mirror, the computer companies idle. The game must run from
// its first week to a result with nothing in the debug output that reports a
// failure.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "drawing/region_manager.h"
#include "game_fixture.h"
#include "game_technologies.h"
#include "library/library.h"
#include "market/text_lines.h"
#include "memory/debug_log.h"
#include "memory/mem_manager.h"
#include "platform/player_folder.h"
#include "player/player.h"
#include "requests/client_msg_ids.h"
#include "sim/buildings.h"
#include "sim/core_calendar.h"
#include "sprite/sprite_manager.h"
#include "testing/map_view_reset.h"

namespace {

namespace fs = std::filesystem;

constexpr u16 kYearLimit = 15;
constexpr u32 kTechHeadLines = 1 + kTechLevelIdCount;
constexpr u32 kTechLinesPerRecord = 12;

// What the Core's debug output said that reports a failure, and how often a
// data file was missing (a market without a card file of its own falls back
// to the common one).
std::vector<std::string> failures;
u32 missingFiles = 0;

void WatchDebug(const char* text) {
  if (std::strcmp(text, "ReadMarket file does not exist") == 0) {
    ++missingFiles;
    return;
  }
  // Loading a map first lets go of a previous map's books by name; on the
  // first map there are none to find.
  for (const char* book : kMapDatasetNames)
    if (std::string(text) == std::string("Release Book: Unable to locate book ") + book) return;
  for (const char* mark : {"rror", "does not exist", "refused", "Cannot", "Invalid", "Unable"}) {
    if (std::strstr(text, mark)) {
      failures.emplace_back(text);
      return;
    }
  }
}

// What slot 0's client end saw.
struct HumanView {
  std::string marketName;  // from the market block
  u16 attributeCount = 0;
  bool victory = false;
  u16 winner = 0;
  bool removed = false;
  bool bankrupt = false;
} seen;

LinkAnswer HumanSide(u32, u8* message, u32 status, u32 size) {
  if (status || !message || size < 2) return LinkAnswer::kNothing;
  const u16 id = static_cast<u16>(message[0] | message[1] << 8);
  ByteReader r(message + 2, size - 2);
  if (id == CoreMsgId::kMarketData) {
    char name[kNameSize + 1] = {};
    r.Bytes(name, kNameSize);
    r.Skip(2 + kTypeNameSize + kAttributes * (kNameSize + kUnitTextSize));
    seen.marketName = name;
    seen.attributeCount = r.U16();
  } else if (id == CoreMsgId::kVictory) {
    seen.victory = true;
    seen.winner = r.U16();
  } else if (id == CoreMsgId::kPlayerRemoved && size >= 4 && r.U16() == 0) {
    seen.removed = true;
    r.Skip(592);
    seen.bankrupt = r.U8() != 0;
  }
  plrPlayer.HandleCoreMessage(id, message + 2, size - 2, CoreWorldMap);
  if (id == CoreMsgId::kDate && size >= 12) {
    const u16 day = static_cast<u16>(message[10] | message[11] << 8);
    for (Unit* u = plrPlayer.travelling; u;) {
      Unit* next = u->nextInRegion;
      if (u->day <= day) plrPlayer.ArriveUnit(u);
      u = next;
    }
  }
  return LinkAnswer::kTaken;
}

// The human's play: the home office's production and research staff up to
// what the buildings hold, a laboratory once the money allows, one
// technology at a time, and a price a little under the starting one.
void PlayHuman(bool first) {
  Player& p = plrPlayer;
  const u8 home = p.HomeOfficeRegion();
  const OfficeRecord* o = home ? p.offices[home] : nullptr;
  if (!o) return;
  for (u32 kind : {StaffKind::kWorkers, StaffKind::kEngineers}) {
    const u8 building = kStaffBuilding[kind];
    const u32 cap = BuildingTable.staffCapacity[BuildingEntry(building, o->level[building])];
    if (o->staff.count[kind] < cap && p.money > 20000)
      p.SendStaffOrder(ClientMsgId::kHireStaff, kind, cap - o->staff.count[kind], home);
  }
  const u8 lab = BuildingKind::kLab;
  if (o->level[lab] == 0 && o->underConstruction == BuildingKind::kNone &&
      u64{p.money} * 100 > u64{BuildingTable.cost[BuildingEntry(lab, 1)]} * 3 / 2)
    p.SendBuild(home, lab);
  if (!p.running && p.queueCount == 0) {
    if (u32 id = FirstResearchable(p.known)) {
      ResearchProject project = PanelProject(p, id);
      p.QueueResearch(&project);
    }
  }
  if (first) p.SendSetPrice(p.design.price / 10 * 9, 0);
}

u32 Known() {
  u32 n = 0;
  for (u8 k : plrPlayer.known) n += k ? 1 : 0;
  return n;
}

u32 ValueLineCount(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<u8> bytes(std::istreambuf_iterator<char>(in), {});
  LineReader reader(bytes);
  u32 lines = 0;
  while (reader.ReadNextValueLine()) ++lines;
  return lines;
}

struct GameEnd {
  std::string how;
  u16 year = 0;
  u32 unitsSold = 0;
  u32 technologies = 0;
  u32 researched = 0;  // beyond the initial product's technology
};

struct Case {
  const char* market;
  u16 attributeCount;
};

class MarketGame : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override { ResetMapViewForTests(); }
};

TEST_P(MarketGame, RunsFromTheFirstWeekToAResult) {
  const Case& c = GetParam();
  const fs::path data(VENDARIA_DATA_DIR);
  const std::string market = c.market;
  const std::vector<std::string> files{"SOLVARD.QMP",    "SOLVARD.reg", "regions.reg",
                                       "ocean.tga",      "comp.mar",    market + ".qmr",
                                       market + ".tech", "default.dim"};
  for (const std::string& f : files)
    if (!fs::exists(data / f)) GTEST_SKIP() << "the data folder has not been built";
  const u32 technologies =
      (ValueLineCount(data / (market + ".tech")) - kTechHeadLines) / kTechLinesPerRecord;

  failures.clear();
  missingFiles = 0;
  seen = HumanView{};
  GameEnd end;
  // Its own player folder: a "debug.err" there is this game's.
  const fs::path player = MakeScratchDir("market_player");
  setenv("VENDARIA_PLAYER_DIR", player.c_str(), 1);
  {
    Library library;
    SpriteManager sprites(&library, nullptr);
    MemManager memory("MarketGame");
    CoreGame game(GraphMap::Chain(1), 2027, "SOLVARD");
    // The game's files are copied, so that nothing the game writes lands in
    // the built data.
    for (const std::string& f : files)
      fs::copy_file(data / f, fs::path(platform::DataFolder()) / f,
                    fs::copy_options::overwrite_existing);
    // A market's own card file, where it has one.
    if (fs::exists(data / (market + ".dim")))
      fs::copy_file(data / (market + ".dim"), fs::path(platform::DataFolder()) / (market + ".dim"),
                    fs::copy_options::overwrite_existing);
    UseRegionManager(&sprites, &memory, nullptr, &library);
    SetDebugObserver(WatchDebug);
    // As the program does: the first market is read at start-up, the chosen
    // one by the start sequence over it.
    ASSERT_EQ(Market->ReadMarket("comp.mar"), 0u);
    CopyName(ChosenMarketName, sizeof ChosenMarketName, c.market);

    CoreLinks[0]->callback = HumanSide;
    plrPlayer.Clear();
    plrPlayer.SetIndex(0);
    plrPlayer.link = game.clientLink();
    // The host's larger start money leaves room for a laboratory.
    plrPlayer.SendStartCash(15000000);
    game.Start();
    ASSERT_EQ(CoreState, kCoreStateRunning);
    ASSERT_NE(RegionMap, nullptr);
    EXPECT_EQ(CoreWorldMap, RegionMap->CoreView());

    // The chosen market's data arrived, at the Core and at the client.
    EXPECT_STREQ(Market->name, c.market);
    EXPECT_EQ(Market->attributeCount, c.attributeCount);
    EXPECT_EQ(seen.marketName, market);
    EXPECT_EQ(seen.attributeCount, c.attributeCount);
    for (u32 id = 1; id < kTechRecords; ++id)
      if (TechnologyTable[id].name[0] != '\0') ++end.technologies;
    EXPECT_EQ(end.technologies, technologies);
    EXPECT_NE(MarketIntroText[0], '\0');
    ASSERT_NE(Companies[0], nullptr);
    EXPECT_NE(Companies[0]->product.installed, nullptr) << "the initial product names no template";

    GameSpeed = kMaxGameSpeed;
    u16 week = GameCalendar.dayCounter;
    PlayHuman(true);
    while (ServerActive && GameCalendar.year < kYearLimit) {
      game.Step(500);
      if (Companies[0]) end.unitsSold = Companies[0]->unitsSold;
      end.year = GameCalendar.year;
      if (ServerActive && GameCalendar.dayCounter != week) {
        week = GameCalendar.dayCounter;
        PlayHuman(false);
      }
      SentMessages().clear();
    }
    end.researched = Known() - 1;
    if (seen.victory)
      end.how = seen.winner == 0 ? "won" : "lost to slot " + std::to_string(seen.winner);
    else if (seen.removed)
      end.how = seen.bankrupt ? "bankrupt" : "removed";
    else if (!ServerActive)
      end.how = "ended without a result";
    else
      end.how = "year limit";
    plrPlayer.link = nullptr;
    if (ServerActive) {
      ShutdownServer(0);
      UninitializeCore();
    }
    StopRegionManager();
    SetDebugObserver(nullptr);
    EXPECT_FALSE(platform::PlayerFileExists("debug.err"));
  }
  unsetenv("VENDARIA_PLAYER_DIR");
  RemoveScratchDir(player);
  plrPlayer.Clear();
  for (TechRecord& t : TechnologyTable) t = TechRecord{};
  MarketIntroText[0] = '\0';

  std::cout << "[ " << market << " ] " << end.how << " in year " << end.year << ", "
            << end.unitsSold << " units sold, " << end.researched << " technologies researched\n";
  EXPECT_NE(end.how, "ended without a result");
  EXPECT_GT(end.unitsSold, 0u) << "the market's product never sold";
  EXPECT_GE(end.researched, 1u) << "no technology of the market could be researched";
  for (const std::string& f : failures) ADD_FAILURE() << f;
  EXPECT_EQ(missingFiles, fs::exists(data / (market + ".dim")) ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Markets, MarketGame,
                         ::testing::Values(Case{"Computers", 7}, Case{"Bicycles", 7}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.market);
                         });

}  // namespace
