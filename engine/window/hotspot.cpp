/*
 * Finds the hot spot under a mouse point and reports it to the list's callback, with extra calls
 * for the old and the new spot when the current one changes. ProcessMouseInput does the search and
 * Deliver packs the type, id and relative point; LockFocus keeps later input on the current spot
 * until the list is activated or deactivated.
 */
#include "window/hotspot.h"

#include "canvas/canvas.h"

namespace {
MouseSetFunction g_mouseSet = nullptr;
}

void HotSpotSetMouseSet(MouseSetFunction function) {
  g_mouseSet = function;
}

void HotSpotList::DeactivateList() {
  first = nullptr;
  callback = nullptr;
  flags = 0;
  current = nullptr;
  user = nullptr;
}

void HotSpotList::ActivateList(_HotSpot* firstSpot, void* userPtr, HotSpotCallback cb) {
  first = firstSpot;
  user = userPtr;
  callback = cb;
  current = nullptr;
  flags &= ~kHotSpotListLocked;
}

int HotSpotList::LockFocus() {
  if (!current) return 0;
  flags |= kHotSpotListLocked;
  return 1;
}

u32 HotSpotList::Deliver(_HotSpot* spot, u16 type, i16 x, i16 y) {
  const i32 rx = x - spot->left;
  const i32 ry = y - spot->top;
  u32 id = spot->id;
  // A mask replaces the spot's own id with the pixel value under the point, so one spot can report
  // several ids.
  if (spot->mask) id = spot->mask->GetPixel(static_cast<i16>(rx), static_cast<i16>(ry)) & 0xFFFF;
  if (!callback) return 0;
  return callback(spot->userData, (static_cast<u32>(type) << 16) | (id & 0xFFFF),
                  reinterpret_cast<WinParam>(spot), PackPoint(rx, ry));
}

u32 HotSpotList::ProcessMouseInput(i16 x, i16 y, u16 type) {
  if ((flags & kHotSpotListLocked) && current) {
    _HotSpot* spot = current;
    if (spot->Contains(x, y)) return Deliver(spot, type, x, y);
    if (!callback) return 0;
    // Outside the locked spot the type gets its lowest bit set, so 0x8004 arrives as 0x8005, and
    // the spot's own id is sent without reading the mask.
    return callback(spot->userData, (static_cast<u32>(type | 1) << 16) | spot->id,
                    reinterpret_cast<WinParam>(spot), PackPoint(x - spot->left, y - spot->top));
  }
  flags &= ~kHotSpotListLocked;

  _HotSpot* last = first;
  while (last && last->next) last = last->next;
  _HotSpot* found = nullptr;
  // Searching from the tail makes the later of two overlapping spots win.
  for (_HotSpot* s = last; s; s = s->previous) {
    if (!(s->flags & kHotSpotDisabled) && s->Contains(x, y)) {
      found = s;
      break;
    }
  }
  if (!found) return 0;

  // A callback may destroy the list or the found spot; these scopes let the code return before it
  // uses either again.
  WatchScope self(this);
  WatchScope target(found);
  bool changed = false;
  u32 oldCursor = 0;
  if ((type == 0x8004 || type == 0x8005) && found != current) {
    _HotSpot* old = current;
    if (old) {
      oldCursor = old->cursorId;
      if (callback)
        callback(old->userData, old->id | 0x80020000u, reinterpret_cast<WinParam>(old),
                 PackPoint(x - old->left, y - old->top));
      if (self.dead() || target.dead()) return 0;
    }
    current = found;
    changed = true;
    if (callback)
      callback(found->userData, found->id | 0x80010000u, reinterpret_cast<WinParam>(found),
               PackPoint(x - found->left, y - found->top));
    if (self.dead() || target.dead()) return 0;
  }
  // Read before Deliver, because its callback may destroy the spot.
  const u32 newCursor = found->cursorId;
  const u32 result = Deliver(found, type, x, y);
  if (changed && newCursor != oldCursor && g_mouseSet) g_mouseSet(newCursor);
  return result;
}
