// Sales-executive dispatch and campaigns.
#include <algorithm>

#include "computer_player.h"
#include "memory/debug_log.h"
#include "player/player.h"
#include "queries.h"
#include "random/random.h"
#include "server/core_links.h"
#include "sim/campaigns.h"
#include "sim/core_calendar.h"
#include "sim/offices.h"
#include "world/office.h"
#include "world/region.h"
#include "world/unit.h"

namespace {

// The dispatch of executives and the moving of campaigns both pass over units of this kind, so one
// already on its way is not given a new destination.
constexpr u32 kTravelling = 64;
constexpr u32 kDispatched = 8;
constexpr u32 kMovedCampaigns = 100;
constexpr u32 kLotteryDraws = 999;
constexpr u32 kMaxCampaignWeeks = 50;

}  // namespace

// Takes the first of up to six offices whose region another company or nobody leads and where no
// other executive of the player is counted. On false, *to is left as it was, and callers rely on
// that to try the next rule.
bool ComputerPlayer::OfficeRule(u16 from, u16* to) const {
  for (u32 k = 1; k <= 6; ++k) {
    const u16 r = NthOfficeRegion(player_, k);
    if (r == 0) return false;
    if (RegionLeader(r) != player_.index &&
        player_.CountOtherSalesExecs(static_cast<u8>(from), static_cast<u8>(r)) == 0) {
      *to = r;
      return true;
    }
  }
  return false;
}

// Scores the regions first and then looks for a researched one ranked 1. The search goes up by
// number, so of several with that rank the lowest is taken. *to changes only on success.
bool ComputerPlayer::TopRegion(u16 from, u8 codeB, u32 limit, u16* to) const {
  RegionScores score;
  FilteredScores(player_, shared_, map_, kCodeNearOwnSalesExecs, codeB, from, limit, score);
  for (u32 r = 1; r <= RegionCount; ++r) {
    if (IsRegionResearched(player_, r) && RankDescending(player_, score, r) == 1) {
      *to = static_cast<u16>(r);
      return true;
    }
  }
  return false;
}

// Finds the lowest-numbered region where the regions-per-executive figure is 0 and more than two
// regions can be reached, so a dead end is not chosen.
bool ComputerPlayer::ThinRegion(u16 from, u16* to) const {
  for (u32 r = 1; r <= RegionCount; ++r) {
    if (RegionsPerSalesExec(player_, static_cast<u8>(from), static_cast<u8>(r), map_) == 0 &&
        CountReachable(map_, static_cast<u8>(r), RegionCount) > 2) {
      *to = static_cast<u16>(r);
      return true;
    }
  }
  return false;
}

// Goes through the eight newest executives, with the rules depending on the position n. The first
// three look for an unguarded office first, the fourth for a thinly covered region, and the rest
// go by the best score. Only the fourth and later fall back on a random region.
void ComputerPlayer::DispatchSalesExecs() {
  if (!NewMonth(state_.dispatchMonth)) return;
  // Random region 0 may name the water (the executive stays); 1 never does.
  auto anyRegion = [] { return static_cast<u16>(SharedRandom().Next() % (RegionCount + 1)); };
  auto landRegion = [] {
    // Without the test, a map with no regions would mean a modulo by 0.
    return static_cast<u16>(RegionCount ? SharedRandom().Next() % RegionCount + 1 : 0);
  };
  for (u32 n = 1; n <= kDispatched; ++n) {
    const Unit* exec = player_.NthUnitByOwnerAndKind(n, player_.index, UnitFlag::kSalesExec);
    if (!exec) return;
    // The skipped executive still uses up its n, so the ones after it keep their own rules.
    if (UnitKind(exec) == kTravelling) continue;
    const u16 from = exec->region;
    const u32 id = exec->id;
    // Starting at the present region means that when the rules for the first three find nothing,
    // the order names the region the executive is already in.
    u16 to = from;
    switch (n) {
      case 1:
        if (!OfficeRule(from, &to)) TopRegion(from, kCodeNearOffices, 2, &to);
        break;
      case 2:
        if (!OfficeRule(from, &to)) TopRegion(from, config_.dispatchRule2CodeB, 0, &to);
        break;
      case 3:
        if (!OfficeRule(from, &to)) TopRegion(from, 0, 0, &to);
        break;
      case 4:
        if (!ThinRegion(from, &to) && !TopRegion(from, config_.dispatchRule4CodeB, 7, &to))
          to = anyRegion();
        break;
      case 8:
        if (!TopRegion(from, 0, 0, &to)) to = landRegion();
        break;
      default:
        if (!TopRegion(from, 0, 0, &to)) to = anyRegion();
        break;
    }
    player_.SendMoveUnit(from, to, id, &map_, GameCalendar.dayCounter);
  }
}

// Chooses sign, medium and focus in turn and orders one campaign at most. The month is used up by
// the first line, so a later return, for low difficulty, no rival or a long preparation, is not
// retried until another month.
void ComputerPlayer::CreateCampaign() {
  if (!NewMonth(state_.createCampaignMonth)) return;
  if (Difficulty < 3) return;
  DebugMessage(FormatDebugText("AIP%u: Create Marketer", Prefix()));
  u16 sign = UnitFlag::kPositive;
  u16 target = 0;
  if (SharedRandom().Next() % 5 == 1) {
    sign = UnitFlag::kNegative;
    target = PickRivalByScore(player_, 1);
    if (target == kNoRival) {
      DebugMessage(FormatDebugText("AIP%u: ERROR! Could not Create Marketer.", Prefix()));
      return;
    }
  }
  i32 bestLevel = 0;
  for (u32 n = 1; n <= 7; ++n) {
    const u16 region = NthOfficeRegion(player_, n);
    if (region)
      bestLevel = std::max<i32>(bestLevel, OfficeLevel(player_, region, BuildingKind::kMarketing));
  }
  // Levels 0 and 1 give less than 1 and end the attempt, level 2 gives medium 1, and level 3 or
  // higher gives 2. The value is signed because level 0 yields -1.
  const i32 medium = std::min(bestLevel - 1, 2);
  if (medium < 1) return;
  const u32 negative = sign == UnitFlag::kNegative ? 1 : 0;
  // In 64 bits, output + 1 can't wrap to 0 and cause a division by zero.
  const u64 output = OfficeOutput(player_.index, StaffKind::kMarketing);
  // The table holds the positive media first and the negative ones three places on: positive
  // medium 1 is entry 1, negative medium 2 is entry 5.
  const u64 weeks =
      CampaignPreparationPoints[negative * 3 + static_cast<u32>(medium)] / (output + 1);
  u32 best = 0;
  u32 focus = 0;
  for (u32 t = 0; t < TraitCount(); ++t) {
    // Draws from 0 up to and including the trait's odds, so higher odds win more often but not for
    // certain. The sum is made in 64 bits because odds of 0xFFFFFFFF plus one would otherwise be a
    // modulo by 0. On a tie the earlier trait stays.
    const u32 y = static_cast<u32>(SharedRandom().Next() % (u64{state_.traitOdds[t]} + 1));
    if (y > best) {
      best = y;
      focus = t;
    }
  }
  // Tested after the trait draws, so a campaign dropped here has moved the shared random sequence
  // on just as far as one that is ordered.
  if (weeks >= kMaxCampaignWeeks) return;
  if (player_.SendStartCampaign(NthOfficeRegion(player_, 1), static_cast<u16>(medium), sign, focus,
                                target, GameCalendar.dayCounter, 0) != 0)
    return;
  DebugMessage(
      FormatDebugText("Marketer being created. Will take %u Weeks.", static_cast<u32>(weeks)));
}

// Gives each waiting campaign, up to 100, a fitting region drawn from the copy's lottery. The odds
// are renewed first when the year has changed, because the draws below use them.
void ComputerPlayer::MoveCampaigns() {
  if (!NewMonth(state_.moveCampaignsMonth)) return;
  if (GameCalendar.year != state_.lotteryYear) {
    state_.lotteryYear = GameCalendar.year;
    UpdateOdds();
  }
  DebugMessage(FormatDebugText("AIP%u: Move Marketers", Prefix()));
  for (u32 n = 1; n <= kMovedCampaigns; ++n) {
    const Unit* campaign = player_.NthUnitByOwnerAndKind(n, player_.index, UnitFlag::kCampaign);
    if (!campaign) return;
    if (UnitKind(campaign) == kTravelling) continue;
    const bool negative = IsNegativeUnit(campaign) != 0;
    const u32 target = UnitTargetCompany(campaign);
    const u32 focus = UnitFocus(campaign);
    const u16 from = campaign->region;
    const u32 id = campaign->id;
    // Draws with replacement, so the same region can come up repeatedly. If 999 draws bring
    // nothing that fits, the campaign stays where it is.
    for (u32 draw = 0; draw < kLotteryDraws; ++draw) {
      const u32 region = state_.regionLottery[SharedRandom().Next() % kLotterySize] & 0xFF;
      // A negative campaign fits where its target leads or has an office, a positive one where the
      // region's strongest desire is the campaign's focus.
      const bool fits = negative
                            ? RegionLeader(region) == target || HasCompanyOffice(region, target)
                            : StrongestRegionDesire(region) == focus;
      if (!fits) continue;
      DebugMessage(FormatDebugText(
          "AIP%u: Sending %sMarketer %u to Region %u. Marketer's focus "
          "is %u. Region wants %u.",
          Prefix(), negative ? "Negative " : "", n, region, focus, StrongestRegionDesire(region)));
      // An entry of 0 that fits sends nothing but still ends the search for this campaign.
      if (region != 0)
        player_.SendMoveUnit(from, static_cast<u16>(region), id, &map_, GameCalendar.dayCounter);
      break;
    }
  }
}
