/*
 * Tells the time from the system clocks or from a driven counter that moves only through
 * AdvanceClock. The first use picks the mode from VENDARIA_BACKEND, and UseDrivenClock can change
 * it later. The driven wall time is kept as its value at counter 0, so advancing the counter moves
 * both.
 */
#include "platform/time.h"

#include <sched.h>
#include <time.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

struct Clock {
  bool chosen = false;
  bool driven = false;
  // Atomic so a sound thread may read the time while a test moves it.
  std::atomic<std::uint64_t> micros{0};  // driven counter
  std::atomic<std::int64_t> wall{0};     // driven wall clock at micros 0
};

constexpr std::int64_t kDrivenWallStart = 1000000000;

Clock& TheClock() {
  static Clock clock;
  if (!clock.chosen) {
    clock.chosen = true;
    const char* backend = std::getenv("VENDARIA_BACKEND");
    clock.driven = backend && std::strcmp(backend, "headless") == 0;
    clock.wall = kDrivenWallStart;
  }
  return clock;
}

std::uint64_t MonotonicNanos() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::uint64_t>(ts.tv_sec) * 1000000000ull +
         static_cast<std::uint64_t>(ts.tv_nsec);
}

}  // namespace

std::uint64_t PerformanceCounter() {
  Clock& c = TheClock();
  return c.driven ? c.micros.load() : MonotonicNanos();
}

std::uint64_t PerformanceFrequency() {
  // The driven counter is in microseconds, the system one in nanoseconds; divide a difference by
  // the frequency of the same mode.
  return TheClock().driven ? 1000000ull : 1000000000ull;
}

std::uint32_t TickCountMs() {
  Clock& c = TheClock();
  std::uint64_t ms = c.driven ? c.micros / 1000 : MonotonicNanos() / 1000000;
  // Wraps after 2^32 ms, about 49.7 days; unsigned differences stay right across the wrap.
  return static_cast<std::uint32_t>(ms);
}

std::int64_t WallClockSeconds() {
  Clock& c = TheClock();
  if (c.driven) return c.wall + static_cast<std::int64_t>(c.micros / 1000000);
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<std::int64_t>(ts.tv_sec);
}

void YieldThread() {
  sched_yield();
}

void UseDrivenClock(bool driven) {
  Clock& c = TheClock();
  // Only a switch from the system clock restarts the time; asking again while driven keeps it.
  if (driven && !c.driven) {
    c.micros = 0;
    c.wall = kDrivenWallStart;
  }
  c.driven = driven;
}

bool IsClockDriven() {
  return TheClock().driven;
}

void AdvanceClock(std::uint64_t microseconds) {
  Clock& c = TheClock();
  if (c.driven) c.micros += microseconds;
}

void SetDrivenWallClock(std::int64_t seconds) {
  Clock& c = TheClock();
  // With 5000000 micros elapsed, setting 100 stores 95, and WallClockSeconds returns 95 + 5.
  if (c.driven) c.wall = seconds - static_cast<std::int64_t>(c.micros / 1000000);
}

}  // namespace platform
