// Card play by card id with the shared generator's draws scripted: company 1
// plays against company 2, the only rival with a score, on a chain of six
// regions.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ai_world.h"
#include "card_play.h"
#include "deck/card.h"
#include "deck/deck.h"
#include "deck/services.h"
#include "sim/core_calendar.h"
#include "testing/seam_stand_ins.h"
#include "world/unit.h"

namespace {

// The only company besides company 1 in these worlds, so every rival pick that succeeds must name
// it.
constexpr u16 kRival = 2;
constexpr u32 kSlot = 3;  // the hand slot the card lies in

// One scripted draw: draw % mod == value; mod 0 asks for any non-zero draw.
struct Want {
  // Divisor applied to the draw; 0 switches Script to the non-zero test, so it is never used to
  // divide.
  u32 mod;
  u32 value;
};
// Any draw % 1 is 0, so this entry accepts every draw and only holds a place in the sequence.
constexpr Want kAny{1, 0};
constexpr Want kNonZero{0, 0};

// PickRivalByScore's rolls for companies 0, 2 .. 7: company 2's must be
// non-zero.
std::vector<Want> RivalRolls() {
  // Seven entries, one for each slot except company 1's, in the order the rolls are taken. Company
  // 2 is the second of them. A draw appended after this list is therefore the first one taken once
  // the rival is known.
  return {kAny, kNonZero, kAny, kAny, kAny, kAny, kAny};
}

// Joins two scripts in draw order. Position is what ties a condition to a draw, so the rival rolls
// have to come first for cards that pick the rival before a region or an office.
std::vector<Want> Then(std::vector<Want> a, const std::vector<Want>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// kPlay means one card action sent and the mirror's slot emptied. kHold means no card action and
// the card still in both hands. kDrop means no request of any sort, both hands emptied and the
// first resource unspent.
enum class Outcome { kPlay, kHold, kDrop };

// One card with its scripted draws and expected result. The targets a and b are compared only for
// kPlay. A null setup leaves the world as CardWorld made it.
struct Row {
  std::string what;
  u32 card;
  std::vector<Want> draws;
  Outcome outcome;
  u32 a = 0, b = 0;
  std::function<void(AIWorld&)> setup = nullptr;
};

// The world of one case: the real card services and the rival.
struct CardWorld {
  // The member w is built before this body runs, so AIWorld's reset of the cards comes first and
  // the real services are installed on top of it. Installed earlier, they would be exposed to that
  // reset.
  CardWorld() {
    InstallCardServices();
    w.world().AddCompany(kRival, true);
    YearlyScores[kRival] = 0xFFFFFFFF;  // its roll is the draw itself
  }
  // This body runs while w still exists; the test card services are registered before the world is
  // torn down.
  ~CardWorld() { RegisterCardServices(&TestCards()); }

  static Card* CardOf(u32 id) { return CardDeck->GetCard(id); }

  // Puts the card in both the mirror's hand and the Core's, since holding and dropping are checked
  // on both sides.
  void Deal(u32 slot, u32 id) {
    w.player.hand[slot] = CardOf(id);
    w.company->hand[slot] = CardOf(id);
  }

  AIWorld w;
};

// Reseeds the shared generator with the first seed whose next draws meet the conditions, one draw
// per entry. A lone {6, 2} accepts a draw such as 8, since 8 % 6 is 2. An empty script accepts
// seed 1 at once. Nothing may draw between this call and the code under test, or the conditions
// slide onto the wrong draws.
void Script(const std::vector<Want>& draws) {
  AIWorld::SeedWhere(static_cast<u32>(draws.size()), [&](const std::vector<u32>& got) {
    for (std::size_t i = 0; i < draws.size(); ++i) {
      const Want& d = draws[i];
      // The zero test comes first because a modulus of 0 must never reach the % operator.
      if (d.mod == 0 ? got[i] == 0 : got[i] % d.mod != d.value) return false;
    }
    return true;
  });
}

// The card actions the mirror sent: action, company, a, b, slot, id.
std::vector<std::vector<u32>> CardActions() {
  std::vector<std::vector<u32>> out;
  for (const Request* q : RequestsWithId(ClientMsgId::kCardAction)) {
    ByteReader r(q->fields.data(), q->fields.size());
    const u32 action = r.U32();
    const u32 company = r.U16();
    // Declarators in one declaration are evaluated left to right, so these reads follow the
    // message order. As arguments of one function call their order would not be fixed.
    const u32 a = r.U32(), b = r.U32(), slot = r.U32();
    out.push_back({action, company, a, b, slot, r.U32()});
  }
  return out;
}

TEST(CardPlay, EachCardIsPlayedHeldOrDroppedByItsRule) {
  auto offices = [](std::vector<u32> regions) {
    // The list is captured by copy because the returned setup outlives the parameter it came from.
    return [regions](AIWorld& w) {
      for (u32 r : regions) w.AddOffice(r);
    };
  };
  auto year = [](u16 y) { return [y](AIWorld&) { GameCalendar.year = y; }; };
  auto money = [](u32 m) { return [m](AIWorld& w) { w.player.money = m; }; };
  // A draw modulo 6 picks a region counted from 1: remainder 2 gives region 3 and remainder 5
  // gives region 6. For own offices the remainder is an index: with offices in 1, 3 and 5,
  // remainder 2 gives region 5, while 3 points past the last office and the card is held. For card
  // 13 the remainder modulo 8 is itself a company slot.
  const std::vector<Row> rows = {
      {"grant: no targets", 0, {}, Outcome::kPlay},
      {"security system: no targets", 15, {}, Outcome::kPlay},
      {"65 at exactly 30,000", 65, {}, Outcome::kHold, 0, 0, money(30000)},
      {"65 at 30,001", 65, {}, Outcome::kPlay, 0, 0, money(30001)},
      {"66 at 30,001", 66, {}, Outcome::kPlay, 0, 0, money(30001)},
      {"rival card", 3, RivalRolls(), Outcome::kPlay, kRival},
      {"rival card, no rival scores",
       14,
       {},
       Outcome::kHold,
       0,
       0,
       [](AIWorld&) { YearlyScores[kRival] = 0; }},
      {"41 in year 4", 41, {}, Outcome::kHold, 0, 0, year(4)},
      {"41 in year 5", 41, RivalRolls(), Outcome::kPlay, kRival, 0, year(5)},
      {"45 in year 3", 45, {}, Outcome::kHold, 0, 0, year(3)},
      {"22 drawn even", 22, {{2, 0}}, Outcome::kDrop},
      {"22 drawn odd", 22, Then({{2, 1}}, RivalRolls()), Outcome::kPlay, kRival},
      {"32 the smallest roll", 32, RivalRolls(), Outcome::kPlay, kRival},
      {"13 names the rival", 13, {{8, kRival}}, Outcome::kPlay, kRival},
      {"13 names the player", 13, {{8, 1}}, Outcome::kHold},
      {"13 names an empty slot", 13, {{8, 5}}, Outcome::kHold},
      {"4 random region, trait 4", 4, {{6, 2}}, Outcome::kPlay, 3, 4},
      {"7 random region", 7, {{6, 5}}, Outcome::kPlay, 6},
      {"40 rival, then region", 40, Then(RivalRolls(), {{6, 0}}), Outcome::kPlay, 1, kRival},
      {"5 rival's first office", 5, Then(RivalRolls(), {{2, 0}}), Outcome::kPlay, 4, kRival,
       [](AIWorld& w) { w.world().AddOffice(kRival, 4); }},
      {"5 rival has no second office", 5, Then(RivalRolls(), {{2, 1}}), Outcome::kHold, 0, 0,
       [](AIWorld& w) { w.world().AddOffice(kRival, 4); }},
      {"10 third of three offices", 10, {{5, 2}}, Outcome::kPlay, 5, 0, offices({1, 3, 5})},
      {"10 fourth of three offices", 10, {{5, 3}}, Outcome::kHold, 0, 0, offices({1, 3, 5})},
      {"78 fifth of three offices", 78, {{5, 4}}, Outcome::kHold, 0, 0, offices({1, 3, 5})},
      {"11 first of three", 11, {{3, 0}}, Outcome::kPlay, 1, 0, offices({1, 3, 5})},
      {"28 rival's sales executive", 28, Then(RivalRolls(), {{6, 1}}), Outcome::kPlay, 2, kRival,
       [](AIWorld& w) { w.AddUnit(2, UnitFlag::kSalesExec, kRival); }},
      {"50 rival without executives", 50, RivalRolls(), Outcome::kHold},
      {"31 rival's campaign", 31, Then(RivalRolls(), {{6, 3}}), Outcome::kPlay, 4, kRival,
       [](AIWorld& w) { w.AddUnit(4, UnitFlag::kCampaign, kRival); }},
      {"24 has no rule", 24, {}, Outcome::kDrop},
      {"79 has no rule", 79, {}, Outcome::kDrop},
      {"83 has no rule", 83, {}, Outcome::kDrop},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A new world for each row, so hands, offices and units of one case do not reach the next.
    CardWorld cw;
    AIWorld& fresh = cw.w;
    if (row.setup) row.setup(fresh);
    cw.Deal(kSlot, row.card);
    Card* card = CardWorld::CardOf(row.card);
    const u8 resources = fresh.company->resources[0];
    // Seeding comes after the setup and the deal, so any draw they might take cannot use up the
    // scripted ones.
    Script(row.draws);
    Requests().clear();
    AICardPlay::PlayCard(fresh.player, *card, kSlot);
    const auto actions = CardActions();
    switch (row.outcome) {
      case Outcome::kPlay:
        // Stops the test before actions[0] is read from an empty list. The request is only
        // recorded, so the emptied slot is checked in the mirror alone.
        ASSERT_EQ(actions.size(), 1u);
        EXPECT_EQ(actions[0],
                  (std::vector<u32>{kCardActionPlay, 1, row.a, row.b, kSlot, row.card}));
        EXPECT_EQ(fresh.player.hand[kSlot], nullptr);
        break;
      case Outcome::kHold:
        EXPECT_TRUE(actions.empty());
        EXPECT_EQ(fresh.player.hand[kSlot], card);
        EXPECT_EQ(fresh.company->hand[kSlot], card);
        break;
      case Outcome::kDrop:
        // Stricter than the held case: the whole request log must be empty, not just its card
        // actions.
        EXPECT_TRUE(Requests().empty());
        EXPECT_EQ(fresh.player.hand[kSlot], nullptr);
        EXPECT_EQ(fresh.company->hand[kSlot], nullptr);
        EXPECT_EQ(fresh.company->resources[0], resources);
        break;
    }
  }
}

TEST(CardPlay, TheDarkContinentWithoutARivalSpendsOnlyTheRivalRolls) {
  CardWorld cw;
  // With the only rival's score at zero no rival can be picked, so the region draw that normally
  // follows for this card must not happen.
  YearlyScores[kRival] = 0;
  cw.Deal(kSlot, 40);
  // The generator's running count is compared as a difference, because building the world may
  // already have drawn from it.
  const u64 before = SharedRandom().draws();
  Requests().clear();
  AICardPlay::PlayCard(cw.w.player, *CardWorld::CardOf(40), kSlot);
  EXPECT_TRUE(CardActions().empty());
  EXPECT_EQ(SharedRandom().draws() - before, kCompanySlots - 1u);  // one roll per other slot
}

TEST(CardPlay, TheFirstAffordableCardIsHandledOnceAMonth) {
  CardWorld cw;
  AIWorld& w = cw.w;
  AISlotState& state = w.context.slots[1];
  GameCalendar.month = 2;
  GameCalendar.year = 3;
  // No political resource: the grant in slot 0 is too dear; 41 in slot 1 is
  // held before year 5 and the breakthrough in slot 2 waits behind it.
  const u8 resources[kResourceTypes] = {20, 20, 0, 20, 20};
  std::memcpy(w.player.resources, resources, sizeof resources);
  cw.Deal(0, 0);
  cw.Deal(1, 41);
  cw.Deal(2, 8);
  // These three checks guard the premise: slot 0 must be passed over for its price, while slots 1
  // and 2 must both be affordable.
  ASSERT_FALSE(CardWorld::CardOf(0)->CanAfford(w.player));
  ASSERT_TRUE(CardWorld::CardOf(41)->CanAfford(w.player));
  ASSERT_TRUE(CardWorld::CardOf(8)->CanAfford(w.player));

  AICardPlay cards;
  cards.PlayAffordableCard(w.player, state);
  // Holding card 41 uses up the month too: the stamp is set and the search does not go on to the
  // affordable card in slot 2.
  EXPECT_EQ(state.cardMonth, 2);
  EXPECT_TRUE(CardActions().empty());
  EXPECT_EQ(w.player.hand[1], CardWorld::CardOf(41));

  GameCalendar.month = 3;
  // With slot 1 empty in both hands, slot 2 holds the first affordable card, and the new month
  // allows another try.
  w.player.hand[1] = w.company->hand[1] = nullptr;
  cards.PlayAffordableCard(w.player, state);
  ASSERT_EQ(CardActions().size(), 1u);
  EXPECT_EQ(CardActions()[0], (std::vector<u32>{kCardActionPlay, 1, 0, 0, 2, 8}));
  // The card goes back into the mirror's hand so that a playable card is there; only the month
  // stamp can stop a second action.
  w.player.hand[2] = CardWorld::CardOf(8);
  cards.PlayAffordableCard(w.player, state);
  EXPECT_EQ(CardActions().size(), 1u) << "once a month";

  // Every card too dear: nothing happens, the stamp still moves on.
  w.player.hand[2] = nullptr;
  // Only the unaffordable grant in slot 0 is left. The action count therefore stays at the one
  // from month 3 while the stamp moves to 4.
  GameCalendar.month = 4;
  cards.PlayAffordableCard(w.player, state);
  EXPECT_EQ(CardActions().size(), 1u);
  EXPECT_EQ(state.cardMonth, 4);
}

}  // namespace
