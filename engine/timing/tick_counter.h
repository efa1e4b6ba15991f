// The engine's time base: a fixed rate of ticks from the performance counter.
//
// The shell calls Update once per pass of its idle loop; whole periods that
// have passed since the last tick each give one tick, so ticks missed during
// a stall all arrive at the next Update. In count mode ticks add to a pending
// count; in event mode they post an EventSem. Until a rate is set the period
// is 0 and every Update gives exactly one tick. Main thread only.
#pragma once

#include "base/types.h"
#include "timing/sync.h"

class TickCounter {
 public:
  static constexpr u32 kDefaultRate = 30;
  static constexpr u32 kCalibrationCalls = 150;

  // eventMode non-zero: event mode, else count mode. Rate 30, period 0.
  explicit TickCounter(int eventMode);
  ~TickCounter();
  TickCounter(const TickCounter&) = delete;
  TickCounter& operator=(const TickCounter&) = delete;

  // Reads the counter frequency (kept when the counter reports none), the
  // next tick falls due now, period 0, no ticks pending, start tick now.
  void Start();
  void Update();
  // Period = frequency / rate; rate 0 gives period 0 (one tick per Update).
  void SetTickRate(u32 ticksPerSecond);
  // Period = frequency x seconds, cut to a whole number; rate 0.
  void SetSecondsPerTick(float seconds);
  int IsTickPending();
  void ClearPendingTicks();
  // 0: count mode, the tick event deleted. Otherwise event mode with a new,
  // unposted tick event. The pending count and the period are kept.
  void SetTickEvent(int on);
  // Milliseconds since Start, modulo 2^32.
  u32 QuerySystemTick() const;
  // Milliseconds until Update gives the next tick, rounded up; 0 when one is
  // due now or no rate is set (every Update then gives one).
  u32 MillisecondsToNextTick() const;

  // A rate calibration over 150 calls of CheckTickCountdown; nothing in the
  // game starts one.
  void StartTickRateSetCountdown();
  void CheckTickCountdown(u32 now);
  void CancelTickRateSetCountdown();

  u32 rate() const { return rate_; }
  u64 period() const { return period_; }
  u32 pending_ticks() const { return pending_ticks_; }
  bool count_mode() const { return (flags_ & kCountMode) != 0; }
  EventSem* tick_event() const { return tick_event_; }
  u32 calibration_countdown() const { return countdown_; }

 private:
  static constexpr u32 kCountMode = 1;

  void GiveTicks(u64 count);

  u32 start_tick_ = 0;
  u32 rate_ = 0;
  u32 countdown_ = 0;
  u32 calibration_start_ = 0;
  EventSem* tick_event_ = nullptr;
  u32 flags_ = 0;
  u32 pending_ticks_ = 0;
  u64 period_ = 0;
  u64 next_tick_ = 0;
};
