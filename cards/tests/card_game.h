// A whole headless game in which every side plays its cards through its
// mirror's requests: the human's mirror and the computer players' mirrors
// pick targets for each card they hold by its target kind, play what they
// can pay for and drop what has no target. The card services are wrapped to
// record which kinds were played and which struck as world events.
#pragma once

#include <algorithm>
#include <filesystem>
#include <set>

#include "card_fixture.h"
#include "deck/card_world.h"
#include "deck/services.h"
#include "game_fixture.h"
#include "player/player.h"
#include "requests/client_msg_ids.h"
#include "seams/computer_players.h"
#include "testing/deck_forwarder.h"

class RecordingCards : public DeckForwarder {
 public:
  void Play(Card* card, u32 source, u32 beneficiary, u32 a, u32 b) override {
    played.insert(deck().GetCardId(card));
    DeckForwarder::Play(card, source, beneficiary, a, b);
  }
  void TriggerEvent(Card* card) override {
    events.insert(deck().GetCardId(card));
    DeckForwarder::TriggerEvent(card);
  }
  // These games have always left the desire factors alone when an effect ends.
  double EffectDesireMultiplier(u32, u32, u32, u32, u32, u32) override { return 1.0; }

  std::set<u32> played;
  std::set<u32> events;
};

// Targets for a card by its target kind, read from the Core's records as a
// computer player reads them; false when there is none to pick.
inline bool PickTargets(const Card* card, u32 self, RandomGenerator& script, u32* a, u32* b) {
  *a = *b = 0;
  auto rival = [&](bool needsOffice) -> int {
    std::vector<u32> options;
    for (u32 s = 0; s < kCompanySlots; ++s)
      if (s != self && Companies[s] && (!needsOffice || Companies[s]->offices))
        options.push_back(s);
    if (options.empty()) return -1;
    return static_cast<int>(options[script.Below(static_cast<u32>(options.size()))]);
  };
  auto anyRegion = [&] { return 1 + script.Below(RegionCount); };
  auto unitOfRival = [&](u16 kind) -> bool {
    for (u32 tries = 0; tries < 3 * RegionCount; ++tries) {
      u32 r = anyRegion();
      for (const Unit* u = Regions[r].units; u; u = u->nextInRegion) {
        if ((u->flags & kind) && u->owner != self) {
          *a = r;
          *b = u->owner;
          return true;
        }
      }
    }
    return false;
  };
  switch (card->GetTargetKind()) {
    case CardTarget::kNone:
      return true;
    case CardTarget::kOwnSite: {
      const Company* c = Companies[self];
      u32 n = OfficeCount(c);
      if (!n) return false;
      *a = NthOffice(c, script.Below(n))->region;
      return true;
    }
    case CardTarget::kRegion:
      *a = anyRegion();
      return true;
    case CardTarget::kRegionTrait:
      *a = anyRegion();
      *b = script.Below(kDesireTraits);
      return true;
    case CardTarget::kAnyCompany:
    case CardTarget::kOpponent: {
      int r = card->GetTargetKind() == CardTarget::kAnyCompany && script.Below(4) == 0
                  ? static_cast<int>(self)
                  : rival(false);
      if (r < 0) return false;
      *a = static_cast<u32>(r);
      return true;
    }
    case CardTarget::kOpponentSite: {
      int r = rival(true);
      if (r < 0) return false;
      const Company* c = Companies[r];
      *a = NthOffice(c, script.Below(OfficeCount(c)))->region;
      *b = static_cast<u32>(r);
      return true;
    }
    case CardTarget::kOpponentRegion: {
      int r = rival(false);
      if (r < 0) return false;
      *a = anyRegion();
      *b = static_cast<u32>(r);
      return true;
    }
    case CardTarget::kSalesExec:
      return unitOfRival(UnitFlag::kSalesExec);
    case CardTarget::kCampaigns:
      return unitOfRival(UnitFlag::kCampaign);
    default:
      return false;
  }
}

// Plays or drops every card the mirror holds.
inline void PlayHand(Player& p, RandomGenerator& script) {
  for (u32 h = 0; h < kHandSlots; ++h) {
    const Card* card = p.hand[h];
    if (!card || !card->CanAfford(p)) continue;
    u32 a = 0, b = 0;
    u32 action = PickTargets(card, p.index, script, &a, &b) ? kCardActionPlay : kCardActionDiscard;
    p.SendCardAction(action, a, b, h, card->GetCardId());
    if (!ServerActive) return;
  }
}
