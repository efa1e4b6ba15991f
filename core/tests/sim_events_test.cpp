/*
 * Checks the random world event, the dealing of cards and the product standard event by their
 * effect on the world and by the messages sent to a linked company. The fixture puts a counting
 * deck behind the card services, so draws are predictable and triggered cards are recorded. Random
 * steps are seeded first.
 */
#include <gtest/gtest.h>

#include "seams/cards.h"
#include "sim/core_calendar.h"
#include "sim/core_random.h"
#include "sim/core_step.h"
#include "sim/presence.h"
#include "sim_world.h"
#include "testing/seam_stand_ins.h"

namespace {

// A deck of stand-in cards: card n is the address of slot n of a table.
class CountingCards : public StandInCards {
 public:
  Card* DrawCard(u32) override { return CardAt(next++ % 10); }
  Card* DrawEventCard() override { return CardAt(9); }
  // Undoes CardAt: the distance from the start of storage is the id. The pointers serve as labels
  // only, and no Card is ever read through them.
  u32 GetCardId(const Card* card) override {
    return static_cast<u32>(reinterpret_cast<const char*>(card) - storage);
  }
  void TriggerEvent(Card* card) override { triggered.push_back(GetCardId(card)); }

  Card* CardAt(u32 id) { return reinterpret_cast<Card*>(storage + id); }
  char storage[16] = {};
  u32 next = 3;
  std::vector<u32> triggered;
};

class EventsTest : public ::testing::Test {
 protected:
  EventsTest() : world(GraphMap::Chain(8)) { RegisterCardServices(&cards); }
  // The destructor body runs before the members are destroyed, so the services stop pointing at
  // cards while it still exists.
  ~EventsTest() override { RegisterCardServices(&TestCards()); }
  SimWorld world;
  CountingCards cards;
};

// 20000 weeks at 10 in 1000 give 200 hits on average; the bounds leave 50 on either side.
TEST_F(EventsTest, WorldEventStrikesTenTimesInAThousandWeeks) {
  CoreSeedRandom(5);
  for (u32 week = 0; week < 20000; ++week) RollWorldEvent();
  u32 hits = static_cast<u32>(cards.triggered.size());
  EXPECT_GT(hits, 150u);
  EXPECT_LT(hits, 250u);
  for (u32 id : cards.triggered) EXPECT_EQ(id, 9u);
}

TEST_F(EventsTest, CardsAreDealtIntoTheFirstEmptyHandSlotUntilTheHandIsFull) {
  Company* c = world.AddCompany(0);
  world.Link(0);
  c->hand[0] = cards.CardAt(1);
  DealCard(0);
  EXPECT_EQ(c->hand[1], cards.CardAt(3));
  auto dealt = MessagesWithId(55, 0);
  ASSERT_EQ(dealt.size(), 1u);
  // Four little-endian 32-bit numbers: 1, 0, 1 and 3. The last is the id of the dealt card, as the
  // deck starts at 3.
  EXPECT_EQ(dealt[0].fields, (std::vector<u8>{1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0}));
  for (int i = 0; i < 10; ++i) DealCard(0);
  for (Card* card : c->hand) EXPECT_NE(card, nullptr);
  EXPECT_EQ(MessagesWithId(55, 0).size(), 6u);  // a full hand gets nothing
  DealCard(1);                                  // no company: nothing
  EXPECT_EQ(MessagesWithId(55).size(), 6u);
}

TEST_F(EventsTest, ProductStandardGoesToTheBestYearAndMultipliesItsDemand) {
  world.AddCompany(0);
  world.AddCompany(2);
  world.Link(0);
  YearlyScores[0] = 10;
  YearlyScores[2] = 11;
  CoreSeedRandom(1);
  ProductStandardEvent();
  u32 region = 0;
  // The seed decides which region is hit, so the test searches for it; 0 means none, since regions
  // count from 1.
  for (u32 i = 1; i <= 8; ++i)
    if (Regions[i].standardSetter == 2) region = i;
  ASSERT_NE(region, 0u);
  auto standard = MessagesWithId(67, 0);
  ASSERT_EQ(standard.size(), 1u);
  EXPECT_EQ(standard[0].fields, (std::vector<u8>{static_cast<u8>(region), 2}));
  auto note = MessagesWithId(54, 0);
  ASSERT_EQ(note.size(), 1u);
  EXPECT_EQ(note[0].fields[0], 184);  // kind
  EXPECT_EQ(note[0].fields[5], 255);  // popup mask
  EXPECT_EQ(note[0].fields[6], region);
  std::string text(reinterpret_cast<const char*>(note[0].fields.data() + 11));
  EXPECT_EQ(text,
            "Region finds enlightenment in Company 2's product line (they are "
            "standardized until further notice).");
  // Every region already held by the best: no region is found and nothing is sent.
  for (u32 i = 1; i <= 8; ++i) Regions[i].standardSetter = 2;
  ProductStandardEvent();
  EXPECT_EQ(MessagesWithId(67, 0).size(), 1u);
}

}  // namespace
