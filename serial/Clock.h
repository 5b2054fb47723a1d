// Millisecond tick count and sleeping, as every waiting loop of the program uses them.
//
// The tick is a 32-bit count from the steady clock; a limit of n ms is exceeded when
// the unsigned difference of two ticks is greater than n, so the wrap-around of the
// counter does no harm. Tests may let the tick run faster than real time, so that the
// protocol's long time limits are reached quickly; sleeps always stay real.
#pragma once

#include <cstdint>

namespace Clock {

std::uint32_t GetTickCount();

// True when more than limitMs have passed since start.
inline bool Exceeded(std::uint32_t start, std::uint32_t limitMs)
{
    return static_cast<std::uint32_t>(GetTickCount() - start) > limitMs;
}

// Milliseconds left of limitMs since start, 0 once the limit is reached.
std::uint32_t Remaining(std::uint32_t start, std::uint32_t limitMs);

void SleepMs(unsigned ms);

// Real milliseconds that pass while the tick advances by tickMs (at least 1 for tickMs > 0).
unsigned RealMsFor(std::uint32_t tickMs);

// Makes the tick advance `factor` times faster than real time (1 = real time; 0
// holds it still, so that no time limit runs out until the rate is raised again).
// The tick goes on from where it stands: a new rate never makes it jump.
void SetRateForTesting(unsigned factor);

} // namespace Clock
