// A headless game of several years in which every side plays every card it
// is dealt through its mirror. Afterwards every mirror holds the Core's hand
// and resources.
#include <gtest/gtest.h>

#include "card_game.h"
#include "requests/client_msg_ids.h"

namespace {

constexpr u32 kYears = 4;
RandomGenerator script(5);

class CardPlayers : public ComputerPlayerServices {
 public:
  void RunAIPlayers() override {
    for (Player* p : ComputerPlayers)
      if (p && ServerActive) PlayHand(*p, script);
  }
};

u32 HumanSide(u32, u8* message, u32 status, u32 size) {
  if (status || !message || size < 2) return 1;
  u16 id = static_cast<u16>(message[0] | message[1] << 8);
  plrPlayer.HandleCoreMessage(id, message + 2, size - 2, CoreWorldMap);
  return 0;
}

void ExpectHandsAgree(const Player& p, u32 slot) {
  SCOPED_TRACE("slot " + std::to_string(slot));
  const Company* c = Companies[slot];
  ASSERT_NE(c, nullptr);
  for (u32 h = 0; h < kHandSlots; ++h) EXPECT_EQ(p.hand[h], c->hand[h]) << "hand slot " << h;
  EXPECT_EQ(std::vector<u8>(p.resources, p.resources + 5),
            std::vector<u8>(c->resources, c->resources + 5));
}

TEST(CardGame, EveryDealtCardIsPlayedAndEveryMirrorKeepsTheCoresHand) {
  InstallCardServices();
  RecordingCards cards;
  CardPlayers players;
  RegisterComputerPlayerServices(&players);
  CardValues saved[kCardKinds];
  for (u32 id = 0; id < kCardKinds; ++id) saved[id] = CardDeck->GetCard(id)->Values();
  std::set<u32> dealt;
  {
    const u8 islands[2] = {9, 7};
    CoreGame game(GraphMap::Islands(islands), 1234);
    RegisterCardServices(&cards);
    std::filesystem::copy_file(std::filesystem::path(VENDARIA_DATA_DIR) / "default.dim",
                               std::filesystem::path(platform::DataFolder()) / "default.dim");
    CoreLinks[0]->callback = HumanSide;
    plrPlayer.Clear();
    plrPlayer.SetIndex(0);
    plrPlayer.link = game.clientLink();
    game.Start();
    ASSERT_EQ(CoreState, kCoreStateRunning);
    ASSERT_EQ(CardDeck->GetCard(0)->Amount(), 2000000u) << "the card file was read";
    GameSpeed = kMaxGameSpeed;
    u16 month = 99;
    while (ServerActive && GameCalendar.year < kYears) {
      if (GameCalendar.month != month) {
        month = GameCalendar.month;
        // The host's codes keep its company rich in cards and points; the
        // computer companies get their points from the test, and the test
        // keeps every company solvent whatever the cards cost it.
        for (const char* code : {"handytrick", "bozmu"}) plrPlayer.SendChat(code, 1);
        for (u32 s = 0; s < kCompanySlots; ++s) {
          if (!Companies[s]) continue;
          Companies[s]->cash = std::max(Companies[s]->cash, 50000000);
          if (s == 0) continue;
          for (u8& v : Companies[s]->resources) v = 60;
          SendResources(s);
        }
      }
      for (u32 s = 0; s < kCompanySlots; ++s)
        if (Companies[s])
          for (const Card* held : Companies[s]->hand)
            if (held) dealt.insert(held->GetCardId());
      PlayHand(plrPlayer, script);
      if (!ServerActive) break;
      game.Step(500);
    }
    ASSERT_TRUE(ServerActive) << "the game ended in year " << GameCalendar.year;
    u16 week = GameCalendar.dayCounter;
    while (ServerActive && GameCalendar.dayCounter == week) game.Step(500);
    ASSERT_TRUE(ServerActive);
    for (u32 slot = 0; slot < kCompanySlots; ++slot) {
      if (!Companies[slot]) continue;
      const Player* mirror = slot == 0 ? &plrPlayer : ComputerPlayers[slot];
      ASSERT_NE(mirror, nullptr) << slot;
      ExpectHandsAgree(*mirror, slot);
    }
    plrPlayer.link = nullptr;
  }
  for (u32 id : dealt) {
    Family f = CardDeck->GetCard(id)->Row().family;
    if (f == Family::kMoney || f == Family::kSpying || f == Family::kResource ||
        f == Family::kHand) {
      EXPECT_TRUE(cards.played.count(id)) << "card " << id << " was never played";
    }
  }
  EXPECT_GT(dealt.size(), 50u);
  EXPECT_FALSE(cards.events.empty());
  plrPlayer.Clear();
  RegisterComputerPlayerServices(nullptr);
  RegisterCardServices(nullptr);
  for (u32 id = 0; id < kCardKinds; ++id) CardDeck->GetCard(id)->Values() = saved[id];
}

}  // namespace
