// The messages from the Core: one row each, from which come the ids
// (CoreMsgId), the names of the logs, the layouts every sender and receiver
// checks (core_msg_sizes.h) and the mirror's handler (player.cpp). A new
// message is a new row here, its sender in core_messages.h and its row in
// the client's table (client/link/dispatch.cpp), which the build asks for.
//
// A row: X(constant, id, name, shape, size, mirror), the shape and size as
// core_msg_sizes.h reads them; the comment gives the fields after the id
// (little-endian, packed) and the recipients. The size column names records
// of core_msg_sizes.h's includes: only that header expands it. The mirror
// column names the handler of a player's mirror (PlayerMirror in
// player.cpp), Ignored for a message no mirror follows: only player.cpp
// expands it.
#pragma once

#include "base/types.h"

// clang-format off
#define VENDARIA_CORE_MESSAGES(X)                                                                              \
  X(kExit,              1, "EXIT",              kExact,     0,                               Ignored)          \
    /* none; all links */                                                                                      \
  X(kServerQuit,        3, "SERVER_QUIT",       kExact,     0,                               Ignored)          \
    /* none; humans */                                                                                         \
  X(kGameBegins,        4, "GAME_BEGINS",       kExact,     0,                               Ignored)          \
    /* none; humans */                                                                                         \
  X(kRegions,           5, "REGIONS",           kOwnReader, 0,                               Ignored)          \
    /* u32 count, count + 1 region records; one slot */                                                        \
  X(kDate,              6, "DATE",              kExact,     5 * 2,                           Date)             \
    /* u16 day, weekday, month, year, day counter */                                                           \
  X(kCash,              7, "CASH",              kExact,     4,                               Cash)             \
    /* u32 cash (CashUnit) */                                                                                  \
  X(kOffices,           8, "OFFICES",           kCounted,   kOfficeRecordSize,               Offices)          \
    /* u16 n, n office records */                                                                              \
  X(kOffice,           13, "OFFICE",            kExact,     kOfficeRecordSize,               Office)           \
    /* one office record */                                                                                    \
  X(kStartCash,        17, "START_CASH",        kExact,     4,                               Ignored)          \
    /* u32 funding in dollars */                                                                               \
  X(kDifficulty,       18, "DIFFICULTY",        kExact,     2,                               Ignored)          \
    /* u16 difficulty */                                                                                       \
  X(kSlots,            19, "SLOTS",             kExact,     kCompanySlots * kPlayerSlotSize, Ignored)          \
    /* 8 x 36-byte PlayerSlot */                                                                               \
  X(kSlot,             20, "SLOT",              kExact,     2 + kPlayerSlotSize,             Ignored)          \
    /* u16 slot, 36-byte PlayerSlot */                                                                         \
  X(kLibraryName,      24, "LIBRARY_NAME",      kUpTo,      80,                              Ignored)          \
    /* char[80], zero-filled */                                                                                \
  X(kState,            25, "STATE",             kExact,     2,                               Ignored)          \
    /* u16 CoreState */                                                                                        \
  X(kYourIndex,        26, "YOUR_INDEX",        kExact,     2,                               YourIndex)        \
    /* u16 the receiver's slot */                                                                              \
  X(kRegionChanges,    29, "REGION_CHANGES",    kOwnReader, 0,                               Ignored)          \
    /* u8 n, n change blocks */                                                                                \
  X(kProductFigures,   31, "PRODUCT_FIGURES",   kExact,     3 * 4,                           ProductFigures)   \
    /* u32 stock, u32 weekly production, u32 demand */                                                         \
  X(kRegionSales,      32, "REGION_SALES",      kOwnReader, 0,                               Ignored)          \
    /* u32 count, per region two masked groups */                                                              \
  X(kResearchProgress, 33, "RESEARCH_PROGRESS", kCounted,   4 + 4 + 4 + 2,                   ResearchProgress) \
    /* u16 n, per project u32 id, progress, cost, u16 flags */                                                 \
  X(kConstruction,     36, "CONSTRUCTION",      kExact,     4 + kBuildingKinds + 1 + 2,      Construction)     \
    /* u32 region, u8[9] levels, u8 kind, u16 weeks */                                                         \
  X(kScores,           37, "SCORES",            kExact,     4 * kCompanySlots,               Ignored)          \
    /* u32[8] */                                                                                               \
  X(kResearchList,     38, "RESEARCH_LIST",     kCounted,   kResearchProjectWireSize,        ResearchList)     \
    /* u16 n, n research records */                                                                            \
  X(kCampaignProgress, 39, "CAMPAIGN_PROGRESS", kExact,     2 * 4,                           CampaignProgress) \
    /* u32 target, u32 progress */                                                                             \
  X(kMarketingSpend,   40, "MARKETING_SPEND",   kExact,     3 * 4,                           MarketingSpend)   \
    /* u32[3] reserved points */                                                                               \
  X(kRegionRevealed,   43, "REGION_REVEALED",   kExact,     1,                               RegionRevealed)   \
    /* u8 region */                                                                                            \
  X(kRegionResearch,   44, "REGION_RESEARCH",   kExact,     1 + 4 + 4,                       RegionResearch)   \
    /* u8 region, u32 cash, u32 weeks */                                                                       \
  X(kVictory,          45, "VICTORY",           kExact,     2 + kResultsBlockSize,           Ignored)          \
    /* u16 winner, 592-byte results */                                                                         \
  X(kUnitMoved,        47, "UNIT_MOVED",        kExact,     2 + 2 + 2 + 4,                   UnitMoved)        \
    /* u16 from, u16 destination, u16 arrival, u32 id */                                                       \
  X(kUnitCreated,      48, "UNIT_CREATED",      kExact,     4 + kUnitSize,                   UnitCreated)      \
    /* u32 region, 24-byte unit */                                                                             \
  X(kUnitRemoved,      49, "UNIT_REMOVED",      kExact,     2 + 4,                           UnitRemoved)      \
    /* u16 region, u32 id */                                                                                   \
  X(kUnitChanged,      50, "UNIT_CHANGED",      kExact,     kUnitSize,                       UnitChanged)      \
    /* 24-byte unit */                                                                                         \
  X(kMarketData,       52, "MARKET_DATA",       kOwnReader, kNameSize + 2,                   Ignored)          \
    /* market block */                                                                                         \
  X(kProduct,          53, "PRODUCT",           kOwnReader, 1,                               Product)          \
    /* u8 company mask, one design record */                                                                   \
  X(kUserMessage,      54, "USER_MESSAGE",      kOwnReader, 0,                               Ignored)          \
    /* u8 kind, u32 link, u8 popup, u8 go-to, u32 length, text */                                              \
  X(kCardDealt,        55, "CARD_DEALT",        kExact,     4 * 4,                           CardDealt)        \
    /* u32 kind, company, hand slot, card id */                                                                \
  X(kResources,        56, "RESOURCES",         kExact,     kResourceTypes,                  Resources)        \
    /* u8[5] */                                                                                                \
  X(kNewYear,          57, "NEW_YEAR",          kExact,     0,                               Ignored)          \
    /* none */                                                                                                 \
  X(kSpeed,            60, "SPEED",             kExact,     2,                               Ignored)          \
    /* u16 GameSpeed */                                                                                        \
  X(kPause,            61, "PAUSE",             kExact,     4,                               Ignored)          \
    /* u32 paused flag */                                                                                      \
  X(kPlayerRemoved,    62, "PLAYER_REMOVED",    kExact,     2 + kResultsBlockSize + 1,       PlayerRemoved)    \
    /* u16 player, 592-byte results, u8 bankrupt */                                                            \
  X(kWorldName,        63, "WORLD_NAME",        kExact,     12,                              Ignored)          \
    /* char[12] */                                                                                             \
  X(kProductStandard,  67, "PRODUCT_STANDARD",  kExact,     1 + 1,                           Ignored)          \
    /* u8 region, u8 company */                                                                                \
  X(kNewUnit,          68, "NEW_UNIT",          kExact,     0,                               Ignored)          \
    /* none */                                                                                                 \
  X(kMarketName,       69, "MARKET_NAME",       kExact,     16,                              Ignored)          \
    /* char[16] */
// clang-format on

namespace CoreMsgId {
#define VENDARIA_CORE_MSG_ID(constant, id, name, shape, size, mirror) constexpr u16 constant = id;
VENDARIA_CORE_MESSAGES(VENDARIA_CORE_MSG_ID)
#undef VENDARIA_CORE_MSG_ID
}  // namespace CoreMsgId
