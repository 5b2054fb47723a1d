// Processor time of the program's waiting loop (read what is pending, wait up to
// 10 ms for more) on a port whose device has gone, against a live port that stays
// quiet, and against a loop that trusts poll alone: a hung-up port reports itself
// readable at once, for ever, and such a loop spins a core.
#include "serial/Clock.h"
#include "serial/PortNames.h"
#include "serial/SerialComm.h"
#include "serial/SerialPort.h"

#include "tests/support/Pty.h"
#include "tests/support/TempDir.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <sys/resource.h>

namespace {

constexpr int kSeconds = 2;
constexpr std::uint32_t kPollMs = 10;

double CpuMs()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

void Measure(const char* what, const std::function<void()>& pass)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(kSeconds);
    const double cpuStart = CpuMs();
    long passes = 0;
    while (std::chrono::steady_clock::now() < end) {
        pass();
        ++passes;
    }
    const double cpu = CpuMs() - cpuStart;
    std::printf("%-44s %8ld passes in %d s, processor %7.1f ms (%5.1f %% of one core)\n", what, passes, kSeconds,
                cpu, cpu / (kSeconds * 10.0));
}

} // namespace

int main()
{
    ScopedWorkDir dir;
    Pty pty;
    LinkPort(1, pty.SlavePath());
    SerialComm serial;
    serial.SetPortName("com1");
    if (!serial.Connect())
        return 1;
    const auto waitingLoop = [&serial] {
        serial.ReadAvailable();
        serial.WaitForData(kPollMs);
    };
    Measure("live port, quiet", waitingLoop);

    pty.CloseMaster();
    Measure("device gone (the program's loop)", waitingLoop);
    std::printf("  device lost noticed: %s\n", serial.DeviceLost() ? "yes" : "no");

    SerialPort port;
    Pty other;
    port.Open(other.SlavePath(), LineSettings{});
    other.CloseMaster();
    char buffer[1024];
    Measure("device gone, a loop that trusts poll alone", [&port, &buffer] {
        port.WaitReadable(static_cast<int>(kPollMs));
        port.Read(buffer, sizeof buffer);
    });
    return 0;
}
