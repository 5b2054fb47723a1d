// Line time at a given baud rate: each byte costs 10 bit times (start bit, 8 data
// bits, stop bit), in both directions at once (the line is full duplex).
//
// Deadlines are absolute: a burst that starts at t0 has its k-th byte (from 1) done
// at t0 + k x byte time, whatever the sleeps in between overslept, so pacing adds no
// error of its own. A direction that has been idle starts a new burst. Without a
// rate every byte is there at once.
#pragma once

#include "sim/SimClock.h"

#include <cstdint>

class LinePacer
{
public:
    void SetBaud(unsigned baud);
    bool Enabled() const { return m_baud != 0; }

    // When a byte the utility wrote (read by us at readAt) has fully come in.
    TimePoint ArrivalOf(TimePoint readAt);

    // When the next byte to send, ready at readyAt, will have fully left.
    TimePoint NextSendDone(TimePoint readyAt);
    // How many of the bytes ready at readyAt (at most max) have fully left by now;
    // Sent commits the ones that were written.
    std::uint64_t DueBytes(TimePoint readyAt, TimePoint now, std::uint64_t max);
    void Sent(std::uint64_t count);
    // When everything committed so far will have left.
    TimePoint SendIdleAt() const;

    // The time count bytes take on the line.
    SimClock::duration LineTime(std::uint64_t count) const;

private:
    struct Burst
    {
        TimePoint start{};
        std::uint64_t bytes = 0;
    };
    TimePoint DoneAt(const Burst& burst, std::uint64_t bytes) const;
    void StartIfIdle(Burst& burst, TimePoint at) const;

    unsigned m_baud = 0;
    Burst m_rx;
    Burst m_tx;
};
