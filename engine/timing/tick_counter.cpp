/*
 * Turns elapsed performance-counter time into ticks, kept as a saturating count or as a posted
 * event. Update compares the counter with next_tick_ and hands the ticks due to GiveTicks, which
 * acts by mode. Start has to come before a rate is set, because it reads the shared frequency that
 * periods are computed from and clears the period.
 */
#include "timing/tick_counter.h"

#include <new>

#include "base/numeric.h"
#include "memory/debug_log.h"
#include "platform/time.h"

namespace {

// Counts per second of the performance counter, shared by every counter.
u64 g_frequency = 0;

}  // namespace

TickCounter::TickCounter(int eventMode) : rate_(kDefaultRate) {
  SetTickEvent(eventMode);
}

TickCounter::~TickCounter() {
  SetTickEvent(0);
}

void TickCounter::Start() {
  u64 frequency = platform::PerformanceFrequency();
  if (frequency == 0) {
    DebugMessage("*** QueryPerformanceFrequency returned FALSE ***");
  } else {
    g_frequency = frequency;
  }
  next_tick_ = platform::PerformanceCounter();
  period_ = 0;
  start_tick_ = platform::TickCountMs();
  pending_ticks_ = 0;
}

void TickCounter::Update() {
  const u64 now = platform::PerformanceCounter();
  if (period_ == 0) {
    next_tick_ = now;
    GiveTicks(1);
    return;
  }
  const i64 behind = static_cast<i64>(now - next_tick_);
  if (behind <= 0) return;
  // The ticks the loop "next += period while now > next" would give, at once.
  const u64 ticks = (static_cast<u64>(behind) - 1) / period_ + 1;
  // With a period of 100 and 250 counts behind, 249 / 100 + 1 gives 3 ticks and next_tick_ ends 50
  // ahead; exactly 100 behind gives 1. Adding whole periods instead of taking now keeps the
  // fraction, so the rate does not drift.
  next_tick_ += ticks * period_;
  GiveTicks(ticks);
}

void TickCounter::GiveTicks(u64 count) {
  if (count_mode()) {
    u64 sum = u64{pending_ticks_} + count;
    pending_ticks_ = sum > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<u32>(sum);
  } else if (tick_event_) {
    // Several ticks at once leave a single post, since the event just stays posted until it is
    // reset.
    tick_event_->Post();
  }
}

void TickCounter::SetTickRate(u32 ticksPerSecond) {
  period_ = ticksPerSecond ? g_frequency / ticksPerSecond : 0;
  rate_ = ticksPerSecond;
  pending_ticks_ = 0;
}

void TickCounter::SetSecondsPerTick(float seconds) {
  period_ = SaturatingCast<u64>(static_cast<double>(g_frequency) * static_cast<double>(seconds));
  rate_ = 0;
  pending_ticks_ = 0;
}

int TickCounter::IsTickPending() {
  if (count_mode()) return pending_ticks_ > 0 ? 1 : 0;
  return tick_event_ ? tick_event_->IsPosted() : 0;
}

void TickCounter::ClearPendingTicks() {
  if (count_mode()) {
    pending_ticks_ = 0;
  } else if (tick_event_) {
    tick_event_->Reset();
  }
}

void TickCounter::SetTickEvent(int on) {
  // A present event is replaced, not leaked.
  delete tick_event_;
  tick_event_ = nullptr;
  if (on == 0) {
    flags_ |= kCountMode;
  } else {
    flags_ &= ~kCountMode;
    // The pointer is null when memory runs out, so code that uses tick_event_ has to test it
    // first.
    tick_event_ = new (std::nothrow) EventSem;
  }
}

u32 TickCounter::QuerySystemTick() const {
  return platform::TickCountMs() - start_tick_;
}

u32 TickCounter::MillisecondsToNextTick() const {
  if (period_ == 0 || g_frequency == 0) return 0;
  // Update gives the tick once the counter has passed next_tick_.
  const i64 ahead = static_cast<i64>(next_tick_ - platform::PerformanceCounter()) + 1;
  if (ahead <= 0) return 0;
  // Adding g_frequency - 1 rounds up: 1500 counts at 1,000,000 per second give 2 ms, not 1.
  const u64 ms = (static_cast<u64>(ahead) * 1000 + g_frequency - 1) / g_frequency;
  return ms > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<u32>(ms);
}

void TickCounter::StartTickRateSetCountdown() {
  countdown_ = kCalibrationCalls;
  calibration_start_ = 0;
}

void TickCounter::CheckTickCountdown(u32 now) {
  if (countdown_ == 0) return;
  // A start of 0 means not yet taken, so the first call just notes the time and the countdown
  // begins with the next one.
  if (calibration_start_ == 0) {
    calibration_start_ = QuerySystemTick();
    return;
  }
  if (--countdown_ != 0) return;
  u32 rate = (now - calibration_start_) / kCalibrationCalls;
  if (rate < kDefaultRate) rate = kDefaultRate;
  SetTickRate(rate);
}

void TickCounter::CancelTickRateSetCountdown() {
  countdown_ = 0;
}
