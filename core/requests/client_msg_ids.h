// The requests a player's side sends to the Core: their ids and the length
// of each fixed layout, counted from the first field after the u16 id.
//
// Layouts (little-endian, packed; "player" is the sender's u16 slot):
//   2  QUIT              player
//  10  SET_STAFF         player, u8 region, u16 staff kind, u16 count
//  11  HIRE_STAFF        same
//  12  FIRE_STAFF        same
//  14  START_RESEARCH    player, 124-byte research record
//  17  SET_START_CASH    player, u32 dollars
//  18  SET_DIFFICULTY    player, u16 difficulty
//  20  SET_SLOT          player, 36-byte player slot
//  23  STARTGAME_READY   player
//  26  AVAILABLE_FILES   player, u32 n, n x char[10] worlds, u32 m, m x char[20] markets
//  27  SET_COLOUR        player, u16 colour
//  30  BUILD             player, u16 region, u32 kind
//  35  SET_SLOT_TYPE     u8 slot, u32 type (low byte: slot flags)
//  41  SET_PRICE         player, u16 product, u32 price in dollars
//  42  RESEARCH_REGION   player, u8 region, u32 cost in dollars, u32 weeks
//  46  MOVE_UNIT         player, u16 from, 24-byte unit (region: destination)
//  49  REMOVE_UNIT       u16 region, u32 unit id
//  50  CHANGE_UNIT       player, 24-byte unit
//  51  START_CAMPAIGN    24-byte campaign unit (owner inside)
//  53  PRODUCT_DESIGN    player, u16 design index, 114-byte design record
//  54  USER_MESSAGE      u8 recipient mask, u8 kind, u32 length with the NUL, text
//  55  CARD_ACTION       u32 action, player, u32 a, u32 b, u32 hand slot, u32 card id
//  60  SET_SPEED         u8 mode, u8 value
//  61  PAUSE             none
//  65  VERSION_REPORT    player, u8 version, u8 reserved
//  66  RETIRE            player
#pragma once

#include "base/types.h"
#include "messages/core_records.h"
#include "product/product_design.h"
#include "product/research_project.h"
#include "world/player_slot.h"
#include "world/unit.h"

namespace ClientMsgId {
constexpr u16 kExit = 1;
constexpr u16 kQuit = 2;
constexpr u16 kSetStaff = 10;
constexpr u16 kHireStaff = 11;
constexpr u16 kFireStaff = 12;
constexpr u16 kStartResearch = 14;
constexpr u16 kSetStartCash = 17;
constexpr u16 kSetDifficulty = 18;
constexpr u16 kSetSlot = 20;
constexpr u16 kStartGameReady = 23;
constexpr u16 kAvailableFiles = 26;
constexpr u16 kSetColour = 27;
constexpr u16 kBuild = 30;
constexpr u16 kSetSlotType = 35;
constexpr u16 kSetPrice = 41;
constexpr u16 kResearchRegion = 42;
constexpr u16 kMoveUnit = 46;
constexpr u16 kRemoveUnit = 49;
constexpr u16 kChangeUnit = 50;
constexpr u16 kStartCampaign = 51;
constexpr u16 kProductDesign = 53;
constexpr u16 kUserMessage = 54;
constexpr u16 kCardAction = 55;
constexpr u16 kSetSpeed = 60;
constexpr u16 kPause = 61;
constexpr u16 kVersionReport = 65;
constexpr u16 kRetire = 66;
}  // namespace ClientMsgId

// The user-message kind of a chat line: its sound and ticker colour.
constexpr u8 kChatKind = 31;

// Lengths of the fixed layouts (fields after the id).
namespace RequestSize {
constexpr u32 kPlayerOnly = 2;
constexpr u32 kStaff = 2 + 1 + 2 + 2;
constexpr u32 kStartResearch = 2 + kResearchProjectWireSize;
constexpr u32 kSetStartCash = 2 + 4;
constexpr u32 kSetDifficulty = 2 + 2;
constexpr u32 kSetSlot = 2 + kPlayerSlotSize;
constexpr u32 kSetColour = 2 + 2;
constexpr u32 kBuild = 2 + 2 + 4;
constexpr u32 kSetSlotType = 1 + 4;
constexpr u32 kSetPrice = 2 + 2 + 4;
constexpr u32 kResearchRegion = 2 + 1 + 4 + 4;
constexpr u32 kMoveUnit = 2 + 2 + kUnitSize;
constexpr u32 kRemoveUnit = 2 + 4;
constexpr u32 kChangeUnit = 2 + kUnitSize;
constexpr u32 kStartCampaign = kUnitSize;
constexpr u32 kProductDesign = 2 + 2 + kProductDesignWireSize;
constexpr u32 kUserMessageHead = 1 + 1 + 4;  // the text follows
constexpr u32 kCardAction = 4 + 2 + 4 * 4;
constexpr u32 kSetSpeed = 2;
constexpr u32 kPause = 0;
constexpr u32 kVersionReport = 2 + 1 + 1;
constexpr u32 kAvailableFilesMinimum = 2 + 4 + 4;
}  // namespace RequestSize
static_assert(RequestSize::kStaff == 7);
static_assert(RequestSize::kStartResearch == 126);
static_assert(RequestSize::kSetSlot == 38);
static_assert(RequestSize::kMoveUnit == 28);
static_assert(RequestSize::kProductDesign == 118);
static_assert(RequestSize::kCardAction == 22);

constexpr u32 kAvailableWorldNameSize = 10;
constexpr u32 kAvailableMarketNameSize = 20;
// The longest chat line a player's side sends, terminator included.
constexpr u32 kMaxChatLength = 300;
// The version this build reports and expects of its peers.
constexpr u8 kClientVersion = 200;

// Card actions.
constexpr u32 kCardActionPlay = 2;
constexpr u32 kCardActionDiscard = 3;
