// The ids of the messages from the Core, each with its fields after the id
// (little-endian, packed) and its recipients; the lengths are in
// core_msg_sizes.h, the senders in core_messages.h.
#pragma once

#include "base/types.h"

namespace CoreMsgId {
constexpr u16 kExit = 1;               // none; all links
constexpr u16 kServerQuit = 3;         // none; humans
constexpr u16 kGameBegins = 4;         // none; humans
constexpr u16 kRegions = 5;            // u32 count, count + 1 region records; one slot
constexpr u16 kDate = 6;               // u16 day, weekday, month, year, day counter
constexpr u16 kCash = 7;               // u32 cash (CashUnit)
constexpr u16 kOffices = 8;            // u16 n, n office records
constexpr u16 kOffice = 13;            // one office record
constexpr u16 kStartCash = 17;         // u32 funding in dollars
constexpr u16 kDifficulty = 18;        // u16 difficulty
constexpr u16 kSlots = 19;             // 8 x 36-byte PlayerSlot
constexpr u16 kSlot = 20;              // u16 slot, 36-byte PlayerSlot
constexpr u16 kLibraryName = 24;       // char[80], zero-filled
constexpr u16 kState = 25;             // u16 CoreState
constexpr u16 kYourIndex = 26;         // u16 the receiver's slot
constexpr u16 kRegionChanges = 29;     // u8 n, n change blocks
constexpr u16 kProductFigures = 31;    // u32 stock, u32 weekly production, u32 demand
constexpr u16 kRegionSales = 32;       // u32 count, per region two masked groups
constexpr u16 kResearchProgress = 33;  // u16 n, per project u32 id, progress, cost, u16 flags
constexpr u16 kConstruction = 36;      // u32 region, u8[9] levels, u8 kind, u16 weeks
constexpr u16 kScores = 37;            // u32[8]
constexpr u16 kResearchList = 38;      // u16 n, n research records
constexpr u16 kCampaignProgress = 39;  // u32 target, u32 progress
constexpr u16 kMarketingSpend = 40;    // u32[3] reserved points
constexpr u16 kRegionRevealed = 43;    // u8 region
constexpr u16 kRegionResearch = 44;    // u8 region, u32 cash, u32 weeks
constexpr u16 kVictory = 45;           // u16 winner, 592-byte results
constexpr u16 kUnitMoved = 47;         // u16 from, u16 destination, u16 arrival, u32 id
constexpr u16 kUnitCreated = 48;       // u32 region, 24-byte unit
constexpr u16 kUnitRemoved = 49;       // u16 region, u32 id
constexpr u16 kUnitChanged = 50;       // 24-byte unit
constexpr u16 kMarketData = 52;        // market block
constexpr u16 kProduct = 53;           // u8 company mask, one design record
constexpr u16 kUserMessage = 54;       // u8 kind, u32 link, u8 popup, u8 go-to, u32 length, text
constexpr u16 kCardDealt = 55;         // u32 kind, company, hand slot, card id
constexpr u16 kResources = 56;         // u8[5]
constexpr u16 kNewYear = 57;           // none
constexpr u16 kSpeed = 60;             // u16 GameSpeed
constexpr u16 kPause = 61;             // u32 paused flag
constexpr u16 kPlayerRemoved = 62;     // u16 player, 592-byte results, u8 bankrupt
constexpr u16 kWorldName = 63;         // char[12]
constexpr u16 kProductStandard = 67;   // u8 region, u8 company
constexpr u16 kNewUnit = 68;           // none
constexpr u16 kMarketName = 69;        // char[16]
}  // namespace CoreMsgId
