/*
 * Picks one card from a computer player's hand and decides what to do with it. PlayAffordableCard
 * takes the first card the player can pay for, and PlayCard turns its id into a targeting rule and
 * looks for the company or region that rule needs. The card is then sent as an action, thrown
 * away, or kept when no target is found. The random picks come from the shared generator, so
 * adding, removing or reordering draws changes the results of later ones.
 */
#include "card_play.h"

#include "ai_state.h"
#include "deck/card.h"
#include "player/player.h"
#include "queries.h"
#include "random/random.h"
#include "requests/client_msg_ids.h"
#include "sim/core_calendar.h"
#include "world/company.h"
#include "world/region.h"

namespace {

constexpr i32 kRichAbove = 30000;  // CashUnit: $3,000,000
constexpr u16 kHostileFromYear = 5;

u32 Draw() {
  return SharedRandom().Next();
}

// The rival with the largest roll against its score; kNoRival for none or
// for the player itself.
u16 Rival(const Player& player, u32 mode = 1) {
  // Turning the player's own index into kNoRival gives callers one value to test and keeps a card
  // from being aimed at its own company.
  const u16 rival = PickRivalByScore(player, mode);
  return rival == player.index ? kNoRival : rival;
}

// Regions count from 1: with 20 regions a draw of 45 gives 45 % 20 + 1 = 6. With no regions it
// returns 0, which callers take as no target, and avoids a division by zero.
u32 RandomRegion() {
  return RegionCount ? Draw() % RegionCount + 1 : 0;
}

// The card is thrown away: the Core's hand and the mirror's, no request.
void Drop(Player& player, u32 handSlot) {
  // Clearing only the mirror would leave the company still holding the card. The pointers are
  // cleared, but the Card itself is not deleted here.
  if (player.index < kCompanySlots && Companies[player.index])
    Companies[player.index]->hand[handSlot] = nullptr;
  player.hand[handSlot] = nullptr;
}

// What a and b mean depends on the rule: a company, a region, a region with a rival, or 0 for
// unused. The hand slot is not cleared here.
void Play(Player& player, const Card& card, u32 handSlot, u32 a, u32 b) {
  player.SendCardAction(kCardActionPlay, a, b, handSlot, card.GetCardId());
}

enum class Rule : u8 {
  kNoTargets,
  kWhenRich,
  kRival,
  kRivalFromYear5,
  kMaybeDrop,
  kWeakestRival,
  kRandomCompany,
  kRandomRegionTrait4,
  kRandomRegion,
  kRandomRegionRival,
  kRivalOffice,
  kOwnOfficeOf5,
  kOwnOfficeOf3,
  kRivalSalesExec,
  kRivalCampaign,
  kDrop,
};

// An id without a case falls to kDrop, so computer players throw a new card away until it gets a
// rule here.
Rule RuleOf(u32 id) {
  switch (id) {
    case 0:
    case 1:
    case 2:
    case 8:
    case 9:
    case 15:
    case 16:
    case 30:
    case 33:
    case 36:
    case 37:
      return Rule::kNoTargets;
    case 65:
    case 66:
      return Rule::kWhenRich;
    case 3:
    case 14:
    case 17:
    case 23:
    case 39:
    case 44:
    case 63:
      return Rule::kRival;
    case 41:
    case 45:
      return Rule::kRivalFromYear5;
    case 22:
      return Rule::kMaybeDrop;
    case 32:
      return Rule::kWeakestRival;
    case 13:
      return Rule::kRandomCompany;
    case 4:
      return Rule::kRandomRegionTrait4;
    case 6:
    case 7:
      return Rule::kRandomRegion;
    case 40:
      return Rule::kRandomRegionRival;
    case 5:
    case 12:
    case 19:
    case 20:
    case 42:
    case 43:
      return Rule::kRivalOffice;
    case 10:
    case 74:
    case 75:
    case 76:
    case 77:
    case 78:
      return Rule::kOwnOfficeOf5;
    case 11:
    case 18:
    case 21:
    case 26:
      return Rule::kOwnOfficeOf3;
    case 28:
    case 50:
      return Rule::kRivalSalesExec;
    case 31:
      return Rule::kRivalCampaign;
    default:
      return Rule::kDrop;
  }
}

}  // namespace

void AICardPlay::PlayAffordableCard(Player& player, AISlotState& state) {
  // The month is stored before the hand is searched, so a month with nothing affordable is used up
  // too and later calls in it do not try again.
  if (state.cardMonth == GameCalendar.month) return;
  state.cardMonth = GameCalendar.month;
  for (u32 slot = 0; slot < kHandSlots; ++slot) {
    const Card* card = player.hand[slot];
    // Slot order decides. The search ends here even if PlayCard then finds no target, so cards in
    // later slots wait for another card month.
    if (card && card->CanAfford(player)) return PlayCard(player, *card, slot);
  }
}

void AICardPlay::PlayCard(Player& player, const Card& card, u32 handSlot) {
  if (handSlot >= kHandSlots) return;
  auto playRival = [&](u32 a) {
    const u16 rival = Rival(player);
    if (rival != kNoRival) Play(player, card, handSlot, rival, a);
  };
  switch (RuleOf(card.GetCardId())) {
    case Rule::kNoTargets:
      return Play(player, card, handSlot, 0, 0);
    case Rule::kWhenRich:
      // The cast matters for debts: -100 held as unsigned reads 4,294,967,196 and would count as
      // rich. Exactly 30000 is not enough.
      if (static_cast<i32>(player.money) > kRichAbove) Play(player, card, handSlot, 0, 0);
      return;
    case Rule::kRivalFromYear5:
      if (GameCalendar.year < kHostileFromYear) return;
      return playRival(0);
    case Rule::kMaybeDrop:
      // An even draw throws the card away; an odd one plays it against a rival, if there is one.
      if (Draw() % 2 == 0) return Drop(player, handSlot);
      return playRival(0);
    case Rule::kRival:
      return playRival(0);
    case Rule::kWeakestRival: {
      const u16 rival = Rival(player, 2);
      if (rival != kNoRival) Play(player, card, handSlot, rival, 0);
      return;
    }
    case Rule::kRandomCompany: {
      // The draw covers every slot, including empty ones and the player's own. Such a miss keeps
      // the card and is not drawn again.
      const u32 company = Draw() % kCompanySlots;
      if (company != player.index && Companies[company]) Play(player, card, handSlot, company, 0);
      return;
    }
    case Rule::kRandomRegionTrait4: {
      const u32 region = RandomRegion();
      if (region) Play(player, card, handSlot, region, 4);
      return;
    }
    case Rule::kRandomRegion: {
      const u32 region = RandomRegion();
      if (region) Play(player, card, handSlot, region, 0);
      return;
    }
    case Rule::kRandomRegionRival: {
      // The rival comes first, so a player without one uses up no region draw.
      const u16 rival = Rival(player);
      if (rival == kNoRival) return;
      const u32 region = RandomRegion();
      if (region) Play(player, card, handSlot, region, rival);
      return;
    }
    case Rule::kRivalOffice: {
      const u16 rival = Rival(player);
      if (rival == kNoRival) return;
      // Asks for the rival's first or second office region; a result of 0 keeps the card.
      const u32 region = NthRivalOfficeRegion(player, rival, Draw() % 2 + 1);
      if (region) Play(player, card, handSlot, region, rival);
      return;
    }
    case Rule::kOwnOfficeOf5:
    case Rule::kOwnOfficeOf3: {
      // For the rule of five, a draw of 9 asks for office 9 % 5 + 1 = 5. The number is not fitted
      // to the offices owned, so a player with fewer may get 0 and keep the card.
      const u32 of = RuleOf(card.GetCardId()) == Rule::kOwnOfficeOf5 ? 5 : 3;
      const u32 region = NthOfficeRegion(player, Draw() % of + 1);
      if (region) Play(player, card, handSlot, region, 0);
      return;
    }
    case Rule::kRivalSalesExec:
    case Rule::kRivalCampaign: {
      const u16 rival = Rival(player);
      if (rival == kNoRival) return;
      const u32 region = RuleOf(card.GetCardId()) == Rule::kRivalSalesExec
                             ? RandomRegionWithSalesExec(rival)
                             : RandomRegionWithCampaign(rival);
      if (region) Play(player, card, handSlot, region, rival);
      return;
    }
    case Rule::kDrop:
      return Drop(player, handSlot);
  }
}
