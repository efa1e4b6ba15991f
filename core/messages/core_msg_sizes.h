// The layout of every message from the Core, read from its row in
// core_msg_ids.h: the senders, the player mirror and the client's check all
// read this one table, so a layout changed on one side cannot be refused
// silently by the other.
#pragma once

#include <cstddef>
#include <iterator>

#include "base/types.h"
#include "messages/core_msg_ids.h"
#include "messages/core_records.h"
#include "product/research_project.h"
#include "world/office.h"
#include "world/player_slot.h"
#include "world/unit.h"
#include "world/world.h"

// How a message's length is judged: exactly `size` bytes; a u16 count and
// that many records of `size` bytes; 1..`size` bytes; or at least `size`
// bytes and the rest by its own reader (records whose length depends on
// their content).
enum class CoreMsgShape : u8 { kUnknown, kExact, kCounted, kUpTo, kOwnReader };

struct CoreMsgLayout {
  CoreMsgShape shape;
  u32 size;
};

// A row of VENDARIA_CORE_MESSAGES as the senders and receivers read it.
struct CoreMsgRow {
  u16 id;
  const char* name;
  CoreMsgLayout layout;
};

inline constexpr CoreMsgRow kCoreMsgRows[] = {
#define VENDARIA_CORE_MSG_ROW(constant, id, name, shape, size, mirror) \
  {id, name, {CoreMsgShape::shape, static_cast<u32>(size)}},
    VENDARIA_CORE_MESSAGES(VENDARIA_CORE_MSG_ROW)
#undef VENDARIA_CORE_MSG_ROW
};

// The index of `id`'s row; the table's size for an id no row has. Indices,
// not addresses, so that the checks below stay constant expressions in a
// sanitized build too.
constexpr std::size_t CoreMsgRowIndex(u16 id) {
  for (std::size_t i = 0; i < std::size(kCoreMsgRows); ++i)
    if (kCoreMsgRows[i].id == id) return i;
  return std::size(kCoreMsgRows);
}

// The row of `id`; null for an id no row has.
constexpr const CoreMsgRow* CoreMsgRowOf(u16 id) {
  const std::size_t i = CoreMsgRowIndex(id);
  return i < std::size(kCoreMsgRows) ? &kCoreMsgRows[i] : nullptr;
}

constexpr CoreMsgLayout CoreMsgLayoutOf(u16 id) {
  const std::size_t i = CoreMsgRowIndex(id);
  return i < std::size(kCoreMsgRows) ? kCoreMsgRows[i].layout
                                     : CoreMsgLayout{CoreMsgShape::kUnknown, 0};
}

// The message's name for the logs.
constexpr const char* CoreMsgName(u16 id) {
  const std::size_t i = CoreMsgRowIndex(id);
  return i < std::size(kCoreMsgRows) ? kCoreMsgRows[i].name : "an unknown message";
}

// Two rows with one id would let the first hide the second's layout.
constexpr bool CoreMsgIdsUnique() {
  for (std::size_t i = 0; i < std::size(kCoreMsgRows); ++i)
    if (CoreMsgRowIndex(kCoreMsgRows[i].id) != i) return false;
  return true;
}
static_assert(CoreMsgIdsUnique(), "two rows of VENDARIA_CORE_MESSAGES share an id");

// The wire's lengths, which peers and saved games depend on.
static_assert(CoreMsgLayoutOf(CoreMsgId::kDate).size == 10);
static_assert(CoreMsgLayoutOf(CoreMsgId::kOffice).size == 112);
static_assert(CoreMsgLayoutOf(CoreMsgId::kSlots).size == 288);
static_assert(CoreMsgLayoutOf(CoreMsgId::kSlot).size == 38);
static_assert(CoreMsgLayoutOf(CoreMsgId::kResearchProgress).size == 14);
static_assert(CoreMsgLayoutOf(CoreMsgId::kConstruction).size == 16);
static_assert(CoreMsgLayoutOf(CoreMsgId::kResearchList).size == 124);
static_assert(CoreMsgLayoutOf(CoreMsgId::kVictory).size == 594);
static_assert(CoreMsgLayoutOf(CoreMsgId::kUnitMoved).size == 10);
static_assert(CoreMsgLayoutOf(CoreMsgId::kUnitCreated).size == 28);
static_assert(CoreMsgLayoutOf(CoreMsgId::kUnitChanged).size == 24);
static_assert(CoreMsgLayoutOf(CoreMsgId::kResources).size == 5);
static_assert(CoreMsgLayoutOf(CoreMsgId::kPlayerRemoved).size == 595);

// True when `size` bytes of fields fit the layout of `id`; messages with
// their own reader pass here once they hold its minimum and are judged by it.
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
      return size >= layout.size;
    case CoreMsgShape::kUnknown:
      return false;
  }
  return false;
}
