// One computer company's turn: the decision routines of a copy, run against
// its own mirror with the copy's configuration and state. A ComputerPlayer
// is a short-lived view; everything it keeps lives in the AIContext.
#pragma once

#include "ai_config.h"
#include "ai_state.h"
#include "base/types.h"

class CoreMap;
class Player;
class AICardPlay;

class ComputerPlayer {
 public:
  ComputerPlayer(const AIConfig& config, AISlotState& state, AIShared& shared, Player& player,
                 const CoreMap& map);

  // One routine of AIRoutine; card play goes to the cards.
  void Run(u32 routine, AICardPlay& cards);

  void CreateCampaign();
  void DispatchSalesExecs();
  void MoveCampaigns();
  void ChooseResearch();
  void ResearchLocalRegion();
  void BuildNewSite();
  void HireEmployees();
  void BuildRegionFacilities();
  void AdjustPrice();
  void UpgradeOffices();

  // Odds and lottery.
  void CountRegionPreferences();
  void InitOdds();
  void UpdateOdds();

  // The first technology id that improves the attribute and fits the
  // research output; 0 when none.
  u16 ChooseTechnology(u32 attribute) const;

  const Player& player() const { return player_; }

  // The January report lines (debug output only).
  void WriteYearlyReport() const;

 private:
  bool NewMonth(u16& stamp) const;
  bool NewMonth(u32& stamp) const;
  i32 Money() const;
  i32 CashFlow() const;
  // Sets the mirror's money from the company's cash.
  void FollowCompanyCash();
  void GrantCash(i64 units);
  bool TryUpgrade(u32 n, u16 region);
  bool OfficeRule(u16 from, u16* to) const;
  bool TopRegion(u16 from, u8 codeB, u32 limit, u16* to) const;
  bool ThinRegion(u16 from, u16* to) const;
  u8 Prefix() const;

  const AIConfig& config_;
  AISlotState& state_;
  AIShared& shared_;
  Player& player_;
  const CoreMap& map_;
};
