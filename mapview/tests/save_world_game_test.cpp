// A whole headless game on the generated world, the map object built by the
// Core itself when the game starts and again when it is loaded; the game is
// saved and loaded in the middle and must go on as the uncut game does.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "drawing/region_manager.h"
#include "game_fixture.h"
#include "library/library.h"
#include "memory/debug_log.h"
#include "memory/mem_manager.h"
#include "newworld/new_world.h"
#include "save/core_save.h"
#include "sim/core_calendar.h"
#include "sprite/sprite_manager.h"

namespace {

namespace fs = std::filesystem;

constexpr u32 kYears = 8;
constexpr u32 kCutYear = 3;

NetLink* clientLink = nullptr;
u32 mapsBuilt = 0;

void RestartWithClient() {
  if (ServerActive) {
    ShutdownServer(0);
    UninitializeCore();
  }
  StartServer(clientLink);
}

struct WorldGame {
  Library library;
  SpriteManager sprites{&library, nullptr};
  MemManager memory{"WorldGame"};
};

// The game's log: a line a month, and the save bytes at the end.
std::string Play(u32 seed, bool cut, u32* regions) {
  WorldGame world;
  CoreGame game(GraphMap::Chain(1), seed, "SOLVARD");
  for (const char* name : {"SOLVARD.QMP", "SOLVARD.reg"})
    fs::copy_file(fs::path(VENDARIA_DATA_DIR) / name, fs::path(platform::DataFolder()) / name,
                  fs::copy_options::overwrite_existing);
  UseRegionManager(&world.sprites, &world.memory, nullptr, &world.library);
  clientLink = game.clientLink();
  SetLoadLinkStartup(RestartWithClient);
  SetDebugObserver([](const char* text) {
    if (std::strcmp(text, "In Region Manager constructor") == 0) ++mapsBuilt;
  });
  // The host against one computer company.
  for (u8 slot = 2; slot <= 4; ++slot) game.Send(35, {slot, 0x40, 0, 0, 0});
  game.Start();
  std::ostringstream log;
  if (CoreState != kCoreStateRunning || !RegionMap || CoreWorldMap != RegionMap->CoreView())
    return "the game did not start on the world's map\n";
  *regions = RegionCount;
  game.Send(60, {2, static_cast<u8>(kMaxGameSpeed)});
  u16 month = GameCalendar.month;
  bool saved = false;
  bool staffed = false;
  while (ServerActive && GameCalendar.year < kYears) {
    game.Step(500);
    if (cut && !saved && GameCalendar.year == kCutYear) {
      saved = true;
      ByteWriter w;
      CoreSaveGame(w);
      const u32 built = mapsBuilt;
      if (CoreLoadGame(w.bytes()).failed()) return "the saved game did not load\n";
      if (mapsBuilt != built + 1 || CoreWorldMap != RegionMap->CoreView() || !RegionMap->Loaded())
        return "the map was not rebuilt\n";
      log << "cut\n";
    }
    if (!staffed && GameCalendar.year == kCutYear) {
      // Production starts after the cut: a company's production remainder
      // and units sold are not part of its saved form.
      staffed = true;
      u8 home = static_cast<u8>(Companies[0]->offices->region);
      game.Send(10, {0, 0, home, 0, 0, 40, 0});
    }
    if (ServerActive && GameCalendar.month != month) {
      month = GameCalendar.month;
      log << "y" << GameCalendar.year << " m" << GameCalendar.month + 1 << " cash";
      for (const Company* c : Companies) log << ' ' << (c ? std::to_string(c->cash) : "-");
      log << " scores";
      for (u32 s : YearlyScores) log << ' ' << s;
      log << '\n';
    }
    SentMessages().clear();
  }
  ByteWriter end;
  CoreSaveGame(end);
  log << "end " << std::hash<std::string>()(std::string(end.bytes().begin(), end.bytes().end()))
      << '\n';
  SetLoadLinkStartup(nullptr);
  SetDebugObserver(nullptr);
  if (ServerActive) {
    ShutdownServer(0);
    UninitializeCore();
  }
  StopRegionManager();
  return log.str();
}

// A saved game whose world's map passes the loader's check (its region
// count) but no longer loads when the game is rebuilt: the load fails by the
// map's name and the Core is down, not a game without a map.
TEST(SaveWorldGame, ALoadWhoseMapDoesNotLoadFailsByName) {
  if (!fs::exists(fs::path(VENDARIA_DATA_DIR) / "SOLVARD.QMP"))
    GTEST_SKIP() << "the data folder has not been built";
  WorldGame world;
  CoreGame game(GraphMap::Chain(1), 3, "SOLVARD");
  for (const char* name : {"SOLVARD.QMP", "SOLVARD.reg"})
    fs::copy_file(fs::path(VENDARIA_DATA_DIR) / name, fs::path(platform::DataFolder()) / name,
                  fs::copy_options::overwrite_existing);
  const fs::path map = fs::path(platform::DataFolder()) / "SOLVARD.QMP";
  UseRegionManager(&world.sprites, &world.memory, nullptr, &world.library);
  clientLink = game.clientLink();
  SetLoadLinkStartup(RestartWithClient);
  game.Start();
  ASSERT_EQ(CoreState, kCoreStateRunning);
  ASSERT_TRUE(RegionMap && RegionMap->Loaded());
  ByteWriter w;
  CoreSaveGame(w);

  // The grid block renamed: the library is whole, the map lacks a block.
  {
    std::fstream f(map, std::ios::in | std::ios::out | std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const std::size_t at = bytes.find("GridPack");
    ASSERT_NE(at, std::string::npos);
    f.seekp(static_cast<std::streamoff>(at));
    f.write("GridPacX", 8);
    ASSERT_TRUE(f.good());
  }
  static std::vector<std::string> refusals;
  refusals.clear();
  SetDebugObserver([](const char* text) {
    if (std::strncmp(text, "Saved game refused", 18) == 0) refusals.emplace_back(text);
  });
  const Outcome load = CoreLoadGame(w.bytes());
  EXPECT_TRUE(load.failed());
  EXPECT_EQ(load.why(), "the world's map SOLVARD.QMP does not load; the game has ended");
  EXPECT_EQ(refusals, std::vector<std::string>{"Saved game refused: the world's map SOLVARD.QMP "
                                               "does not load; the game has ended"});
  EXPECT_EQ(ServerActive, 0u);
  SetDebugObserver(nullptr);
  SetLoadLinkStartup(nullptr);
  StopRegionManager();
}

TEST(SaveWorldGame, AGameOnTheGeneratedWorldSurvivesASaveAndLoad) {
  if (!fs::exists(fs::path(VENDARIA_DATA_DIR) / "SOLVARD.QMP"))
    GTEST_SKIP() << "the data folder has not been built";
  u32 regions = 0;
  std::string uncut = Play(3, false, &regions);
  EXPECT_EQ(regions, 55u);
  std::string cut = Play(3, true, &regions);
  const std::size_t at = cut.find("cut\n");
  ASSERT_NE(at, std::string::npos) << cut;
  cut.erase(at, 4);
  EXPECT_EQ(cut, uncut);
}

}  // namespace
