#include <gtest/gtest.h>

#include "card_fixture.h"
#include "deck/catalogue.h"
#include "market/market.h"
#include "messages/core_messages.h"
#include "player/player.h"
#include "requests/client_msg_ids.h"
#include "requests_fixture.h"
#include "sim/core_calendar.h"

namespace {

using DeckTest = CardTest;

TEST_F(DeckTest, ForcingEveryDrawHitsEachCardItsWeightTimes) {
  struct Case {
    u16 year;
    u32 drawTotal;
  };
  for (Case c : {Case{0, 251}, Case{35, 5 * 74}}) {
    SCOPED_TRACE(c.year);
    GameCalendar.year = c.year;
    CardDeck->RecomputeWeights(DrawProgress());
    ASSERT_EQ(CardDeck->TotalDrawWeight(), c.drawTotal);
    u32 hits[kCardKinds] = {};
    for (u32 r = 0; r < c.drawTotal; ++r) ++hits[CardDeck->CardByDrawWeight(r)->GetCardId()];
    for (u32 id = 0; id < kCardKinds; ++id) {
      u32 base = kCatalogue[id].drawWeight;
      // By year 35 every card that is dealt at all draws with weight 5.
      u32 expected = c.year == 0 ? base : (base ? 5 : 0);
      EXPECT_EQ(hits[id], expected) << "card " << id;
    }
  }
  CardDeck->SumEventWeights();
  ASSERT_EQ(CardDeck->TotalEventWeight(), 207u);
  u32 events[kCardKinds] = {};
  for (u32 r = 0; r < 207; ++r) ++events[CardDeck->CardByEventWeight(r)->GetCardId()];
  for (u32 id = 0; id < kCardKinds; ++id) EXPECT_EQ(events[id], kCatalogue[id].eventWeight) << id;
}

TEST_F(DeckTest, KindsKeepTheirCompiledValuesUntilTheCardFileSetsThem) {
  EXPECT_STREQ(CardOf(42)->GetName(), "Eternal Loathing");
  EXPECT_STREQ(CardOf(81)->GetRulesText(),
               "Using your amazing clout, you are able to alter the quality of marketers in a "
               "target region.");
  EXPECT_EQ(CardOf(43)->GetEventPicture(), 37u);
  const std::string file =
      "2\nFirst Grant\nPays.\n2000000\n7\n8\n4\n2\nreceives money\ngets money\n185\n";
  MarketDescription market;
  ASSERT_EQ(market.ReadCardText({reinterpret_cast<const u8*>(file.data()), file.size()}), 0u);
  EXPECT_STREQ(CardOf(0)->GetName(), "First Grant");
  EXPECT_EQ(CardOf(0)->Amount(), 2000000u);
  EXPECT_EQ(CardOf(0)->GetPlayPicture(), 7u);
  EXPECT_EQ(CardOf(0)->GetDrawWeight(), 4);
  EXPECT_EQ(CardOf(0)->NewsKind(), 185);
  EXPECT_STREQ(CardOf(0)->NewsText2(), "gets money");
  EXPECT_EQ(CardOf(0)->GetCost(2), 2);  // costs stay the catalogue's
}

TEST_F(DeckTest, CardFileWeightsKeepTheWalkConsistent) {
  GameCalendar.year = 60;
  CardOf(5)->Values().baseWeight = 200;  // above the range: no extra, never negative
  CardDeck->DrawCard();
  EXPECT_EQ(CardDeck->Progress(), 35u);
  EXPECT_EQ(CardOf(5)->GetExtraWeight(), 0);
  u32 hits = 0;
  for (u32 r = 0; r < CardDeck->TotalDrawWeight(); ++r)
    hits += CardDeck->CardByDrawWeight(r) == CardOf(5);
  EXPECT_EQ(hits, 200u);
  // With no weight left nothing is dealt and no event strikes.
  for (u32 id = 0; id < kCardKinds; ++id) {
    CardOf(id)->Values().baseWeight = 0;
    CardOf(id)->Values().eventWeight = 0;
  }
  EXPECT_EQ(CardDeck->DrawCard(), nullptr);
  EXPECT_EQ(CardDeck->DrawEventCard(), nullptr);
}

TEST_F(DeckTest, CostsAreCheckedAndNeverWrap) {
  Company* c = Add(0, 1);
  const Card* free = CardOf(25);
  const Card* dear = CardOf(36);  // 5 of each
  u8 none[kResourceTypes] = {};
  EXPECT_TRUE(free->CanAffordCounts(none));
  u8 exact[kResourceTypes] = {5, 5, 5, 5, 5};
  EXPECT_TRUE(dear->CanAffordCounts(exact));
  for (u32 t = 0; t < kResourceTypes; ++t) {
    u8 counts[kResourceTypes] = {5, 5, 5, 5, 5};
    counts[t] = 4;
    EXPECT_FALSE(dear->CanAffordCounts(counts)) << t;
  }
  c->resources[0] = 2;
  dear->PayCost(0);
  EXPECT_EQ(c->resources[0], 0);
  EXPECT_EQ(dear->GetCost(5), 0);
}

TEST_F(DeckTest, BonusCentresCountFlaggedCentresTheCompanyLeads) {
  Add(0, 1);
  auto centre = [](u32 region, u32 type, u16 leader) {
    Regions[region].flags |= RegionFlag::kResourceCentre0 << type;
    Regions[region].leader = leader;
  };
  centre(1, 2, 0);        // political, led by 0
  centre(2, 2, 0);        // political, led by 0
  centre(3, 2, 1);        // someone else's
  centre(4, 4, 0);        // media: not flagged on card 2
  Regions[5].leader = 0;  // no centre
  EXPECT_EQ(CardOf(2)->CountBonusCentres(0), 2);
  EXPECT_EQ(CardOf(0)->CountBonusCentres(0), 0);   // no flags
  EXPECT_EQ(CardOf(25)->CountBonusCentres(0), 3);  // every type
  for (int i = 0; i < 50; ++i) EXPECT_LE(CardOf(0)->CountBonusCentres(kWorld), 2);
}

TEST_F(DeckTest, TargetsMustFitTheTargetKind) {
  Add(0, 1);
  Add(3, 2);
  struct Case {
    u32 card, a, b;
    bool fits;
  };
  const Case cases[] = {
      {0, 77, 77, true},  // no target
      {7, 1, 0, true},
      {7, 0, 0, false},
      {7, 9, 0, false},  // region 1..8
      {3, 3, 0, true},
      {3, 2, 0, false},
      {3, 8, 0, false},  // an existing company
      {4, 2, 4, true},
      {4, 2, 5, false},  // trait 0..4
      {5, 2, 3, true},
      {5, 2, 4, false},
      {5, 100, 3, false},
      {11, 1, 0, true},
      {28, 2, 8, false},
      // Kinds 9 to 13 name another company: the player itself does not fit.
      {3, 0, 0, false},
      {5, 2, 0, false},
      {28, 2, 3, true},
      {28, 2, 0, false},
      {31, 2, 0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CardOf(c.card)->TargetsFit(0, c.a, c.b), c.fits)
        << c.card << " " << c.a << " " << c.b;
}

TEST_F(DeckTest, ARefusedPlayPutsTheCardBackInTheMirrorsHand) {
  Company* c = Add(2, 1);
  Add(3, 2);
  Player mirror;
  mirror.SetIndex(2);
  c->hand[1] = CardOf(3);  // Class Action Suit: 2 political, an opponent
  mirror.hand[1] = CardOf(3);
  auto request = [&](u32 a) {
    SentMessages().clear();
    std::vector<u8> m = Msg(ClientMsgId::kCardAction)
                            .U32(kCardActionPlay)
                            .U16(2)
                            .U32(a)
                            .U32(0)
                            .U32(1)
                            .U32(3)
                            .bytes();
    CoreLinkReceive(2, m.data(), 0, static_cast<u32>(m.size()));
    for (const SentMessage& m : MessagesWithId(CoreMsgId::kCardDealt, 2))
      mirror.HandleCoreMessage(m.id, m.fields.data(), static_cast<u32>(m.fields.size()), nullptr);
  };
  mirror.hand[1] = nullptr;  // as SendCardAction leaves it
  request(3);                // no political points
  EXPECT_EQ(c->hand[1], CardOf(3));
  EXPECT_EQ(mirror.hand[1], CardOf(3));
  c->resources[2] = 2;
  mirror.hand[1] = nullptr;
  request(5);  // no company in slot 5
  EXPECT_EQ(c->resources[2], 2);
  EXPECT_EQ(mirror.hand[1], CardOf(3));
  mirror.hand[1] = nullptr;
  const i32 cash = c->cash;
  const i32 opponentCash = Companies[3]->cash;
  request(2);  // a peer naming itself as the opponent: refused at no cost
  EXPECT_EQ(c->resources[2], 2);
  EXPECT_EQ(c->hand[1], CardOf(3));
  EXPECT_EQ(mirror.hand[1], CardOf(3));
  EXPECT_EQ(c->cash, cash);
  EXPECT_EQ(Companies[3]->cash, opponentCash);
  mirror.hand[1] = nullptr;
  request(3);
  EXPECT_EQ(c->hand[1], nullptr);
  EXPECT_EQ(mirror.hand[1], nullptr);
  EXPECT_EQ(c->resources[2], 0);
  EXPECT_EQ(Companies[3]->cash, -50000);
}

}  // namespace
