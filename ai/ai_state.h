// What the computer players remember. It lives for the program's run, not
// for one game: starting a game does not reset it, so the game owns one
// AIContext for the whole run and a test makes a fresh one. A saved game
// carries it, so a game loaded in another process plays on as the saved one.
#pragma once

#include "ai_config.h"
#include "base/bytes.h"
#include "base/outcome.h"
#include "base/types.h"
#include "world/world.h"

constexpr u32 kTraitSlots = 8;
constexpr u32 kLotterySize = 1000;
constexpr u32 kCashHistoryEntries = 200;
constexpr u32 kPotentialEntries = 100;

// One copy's private state; every routine with a month stamp acts only when
// the month differs from it, and then stores the month first.
struct AISlotState {
  u16 createCampaignMonth = 99;
  u16 dispatchMonth = 0;
  u16 moveCampaignsMonth = 0;
  u16 lotteryYear = 0;
  u16 cardMonth = 0;
  u32 researchMonth = 0;
  u16 localResearchMonth = 0;
  u16 hireMonth = 0;
  u16 firstHireDone = 0;
  u16 priceMonth = 0;
  u32 upgradeMonth = 0;
  u16 facilitiesMonth = 0;
  u16 gateMonth = 0;  // the month of the last call skipped by the first-call gate
  u32 traitOdds[kTraitSlots] = {};
  u32 regionLottery[kLotterySize] = {};
};

// Shared by every copy.
struct AIShared {
  // Row = slot; entry 0 of a row is never written.
  u32 cashHistory[kCompanySlots][kCashHistoryEntries] = {};
  u32 cashHistoryIndex = 0;  // 1..199 once running
  u16 subsidyYear = 666;
  u32 regionPotential[kPotentialEntries] = {};
  u16 regionPotentialYear = 99;
};

struct AIContext {
  AISlotState slots[kCompanySlots];  // by copy number 1..7; 0 unused
  AIShared shared;

  AIContext() {
    for (u32 copy = 1; copy <= kAICopies; ++copy)
      slots[copy].createCampaignMonth = kAIConfigs[copy - 1].createCampaignStamp;
  }
};

// The saved game's section of the computer players' memory, little-endian:
// u32 mark "CPM1", u32 size of what follows (34,442); per copy 1..7 the
// stamps in field order (u32 for the research and upgrade months, u16 the
// others), u32[8] trait odds, u32[1000] region lottery; then the cash
// history rows 1..7 (u32[200] each), u32 history index, u16 subsidy year,
// u32[100] region potential, u16 its year.
void WriteAIContext(ByteWriter& w, const AIContext& context);
// Reads a whole section, which must end with the bytes; fails naming the
// field for one cut short, of another size or with a field out of range, and
// `out` is then left as it was.
Outcome ReadAIContext(ByteReader& r, AIContext* out);
