// The Core's part of saved games: the player record's layout, the round trip
// of a running game with its computer mirrors, refused files that leave the
// game as it was, and a game cut by a save and a load that goes on as if
// nothing had happened.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "library/library_format.h"
#include "market/market.h"
#include "memory/debug_log.h"
#include "platform/file.h"
#include "player/player.h"
#include "random/random.h"
#include "save/core_save.h"
#include "save/player_save.h"
#include "seams/computer_players.h"
#include "sim/calendar.h"
#include "sim/core_calendar.h"
#include "world/company.h"
#include "world/region.h"

namespace {

std::vector<u8> SavedPlayerBytes(const Player& p) {
  ByteWriter w;
  SavePlayer(w, p);
  return w.Take();
}

ResearchProject* AddProject(Player* p, u32 id) {
  ResearchProject* r = new ResearchProject;
  r->id = id;
  std::snprintf(r->name, sizeof r->name, "Projekt %u", id);
  r->next = p->researchList;
  p->researchList = r;
  return r;
}

// Bytes from the running project's marker on: the record's tail is fixed
// (queue count and the known table) after the queue.
std::vector<u8> RunningAndQueue(const std::vector<u8>& bytes) {
  const std::size_t tail = 1 + kTechRecords;
  const std::size_t fixed = 4 + 2 + 2 + 4 + 1 + 4 * 4 + 12 + 4;  // money .. research setting
  std::size_t at = 4 + 100;
  while (bytes[at] == 1) at += 1 + kResearchProjectWireSize;
  at += 1 + 9 * kProductDesignSavedSize + fixed;
  return std::vector<u8>(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                         bytes.end() - static_cast<std::ptrdiff_t>(tail));
}

std::vector<u8> Le32(std::initializer_list<u32> values) {
  std::vector<u8> out;
  for (u32 v : values)
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<u8>(v >> (8 * i)));
  return out;
}

TEST(SavePlayerTest, RunningProjectAndQueueLayout) {
  Player p;
  EXPECT_EQ(RunningAndQueue(SavedPlayerBytes(p)), (std::vector<u8>{0, 3, 0, 0, 0}));

  ResearchProject* a = AddProject(&p, 0x80000005);
  ResearchProject* b = AddProject(&p, 0x80000006);
  ResearchProject* c = AddProject(&p, 0x80000007);
  p.running = c;
  p.queue[0] = a;
  p.queue[2] = b;
  p.queueCount = 2;
  std::vector<u8> want = {1, 7, 0, 0, 0x80};
  for (u8 v : Le32({0, 0x80000005, 2, 0x80000006, 3})) want.push_back(v);
  std::vector<u8> bytes = SavedPlayerBytes(p);
  EXPECT_EQ(RunningAndQueue(bytes), want);

  // Loading keeps the list order and finds the projects by id again.
  SavedPlayer saved;
  ByteReader r(bytes);
  ASSERT_TRUE(ParsePlayer(r, &saved));
  EXPECT_EQ(r.remaining(), 0u);
  Player q;
  ApplyPlayer(&saved, &q);
  ASSERT_NE(q.researchList, nullptr);
  EXPECT_EQ(q.researchList->id, 0x80000007u);
  EXPECT_EQ(q.running, q.researchList);
  ASSERT_NE(q.queue[0], nullptr);
  EXPECT_EQ(q.queue[0]->id, 0x80000005u);
  EXPECT_EQ(q.queue[1], nullptr);
  EXPECT_EQ(q.queue[2]->id, 0x80000006u);
  EXPECT_EQ(SavedPlayerBytes(q), bytes);

  // A running id that is not in the list loads as none.
  std::vector<u8> lost = bytes;
  std::size_t at = lost.size() - (1 + kTechRecords) - (4 * 5) - 4;
  ASSERT_EQ(lost[at - 1], 1);
  lost[at] = 0x99;
  SavedPlayer other;
  ByteReader r2(lost);
  ASSERT_TRUE(ParsePlayer(r2, &other));
  EXPECT_EQ(other.running, nullptr);
}

TEST(SavePlayerTest, MalformedRecordsAreRefused) {
  Player p;
  AddProject(&p, 0x80000001);
  p.queue[1] = p.researchList;
  const std::vector<u8> good = SavedPlayerBytes(p);
  struct Case {
    const char* what;
    std::function<void(std::vector<u8>&)> spoil;
  };
  const std::size_t queueAt = good.size() - (1 + kTechRecords) - 12;
  const std::vector<Case> cases = {
      {"project marker 2", [](std::vector<u8>& b) { b[104] = 2; }},
      {"queue key 4", [&](std::vector<u8>& b) { b[queueAt] = 4; }},
      {"queue count 4", [](std::vector<u8>& b) { b[b.size() - 101] = 4; }},
      {"cut in the known table", [](std::vector<u8>& b) { b.pop_back(); }},
      {"cut in the project", [](std::vector<u8>& b) { b.resize(150); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<u8> bytes = good;
    c.spoil(bytes);
    SavedPlayer saved;
    ByteReader r(bytes);
    EXPECT_FALSE(ParsePlayer(r, &saved));
  }
}

NetLink* gameClientLink = nullptr;
CoreMap* gameMap = nullptr;

void RestartCore() {
  if (ServerActive) {
    ShutdownServer(0);
    UninitializeCore();
  }
  CoreWorldMap = gameMap;
  StartServer(gameClientLink);
}

std::vector<std::string> refusals;

class SaveGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLoadLinkStartup(RestartCore);
    refusals.clear();
    SetDebugObserver([](const char* text) {
      if (std::strncmp(text, "Saved game refused", 18) == 0) refusals.emplace_back(text);
    });
  }
  void TearDown() override {
    SetDebugObserver(nullptr);
    game.reset();
    SetLoadLinkStartup(nullptr);
    plrPlayer.Clear();
  }
  void NewGame(u32 seed, std::vector<u8> islands = {14, 10}, const char* world = "Testwelt") {
    game.reset();
    plrPlayer.Clear();
    game = std::make_unique<CoreGame>(GraphMap::Islands(islands), seed, world);
    gameClientLink = game->clientLink();
    gameMap = CoreWorldMap;
    game->Start();
    ASSERT_EQ(CoreState, kCoreStateRunning);
    game->Send(60, {2, static_cast<u8>(kMaxGameSpeed)});
  }
  void RunWeeks(u32 weeks) {
    const u16 start = GameCalendar.dayCounter;
    while (ServerActive && GameCalendar.dayCounter < start + 7 * weeks) game->Step(500);
  }
  static std::vector<u8> Save() {
    ByteWriter w;
    EXPECT_EQ(CoreSaveGame(w), 0u);
    return w.Take();
  }

  std::unique_ptr<CoreGame> game;
};

TEST_F(SaveGameTest, SaveLoadSaveGivesTheSameBytesAndTheMirrorsBack) {
  NewGame(11);
  RunWeeks(30);
  u32 computers = 0;
  for (u32 slot = 1; slot < kCompanySlots; ++slot) computers += ComputerPlayers[slot] != nullptr;
  ASSERT_EQ(computers, 4u);
  Player* mirror = ComputerPlayers[2];
  ASSERT_NE(mirror->researchList, nullptr);
  // Something in every part of the mirror's record.
  mirror->queue[0] = mirror->researchList;
  mirror->queueCount = 1;
  mirror->known[7] = 1;
  const u32 money = mirror->money;
  const u32 projects = [&] {
    u32 n = 0;
    for (ResearchProject* p = mirror->researchList; p; p = p->next) ++n;
    return n;
  }();
  const std::vector<u8> first = Save();
  SentMessages().clear();
  ASSERT_TRUE(CoreLoadGame(first).ok());
  EXPECT_TRUE(refusals.empty());
  EXPECT_EQ(Save(), first);

  ASSERT_NE(ComputerPlayers[2], nullptr);
  mirror = ComputerPlayers[2];
  EXPECT_EQ(mirror->money, money);
  EXPECT_EQ(mirror->aiCopy, 2);
  EXPECT_EQ(mirror->index, 2);
  u32 loaded = 0;
  for (ResearchProject* p = mirror->researchList; p; p = p->next) ++loaded;
  EXPECT_EQ(loaded, projects);
  EXPECT_EQ(mirror->queue[0], mirror->researchList);
  EXPECT_EQ(mirror->known[7], 1);
  // Office copies come back through the office messages.
  EXPECT_GT(mirror->siteCount, 0);
  EXPECT_FALSE(MessagesWithId(CoreMsgId::kOffices, 0).empty());
  EXPECT_FALSE(MessagesWithId(CoreMsgId::kMarketData, 0).empty());
  EXPECT_EQ(CoreState, kCoreStateRunning);
  EXPECT_EQ(CorePaused, 0u);
  // The first step after loading moves the calendar a week at once.
  const u16 day = GameCalendar.dayCounter;
  game->Step(1);
  EXPECT_EQ(GameCalendar.dayCounter, day + 7);
}

// The scratch record a loaded game carries goes into its saves only: a new
// game started after it in the process saves the blank record of a game
// that never loaded one.
TEST_F(SaveGameTest, ANewGameSavesNoScratchOfAGameLoadedBefore) {
  NewGame(11);
  const std::vector<u8> fresh = Save();
  game.reset();
  game = std::make_unique<CoreGame>(GraphMap::Islands(std::vector<u8>{14, 10}), 11);
  std::memset(SavedScratch.record, 0xAB, sizeof SavedScratch.record);
  SavedScratch.set = true;  // as the last load left it
  game->Start();
  ASSERT_EQ(CoreState, kCoreStateRunning);
  game->Send(60, {2, static_cast<u8>(kMaxGameSpeed)});
  EXPECT_EQ(Save(), fresh);
}

TEST_F(SaveGameTest, RefusedFilesLeaveTheGameAndTheFileAsTheyWere) {
  NewGame(12);
  RunWeeks(8);
  const std::vector<u8> good = Save();
  // Offsets of the counts the loader bounds.
  ByteWriter players;
  SavePlayer(players, plrPlayer);
  for (u32 slot = 0; slot < kCompanySlots; ++slot)
    if (ComputerPlayers[slot]) SavePlayer(players, *ComputerPlayers[slot]);
  const std::size_t calendarAt = 288 + 12 + players.size() + 12;
  const std::size_t historyAt = calendarAt + 10 + 12;
  const std::size_t speedAt = historyAt + 4;
  const std::size_t regionsAt = speedAt + 6 + 592;
  const std::size_t techsAt = good.size() - 100 * 592;
  auto put32 = [](std::vector<u8>& b, std::size_t at, u32 v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<u8>(v >> (8 * i));
  };
  struct Case {
    const char* what;
    std::function<void(std::vector<u8>&)> spoil;
  };
  std::vector<Case> cases = {
      {"empty", [](std::vector<u8>& b) { b.clear(); }},
      {"cut in the slots", [](std::vector<u8>& b) { b.resize(100); }},
      {"cut in the regions", [&](std::vector<u8>& b) { b.resize(regionsAt + 3000); }},
      {"cut in the technology table", [&](std::vector<u8>& b) { b.resize(techsAt + 10); }},
      {"cut one byte short", [](std::vector<u8>& b) { b.pop_back(); }},
      {"month 12", [&](std::vector<u8>& b) { b[calendarAt + 4] = 12; }},
      {"history slot 13", [&](std::vector<u8>& b) { put32(b, historyAt, 13); }},
      {"speed 9", [&](std::vector<u8>& b) { b[speedAt] = 9; }},
      {"one region more", [&](std::vector<u8>& b) { put32(b, regionsAt, 25); }},
      {"100 regions", [&](std::vector<u8>& b) { put32(b, regionsAt, 100); }},
      // Region 1's records: a share below 0, a year's revenue not its weeks' sum.
      {"a negative share",
       [&](std::vector<u8>& b) { put32(b, regionsAt + 4 + kRegionSavedSize + 2781, 0xFFFFFFF6); }},
      {"a 52-week revenue apart from its weeks",
       [&](std::vector<u8>& b) { ++b[regionsAt + 4 + kRegionSavedSize + 2081 + 4 * 3]; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    refusals.clear();
    std::vector<u8> bytes = good;
    c.spoil(bytes);
    EXPECT_TRUE(CoreLoadGame(bytes).failed());
    EXPECT_FALSE(refusals.empty());
    EXPECT_EQ(Save(), good);
    EXPECT_EQ(CoreState, kCoreStateRunning);
  }
  // Cut anywhere: always refused, never a change.
  for (std::size_t cut = 0; cut < good.size(); cut += 997) {
    std::vector<u8> bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
    ASSERT_TRUE(CoreLoadGame(bytes).failed()) << cut;
  }
  EXPECT_EQ(Save(), good);

  // Through a file: a refusal puts the position back; a load leaves it after
  // the Core's part, where the client's part begins.
  const std::string name = "save_test.sav";
  {
    platform::File out;
    ASSERT_TRUE(out.Open(name, platform::FileMode::kWrite));
    const u8 header[38] = {};
    out.Write(header, sizeof header);
    out.Write(good.data(), good.size() - 1);
  }
  {
    platform::File in;
    ASSERT_TRUE(in.Open(name, platform::FileMode::kRead));
    ASSERT_TRUE(in.Seek(38));
    EXPECT_TRUE(CoreLoadGame(in).failed());
    EXPECT_EQ(in.Tell(), 38);
  }
  {
    platform::File out;
    ASSERT_TRUE(out.Open(name, platform::FileMode::kWrite));
    const u8 header[38] = {};
    out.Write(header, sizeof header);
    EXPECT_EQ(CoreSaveGame(out), 0u);
    const u8 client[5] = {1, 2, 3, 4, 5};
    out.Write(client, sizeof client);
  }
  platform::File in;
  ASSERT_TRUE(in.Open(name, platform::FileMode::kRead));
  ASSERT_TRUE(in.Seek(38));
  EXPECT_TRUE(CoreLoadGame(in).ok());
  EXPECT_EQ(in.Tell(), static_cast<std::int64_t>(38 + good.size()));
  EXPECT_TRUE(in.Close());
  EXPECT_TRUE(platform::RemoveFile(name));
}

// Fields no game reaches, each written by the game's own writer and refused
// with the one message that names it; the good file still loads.
// The part ends with the shared generator, which the load puts back last,
// whatever was drawn since; a part written before it was kept (the table its
// end) loads as then and leaves the generator where it is.
TEST_F(SaveGameTest, TheGeneratorGoesOnWhereTheGameWasSaved) {
  NewGame(5);
  RunWeeks(6);
  const u32 state = SharedRandom().state();
  const u64 draws = SharedRandom().draws();
  const std::vector<u8> bytes = Save();
  ASSERT_GT(bytes.size(), kSavedGeneratorSize);
  const std::size_t end = bytes.size() - kSavedGeneratorSize;
  EXPECT_EQ(std::string(bytes.begin() + static_cast<long>(end),
                        bytes.begin() + static_cast<long>(end) + 4),
            "VGEN");
  RunWeeks(3);
  SharedRandom().Seed(777);
  std::size_t used = 0;
  ASSERT_TRUE(CoreLoadGame(bytes, &used).ok());
  EXPECT_EQ(used, bytes.size());
  EXPECT_EQ(SharedRandom().state(), state);
  EXPECT_EQ(SharedRandom().draws(), draws);
  EXPECT_EQ(Save(), bytes);

  // An older part, followed by a client part as the file holds it.
  std::vector<u8> older(bytes.begin(), bytes.begin() + static_cast<long>(end));
  const std::size_t olderSize = older.size();
  for (u8 b : {0x10, 0x00, 0x01, 0x00, 0x00, 0x00, 0x03}) older.push_back(b);
  SharedRandom().Seed(777);
  const u32 fresh = SharedRandom().state();
  ASSERT_TRUE(CoreLoadGame(older, &used).ok());
  EXPECT_EQ(used, olderSize) << "the client's part is no generator";
  EXPECT_EQ(SharedRandom().state(), fresh);
  EXPECT_TRUE(refusals.empty());
}

TEST_F(SaveGameTest, FieldsOutsideTheRulesAreRefusedByName) {
  NewGame(12);
  RunWeeks(8);
  const std::vector<u8> good = Save();
  ASSERT_NE(Companies[1], nullptr);
  ASSERT_NE(Companies[1]->offices, nullptr);
  ASSERT_NE(Market, nullptr);
  const float kNaN = std::numeric_limits<float>::quiet_NaN();
  const float kInf = std::numeric_limits<float>::infinity();
  auto region = [] { return &Regions[1]; };
  auto office = [] { return Companies[1]->offices; };
  struct Case {
    const char* message;
    std::function<void()> spoil;
  };
  const char* desire = "a region's desire factor is out of range";
  const std::vector<Case> cases = {
      {desire, [&] { region()->desireFactor[1] = 1e30f; }},
      {desire, [&] { region()->desireFactor[1] = kNaN; }},
      {desire, [&] { region()->desireFactor[1] = -5.0f; }},
      {"a region's campaign factor is out of range",
       [&] { region()->campaignFactor[2][3] = kInf; }},
      {"a region's campaign factor is out of range",
       [&] { region()->campaignFactor[2][3] = -0.5f; }},
      {"a region's wish is out of range", [&] { region()->wishes[5] = 100; }},
      {"a region's staff quality is out of range", [&] { region()->staffQuality[2] = 152; }},
      {"a region's wealth class is out of range", [&] { region()->wealthClass = 60000; }},
      {"a region's population is out of range", [&] { region()->population = 0xFFFFFFFF; }},
      {"a region's price rating is out of range", [&] { region()->priceRating[0] = 101; }},
      {"a region's coverage is out of range", [&] { region()->coverage[0] = 10001; }},
      {"a region's reach is out of range", [&] { region()->reach[0] = 101; }},
      {"a region's count of regions in range is out of range",
       [&] { region()->regionsInRange = 200; }},
      {"a region's index does not match its place in the table", [&] { region()->index = 2; }},
      {"the calendar is out of range", [] { GameCalendar.year = 60000; }},
      {"the calendar is out of range", [] { GameCalendar.year = kLastCalendarYear + 1; }},
      {"the calendar is out of range", [] { GameCalendar.weekday = 7; }},
      {"a company's resource count is out of range", [] { Companies[1]->resources[3] = 255; }},
      {"a company's product quality is out of range",
       [] { Companies[1]->product.quality = Market->maximumQuality + 1u; }},
      {"an office's staff count is out of range", [&] { office()->staff.count[0] = 65535; }},
      {"an office's morale is out of range", [&] { office()->morale = 101; }},
      {"a research project's weight is out of range",
       [] {
         auto* p = new ResearchProject;
         p->weight[2] = std::numeric_limits<float>::infinity();
         p->next = Companies[1]->research;
         Companies[1]->research = p;
       }},
      {"a technology's prerequisite is out of range",
       [] { TechnologyTable[10].prerequisite2 = 100; }},
      {"the market's attribute count is out of range",
       [] { Market->attributeCount = kAttributes + 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    c.spoil();
    const std::vector<u8> crafted = Save();
    ASSERT_TRUE(CoreLoadGame(good).ok());
    refusals.clear();
    EXPECT_TRUE(CoreLoadGame(crafted).failed());
    EXPECT_EQ(refusals, std::vector<std::string>{std::string("Saved game refused: ") + c.message});
    EXPECT_EQ(Save(), good);
  }
  // A real save with one byte changed: record 10's first prerequisite.
  std::vector<u8> bytes = good;
  const std::size_t table = good.size() - kSavedGeneratorSize - 100 * kTechRecordSize;
  bytes[table + 10 * kTechRecordSize + kNameSize + 512] = 200;
  refusals.clear();
  EXPECT_TRUE(CoreLoadGame(bytes).failed());
  EXPECT_EQ(refusals, std::vector<std::string>{
                          "Saved game refused: a technology's prerequisite is out of range"});
  // A file cut short says so, and only so.
  bytes.assign(good.begin(), good.end() - 1);
  refusals.clear();
  EXPECT_TRUE(CoreLoadGame(bytes).failed());
  EXPECT_EQ(refusals, std::vector<std::string>{"Saved game refused: the file is cut short"});
}

// A map library with what the loader reads of a world: its region count and
// its steps.
void WriteWorldMap(const std::filesystem::path& file, const CoreMap& map) {
  ByteWriter pack;
  for (u32 i = 0; i < 3 + 2 * 100; ++i) pack.U32(0);
  for (u32 a = 0; a < 100; ++a)
    for (u32 b = 0; b < 100; ++b) pack.U8(map.Adjacency(static_cast<u8>(a), static_cast<u8>(b)));
  LibraryImageWriter library;
  const u8 count[1] = {map.RegionCount()};
  library.Add("NumOfRegions", LibBlockType("DATA"), count);
  library.Add("AdjacencyPack", LibBlockType("DATA"), pack.bytes());
  const std::vector<u8> bytes = library.Finish();
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

void WriteText(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string OtherWorldRefusal(const char* world) {
  return std::string("Saved game refused: it was made with another version of the world \"") +
         world + "\", whose regions differ from this one's, and cannot continue on it";
}

// The save names its world; what the world's files give each region now must
// be what the saved records hold, or the offices and units would land on
// other regions. The player is told why, and the running game goes on.
TEST_F(SaveGameTest, ASaveOfAnotherVersionOfItsWorldIsRefusedAndTheGameGoesOn) {
  NewGame(12);
  RunWeeks(4);
  const std::vector<u8> good = Save();
  const std::filesystem::path data = platform::DataFolder();
  const std::filesystem::path names = data / "Testwelt.reg";
  const std::filesystem::path map = data / "Testwelt.QMP";
  const std::string ownNames = ReadText(names);
  ASSERT_NE(ownNames.find("Nordhafen 2\n"), std::string::npos);
  auto withName = [&](const char* from, const char* to) {
    std::string text = ownNames;
    text.replace(text.find(from), std::strlen(from), to);
    return text;
  };
  const u8 sameShape[2] = {14, 10};
  const u8 otherShape[2] = {12, 12};
  struct Case {
    const char* what;
    std::function<void()> change;  // the world's files now
    bool loads;
  };
  const std::vector<Case> cases = {
      {"the map library of the running shape",
       [&] { WriteWorldMap(map, GraphMap::Islands(sameShape)); }, true},
      {"no names file: the shape alone", [&] { std::filesystem::remove(names); }, true},
      {"the map library reshaped, as many regions",
       [&] { WriteWorldMap(map, GraphMap::Islands(otherShape)); }, false},
      {"a region renamed", [&] { WriteText(names, withName("Nordhafen 2\n", "Nordkap\n")); },
       false},
      {"the names one line on",
       [&] { WriteText(names, withName("Nordhafen 2\n", "Nordhafen 2\nNeuland\n")); }, false},
      {"no world names: the common names file",
       [&] {
         std::filesystem::remove(names);
         WriteText(data / "regions.reg", "Kaldmoor\n");
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    refusals.clear();
    if (c.loads) {
      EXPECT_TRUE(CoreLoadGame(good).ok());
      EXPECT_TRUE(refusals.empty());
    } else {
      const Outcome check = CoreCheckSaveGame(good, nullptr);
      EXPECT_TRUE(check.failed());
      EXPECT_EQ("Saved game refused: " + check.why(), OtherWorldRefusal("Testwelt"));
      refusals.clear();
      EXPECT_TRUE(CoreLoadGame(good).failed());
      EXPECT_EQ(refusals, std::vector<std::string>{OtherWorldRefusal("Testwelt")});
    }
    EXPECT_EQ(Save(), good);
    EXPECT_EQ(CoreState, kCoreStateRunning);
    WriteText(names, ownNames);
    std::filesystem::remove(map);
    std::filesystem::remove(data / "regions.reg");
  }

  // A map library without its steps, or damaged, would not load either: said
  // before the running game ends, with what to do.
  {
    LibraryImageWriter library;
    const u8 count[1] = {24};
    library.Add("NumOfRegions", LibBlockType("DATA"), count);
    const std::vector<u8> bytes = library.Finish();
    std::ofstream(map, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  const std::string unreadable = "its world's map Testwelt.QMP in the data folder " +
                                 data.string() + " cannot be read; install the game's data again";
  for (const bool damaged : {false, true}) {
    SCOPED_TRACE(damaged ? "a damaged library" : "no steps");
    if (damaged) WriteText(map, "KVLLIB");
    refusals.clear();
    const Outcome check = CoreCheckSaveGame(good, nullptr);
    EXPECT_TRUE(check.failed());
    EXPECT_EQ(check.why(), unreadable);
    EXPECT_TRUE(CoreLoadGame(good).failed());
    EXPECT_EQ(refusals.back(), "Saved game refused: " + unreadable);
    EXPECT_EQ(Save(), good);
    EXPECT_EQ(CoreState, kCoreStateRunning);
  }
  std::filesystem::remove(map);

  // The saved records against the world as it is: a name, an island's size.
  struct Spoil {
    const char* what;
    std::function<void()> spoil;
  };
  const std::vector<Spoil> spoils = {
      {"a saved name", [] { CopyName(Regions[3].name, kNameSize, "Anderswo"); }},
      {"a saved count of regions in range", [] { Regions[20].regionsInRange = 14; }},
      {"the water's count of regions in range", [] { Regions[0].regionsInRange = 1; }},
  };
  for (const Spoil& c : spoils) {
    SCOPED_TRACE(c.what);
    c.spoil();
    const std::vector<u8> crafted = Save();
    ASSERT_TRUE(CoreLoadGame(good).ok());
    refusals.clear();
    const Outcome check = CoreCheckSaveGame(good, nullptr);
    EXPECT_TRUE(check.ok());
    EXPECT_TRUE(check.why().empty());
    EXPECT_TRUE(CoreLoadGame(crafted).failed());
    EXPECT_EQ(refusals, std::vector<std::string>{OtherWorldRefusal("Testwelt")});
    EXPECT_EQ(Save(), good);
  }
  // A damaged file names what is damaged: here the local player's record,
  // which the first 1000 bytes end inside.
  const Outcome check = CoreCheckSaveGame(std::span<const u8>(good).first(1000), nullptr);
  EXPECT_TRUE(check.failed());
  EXPECT_EQ(check.why(), "the local player's record is damaged");
  // The load names the same reason.
  const Outcome load = CoreLoadGame(std::span<const u8>(good).first(1000));
  EXPECT_TRUE(load.failed());
  EXPECT_EQ(load.why(), check.why());
}

// A game of the world's earlier three islands of 24, 18 and 13 regions, with
// the names of its names file, against the world as built now: as many
// regions under the same names, but on other islands.
TEST_F(SaveGameTest, AGameOfTheEarlierSolvardDoesNotContinueOnTheBuiltOne) {
  const std::filesystem::path built = std::filesystem::path(VENDARIA_DATA_DIR) / "SOLVARD.QMP";
  ASSERT_TRUE(std::filesystem::exists(built)) << "build the data folder first";
  const u8 islands[][3] = {{24, 18, 13}, {32, 23, 0}};
  std::vector<std::vector<u8>> saves;
  for (const auto& sizes : islands) {
    NewGame(31, sizes[2] ? std::vector<u8>(sizes, sizes + 3) : std::vector<u8>(sizes, sizes + 2),
            "SOLVARD");
    RunWeeks(2);
    saves.push_back(Save());
  }
  // The running game is the one on the built world's shape.
  std::filesystem::copy_file(built, std::filesystem::path(platform::DataFolder()) / "SOLVARD.QMP");
  refusals.clear();
  EXPECT_TRUE(CoreLoadGame(saves[0]).failed());
  EXPECT_EQ(refusals, std::vector<std::string>{OtherWorldRefusal("SOLVARD")});
  EXPECT_EQ(Save(), saves[1]);
  refusals.clear();
  EXPECT_TRUE(CoreLoadGame(saves[1]).ok());
  EXPECT_TRUE(refusals.empty());
  EXPECT_EQ(Save(), saves[1]);
}

// The state a game's future depends on, as its saved form shows it.
TEST_F(SaveGameTest, AGameCutBySaveAndLoadGoesOnAsTheUncutOne) {
  NewGame(21);
  RunWeeks(40);
  ASSERT_TRUE(ServerActive);
  const std::vector<u8> cut = Save();
  ASSERT_TRUE(CoreLoadGame(cut).ok());
  RunWeeks(60);
  ASSERT_TRUE(ServerActive);
  EXPECT_EQ(GameCalendar.dayCounter, 700);
  const std::vector<u8> afterCut = Save();

  NewGame(21);
  RunWeeks(100);
  EXPECT_EQ(Save(), afterCut);
}

}  // namespace
