/*
 * Connects the driver to the decision routines of one computer player and supplies their helpers
 * for month stamps, money and debug output. The object holds only references, so what it changes
 * stays in the caller's state and player, which must outlive it. Money reads the player's mirror
 * while GrantCash changes the company, so FollowCompanyCash must run after a grant before Money
 * shows it.
 */
#include "computer_player.h"

#include "card_play.h"
#include "memory/debug_log.h"
#include "player/player.h"
#include "queries.h"
#include "sim/cash.h"
#include "sim/core_calendar.h"
#include "world/company.h"

ComputerPlayer::ComputerPlayer(const AIConfig& config, AISlotState& state, AIShared& shared,
                               Player& player, const CoreMap& map)
    : config_(config), state_(state), shared_(shared), player_(player), map_(map) {}

void ComputerPlayer::Run(u32 routine, AICardPlay& cards) {
  using namespace AIRoutine;
  // An unknown number does nothing, so a new routine needs a case here as well as a month mask in
  // each configuration.
  switch (routine) {
    case kCreateCampaign:
      return CreateCampaign();
    case kDispatchSalesExecs:
      return DispatchSalesExecs();
    case kMoveCampaigns:
      return MoveCampaigns();
    case kPlayAffordableCard:
      return cards.PlayAffordableCard(player_, state_);
    case kChooseResearch:
      return ChooseResearch();
    case kResearchLocalRegion:
      return ResearchLocalRegion();
    case kBuildNewSite:
      return BuildNewSite();
    case kHireEmployees:
      return HireEmployees();
    case kBuildRegionFacilities:
      return BuildRegionFacilities();
    case kAdjustPrice:
      return AdjustPrice();
    case kUpgradeOffices:
      return UpgradeOffices();
    default:
      return;
  }
}

// True on the first call of a month and false on repeats, because the stamp is updated at once. A
// stamp of 99 matches no month, while a fresh stamp of 0 holds back calls in January.
bool ComputerPlayer::NewMonth(u16& stamp) const {
  if (stamp == GameCalendar.month) return false;
  stamp = GameCalendar.month;
  return true;
}

// The research and upgrade stamps are u32 and cannot bind to a u16 reference.
bool ComputerPlayer::NewMonth(u32& stamp) const {
  if (stamp == GameCalendar.month) return false;
  stamp = GameCalendar.month;
  return true;
}

i32 ComputerPlayer::Money() const {
  return static_cast<i32>(player_.money);
}

i32 ComputerPlayer::CashFlow() const {
  return AICashFlow(shared_, player_.index);
}

void ComputerPlayer::FollowCompanyCash() {
  // Negative cash keeps its bit pattern in the unsigned mirror, and Money turns it back into a
  // negative number. Without a company the mirror keeps its old value.
  if (player_.index < kCompanySlots && Companies[player_.index])
    player_.money = static_cast<u32>(Companies[player_.index]->cash);
}

void ComputerPlayer::GrantCash(i64 units) {
  Company* c = player_.index < kCompanySlots ? Companies[player_.index] : nullptr;
  // Without a company the grant is dropped silently.
  if (!c) return;
  c->cash = SaturatedCash(c->cash, units);
}

u8 ComputerPlayer::Prefix() const {
  return static_cast<u8>(player_.aiCopy);
}

void ComputerPlayer::WriteYearlyReport() const {
  const ProductDesign& d = player_.design;
  DebugMessage(FormatDebugText("AIP%u: Report for year %u", Prefix(), GameCalendar.year));
  DebugMessage(FormatDebugText(
      "AIP%u: Money %d, price %u, cost %u, demand %u, production %u, "
      "inventory %u",
      Prefix(), Money(), d.price, d.attribute[2], d.demand, d.weeklyProduction, d.stock));
  for (u32 n = 1; n <= 7; ++n) {
    const u16 region = NthOfficeRegion(player_, n);
    // The first 0 ends the list, so a player with three offices gets three lines.
    if (region == 0) break;
    const OfficeRecord& o = *player_.offices[region];
    DebugMessage(FormatDebugText(
        "AIP%u: Office in region %u: levels %u %u %u %u %u %u %u %u %u, staff %u %u %u", Prefix(),
        region, o.level[0], o.level[1], o.level[2], o.level[3], o.level[4], o.level[5], o.level[6],
        o.level[7], o.level[8], o.staff.count[0], o.staff.count[1], o.staff.count[2]));
  }
}
