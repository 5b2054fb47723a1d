// Runs the program's tick faster for one scope, so that a test reaches a protocol's
// time limit quickly; the normal rate comes back when the scope ends, also when the
// test fails or throws on the way.
#pragma once

#include "serial/Clock.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

class ScopedClockRate
{
public:
    explicit ScopedClockRate(unsigned rate) { Clock::SetRateForTesting(rate); }
    ~ScopedClockRate() { Clock::SetRateForTesting(1); }
    ScopedClockRate(const ScopedClockRate&) = delete;
    ScopedClockRate& operator=(const ScopedClockRate&) = delete;
};

// Holds the program's tick still until `ready` holds, then lets it run `rate` times
// faster than real time. A wait whose limit must not run out before something has
// happened and been seen (a hang-up noticed, a line received) cannot lose that race
// however loaded the machine is: its limit only starts to run once `ready` is true.
// `ready` is asked from a thread of this object's own, every 2 ms; after 30 s the
// tick runs anyway, so that a program that never gets there fails the test's checks
// instead of waiting for ever. The normal rate comes back when the object goes.
class TickHeldUntil
{
public:
    TickHeldUntil(std::function<bool()> ready, unsigned rate)
    {
        Clock::SetRateForTesting(0);
        m_thread = std::thread([this, ready = std::move(ready), rate] {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (!m_ending && !ready() && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            Clock::SetRateForTesting(rate);
        });
    }
    ~TickHeldUntil()
    {
        m_ending = true;
        m_thread.join();
        Clock::SetRateForTesting(1);
    }
    TickHeldUntil(const TickHeldUntil&) = delete;
    TickHeldUntil& operator=(const TickHeldUntil&) = delete;

private:
    std::atomic<bool> m_ending{false};
    std::thread m_thread;
};
