// What the Core needs of the direct action cards. The cards subsystem
// registers its implementation with RegisterCardServices; a call before
// that stops the program with this seam's name (tests install the stand-in
// of testing/seam_stand_ins.h).
#pragma once

#include "base/bytes.h"
#include "world/world.h"

class Card;  // a card kind, defined by the cards subsystem

constexpr u32 kCardKinds = 84;

// The fields of a card that the card file overrides, in the file's order.
struct CardValues {
  char name[50];
  char rules[300];
  u32 amount;  // dollars
  u32 playPicture;
  u32 eventPicture;
  u8 baseWeight;
  u8 eventWeight;
  char firstNews[300];
  char secondNews[900];
  u8 newsKind;
};

class CardServices {
 public:
  virtual ~CardServices() = default;
  // Deck::GetCard: the card of id 0..83, else null.
  virtual Card* GetCard(u32 id) = 0;
  // Card::GetCardId.
  virtual u32 GetCardId(const Card* card) = 0;
  // Card::GetName (char[50]).
  virtual const char* GetCardName(const Card* card) = 0;
  // The values the card file writes for card id 0..83 (null for others).
  virtual CardValues* GetCardValues(u32 id) = 0;
  // Deck::DrawCard / Deck::DrawEventCard; null when no card has a weight.
  virtual Card* DrawCard(u32 company) = 0;
  virtual Card* DrawEventCard() = 0;
  // Whether the company may play the card with these targets: it can pay the
  // cost and the targets fit the card's target kind.
  virtual bool CanPlay(Card* card, u32 company, u32 a, u32 b) = 0;
  // Card::Play (source, beneficiary, target a, target b).
  virtual void Play(Card* card, u32 source, u32 beneficiary, u32 a, u32 b) = 0;
  // Card::TriggerEvent.
  virtual void TriggerEvent(Card* card) = 0;
  // Card::PayCost.
  virtual void PayCost(Card* card, u32 company) = 0;
  // CardTargetKind of a card.
  virtual u32 TargetKind(const Card* card) = 0;
  // CardEffectList: Tick once per game week, Clear at a game's start, Save
  // and Load inside the Core's part of a saved game (u32 count, then five
  // u32 per effect).
  virtual void TickEffects() = 0;
  virtual void ClearEffects() = 0;
  virtual void SaveEffects(ByteWriter& w) = 0;
  [[nodiscard]] virtual bool LoadEffects(ByteReader& r) = 0;
  // Whether a saved effect holds values its card can have stored.
  virtual bool EffectFits(u32 cardId, u32 a, u32 b) = 0;
  // What a running effect has multiplied the company's desire factor in the
  // region by, and divides it by when it expires; 1 when it leaves it alone.
  virtual double EffectDesireMultiplier(u32 cardId, u32 beneficiary, u32 a, u32 b, u32 region,
                                        u32 company) = 0;
};

CardServices& Cards();
// Installs the services (not owned); null removes them.
void RegisterCardServices(CardServices* services);
bool CardServicesInstalled();
