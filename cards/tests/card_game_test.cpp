// A headless game of several years in which every side plays every card it
// holds through its mirror. Cards nobody was dealt yet are put into the
// host's hand, and each kind is drawn once as a world event. Afterwards
// every mirror holds the Core's hand and resources, and once every timed
// effect has run out the desire factors are back where they started.
#include <gtest/gtest.h>

#include "card_game.h"
#include "requests/client_msg_ids.h"
#include "sim/campaigns.h"
#include "sim/core_calendar.h"
#include "sim/units.h"
#include "testing/cards_reset.h"
#include "testing/seam_stand_ins.h"
#include "world/core_units.h"

namespace {

constexpr u32 kYears = 4;
RandomGenerator script(5);

class CardPlayers : public StandInComputerPlayers {
 public:
  void RunAIPlayers() override {
    for (Player* p : ComputerPlayers)
      if (p && ServerActive) PlayHand(*p, script);
  }
};

LinkAnswer HumanSide(u32, u8* message, u32 status, u32 size) {
  if (status || !message || size < 2) return LinkAnswer::kNothing;
  u16 id = static_cast<u16>(message[0] | message[1] << 8);
  plrPlayer.HandleCoreMessage(id, message + 2, size - 2, CoreWorldMap);
  return LinkAnswer::kTaken;
}

void ExpectHandsAgree(const Player& p, u32 slot) {
  SCOPED_TRACE("slot " + std::to_string(slot));
  const Company* c = Companies[slot];
  ASSERT_NE(c, nullptr);
  for (u32 h = 0; h < kHandSlots; ++h) EXPECT_EQ(p.hand[h], c->hand[h]) << "hand slot " << h;
  EXPECT_EQ(std::vector<u8>(p.resources, p.resources + 5),
            std::vector<u8>(c->resources, c->resources + 5));
}

// Puts cards not played yet into the host's empty hand slots, as dealing
// would.
void DealMissing(const std::set<u32>& played) {
  Company* host = Companies[0];
  u32 id = script.Below(kCardKinds);
  for (u32 h = 0; h < kHandSlots && host; ++h) {
    if (host->hand[h]) continue;
    for (u32 tries = 0; tries < kCardKinds && played.count(id); ++tries) id = (id + 1) % kCardKinds;
    if (played.count(id)) return;
    host->hand[h] = CardDeck->GetCard(id);
    SendCardDealt(1, 0, h, id);
    id = (id + 1) % kCardKinds;
  }
}

TEST(CardGame, EveryCardIsPlayedAndStrikesAndEveryMirrorKeepsTheCoresHand) {
  ResetCardsForTests();
  InstallCardServices();
  RecordingCards cards;
  CardPlayers players;
  RegisterComputerPlayerServices(&players);
  CardValues saved[kCardKinds];
  for (u32 id = 0; id < kCardKinds; ++id) saved[id] = CardDeck->GetCard(id)->Values();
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
    u32 nextEvent = 0;
    while (ServerActive && GameCalendar.year < kYears) {
      if (GameCalendar.month != month) {
        month = GameCalendar.month;
        DealMissing(cards.played);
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
        // A campaign of a rival gives the campaign cards something to hit,
        // made as the Core makes a prepared one.
        for (u32 s = 1; s < kCompanySlots; ++s) {
          if (!Companies[s] || !Companies[s]->offices || script.Below(3) != 0) continue;
          Region* home = &Regions[Companies[s]->offices->region];
          if (RegionAddUnit(home, NextUnitId, UnitFlag::kCampaign | UnitFlag::kPositive,
                            static_cast<u16>(s), 0))
            ++NextUnitId;
        }
        // Two kinds a month strike as a world event.
        for (int k = 0; k < 2 && nextEvent < kCardKinds; ++k)
          Cards().TriggerEvent(CardDeck->GetCard(nextEvent++));
      }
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
    // The longest effects run a century: their weeks pass here alone.
    for (u32 w = 0; w < 5300 && CardEffects.Count(); ++w) CardEffects.Tick();
    EXPECT_EQ(CardEffects.Count(), 0u);
    for (u32 r = 1; r <= RegionCount; ++r) {
      for (u32 s = 0; s < kCompanySlots; ++s) {
        if (!SlotActive(s) || !Companies[s]) continue;
        EXPECT_NEAR(Regions[r].desireFactor[s], 1.0f, 1e-5f) << "region " << r << " company " << s;
      }
    }
    plrPlayer.link = nullptr;
  }
  for (u32 id = 0; id < kCardKinds; ++id) {
    EXPECT_TRUE(cards.played.count(id)) << "card " << id << " was never played";
    EXPECT_TRUE(cards.events.count(id)) << "card " << id << " never struck";
  }
  plrPlayer.Clear();
  RegisterComputerPlayerServices(&TestComputerPlayers());
  RegisterCardServices(&TestCards());
  for (u32 id = 0; id < kCardKinds; ++id) CardDeck->GetCard(id)->Values() = saved[id];
}

}  // namespace
