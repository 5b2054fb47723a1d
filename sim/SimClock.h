// The simulator's time: the steady clock, with durations given in (fractional)
// milliseconds as the options state them.
#pragma once

#include <chrono>

using SimClock = std::chrono::steady_clock;
using TimePoint = SimClock::time_point;

inline SimClock::duration Millis(double ms)
{
    return std::chrono::duration_cast<SimClock::duration>(std::chrono::duration<double, std::milli>(ms));
}
