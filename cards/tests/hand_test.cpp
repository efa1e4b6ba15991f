/*
 * Plays cards that change a hand on the Core's company in slot 0, and checks that a Player fed the
 * messages for that slot ends up with the same hand and resources. The news is read before the
 * messages are replayed, because the replay empties the message list.
 */
#include <gtest/gtest.h>

#include "card_fixture.h"
#include "player/player.h"

namespace {

class HandTest : public CardTest {
 protected:
  HandTest() : c(Add(0, 1)) { mirror.SetIndex(0); }
  // Applies what the Core sent slot 0 to the mirror.
  void Follow() {
    for (const SentMessage& m : SentMessages())
      if (m.slot == 0)
        mirror.HandleCoreMessage(m.id, m.fields.data(), static_cast<u32>(m.fields.size()), nullptr);
    SentMessages().clear();
  }
  void ExpectMirrorAgrees() {
    for (u32 h = 0; h < kHandSlots; ++h) EXPECT_EQ(mirror.hand[h], c->hand[h]) << h;
    EXPECT_EQ(std::vector<u8>(mirror.resources, mirror.resources + 5),
              std::vector<u8>(c->resources, c->resources + 5));
  }
  // The same hand on both sides.
  void SetHand(u32 filled) {
    // Both hands are written directly, without a message, so a later difference comes from the
    // played card. Resources are left alone here: the mirror has to learn them from the messages.
    for (u32 h = 0; h < kHandSlots; ++h)
      c->hand[h] = mirror.hand[h] = h < filled ? CardOf(1) : nullptr;
  }
  u32 Held() const {
    u32 n = 0;
    for (Card* h : c->hand) n += h != nullptr;
    return n;
  }

  Company* c;
  Player mirror;
};

TEST_F(HandTest, ImagineTradesTenPointsPerCardUntilTheHandIsFull) {
  struct Case {
    u8 points[kResourceTypes];
    u32 filled;
    u32 dealt;
  };
  // The deal is the smaller of points / 10 and the empty slots: 57 points would buy 5 cards, but
  // only 3 fit, which leaves 27 points.
  const Case cases[] = {
      {{20, 20, 17, 0, 0}, 4, 3},  // 57 points, 3 empty slots
      {{0, 25, 0, 0, 0}, 3, 2},    // 25 points, 4 empty
      {{9, 0, 0, 0, 0}, 0, 0},     // under ten: nothing
  };
  for (const Case& k : cases) {
    SetHand(k.filled);
    std::copy(k.points, k.points + kResourceTypes, c->resources);
    CardOf(49)->Play(0, 0, 0, 0);
    EXPECT_EQ(Held(), k.filled + k.dealt);
    u32 before = 0, after = 0;
    for (u32 t = 0; t < kResourceTypes; ++t) {
      before += k.points[t];
      after += c->resources[t];
      EXPECT_LE(c->resources[t], k.points[t]);  // only types that held some
    }
    EXPECT_EQ(before - after, 10 * k.dealt);
    EXPECT_NE(NewsTo(0).back().text.find("just drew " + std::to_string(k.dealt)),
              std::string::npos);
    Follow();
    ExpectMirrorAgrees();
  }
}

TEST_F(HandTest, ReturningCardsLandInTheFirstEmptySlotAndDrawIntoTheNext) {
  for (u32 card : {52u, 67u}) {
    SetHand(4);
    CardOf(card)->Values().amount = 20000000;
    // Deal with the Devil keeps its bargain on draws 2..9.
    while (card == 52 && RandomGenerator(SharedRandom()).Next() % 10 < 2) SharedRandom().Next();
    CardOf(card)->Play(0, 0, 0, 0);  // played from slot 4
    // The card itself takes slot 4 and the draw slot 5. Which card is drawn is not fixed here, so
    // only the mirror comparison below looks at its identity.
    EXPECT_EQ(c->hand[4], CardOf(card));
    EXPECT_NE(c->hand[5], nullptr);
    EXPECT_EQ(c->hand[6], nullptr);
    EXPECT_EQ(NewsTo(0).back().popup, 1);
    Follow();
    ExpectMirrorAgrees();
  }
  EXPECT_LT(c->cash, 0);  // the money card is not tested against the cash
}

// The loop peeks at the next draw through a copy of the generator and advances the shared one
// until a 0 or 1 comes next. This relies on the card's first draw deciding the bargain.
TEST_F(HandTest, TheDevilsLosingBargainEmptiesTheHandAndTheResourcesOnBothSides) {
  c->hand[2] = mirror.hand[2] = CardOf(5);
  c->hand[6] = mirror.hand[6] = CardOf(1);
  c->resources[3] = 40;
  while (RandomGenerator(SharedRandom()).Next() % 10 >= 2) SharedRandom().Next();
  CardOf(52)->Play(0, 0, 0, 0);
  for (u8 v : c->resources) EXPECT_EQ(v, 0);
  EXPECT_EQ(Held(), 0u);
  EXPECT_NE(NewsTo(0).back().text.find("loses all of its cards"), std::string::npos);
  Follow();
  ExpectMirrorAgrees();
  EXPECT_EQ(mirror.hand[2], nullptr);
}

TEST_F(HandTest, ZenNeedsAnEmptySlotForItself) {
  CardOf(53)->Play(kWorld, 0, 0, 0);
  EXPECT_EQ(c->hand[0], CardOf(53));
  EXPECT_NE(c->hand[1], nullptr);
  EXPECT_EQ(NewsTo(0).size(), 1u);
  Follow();
  ExpectMirrorAgrees();
  // Follow has just emptied the message list, so the two checks below see only the plays after it.
  for (Card*& h : c->hand) h = CardOf(1);
  CardOf(53)->Play(kWorld, 0, 0, 0);  // a full hand: nothing at all
  EXPECT_TRUE(SentMessages().empty());
  CardOf(53)->Play(kWorld, 6, 0, 0);  // no company: nothing
  EXPECT_TRUE(SentMessages().empty());
}

}  // namespace
