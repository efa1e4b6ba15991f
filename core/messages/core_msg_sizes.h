// The layout of every message from the Core: how many bytes follow the id.
// The senders, the player mirror and the client's check all read this one
// table, so a layout changed on one side cannot be refused silently by the
// other.
#pragma once

#include "base/types.h"
#include "messages/core_msg_ids.h"
#include "messages/core_records.h"
#include "product/research_project.h"
#include "world/office.h"
#include "world/player_slot.h"
#include "world/unit.h"
#include "world/world.h"

// Field lengths of the fixed layouts (after the id).
namespace CoreMsgSize {
constexpr u32 kNone = 0;
constexpr u32 kDate = 5 * 2;
constexpr u32 kCash = 4;
constexpr u32 kOffice = kOfficeRecordSize;
constexpr u32 kStartCash = 4;
constexpr u32 kDifficulty = 2;
constexpr u32 kSlots = kCompanySlots * kPlayerSlotSize;
constexpr u32 kSlot = 2 + kPlayerSlotSize;
constexpr u32 kLibraryName = 80;
constexpr u32 kState = 2;
constexpr u32 kYourIndex = 2;
constexpr u32 kProductFigures = 3 * 4;
constexpr u32 kResearchProgressEntry = 4 + 4 + 4 + 2;
constexpr u32 kConstruction = 4 + kBuildingKinds + 1 + 2;
constexpr u32 kScores = 4 * kCompanySlots;
constexpr u32 kCampaignProgress = 2 * 4;
constexpr u32 kMarketingSpend = 3 * 4;
constexpr u32 kRegionRevealed = 1;
constexpr u32 kRegionResearch = 1 + 4 + 4;
constexpr u32 kVictory = 2 + kResultsBlockSize;
constexpr u32 kUnitMoved = 2 + 2 + 2 + 4;
constexpr u32 kUnitCreated = 4 + kUnitSize;
constexpr u32 kUnitRemoved = 2 + 4;
constexpr u32 kUnitChanged = kUnitSize;
constexpr u32 kCardDealt = 4 * 4;
constexpr u32 kResources = kResourceTypes;
constexpr u32 kSpeed = 2;
constexpr u32 kPause = 4;
constexpr u32 kPlayerRemoved = 2 + kResultsBlockSize + 1;
constexpr u32 kWorldName = 12;
constexpr u32 kProductStandard = 1 + 1;
constexpr u32 kMarketName = 16;
}  // namespace CoreMsgSize

static_assert(CoreMsgSize::kDate == 10);
static_assert(CoreMsgSize::kConstruction == 16);
static_assert(CoreMsgSize::kVictory == 594);
static_assert(CoreMsgSize::kUnitMoved == 10);
static_assert(CoreMsgSize::kUnitCreated == 28);
static_assert(CoreMsgSize::kPlayerRemoved == 595);
static_assert(CoreMsgSize::kSlots == 288);

// How a message's length is judged: exactly `size` bytes; a u16 count and
// that many records of `size` bytes; 1..`size` bytes; or by its own reader
// (records whose length depends on their content).
enum class CoreMsgShape : u8 { kUnknown, kExact, kCounted, kUpTo, kOwnReader };

struct CoreMsgLayout {
  CoreMsgShape shape;
  u32 size;
};

constexpr CoreMsgLayout CoreMsgLayoutOf(u16 id) {
  using S = CoreMsgShape;
  namespace Z = CoreMsgSize;
  switch (id) {
    case CoreMsgId::kExit:
    case CoreMsgId::kServerQuit:
    case CoreMsgId::kGameBegins:
    case CoreMsgId::kNewYear:
    case CoreMsgId::kNewUnit:
      return {S::kExact, Z::kNone};
    case CoreMsgId::kDate:
      return {S::kExact, Z::kDate};
    case CoreMsgId::kCash:
      return {S::kExact, Z::kCash};
    case CoreMsgId::kOffices:
      return {S::kCounted, static_cast<u32>(kOfficeRecordSize)};
    case CoreMsgId::kOffice:
      return {S::kExact, Z::kOffice};
    case CoreMsgId::kStartCash:
      return {S::kExact, Z::kStartCash};
    case CoreMsgId::kDifficulty:
      return {S::kExact, Z::kDifficulty};
    case CoreMsgId::kSlots:
      return {S::kExact, Z::kSlots};
    case CoreMsgId::kSlot:
      return {S::kExact, Z::kSlot};
    case CoreMsgId::kLibraryName:
      return {S::kUpTo, Z::kLibraryName};
    case CoreMsgId::kState:
      return {S::kExact, Z::kState};
    case CoreMsgId::kYourIndex:
      return {S::kExact, Z::kYourIndex};
    case CoreMsgId::kProductFigures:
      return {S::kExact, Z::kProductFigures};
    case CoreMsgId::kResearchProgress:
      return {S::kCounted, Z::kResearchProgressEntry};
    case CoreMsgId::kConstruction:
      return {S::kExact, Z::kConstruction};
    case CoreMsgId::kScores:
      return {S::kExact, Z::kScores};
    case CoreMsgId::kResearchList:
      return {S::kCounted, static_cast<u32>(kResearchProjectWireSize)};
    case CoreMsgId::kCampaignProgress:
      return {S::kExact, Z::kCampaignProgress};
    case CoreMsgId::kMarketingSpend:
      return {S::kExact, Z::kMarketingSpend};
    case CoreMsgId::kRegionRevealed:
      return {S::kExact, Z::kRegionRevealed};
    case CoreMsgId::kRegionResearch:
      return {S::kExact, Z::kRegionResearch};
    case CoreMsgId::kVictory:
      return {S::kExact, Z::kVictory};
    case CoreMsgId::kUnitMoved:
      return {S::kExact, Z::kUnitMoved};
    case CoreMsgId::kUnitCreated:
      return {S::kExact, Z::kUnitCreated};
    case CoreMsgId::kUnitRemoved:
      return {S::kExact, Z::kUnitRemoved};
    case CoreMsgId::kUnitChanged:
      return {S::kExact, Z::kUnitChanged};
    case CoreMsgId::kCardDealt:
      return {S::kExact, Z::kCardDealt};
    case CoreMsgId::kResources:
      return {S::kExact, Z::kResources};
    case CoreMsgId::kSpeed:
      return {S::kExact, Z::kSpeed};
    case CoreMsgId::kPause:
      return {S::kExact, Z::kPause};
    case CoreMsgId::kPlayerRemoved:
      return {S::kExact, Z::kPlayerRemoved};
    case CoreMsgId::kWorldName:
      return {S::kExact, Z::kWorldName};
    case CoreMsgId::kProductStandard:
      return {S::kExact, Z::kProductStandard};
    case CoreMsgId::kMarketName:
      return {S::kExact, Z::kMarketName};
    case CoreMsgId::kRegions:
    case CoreMsgId::kRegionChanges:
    case CoreMsgId::kRegionSales:
    case CoreMsgId::kMarketData:
    case CoreMsgId::kProduct:
    case CoreMsgId::kUserMessage:
      return {S::kOwnReader, 0};
    default:
      return {S::kUnknown, 0};
  }
}

// True when `size` bytes of fields fit the layout of `id`; messages with
// their own reader pass here and are judged by it.
constexpr bool CoreMsgLengthFits(u16 id, const u8* fields, u32 size) {
  const CoreMsgLayout layout = CoreMsgLayoutOf(id);
  switch (layout.shape) {
    case CoreMsgShape::kExact:
      return size == layout.size;
    case CoreMsgShape::kCounted: {
      if (size < 2 || !fields) return false;
      const u32 n = u32{fields[0]} | u32{fields[1]} << 8;
      return size - 2 == n * layout.size;
    }
    case CoreMsgShape::kUpTo:
      return size >= 1 && size <= layout.size;
    case CoreMsgShape::kOwnReader:
      return true;
    case CoreMsgShape::kUnknown:
      return false;
  }
  return false;
}
