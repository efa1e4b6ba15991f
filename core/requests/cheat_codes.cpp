/*
 * Compares the text of a chat line with fixed phrases and, on an exact match, grants company 0
 * cash, cards, research, regions or resources. A matching branch changes the state, sends the
 * update, answers with a user message and returns 1; any other text returns 0, as does a missing
 * company 0.
 */
#include <cstring>

#include "messages/core_messages.h"
#include "requests/requests.h"
#include "sim/core_random.h"
#include "sim/core_step.h"
#include "world/company.h"
#include "world/region.h"

namespace {

constexpr u8 kReplyMask = 1;
constexpr u8 kReplyKind = 184;
constexpr u8 kMaxResource = 99;
constexpr u32 kDazzlePoints = 2000000000;
const char* const kLoanReply = "An interest free loan for you....";

void Reply(const char* text) {
  CoreUserMessage(text, kReplyMask, kReplyKind, 0, 0, 0);
}

void GiveCash(Company* c, i32 amount) {
  // Sends the new total, not the amount. The sum is done unsigned because signed overflow is
  // undefined.
  SendCash(0, static_cast<i32>(static_cast<u32>(c->cash) + static_cast<u32>(amount)));
  Reply(kLoanReply);
}

// The text after "name: " of a chat line.
const char* CodeOf(const char* text) {
  std::size_t length = std::strlen(text);
  if (length < 2) return nullptr;
  std::size_t start = 2;
  // The last colon wins, so a name may contain one: in "Bob: bozmu" the colon is at 3 and the code
  // starts at 5. The loop bound keeps the start within the terminator.
  for (std::size_t i = 1; i + 2 <= length; ++i)
    if (text[i] == ':') start = i + 2;
  return start <= length ? text + start : nullptr;
}

}  // namespace

u8 CheckCheatCode(const char* text) {
  Company* c = Companies[0];
  const char* code = text ? CodeOf(text) : nullptr;
  if (!c || !code) return 0;
  if (!std::strcmp(code, "lowfeeloanforplayer")) {
    GiveCash(c, 100000);
  } else if (!std::strcmp(code, "freecashnow") || !std::strcmp(code, "giveusbigfunds")) {
    GiveCash(c, 1000000);
  } else if (!std::strcmp(code, "handytrick")) {
    for (int i = 0; i < 7; ++i) DealCard(0);
    Reply("There's nothing up my sleaves...now.");
  } else if (!std::strcmp(code, "cardplease")) {
    DealCard(0);
    Reply(CoreRand() % 2 == 0 ? "21!  You're a winner!" : "24!  You lose.");
  } else if (!std::strcmp(code, "dazzleyou")) {
    if (ResearchProject* p = c->currentProject) {
      // The points finish the project only if they reach its cost; otherwise it stays current with
      // the added progress.
      if (p->AddPoints(kDazzlePoints)) c->currentProject = nullptr;
      p->flags |= ResearchFlag::kChanged;
      SendResearchProgress(0);
    }
    Reply("Poof!  You're impressed.");
  } else if (!std::strcmp(code, "openallmaps")) {
    // Research under way is announced and ended first, while its region number is still known.
    if (c->regionUnderResearch != kNoRegion) {
      SendRegionRevealed(0, c->regionUnderResearch);
      c->regionUnderResearch = kNoRegion;
    }
    // Entry 0 is skipped, and the second bound guards against a count larger than the array.
    for (u32 i = 1; i <= RegionCount && i < Regions.size(); ++i) {
      Regions[i].researchedBy |= 1;
      Regions[i].flags |= RegionFlag::kChanged | RegionFlag::kResearchedChanged;
    }
    SendRegionChanges();
    Reply("This is hardly fair.");
  } else if (!std::strcmp(code, "bozmu")) {
    for (u8& v : c->resources) v = kMaxResource;
    SendResources(0);
    Reply("The old codes still work the best, don't they.");
  } else if (!std::strcmp(code, "surgeofluckarrives")) {
    // The sum is an int, so it cannot wrap before the cap: 80 becomes 90 and 95 becomes 99.
    for (u8& v : c->resources) v = static_cast<u8>(v + 10 > kMaxResource ? kMaxResource : v + 10);
    SendResources(0);
    Reply("Resourceful devil!");
  } else {
    return 0;
  }
  return 1;
}
