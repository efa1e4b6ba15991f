// The requests a player's side sends to the Core: one row each, from which
// come the ids (ClientMsgId), the names of the refusals, the layouts the
// Core checks before a handler reads a field, and the dispatch to the
// handler (requests.cpp). A new request is a new row here and its handler.
//
// A row: X(constant, id, name, shape, size, handler): exactly `size` bytes
// after the u16 id, or (kAtLeast) at least that many with a tail the handler
// reads. The comment gives the fields (little-endian, packed; "player" is the
// sender's u16 slot). The handler column names functions of requests.cpp:
// only that file expands it. EXIT has none: the link's receiver ends the
// Core on it (CoreLinkReceive).
#pragma once

#include "base/types.h"
#include "messages/core_records.h"
#include "product/product_design.h"
#include "product/research_project.h"
#include "world/player_slot.h"
#include "world/unit.h"

// clang-format off
#define VENDARIA_CLIENT_MESSAGES(X)                                                                    \
  X(kExit,            1, "EXIT",            kExact,   0,                          nullptr)             \
    /* none; from slot 0's in-process end only */                                                      \
  X(kQuit,            2, "QUIT",            kExact,   2,                          OnQuit)              \
    /* player */                                                                                       \
  X(kSetStaff,       10, "SET_STAFF",       kExact,   2 + 1 + 2 + 2,              OnStaff)             \
    /* player, u8 region, u16 staff kind, u16 count */                                                 \
  X(kHireStaff,      11, "HIRE_STAFF",      kExact,   2 + 1 + 2 + 2,              OnStaff)             \
    /* same */                                                                                         \
  X(kFireStaff,      12, "FIRE_STAFF",      kExact,   2 + 1 + 2 + 2,              OnStaff)             \
    /* same */                                                                                         \
  X(kStartResearch,  14, "START_RESEARCH",  kExact,   2 + kResearchProjectWireSize, OnStartResearch)   \
    /* player, 124-byte research record */                                                             \
  X(kSetStartCash,   17, "SET_START_CASH",  kExact,   2 + 4,                      OnSetStartCash)      \
    /* player, u32 dollars */                                                                          \
  X(kSetDifficulty,  18, "SET_DIFFICULTY",  kExact,   2 + 2,                      OnSetDifficulty)     \
    /* player, u16 difficulty */                                                                       \
  X(kSetSlot,        20, "SET_SLOT",        kExact,   2 + kPlayerSlotSize,        OnSetSlot)           \
    /* player, 36-byte player slot */                                                                  \
  X(kStartGameReady, 23, "STARTGAME_READY", kExact,   2,                          OnStartGameReady)    \
    /* player */                                                                                       \
  X(kAvailableFiles, 26, "AVAILABLE_FILES", kAtLeast, 2 + 4 + 4,                  OnAvailableFiles)    \
    /* player, u32 n, n x char[10] worlds, u32 m, m x char[20] markets */                              \
  X(kSetColour,      27, "SET_COLOUR",      kExact,   2 + 2,                      OnSetColour)         \
    /* player, u16 colour */                                                                           \
  X(kBuild,          30, "BUILD",           kExact,   2 + 2 + 4,                  OnBuild)             \
    /* player, u16 region, u32 kind */                                                                 \
  X(kSetSlotType,    35, "SET_SLOT_TYPE",   kExact,   1 + 4,                      OnSetSlotType)       \
    /* u8 slot, u32 type (low byte: slot flags) */                                                     \
  X(kSetPrice,       41, "SET_PRICE",       kExact,   2 + 2 + 4,                  OnSetPrice)          \
    /* player, u16 product, u32 price in dollars */                                                    \
  X(kResearchRegion, 42, "RESEARCH_REGION", kExact,   2 + 1 + 4 + 4,              OnResearchRegion)    \
    /* player, u8 region, u32 cost in dollars, u32 weeks */                                            \
  X(kMoveUnit,       46, "MOVE_UNIT",       kExact,   2 + 2 + kUnitSize,          OnMoveUnit)          \
    /* player, u16 from, 24-byte unit (region: destination) */                                         \
  X(kRemoveUnit,     49, "REMOVE_UNIT",     kExact,   2 + 4,                      OnRemoveUnit)        \
    /* u16 region, u32 unit id */                                                                      \
  X(kChangeUnit,     50, "CHANGE_UNIT",     kExact,   2 + kUnitSize,              OnChangeUnit)        \
    /* player, 24-byte unit */                                                                         \
  X(kStartCampaign,  51, "START_CAMPAIGN",  kExact,   kUnitSize,                  OnStartCampaign)     \
    /* 24-byte campaign unit (owner inside) */                                                         \
  X(kProductDesign,  53, "PRODUCT_DESIGN",  kExact,   2 + 2 + kProductDesignWireSize, OnProductDesign) \
    /* player, u16 design index, 114-byte design record */                                             \
  X(kUserMessage,    54, "USER_MESSAGE",    kAtLeast, 1 + 1 + 4,                  OnUserMessage)       \
    /* u8 recipient mask, u8 kind, u32 length with the NUL, text */                                    \
  X(kCardAction,     55, "CARD_ACTION",     kExact,   4 + 2 + 4 * 4,              OnCardAction)        \
    /* u32 action, player, u32 a, u32 b, u32 hand slot, u32 card id */                                 \
  X(kSetSpeed,       60, "SET_SPEED",       kExact,   1 + 1,                      OnSetSpeed)          \
    /* u8 mode, u8 value */                                                                            \
  X(kPause,          61, "PAUSE",           kExact,   0,                          OnPause)             \
    /* none */                                                                                         \
  X(kVersionReport,  65, "VERSION_REPORT",  kExact,   2 + 1 + 1,                  OnVersionReport)     \
    /* player, u8 version, u8 reserved */                                                              \
  X(kRetire,         66, "RETIRE",          kExact,   2,                          OnRetire)            \
    /* player */
// clang-format on

namespace ClientMsgId {
#define VENDARIA_CLIENT_MSG_ID(constant, id, name, shape, size, handler) \
  constexpr u16 constant = id;
VENDARIA_CLIENT_MESSAGES(VENDARIA_CLIENT_MSG_ID)
#undef VENDARIA_CLIENT_MSG_ID
}  // namespace ClientMsgId

enum class RequestShape : u8 { kUnknown, kExact, kAtLeast };

struct RequestLayout {
  RequestShape shape;
  u32 size;
};

// The layout of a request's fields after the id; kUnknown for an id no row
// has.
constexpr RequestLayout RequestLayoutOf(u16 id) {
  switch (id) {
#define VENDARIA_CLIENT_MSG_LAYOUT(constant, id, name, shape, size, handler) \
  case id:                                                                   \
    return {RequestShape::shape, static_cast<u32>(size)};
    VENDARIA_CLIENT_MESSAGES(VENDARIA_CLIENT_MSG_LAYOUT)
#undef VENDARIA_CLIENT_MSG_LAYOUT
    default:
      return {RequestShape::kUnknown, 0};
  }
}

constexpr bool RequestLengthFits(u16 id, u32 size) {
  const RequestLayout layout = RequestLayoutOf(id);
  switch (layout.shape) {
    case RequestShape::kExact:
      return size == layout.size;
    case RequestShape::kAtLeast:
      return size >= layout.size;
    case RequestShape::kUnknown:
      return false;
  }
  return false;
}

// The wire's lengths, which peers depend on.
static_assert(RequestLayoutOf(ClientMsgId::kSetStaff).size == 7);
static_assert(RequestLayoutOf(ClientMsgId::kStartResearch).size == 126);
static_assert(RequestLayoutOf(ClientMsgId::kSetSlot).size == 38);
static_assert(RequestLayoutOf(ClientMsgId::kMoveUnit).size == 28);
static_assert(RequestLayoutOf(ClientMsgId::kProductDesign).size == 118);
static_assert(RequestLayoutOf(ClientMsgId::kCardAction).size == 22);

// The user-message kind of a chat line: its sound and ticker colour.
constexpr u8 kChatKind = 31;

constexpr u32 kAvailableWorldNameSize = 10;
constexpr u32 kAvailableMarketNameSize = 20;
// The longest chat line a player's side sends, terminator included.
constexpr u32 kMaxChatLength = 300;
// The version this build reports and expects of its peers.
constexpr u8 kClientVersion = 200;

// Card actions.
constexpr u32 kCardActionPlay = 2;
constexpr u32 kCardActionDiscard = 3;
