// Nothing a game leaves in the client's state reaches the next one: a new
// game, the end of one and the tests' reset all start from the one set of
// defaults, whatever the last game (or test) changed.

#include <gtest/gtest.h>

#include <cstring>

#include "frame/client_state.h"
#include "link/game_start.h"
#include "net/net_link.h"
#include "player/player.h"
#include "player/player_hooks.h"
#include "seams/client.h"
#include "testing/client_reset.h"
#include "testing/screen_stand_ins.h"

namespace {

void Start() {
  ResetClientForTests();
  InstallScreenStandIns();
}

// Every word of the game's state, the Core's words the client resets and
// the mirror changed, as a game in its tenth year might leave them.
void PlayALongGame() {
  std::memset(static_cast<void*>(&ClientGame), 0x5A, sizeof ClientGame);
  AutoSaveEnabled = 0;
  AutoSaveRequest = 1;
  ResearchReminderCountdown = 7;
  StockWarningCountdown = 0;
  plrPlayer.researchRegion = 4;
  plrPlayer.researchDays = 30;
  plrPlayer.money = 2500000;
  plrPlayer.flags = PlayerFlag::kRegionsArrived | PlayerFlag::kSalesOfficeUpgrade;
  plrPlayer.lastFinishedKind = BuildingKind::kLab;
  plrPlayer.lastFinishedGrew = true;
}

struct ResetCase {
  const char* name;
  void (*reset)();
  bool keepsSlotAndLink;  // a game's start and end: the link's setup gave them
};
const ResetCase kResets[] = {
    {"a new game", &OnGameBegins, true},
    {"a game's end", [] { (void)GameShutdown(); }, true},
    {"the tests' reset", &Start, false},
};

TEST(ClientState, WhatOneGameLeavesIsGoneAfterEachReset) {
  for (const ResetCase& c : kResets) {
    SCOPED_TRACE(c.name);
    Start();
    NetLink* link = GetNetLinkInstance(NetLinkFlag::kInProcess | NetLinkFlag::kClient);
    plrPlayer.link = link;
    plrPlayer.SetIndex(3);
    PlayALongGame();
    c.reset();
    EXPECT_TRUE(ClientGame == ClientGameState{});
    EXPECT_TRUE(CoreAutoSave == AutoSaveWords{});
    EXPECT_TRUE(ClientCountdowns == MirrorCountdowns{});
    EXPECT_EQ(plrPlayer.researchRegion, 255);
    EXPECT_EQ(plrPlayer.researchDays, 0u);
    EXPECT_EQ(plrPlayer.money, 0u);
    EXPECT_EQ(plrPlayer.flags, 0u);
    EXPECT_EQ(plrPlayer.lastFinishedKind, 0);
    EXPECT_FALSE(plrPlayer.lastFinishedGrew);
    EXPECT_EQ(plrPlayer.index, c.keepsSlotAndLink ? 3 : 0);
    EXPECT_EQ(plrPlayer.mask, c.keepsSlotAndLink ? 1u << 3 : 0u);
    EXPECT_EQ(plrPlayer.link, c.keepsSlotAndLink ? link : nullptr);
    plrPlayer.link = nullptr;
    NetLink::Release(link);
  }
  Start();
}

// The defaults a new game has are the options' starting values: the
// January autosave is on, and the first stock warning waits ten dates.
TEST(ClientState, ANewGameHasTheAutosaveOnAndTheFirstStockWarningHeld) {
  Start();
  AutoSaveEnabled = 0;
  StockWarningCountdown = 0;
  OnGameBegins();
  EXPECT_EQ(AutoSaveEnabled, 1u);
  EXPECT_EQ(StockWarningCountdown, 10u);
  EXPECT_EQ(LowMoneyCountdown, 2u);
  EXPECT_EQ(NoMoneyCountdown, 2u);
}

}  // namespace
