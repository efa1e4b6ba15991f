// Hit rectangles and the list that hit-tests them, topmost first, with enter
// and leave messages and a lock that sends everything to one rectangle.
//
// Callbacks run inside the delivery and may destroy the rectangle they were
// given, or the object that owns the list. Watchable lets the delivery tell:
// a WatchScope set on an object before a callback reads dead() afterwards,
// and nothing of a dead object is touched again.
#pragma once

#include <cstdint>

#include "base/types.h"

class Canvas;

// Message parameters are wide enough to carry a pointer (a hot spot, a text).
using WinParam = std::uintptr_t;

class Watchable;

struct Watch {
  bool dead = false;
  Watch* outer = nullptr;
};

class Watchable {
 public:
  Watchable() = default;
  Watchable(const Watchable&) = delete;
  Watchable& operator=(const Watchable&) = delete;
  ~Watchable() {
    for (Watch* w = watches_; w; w = w->outer) w->dead = true;
  }

 private:
  friend class WatchScope;
  Watch* watches_ = nullptr;
};

// Scopes on one object nest strictly, so popping restores the outer one (the
// object holds the scope's address only while the scope lives).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
class WatchScope {
 public:
  explicit WatchScope(Watchable* target) : target_(target) {
    if (!target_) return;
    watch_.outer = target_->watches_;
    target_->watches_ = &watch_;
  }
  ~WatchScope() {
    if (target_ && !watch_.dead) target_->watches_ = watch_.outer;
  }
  WatchScope(const WatchScope&) = delete;
  WatchScope& operator=(const WatchScope&) = delete;
  bool dead() const { return watch_.dead; }

 private:
  Watchable* target_;
  Watch watch_;
};
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

constexpr u32 kHotSpotDisabled = 0x4;
constexpr u32 kHotSpotListLocked = 0x1;

struct _HotSpot : Watchable {
  i16 left = 0, right = 0, top = 0, bottom = 0;  // inclusive, parent's coordinates
  u32 cursorId = 0;
  u16 id = 0;
  void* userData = nullptr;
  u32 flags = 0;
  Canvas* mask = nullptr;  // pixel values replace the id
  _HotSpot* next = nullptr;
  _HotSpot* previous = nullptr;

  bool Contains(i16 x, i16 y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

using HotSpotCallback = u32 (*)(void* user, u32 message, WinParam spot, WinParam point);

// (y << 16) | (x & 0xFFFF), the form of every mouse point.
inline u32 PackPoint(i32 x, i32 y) {
  return (static_cast<u32>(static_cast<u16>(y)) << 16) | static_cast<u16>(x);
}
inline i16 PointX(WinParam p) {
  return static_cast<i16>(static_cast<u16>(p & 0xFFFF));
}
inline i16 PointY(WinParam p) {
  return static_cast<i16>(static_cast<u16>((p >> 16) & 0xFFFF));
}

// The function that changes the pointer's shape (the shell installs its own).
using MouseSetFunction = void (*)(u32 cursorId);
void HotSpotSetMouseSet(MouseSetFunction function);

class HotSpotList : public Watchable {
 public:
  HotSpotList() = default;
  void DeactivateList();
  void ActivateList(_HotSpot* first, void* user, HotSpotCallback callback);
  // 1 with a current rectangle (now locked), else 0.
  int LockFocus();
  void UnlockFocus() { flags &= ~kHotSpotListLocked; }
  u32 QueryFocusLocked() const { return flags & kHotSpotListLocked; }
  // Delivers a mouse message at (x, y) of the list's owner; the callback's result.
  u32 ProcessMouseInput(i16 x, i16 y, u16 type);

  _HotSpot* first = nullptr;
  HotSpotCallback callback = nullptr;
  u32 flags = 0;
  _HotSpot* current = nullptr;
  void* user = nullptr;

 private:
  u32 Deliver(_HotSpot* spot, u16 type, i16 x, i16 y);
};
