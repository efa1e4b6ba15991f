// Time as the engine sees it: a high-resolution counter, a millisecond tick,
// the wall clock and a yield.
//
// Two clocks stand behind these functions. The system clock reads the
// machine's monotonic and real-time clocks. The driven clock stands still
// until a test moves it with AdvanceClock, so tick-based code runs the same
// on every machine. The driven clock is chosen when the environment variable
// VENDARIA_BACKEND is "headless" at the first call, or at any time with
// UseDrivenClock. None of these functions fail.
#pragma once

#include <cstdint>

namespace platform {

// Counts of the performance counter since an arbitrary origin, never
// decreasing, and the counts per second (1,000,000,000 on the system clock,
// 1,000,000 on the driven clock).
std::uint64_t PerformanceCounter();
std::uint64_t PerformanceFrequency();

// Milliseconds since an arbitrary origin, wrapping modulo 2^32.
std::uint32_t TickCountMs();

// Seconds since 1970-01-01 UTC (what the random seeds are taken from).
std::int64_t WallClockSeconds();

// Gives up the rest of the thread's time slice. It does not move the driven
// clock.
void YieldThread();

// Switches between the driven clock (true) and the system clock (false). On
// switching to the driven clock it starts at counter 0, tick 0 and wall clock
// 1,000,000,000 s.
void UseDrivenClock(bool driven);
bool IsClockDriven();

// Moves the driven clock forward; ignored on the system clock.
void AdvanceClock(std::uint64_t microseconds);
// Sets the driven clock's wall-clock seconds; ignored on the system clock.
void SetDrivenWallClock(std::int64_t seconds);

}  // namespace platform
