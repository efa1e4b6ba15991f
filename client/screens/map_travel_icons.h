// Units on their way between regions, drawn on the map as icons that climb,
// fly to the target marker and land. The frame steps every icon once per
// tick; an icon that arrives hands its unit to the local mirror.
#pragma once

#include "base/bytes.h"
#include "base/types.h"

struct TravelIcon {
  u32 flags = 0;  // TravelIconFlag
  u32 unitId = 0;
  u16 region = 0;  // the region the unit left
  u16 x = 0, y = 0;
  u16 startX = 0, startY = 0;
  u16 targetX = 0, targetY = 0;
  u16 carry = 0;  // hundredths of a pixel
  u16 speed = 0;  // pixels per game day
  u16 height = 0;
  u8 book = 0;
  u16 frame = 23;
  u16 firstFrame = 23;
  u8 colour = 0;
  TravelIcon* next = nullptr;
};
constexpr u32 kTravelIconRecordSize = 38;

namespace TravelIconFlag {
constexpr u32 kRaised = 1;
constexpr u32 kArrive = 2;
constexpr u32 kHidden = 4;
}  // namespace TravelIconFlag

extern TravelIcon* TravelIcons;

// 1 when the record could not be made (nothing added), else 0.
[[nodiscard]] u32 AddTravelIcon(u16 x, u16 y, u16 targetX, u16 targetY, u16 speed, u32 flags,
                                u32 unitId, u8 book, u16 frame, u16 firstFrame, u8 colour,
                                u16 region);
// Unlinks and frees *current; *current becomes the next record (and the
// head moves when *previous is *current).
void RemoveTravelIcon(TravelIcon** previous, TravelIcon** current);
// One tick's step; whether the icon stood on its target before the step.
bool StepTravelIcon(TravelIcon* icon, u16 ticksPerDay);
// One tick for every icon; whether the map shows any of them differently.
bool UpdateTravelIcons();
void FreeTravelIcons(TravelIcon** head);
u32 CountTravelIcons();

// The list in the saved game's form: per icon a 1 and its 38-byte record
// written field by field, then a 0.
void SaveTravelIcons(ByteWriter& w);
// Replaces the list; false (list emptied) on a short or malformed list.
[[nodiscard]] bool LoadTravelIcons(ByteReader& r);
