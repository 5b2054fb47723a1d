#include "serial/Clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace Clock {
namespace {
std::atomic<unsigned> g_rate{1};
}

std::uint32_t GetTickCount()
{
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms) * g_rate.load());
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
    g_rate.store(factor == 0 ? 1 : factor);
}

} // namespace Clock
