/*
 * Wraps the platform's clocks and keeps a one-place tick flag: several posts before a take count
 * as one tick.
 */
#include "sim/core_clock.h"

#include "platform/time.h"

namespace {
bool tickPosted = false;
}

u32 CoreQueryTick() {
  return platform::TickCountMs();
}

u32 CoreQuerySeconds() {
  return static_cast<u32>(platform::WallClockSeconds());
}

void PostCoreTick() {
  tickPosted = true;
}

bool TakeCoreTick() {
  bool was = tickPosted;
  tickPosted = false;
  return was;
}

void ResetCoreTick() {
  tickPosted = false;
}
