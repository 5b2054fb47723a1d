// Runs the program's tick faster for one scope, so that a test reaches a protocol's
// time limit quickly; the normal rate comes back when the scope ends, also when the
// test fails or throws on the way.
#pragma once

#include "serial/Clock.h"

class ScopedClockRate
{
public:
    explicit ScopedClockRate(unsigned rate) { Clock::SetRateForTesting(rate); }
    ~ScopedClockRate() { Clock::SetRateForTesting(1); }
    ScopedClockRate(const ScopedClockRate&) = delete;
    ScopedClockRate& operator=(const ScopedClockRate&) = delete;
};
