// Nothing a test leaves in the Core's state reaches the next one: the tests'
// reset puts every subsystem's record back as a fresh process has it.

#include <gtest/gtest.h>

#include <cstring>

#include "game_fixture.h"
#include "market/market.h"
#include "messages/core_messages.h"
#include "messages/core_records.h"
#include "server/core_end.h"
#include "server/core_links.h"
#include "server/server.h"
#include "setup/setup.h"
#include "sim/core_calendar.h"
#include "sim/core_map.h"
#include "testing/core_reset.h"
#include "world/company.h"
#include "world/core_units.h"
#include "world/world_state.h"

namespace {

TEST(CoreState, WhatATestLeavesIsGoneAfterTheReset) {
  ResetCoreForTests();
  // Every word of the plain records, and a world with a company in it.
  std::memset(static_cast<void*>(&CoreServer), 0x5A, sizeof CoreServer);
  std::memset(static_cast<void*>(&CoreSetup), 0x5A, sizeof CoreSetup);
  std::memset(static_cast<void*>(&CoreMarket), 0x5A, sizeof CoreMarket);
  std::memset(static_cast<void*>(&CoreCalendar), 0x5A, sizeof CoreCalendar);
  Companies[3] = new Company(3);
  ASSERT_TRUE(AllocateRegions(4));
  NextUnitId = 77;
  CorePaused = 1;
  Difficulty = StartDifficulty = 2;
  FailedLinks[5] = 1;
  Results[1].finalScore = 9;
  GraphMap map = GraphMap::Chain(2);
  CoreWorldMap = &map;

  ResetCoreForTests();

  EXPECT_TRUE(CoreServer == CoreServerState{});
  EXPECT_TRUE(CoreSetup == CoreSetupState{});
  EXPECT_TRUE(CoreMarket == CoreMarketState{});
  EXPECT_TRUE(CoreCalendar == CoreCalendarState{});
  for (const Company* c : Companies) EXPECT_EQ(c, nullptr);
  EXPECT_TRUE(Regions.empty());
  EXPECT_EQ(RegionCount, 0u);
  EXPECT_EQ(TravelList, nullptr);
  EXPECT_EQ(NextUnitId, 0u);
  EXPECT_EQ(CorePaused, 0u);
  EXPECT_EQ(Difficulty + StartDifficulty, 0);
  EXPECT_EQ(FailedLinks[5], 0u);
  EXPECT_EQ(Results[1].finalScore, 0u);
  EXPECT_EQ(CoreWorldMap, nullptr);
}

// A second setup in one process starts as the first did: what a game left
// in the slots (their first byte too), the failed links, the difficulty, the
// funding and the versions reported is gone.
TEST(CoreState, ASecondSetupStartsAsTheFirst) {
  ResetCoreForTests();
  CoreGame game(GraphMap::Chain(2), 1);
  CoreSetupStart first = CoreServer.start;
  ShutdownServer(0);
  for (u32 slot = 0; slot < kCompanySlots; ++slot) {
    PlayerSlots[slot].lead = 7;
    PlayerSlots[slot].flags = PlayerSlotFlag::kReady;
    FailedLinks[slot] = 1;
    ClientVersionReported[slot] = true;
    ClientVersions[slot] = 3;
  }
  Difficulty = StartDifficulty = 2;
  Funding = 1;
  CoreState = kCoreStateRunning;

  StartServer(game.clientLink());
  first.CoreLinks[0] = CoreLinks[0];
  EXPECT_TRUE(CoreServer.start == first);
}

}  // namespace
