// Timed effects travel inside the Core's part of a saved game.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <memory>

#include "card_fixture.h"
#include "game_fixture.h"
#include "memory/debug_log.h"
#include "save/core_save.h"
#include "testing/cards_reset.h"
#include "testing/seam_stand_ins.h"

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
  ResetCardsForTests();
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
  RegisterCardServices(&TestCards());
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
    ASSERT_TRUE(CoreLoadGame(saved).ok());
    ASSERT_EQ(CardEffects.Count(), 2u);
    EXPECT_EQ(CardEffects.At(0).a, marker);
    EXPECT_EQ(CardEffects.At(1).cardId, 34u);
    EXPECT_TRUE(refusals.empty());

    // The first effect's card id sits just before its marker.
    const u8 pattern[] = {19, 0, 0, 0, 0x34, 0x12, 0x5A, 0x5A};
    auto at = std::search(saved.begin(), saved.end(), std::begin(pattern), std::end(pattern));
    ASSERT_NE(at, saved.end());
    *at = 84;
    EXPECT_TRUE(CoreLoadGame(saved).failed());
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
    EXPECT_TRUE(CoreLoadGame(saved).failed());  // f far above 100
    ASSERT_FALSE(refusals.empty());
    EXPECT_NE(refusals[0].find("card effect"), std::string::npos) << refusals[0];
    at[2] = at[3] = 0;
    EXPECT_TRUE(CoreLoadGame(saved).ok());
    ASSERT_EQ(CardEffects.Count(), 1u);
    EXPECT_EQ(CardEffects.At(0).b, 100u);
  });
}

// Each effect alone fits its card, but fifty of them would take a factor to
// infinity or to 0 on their expiry: the product over a region's effects is
// checked against its factor. A factor that is what its effects made it loads.
TEST(EffectsSaveTest, DesireFactorsMustMatchTheirEffectsTogether) {
  InRunningGame([] {
    const u32 hundredth = std::bit_cast<u32>(0.01f);
    const u32 tenfold = std::bit_cast<u32>(10.0f);
    struct Case {
      const char* what;
      u32 card, a, b, weeks;
      float factor;  // company 0's in region 1
    };
    const Case cases[] = {
        {"fifty underdog hundredths", 25, 0, hundredth, 26, 1.0f},
        {"fifty tenfold standards", 51, 1, tenfold, 5200, 1.0f},
        {"fifty tenfold standards, factor raised as played", 51, 1, tenfold, 5200, 1e30f},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      CardEffects.Clear();
      for (u32 i = 0; i < 50; ++i) CardEffects.Add(c.card, 0, c.a, c.b, c.weeks);
      Regions[1].desireFactor[0] = c.factor;
      ByteWriter w;
      ASSERT_EQ(CoreSaveGame(w), 0u);
      refusals.clear();
      EXPECT_TRUE(CoreLoadGame(w.bytes()).failed());
      ASSERT_EQ(refusals.size(), 1u);
      EXPECT_NE(refusals[0].find("desire factor"), std::string::npos) << refusals[0];
    }
    // Two standards played in region 1 and one underdog everywhere.
    CardEffects.Clear();
    for (u32 i = 1; i < Regions.size(); ++i) Regions[i].desireFactor[0] = 1.0f;
    Cards().Play(Cards().GetCard(51), 0, 0, 1, 0);
    Cards().Play(Cards().GetCard(51), 0, 0, 1, 0);
    CardEffects.Add(25, 0, 0, std::bit_cast<u32>(0.5f), 26);
    for (u32 i = 1; i < Regions.size(); ++i) Regions[i].desireFactor[0] *= 0.5f;
    ASSERT_EQ(CardEffects.Count(), 3u);
    ByteWriter w;
    ASSERT_EQ(CoreSaveGame(w), 0u);
    refusals.clear();
    EXPECT_TRUE(CoreLoadGame(w.bytes()).ok());
    EXPECT_EQ(refusals, std::vector<std::string>{});
    EXPECT_EQ(Regions[1].desireFactor[0], 50.0f);
    EXPECT_EQ(CardEffects.Count(), 3u);
  });
}

}  // namespace
