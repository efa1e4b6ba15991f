/*
 * Gives each computer company its turn and carries the players' memory through new games and
 * saves. RunAIPlayers advances the shared history, pays the subsidy, then wraps each slot's player
 * in a short-lived ComputerPlayer and runs the routines scheduled for the month. The subsidy year
 * is stamped only after the last slot, so that the first company served does not shut the others
 * out.
 */
#include "driver.h"

#include "computer_player.h"
#include "player/player.h"
#include "queries.h"
#include "server/core_links.h"
#include "sim/core_calendar.h"
#include "sim/core_map.h"
#include "world/company.h"

namespace {

constexpr i32 kSubsidyBelow = 500000;     // CashUnit
constexpr i32 kSubsidyPerLevel = 120000;  // CashUnit per difficulty level
constexpr u16 kFirstSubsidyYear = 3;
constexpr u16 kLastSubsidyYear = 59;

}  // namespace

// Without cards from the caller, cards_ points at this object's own defaultCards_, so a copied
// driver would still point into the original.
ComputerPlayerDriver::ComputerPlayerDriver(AIContext& context, AICardPlay* cards)
    : context_(context), cards_(cards ? cards : &defaultCards_) {}

void ComputerPlayerDriver::RunAIPlayers() {
  AIShared& shared = context_.shared;
  // Runs through 1 to 199 and then back to 1. Advancing once before the loop makes all slots write
  // the same column.
  if (++shared.cashHistoryIndex >= kCashHistoryEntries) shared.cashHistoryIndex = 1;
  const CoreMap* map = CoreWorldMap;
  const u16 month = GameCalendar.month;
  const u16 year = GameCalendar.year;
  if (map && month == 1) ComputeRegionPotentials(shared, *map);

  for (u32 slot = 1; slot < kCompanySlots; ++slot) {
    Player* player = ComputerPlayers[slot];
    if (!player) continue;
    Company* company = player->index < kCompanySlots ? Companies[player->index] : nullptr;
    // Paid in January until a completed run stamps the year. At difficulty 3 a company below
    // 500,000 units gets 3 * 120,000 = 360,000; one with exactly 500,000 gets nothing.
    if (company && Difficulty > 2 && month == 0 && shared.subsidyYear != year &&
        year >= kFirstSubsidyYear && year <= kLastSubsidyYear && company->cash < kSubsidyBelow)
      company->cash += Difficulty * kSubsidyPerLevel;

    const u32 copy = player->aiCopy;
    // Without a map the turn ends after the subsidy. The check on copy also guards the two table
    // lookups below.
    if (copy < 1 || copy > kAICopies || !map) continue;
    const AIConfig& config = kAIConfigs[copy - 1];
    AISlotState& state = context_.slots[copy];
    // With gateMonth 2, the first call in month 3 stores 3 and skips the turn, and the next call
    // acts. The skipped call records no cash either.
    if (config.skipsFirstCallOfMonth && month != state.gateMonth) {
      state.gateMonth = month;
      continue;
    }
    // Recorded before the routines run, so the entry holds the money at the start of the turn.
    shared.cashHistory[slot][shared.cashHistoryIndex] = player->money;
    ComputerPlayer cp(config, state, shared, *player, *map);
    if (config.yearlyReport && month == 0 && year != shared.subsidyYear) cp.WriteYearlyReport();
    // Checking ServerActive before each routine keeps the rest from running once the server stops.
    // The return below then leaves the year unstamped.
    for (u32 routine = 0; routine < AIRoutine::kCount && ServerActive; ++routine)
      if (ScheduledIn(config, routine, month)) RunRoutine(cp, routine);
    if (!ServerActive) return;
  }
  shared.subsidyYear = year;
}

void ComputerPlayerDriver::RunRoutine(ComputerPlayer& player, u32 routine) {
  player.Run(routine, *cards_);
}

void ComputerPlayerDriver::AIInitialize() {
  // A new game (or a loaded one without the players' part) remembers
  // nothing of the last game of this process.
  context_ = AIContext{};
  if (!CoreWorldMap) return;
  static Player nobody;
  for (u32 copy = 1; copy <= kAICopies; ++copy) {
    const AIConfig& config = kAIConfigs[copy - 1];
    if (!config.seedsOdds) continue;
    // ComputerPlayer needs a Player reference, so an empty slot borrows the static one and its
    // copy is still seeded.
    Player* player = ComputerPlayers[copy] ? ComputerPlayers[copy] : &nobody;
    ComputerPlayer(config, context_.slots[copy], context_.shared, *player, *CoreWorldMap)
        .InitOdds();
  }
}

void ComputerPlayerDriver::SaveState(ByteWriter& w) {
  WriteAIContext(w, context_);
}

Outcome ComputerPlayerDriver::CheckState(std::span<const u8> section) {
  ByteReader r(section);
  return ReadAIContext(r, nullptr);
}

// The result is dropped, so the section must have passed CheckState first; a failed read would
// leave the earlier memory in place.
void ComputerPlayerDriver::LoadState(std::span<const u8> section) {
  ByteReader r(section);
  // The loader checked the section with CheckState before it took the game.
  (void)ReadAIContext(r, &context_);
}

void InstallComputerPlayers() {
  // Static, because the registered pointer outlives this call. The context comes first so that it
  // is destroyed after the driver that refers to it.
  static AIContext context;
  static ComputerPlayerDriver driver(context);
  RegisterComputerPlayerServices(&driver);
}
