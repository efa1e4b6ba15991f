/*
 * Holds the behaviour shared by the card kinds: filling a card's values from its catalogue row,
 * checking and paying its cost, checking targets, posting news and starting a world event. Costs,
 * target kind and event rule are read from the row each time, while name, texts, pictures and
 * weights are copied into values_, which a card file may overwrite. CanAfford reads a player's
 * mirror, whereas PayCost changes the Core's company record, so the two work on different counts.
 * TriggerEvent turns the row's rule into arguments for the virtual Play, so a world event and a
 * company's play end in the same body.
 */
#include "deck/card.h"

#include <cstring>

#include "deck/card_world.h"
#include "deck/catalogue.h"
#include "deck/effects.h"
#include "messages/core_messages.h"
#include "player/player.h"
#include "world/region.h"

// Only a reference to the row is kept, so the row must outlive the card. Values not set here, such
// as amount and newsKind, start at zero from the member initialiser and stay so until something
// writes them through Values().
Card::Card(const CardRow& row) : row_(row) {
  CopyName(values_.name, sizeof values_.name, row.name);
  // The id is tested before it indexes kDefaultRules, which has 84 entries; a row with a higher id
  // gets the fixed text instead.
  CopyName(values_.rules, sizeof values_.rules, row.id < 84 ? kDefaultRules[row.id] : "Text 1");
  values_.playPicture = row.playPicture;
  values_.eventPicture = row.eventPicture;
  values_.baseWeight = row.drawWeight;
  values_.eventWeight = row.eventWeight;
}

// The base bodies do nothing, so a kind overrides only the operations it needs and the others can
// still be called on it.
void Card::Play(u32, u32, u32, u32) {}
void Card::Update(u32, u32, u32, u32) {}
void Card::Expire(u32, u32, u32, u32) {}

// A count equal to the cost is enough: cost 3 against count 3 passes, against count 2 fails. One
// short type refuses the whole card.
bool Card::CanAffordCounts(const u8 counts[kResourceTypes]) const {
  for (u32 t = 0; t < kResourceTypes; ++t)
    if (row_.cost[t] > counts[t]) return false;
  return true;
}

bool Card::CanAfford(const Player& mirror) const {
  return CanAffordCounts(mirror.resources);
}

// Does not test whether the company can afford the card; a caller that needs that must ask first.
// The world, or a slot with no company, pays nothing.
void Card::PayCost(u32 company) const {
  Company* c = CompanyAt(company);
  if (!c) return;
  // Comparing before subtracting keeps an unsigned count from wrapping: count 3 with cost 5
  // becomes 0, count 7 with cost 5 becomes 2.
  for (u32 t = 0; t < kResourceTypes; ++t)
    c->resources[t] = c->resources[t] > row_.cost[t] ? c->resources[t] - row_.cost[t] : 0;
}

u8 Card::CountBonusCentres(u32 company) const {
  // The world leads no centres, so it gets a random bonus instead, at the price of one draw from
  // the shared generator. The low byte has 256 values, so 0 comes up for 86 of them and 1 and 2
  // for 85 each.
  if (company == kWorld) return static_cast<u8>((Rand() & 0xFF) % 3);
  u8 n = 0;
  // Regions are numbered from 1, so entry 0 is skipped; the second test keeps the index inside the
  // table should RegionCount exceed it.
  for (u32 i = 1; i <= RegionCount && i < Regions.size(); ++i) {
    const Region& r = Regions[i];
    u8 t = RegionCentreType(r.flags);
    // A type outside the five resource types is not counted. With bonusCentres 5, bits 0 and 2 are
    // set, so centres of types 0 and 2 count and the others do not.
    if (t < kResourceTypes && r.leader == company && IsBonusCentreType(t)) ++n;
  }
  return n;
}

// Checks only that the numbers name existing records and, for opponent kinds, that the company is
// not the player. What a and b mean depends on the target kind: a is a company for kAnyCompany and
// kOpponent, but a region for the other kinds that take a target.
bool Card::TargetsFit(u32 player, u32 a, u32 b) const {
  switch (row_.targetKind) {
    case CardTarget::kNone:
      return true;
    case CardTarget::kOwnSite:
    case CardTarget::kRegion:
      return RegionFor(a) != nullptr;
    case CardTarget::kAnyCompany:
      return CompanyAt(a) != nullptr;
    case CardTarget::kOpponent:
      // Player 2 naming company 2 is refused here, before the lookup.
      return a != player && CompanyAt(a) != nullptr;
    case CardTarget::kRegionTrait:
      return RegionFor(a) && b < kDesireTraits;
    case CardTarget::kCompanySite:
      return RegionFor(a) && CompanyAt(b);
    // Aimed at oneself these would come back or fill the effect list for free.
    case CardTarget::kOpponentSite:
    case CardTarget::kOpponentRegion:
    case CardTarget::kSalesExec:
    case CardTarget::kCampaigns:
      return b != player && RegionFor(a) && CompanyAt(b);
    // Kinds with no case of their own, kBuilding among them, are refused whatever the targets are.
    default:
      return false;
  }
}

// CoreUserMessage takes the recipients straight after the text, while here they come last so that
// they can default to 255; keep the two orders apart when changing either.
void Card::NewsWith(const char* text, u8 kind, u32 picture, u8 popup, u8 gotoRegion,
                    u8 recipients) const {
  CoreUserMessage(text, recipients, kind, picture, popup, gotoRegion);
}

void Card::News(const char* text, bool worldEvent, u8 popup, u8 gotoRegion) const {
  NewsWith(text, values_.newsKind, worldEvent ? values_.eventPicture : values_.playPicture, popup,
           gotoRegion);
}

namespace {

// The region of the k-th office of the company, k a draw modulo its count;
// 0 when it has none.
u32 RandomSiteRegion(u32 company) {
  const Company* c = CompanyAt(company);
  u32 n = OfficeCount(c);
  // Returning before the draw avoids a modulo by zero and leaves the shared random sequence where
  // it was.
  if (n == 0) return 0;
  const Office* o = NthOffice(c, Rand() % n);
  return o ? o->region : 0;
}

}  // namespace

// The source is kWorld in every case. A favoured company is passed as beneficiary; a company to be
// hurt goes in a, or in b when a already holds a region, and the beneficiary is then kWorld. When
// a region is needed and the pick gives 0, the event ends without a play.
void Card::TriggerEvent() {
  switch (row_.rule) {
    case EventRule::kForWeakPlayer:
      Play(kWorld, PickEventVictim(2), 0, 0);
      return;
    case EventRule::kAgainstStrongPlayer:
      Play(kWorld, kWorld, PickEventVictim(1), 0);
      return;
    case EventRule::kNoTarget:
      Play(kWorld, kWorld, 0, 0);
      return;
    case EventRule::kInWeakPlayersRegion: {
      u8 w = PickEventVictim(2);
      if (u8 r = PickRandomRegion(w, 1)) Play(kWorld, w, r, 0);
      return;
    }
    case EventRule::kInStrongPlayersRegion: {
      u8 v = PickEventVictim(1);
      if (u8 r = PickRandomRegion(v, 1)) Play(kWorld, kWorld, r, v);
      return;
    }
    case EventRule::kResearchForWeakPlayer: {
      u8 w = PickEventVictim(2);
      if (u8 r = PickRandomRegion(w, 0)) Play(kWorld, w, r, 0);
      return;
    }
    case EventRule::kOnWeakPlayersSite: {
      u8 w = PickEventVictim(2);
      if (u32 r = RandomSiteRegion(w)) Play(kWorld, w, r, 0);
      return;
    }
    case EventRule::kOnStrongPlayersSite: {
      u8 v = PickEventVictim(1);
      if (u32 r = RandomSiteRegion(v)) Play(kWorld, kWorld, r, v);
      return;
    }
    case EventRule::kRandomRegion:
      // The modulo gives 0 to RegionCount - 1 and the added 1 moves it to real region numbers:
      // with 40 regions, a draw of 85 gives 5 and so region 6. The test before it prevents a
      // modulo by zero.
      if (RegionCount > 0) Play(kWorld, kWorld, Rand() % RegionCount + 1, 0);
      return;
    // Nothing happens for either rule in this base body; a kind marked kOwn gets its event from
    // its own override of TriggerEvent.
    case EventRule::kNone:
    case EventRule::kOwn:
      return;
  }
}
