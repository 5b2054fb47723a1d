#include "serial/Clock.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace Clock {
namespace {

std::uint64_t RealMs()
{
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The tick runs on from where it stood when the rate last changed, so that a new
// rate never makes it jump: tick = baseTick + (now - baseRealMs) * rate.
struct Pace
{
    std::mutex mutex;
    std::uint64_t baseRealMs = 0;
    std::uint32_t baseTick = 0;
    unsigned rate = 1;

    std::uint32_t TickAt(std::uint64_t realMs) const
    {
        return static_cast<std::uint32_t>(baseTick + (realMs - baseRealMs) * rate);
    }
};

Pace& ThePace()
{
    static Pace pace;
    return pace;
}

} // namespace

std::uint32_t GetTickCount()
{
    Pace& pace = ThePace();
    std::lock_guard<std::mutex> lock(pace.mutex);
    return pace.TickAt(RealMs());
}

std::uint32_t Remaining(std::uint32_t start, std::uint32_t limitMs)
{
    const std::uint32_t elapsed = GetTickCount() - start;
    return elapsed >= limitMs ? 0 : limitMs - elapsed;
}

void SleepMs(unsigned ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

unsigned RealMsFor(std::uint32_t tickMs)
{
    if (tickMs == 0)
        return 0;
    unsigned rate;
    {
        Pace& pace = ThePace();
        std::lock_guard<std::mutex> lock(pace.mutex);
        rate = pace.rate;
    }
    if (rate == 0) // the tick stands still: wait as long as at the normal rate
        return tickMs;
    const unsigned real = tickMs / rate;
    return real == 0 ? 1 : real;
}

void SetRateForTesting(unsigned factor)
{
    Pace& pace = ThePace();
    std::lock_guard<std::mutex> lock(pace.mutex);
    const std::uint64_t now = RealMs();
    pace.baseTick = pace.TickAt(now);
    pace.baseRealMs = now;
    pace.rate = factor;
}

} // namespace Clock
