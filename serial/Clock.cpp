#include "serial/Clock.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>

namespace Clock {
namespace {
// tick = g_base + real ms * g_rate; a change of rate moves g_base so that the tick
// goes on from where it was instead of jumping.
std::atomic<unsigned> g_rate{1};
std::int64_t g_base = 0;
std::mutex g_mutex;

std::int64_t RealMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

std::uint32_t GetTickCount()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(g_base + RealMs() * g_rate.load()));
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
    const unsigned real = tickMs / g_rate.load();
    return real == 0 ? 1 : real;
}

void SetRateForTesting(unsigned factor)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    const std::int64_t now = RealMs();
    const std::int64_t tick = g_base + now * g_rate.load();
    g_rate.store(factor == 0 ? 1 : factor);
    g_base = tick - now * g_rate.load();
}

} // namespace Clock
