// Timed effects travel inside the Core's part of a saved game.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "card_fixture.h"
#include "game_fixture.h"
#include "memory/debug_log.h"
#include "save/core_save.h"

namespace {

NetLink* clientLink = nullptr;
CoreMap* gameMap = nullptr;
std::vector<std::string> refusals;

void RestartCore() {
  if (ServerActive) {
    ShutdownServer(0);
    UninitializeCore();
  }
  CoreWorldMap = gameMap;
  StartServer(clientLink);
}

// Runs the check in a started game whose loads restart the Core, the refused
// loads' reasons collected.
template <typename Check>
void InRunningGame(Check check) {
  refusals.clear();
  InstallCardServices();
  SetLoadLinkStartup(RestartCore);
  SetDebugObserver([](const char* text) {
    if (std::strncmp(text, "Saved game refused", 18) == 0) refusals.emplace_back(text);
  });
  {
    const u8 islands[2] = {6, 4};
    CoreGame game(GraphMap::Islands(islands), 3);
    clientLink = game.clientLink();
    gameMap = CoreWorldMap;
    game.Start();
    EXPECT_EQ(CoreState, kCoreStateRunning);
    if (CoreState == kCoreStateRunning) check();
  }
  SetDebugObserver(nullptr);
  SetLoadLinkStartup(nullptr);
  CardEffects.Clear();
  RegisterCardServices(nullptr);
}

TEST(EffectsSaveTest, EffectsComeBackWithALoadedGameAndUnknownCardsAreRefused) {
  InRunningGame([] {
    const u32 marker = 0x5A5A1234;
    CardEffects.Add(19, 8, marker, 2, 40);
    CardEffects.Add(34, 1, 0, 5, 5);
    ByteWriter w;
    ASSERT_EQ(CoreSaveGame(w), 0u);
    std::vector<u8> saved = w.Take();
    CardEffects.Clear();
    ASSERT_EQ(CoreLoadGame(saved), 0u);
    ASSERT_EQ(CardEffects.Count(), 2u);
    EXPECT_EQ(CardEffects.At(0).a, marker);
    EXPECT_EQ(CardEffects.At(1).cardId, 34u);
    EXPECT_TRUE(refusals.empty());

    // The first effect's card id sits just before its marker.
    const u8 pattern[] = {19, 0, 0, 0, 0x34, 0x12, 0x5A, 0x5A};
    auto at = std::search(saved.begin(), saved.end(), std::begin(pattern), std::end(pattern));
    ASSERT_NE(at, saved.end());
    *at = 84;
    EXPECT_EQ(CoreLoadGame(saved), 1u);
    ASSERT_FALSE(refusals.empty());
    EXPECT_NE(refusals[0].find("unknown card"), std::string::npos) << refusals[0];
    EXPECT_EQ(CardEffects.Count(), 2u);  // the running game is untouched
  });
}

// A crafted factor would set a demand factor anywhere on the first expiry.
TEST(EffectsSaveTest, AnEffectValueNoCardStoresRefusesTheGame) {
  InRunningGame([] {
    CardEffects.Add(23, 1, 2, 0x5A5A0064, 26);  // Anti-Trust's f: 100 wanted
    ByteWriter w;
    ASSERT_EQ(CoreSaveGame(w), 0u);
    std::vector<u8> saved = w.Take();
    const u8 pattern[] = {0x64, 0x00, 0x5A, 0x5A};
    auto at = std::search(saved.begin(), saved.end(), std::begin(pattern), std::end(pattern));
    ASSERT_NE(at, saved.end());
    EXPECT_EQ(CoreLoadGame(saved), 1u);  // f far above 100
    ASSERT_FALSE(refusals.empty());
    EXPECT_NE(refusals[0].find("card effect"), std::string::npos) << refusals[0];
    at[2] = at[3] = 0;
    EXPECT_EQ(CoreLoadGame(saved), 0u);
    ASSERT_EQ(CardEffects.Count(), 1u);
    EXPECT_EQ(CardEffects.At(0).b, 100u);
  });
}

}  // namespace
