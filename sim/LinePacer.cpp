/*
 * Turns each byte into an absolute deadline: m_rx and m_tx each keep a burst start and the number
 * of bytes counted since. A byte's deadline is that start plus the line time of its place in the
 * burst. Received bytes are counted as they are read, while for sending NextSendDone and DueBytes
 * only look and Sent commits.
 */
#include "sim/LinePacer.h"

namespace {
constexpr std::uint64_t kBitsPerByte = 10;
constexpr std::uint64_t kNanosPerSecond = 1000000000ull;
} // namespace

void LinePacer::SetBaud(unsigned baud)
{
    m_baud = baud;
    // The bursts are dropped so that deadlines at the old rate do not carry over.
    m_rx = Burst{};
    m_tx = Burst{};
}

SimClock::duration LinePacer::LineTime(std::uint64_t count) const
{
    if (m_baud == 0)
        return SimClock::duration::zero();
    // Exact in integer nanoseconds for any count a burst reaches (no overflow below
    // 9e8 bytes, and a burst restarts whenever the line idles).
    // Rounded up, so that DueBytes counts a byte as done at its deadline.
    const std::uint64_t nanos = (count * kBitsPerByte * kNanosPerSecond + m_baud - 1) / m_baud;
    // At 9600 baud one byte costs 10e9 / 9600 = 1041666.7 ns, rounded up to 1041667 ns.
    return std::chrono::duration_cast<SimClock::duration>(std::chrono::nanoseconds(nanos));
}

TimePoint LinePacer::DoneAt(const Burst& burst, std::uint64_t bytes) const
{
    return burst.start + LineTime(bytes);
}

void LinePacer::StartIfIdle(Burst& burst, TimePoint at) const
{
    // A burst whose last byte is done exactly at at continues, so back-to-back bytes keep their
    // absolute deadlines.
    if (burst.bytes == 0 || DoneAt(burst, burst.bytes) < at) {
        burst.start = at;
        burst.bytes = 0;
    }
}

TimePoint LinePacer::ArrivalOf(TimePoint readAt)
{
    if (!Enabled())
        return readAt;
    StartIfIdle(m_rx, readAt);
    ++m_rx.bytes;
    return DoneAt(m_rx, m_rx.bytes);
}

TimePoint LinePacer::NextSendDone(TimePoint readyAt)
{
    if (!Enabled())
        return readyAt;
    StartIfIdle(m_tx, readyAt);
    return DoneAt(m_tx, m_tx.bytes + 1);
}

std::uint64_t LinePacer::DueBytes(TimePoint readyAt, TimePoint now, std::uint64_t max)
{
    if (!Enabled())
        return max;
    StartIfIdle(m_tx, readyAt);
    if (now < m_tx.start)
        return 0;
    const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(now - m_tx.start).count();
    // This rounds down: at 9600 baud, 2.1 ms after the start 2 bytes are done, and taking away
    // those already committed gives the due count.
    const std::uint64_t doneByNow =
        static_cast<std::uint64_t>(elapsed) * m_baud / (kBitsPerByte * kNanosPerSecond);
    if (doneByNow <= m_tx.bytes)
        return 0;
    const std::uint64_t due = doneByNow - m_tx.bytes;
    return due < max ? due : max;
}

void LinePacer::Sent(std::uint64_t count)
{
    if (Enabled())
        m_tx.bytes += count;
}

TimePoint LinePacer::SendIdleAt() const
{
    return DoneAt(m_tx, m_tx.bytes);
}
