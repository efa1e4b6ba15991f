// Stand-ins for the Core's seams in tests, fuzz targets and benchmarks that
// run the Core without the cards, the computer players or a client: no
// cards (only the values a card file sets, so a reader can be checked on
// its own), computer players that run nothing while their mirrors follow
// the game, and mirror hooks that play nothing and read the Core's own
// tables. The game never installs them.
#pragma once

#include "player/player_hooks.h"
#include "seams/cards.h"
#include "seams/computer_players.h"
#include "world/region.h"

class StandInCards : public CardServices {
 public:
  Card* GetCard(u32 id) override;
  u32 GetCardId(const Card* card) override;
  const char* GetCardName(const Card* card) override;
  CardValues* GetCardValues(u32 id) override;
  Card* DrawCard(u32 company) override;
  Card* DrawEventCard() override;
  bool CanPlay(Card* card, u32 company, u32 a, u32 b) override;
  void Play(Card* card, u32 source, u32 beneficiary, u32 a, u32 b) override;
  void TriggerEvent(Card* card) override;
  void PayCost(Card* card, u32 company) override;
  u32 TargetKind(const Card* card) override;
  void TickEffects() override;
  void ClearEffects() override;
  void SaveEffects(ByteWriter& w) override;
  bool LoadEffects(ByteReader& r) override;
  bool EffectFits(u32 cardId, u32 a, u32 b) override;
  double EffectDesireMultiplier(u32 cardId, u32 beneficiary, u32 a, u32 b, u32 region,
                                u32 company) override;
};

// Cards as tokens the Core only holds and hands back: every id of a card
// kind names one, which gives its id back, as the real deck's cards do.
class TokenCards : public StandInCards {
 public:
  Card* GetCard(u32 id) override;
  u32 GetCardId(const Card* card) override;

 private:
  u8 tokens_[kCardKinds] = {};
};

class StandInComputerPlayers : public ComputerPlayerServices {
 public:
  void RunAIPlayers() override {}
  void AIInitialize() override {}
  // No section written, any taken.
  void SaveState(ByteWriter&) override {}
  Outcome CheckState(std::span<const u8>) override { return Outcome::Ok(); }
  void LoadState(std::span<const u8>) override {}
};

class StandInPlayerHooks : public PlayerClientHooks {
 public:
  void PlayMoveSound(bool, u32) override {}
  void PlayResearchReminder() override {}
  void PlayLowStock() override {}
  void PlayOverproduction() override {}
  void RefreshResearchPanel() override {}
  void RecountUnitMarkers(u8, u16, const Unit*) override {}
  const char* CompanyName(u16 slot) override;
  u32 CountRegionsWithFlag(u32 flag) override { return CoreRegionsWithFlag(flag); }
};

// One shared instance of each.
StandInCards& TestCards();
StandInComputerPlayers& TestComputerPlayers();
StandInPlayerHooks& TestPlayerHooks();
// Registers the three stand-ins.
void InstallCoreStandIns();
