/*
 * Keeps the icons of travelling units in one singly linked list, from take-off to landing, and
 * carries that list through a saved game. UpdateTravelIcons walks it: StepTravelIcon moves an
 * icon, and once the icon is due, its unit is handed to plrPlayer and RemoveTravelIcon frees the
 * record. TravelIcons is the head and owns the records, so adding, removing, loading and freeing
 * must leave it on a live record or null. LoadTravelIcons reads the fields in the order
 * SaveTravelIcons writes them, so both change together.
 */
#include "screens/map_travel_icons.h"

#include <cstdlib>
#include <new>

#include "drawing/region_manager.h"
#include "frame/client_state.h"
#include "player/player.h"

TravelIcon* TravelIcons = nullptr;

namespace {

constexpr u32 kMaxSavedIcons = 4096;

i32 Abs(i32 v) {
  return v < 0 ? -v : v;
}

// Frames run anticlockwise from 0 for up, with y growing downwards. An axis wins outright when it
// is more than twice the other: dx 10, dy 4 gives 6 (right), while dx 10, dy 5 gives 5 (down and
// right).
u16 Facing(i32 dx, i32 dy) {
  using sprites::icons::Traveller;
  const i32 ax = Abs(dx), ay = Abs(dy);
  if (ax > ay) {
    if (dx > 0) return ax > 2 * ay ? Traveller(6) : dy >= 0 ? Traveller(5) : Traveller(7);
    return ax > 2 * ay ? Traveller(2) : dy >= 0 ? Traveller(3) : Traveller(1);
  }
  if (dy > 0) return ay > 2 * ax ? Traveller(4) : dx >= 0 ? Traveller(5) : Traveller(3);
  return ay > 2 * ax ? Traveller(0) : dx >= 0 ? Traveller(7) : Traveller(1);
}

}  // namespace

u32 AddTravelIcon(u16 x, u16 y, u16 targetX, u16 targetY, u16 speed, u32 flags, u32 unitId, u8 book,
                  u16 frame, u16 firstFrame, u8 colour, u16 region) {
  TravelIcon* icon = new (std::nothrow) TravelIcon;
  if (!icon) return 1;
  icon->flags = flags;
  icon->unitId = unitId;
  icon->region = region;
  // The start is kept because StepTravelIcon derives the climb from the distance to it.
  icon->x = icon->startX = x;
  icon->y = icon->startY = y;
  icon->targetX = targetX;
  icon->targetY = targetY;
  icon->speed = speed;
  icon->book = book;
  icon->frame = frame;
  icon->firstFrame = firstFrame;
  icon->colour = colour;
  icon->next = TravelIcons;
  TravelIcons = icon;
  return 0;
}

void RemoveTravelIcon(TravelIcon** previous, TravelIcon** current) {
  TravelIcon* c = *current;
  if (!c) return;
  if (*previous == c) {
    if (TravelIcons == c) TravelIcons = c->next;
    *previous = *current = c->next;
  } else {
    (*previous)->next = c->next;
    *current = c->next;
  }
  delete c;
}

bool StepTravelIcon(TravelIcon* icon, u16 ticksPerDay) {
  const i32 dx = static_cast<i16>(icon->targetX - icon->x);
  const i32 dy = static_cast<i16>(icon->targetY - icon->y);
  // Taken before the move, so an icon reaching its target in this step reports it one tick later.
  // It also keeps the divisions by far below from meeting 0.
  const bool arrived = dx == 0 && dy == 0;
  // Counts in hundredths of a pixel and carries the remainder: speed 25 at 10 ticks a day gives
  // 250, so 2 pixels and carry 50, then 300, so 3 pixels.
  const u32 t = u32{icon->speed} * 100 / (ticksPerDay ? ticksPerDay : 1) + icon->carry;
  icon->carry = static_cast<u16>(t % 100);
  i32 step = static_cast<i32>(t / 100);
  const i32 far = Abs(dx) > Abs(dy) ? Abs(dx) : Abs(dy);
  // The cap prevents overshooting; the shorter axis moves in proportion, rounded towards zero.
  if (step > far) step = far;
  if (!arrived) {
    icon->x = static_cast<u16>(icon->x + dx * step / far);
    icon->y = static_cast<u16>(icon->y + dy * step / far);
    if (icon->flags & TravelIconFlag::kRaised) icon->frame = Facing(dx, dy);
  }
  const auto span = [](i32 ax, i32 ay, i32 bx, i32 by) {
    const i32 a = Abs(ax - bx), b = Abs(ay - by);
    return a > b ? a : b;
  };
  i32 h = span(icon->targetX, icon->targetY, icon->x, icon->y);
  const i32 fromStart = span(icon->startX, icon->startY, icon->x, icon->y);
  // The nearer end sets the height: 150 pixels from both gives 30, and from 200 on it stays at 40.
  if (fromStart < h) h = fromStart;
  h /= 5;
  icon->height = static_cast<u16>(h > 40 ? 40 : h < 1 ? 1 : h);
  return arrived;
}

bool UpdateTravelIcons() {
  bool changed = false;
  TravelIcon* previous = TravelIcons;
  TravelIcon* current = TravelIcons;
  while (current) {
    const TravelIcon before = *current;
    bool arrived = StepTravelIcon(current, TicksPerGameDay);
    changed = changed || current->x != before.x || current->y != before.y ||
              current->frame != before.frame || current->height != before.height;
    Unit* u = current->flags & TravelIconFlag::kArrive
                  ? plrPlayer.FindTravellingUnit(current->unitId)
                  : nullptr;
    // The Core decides the day of arrival: the icon waits on its target
    // until that day, and lands on that day even when it flew slowly.
    if (u) arrived = u->day <= DayCounter;
    if (!arrived) {
      previous = current;
      current = current->next;
      continue;
    }
    if (u) {
      // Read before ArriveUnit, so u is not touched after that call.
      const u16 region = u->region;
      plrPlayer.ArriveUnit(u);
      if (RegionMap && region < kMirrorRegions)
        RegionMap->RecountUnitMarkers(static_cast<u8>(region), plrPlayer.index,
                                      plrPlayer.units[region]);
    }
    // The list is walked by the two pointers only, so nothing the arrival
    // did to the mirror can leave the walk on a freed record.
    RemoveTravelIcon(&previous, &current);
    changed = true;
  }
  return changed;
}

void FreeTravelIcons(TravelIcon** head) {
  TravelIcon* i = *head;
  while (i) {
    TravelIcon* next = i->next;
    delete i;
    i = next;
  }
  *head = nullptr;
}

u32 CountTravelIcons() {
  u32 n = 0;
  for (const TravelIcon* i = TravelIcons; i; i = i->next) ++n;
  return n;
}

void SaveTravelIcons(ByteWriter& w) {
  for (const TravelIcon* i = TravelIcons; i; i = i->next) {
    w.U8(1);
    w.U32(i->flags);
    w.U32(i->unitId);
    for (u16 v : {i->region, i->x, i->y, i->startX, i->startY, i->targetX, i->targetY, i->carry,
                  i->speed, i->height})
      w.U16(v);
    w.U8(i->book);
    w.U16(i->frame);
    w.U16(i->firstFrame);
    w.U8(i->colour);
    w.U32(0);  // the link word: no meaning outside memory
  }
  w.U8(0);
}

bool LoadTravelIcons(ByteReader& r) {
  FreeTravelIcons(&TravelIcons);
  TravelIcon* tail = nullptr;
  for (u32 n = 0;; ++n) {
    const u8 more = r.U8();
    // 4096 records load if a 0 follows them; one more is refused.
    if (!r.ok() || more > 1 || (more && n == kMaxSavedIcons)) break;
    if (!more) return true;
    TravelIcon* i = new (std::nothrow) TravelIcon;
    if (!i) break;
    i->flags = r.U32();
    i->unitId = r.U32();
    for (u16* v : {&i->region, &i->x, &i->y, &i->startX, &i->startY, &i->targetX, &i->targetY,
                   &i->carry, &i->speed, &i->height})
      *v = r.U16();
    i->book = r.U8();
    i->frame = r.U16();
    i->firstFrame = r.U16();
    i->colour = r.U8();
    r.U32();
    // The cut-off record is not linked yet, so the final FreeTravelIcons would miss it.
    if (!r.ok()) {
      delete i;
      break;
    }
    (tail ? tail->next : TravelIcons) = i;
    // Appending at the tail keeps the saved order, whereas AddTravelIcon inserts at the head.
    tail = i;
  }
  FreeTravelIcons(&TravelIcons);
  return false;
}
