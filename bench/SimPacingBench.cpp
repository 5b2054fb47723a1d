// Measures how closely the terminal simulator keeps the line rate it is given, so
// that other benchmarks can compare the program's upload with the line-rate limit:
//   - a flood at 115200 and 9600 baud, from its first byte to its last, against
//     (bytes - 1) byte times (10 bits a byte);
//   - the stop-and-wait upload the program does (a record out, its "O" back), per
//     record, against the line time of the record with its CR LF plus the "O";
//   - the same upload without pacing: the simulator's own cost per record;
//   - a parameter write (SetParameter) against a console with --delay-ms 50.
// Prints the median and the spread of repeated runs.
#include "serial/Clock.h"
#include "serial/PortNames.h"
#include "serial/SerialComm.h"
#include "serial/SerialPort.h"

#include "tests/support/SimProcess.h"
#include "tests/support/TempDir.h"

#include <wx/log.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

using BenchClock = std::chrono::steady_clock;

double LineMs(std::size_t bytes, unsigned baud)
{
    return bytes * 10.0 * 1000.0 / baud;
}

void Print(const char* what, std::vector<double> ms, double limitMs)
{
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    std::printf("%-52s median %9.3f ms  min %9.3f  max %9.3f  line time %9.3f ms  (%+.2f%%, %zu runs)\n", what,
                median, ms.front(), ms.back(), limitMs, limitMs > 0 ? (median / limitMs - 1.0) * 100.0 : 0.0,
                ms.size());
}

// From the first to the last byte of a flood of `bytes` at `baud`.
double FloodMs(unsigned baud, std::size_t bytes)
{
    ScopedWorkDir dir;
    SimProcess sim({"--baud", std::to_string(baud), "--restart-delay-ms", "0", "--boot-window-ms", "0"});
    SerialPort port;
    port.Open(PortNames::DevicePathFor(sim.PortName()), LineSettings{});
    sim.WaitForMode("app-start");
    char buffer[4096];
    while (port.WaitReadable(100) == SerialPort::WaitResult::Readable)
        port.Read(buffer, sizeof buffer);
    // The reader runs before the flood is asked for: Flood returns only once the
    // simulator has acknowledged the command, by which time bytes are on the line.
    BenchClock::time_point first{}, last{};
    std::thread reader([&] {
        std::size_t got = 0;
        char in[4096];
        while (got < bytes && port.WaitReadable(3000) == SerialPort::WaitResult::Readable) {
            const long n = port.Read(in, sizeof in);
            if (n <= 0)
                continue;
            const auto now = BenchClock::now();
            if (got == 0)
                first = now;
            last = now;
            got += static_cast<std::size_t>(n);
        }
    });
    sim.Flood(bytes);
    reader.join();
    return std::chrono::duration<double, std::milli>(last - first).count();
}

std::string Record(unsigned address)
{
    std::vector<unsigned> bytes = {35, (address >> 8) & 0xFF, address & 0xFF};
    for (unsigned i = 0; i < 32; ++i)
        bytes.push_back((address + i * 7) & 0xFF);
    unsigned sum = 0;
    std::string text = "S1";
    char hex[3];
    for (unsigned b : bytes) {
        sum += b;
        std::snprintf(hex, sizeof hex, "%02X", b);
        text += hex;
    }
    std::snprintf(hex, sizeof hex, "%02X", ~sum & 0xFF);
    return text + hex;
}

bool ReadUntil(SerialComm& serial, const wxString& marker, wxString& text)
{
    const auto end = BenchClock::now() + std::chrono::seconds(5);
    while (text.find(marker) == wxString::npos) {
        if (BenchClock::now() > end)
            return false;
        serial.WaitForData(10);
        text += serial.ReadAvailable();
    }
    return true;
}

// Milliseconds per acknowledged record of a stop-and-wait upload of `records` records.
double UploadMsPerRecord(const std::vector<std::string>& simArgs, std::size_t records)
{
    ScopedWorkDir dir;
    std::vector<std::string> args = {"--restart-delay-ms", "0", "--erase-ms", "0"};
    args.insert(args.end(), simArgs.begin(), simArgs.end());
    SimProcess sim(args);
    SerialComm serial;
    serial.SetPortName(sim.PortName());
    serial.Connect();
    wxString text;
    if (!ReadUntil(serial, "Press ENTER to enter", text))
        return -1;
    serial.Send("\r");
    text.clear();
    if (!ReadUntil(serial, ">", text))
        return -1;
    serial.Send("HEXDWL");
    text.clear();
    if (!ReadUntil(serial, "Waiting data.\r\n", text))
        return -1;
    const auto start = BenchClock::now();
    for (std::size_t i = 0; i < records; ++i) {
        serial.Send(Record(static_cast<unsigned>(i * 32)));
        // The program reads again at once while it waits for the acknowledgement.
        wxString answer;
        const auto end = BenchClock::now() + std::chrono::seconds(5);
        while (answer.empty() && BenchClock::now() < end)
            answer = serial.ReadAvailable();
        if (answer != "O")
            return -1;
    }
    return std::chrono::duration<double, std::milli>(BenchClock::now() - start).count() / records;
}

// Milliseconds of one SetParameter against a console that waits delayMs before answering.
std::vector<double> SetParameterMs(const std::string& delayMs, int runs)
{
    ScopedWorkDir dir;
    SimProcess sim({"--restart-delay-ms", "0", "--boot-window-ms", "0", "--delay-ms", delayMs});
    SerialComm serial;
    serial.SetPortName(sim.PortName());
    serial.Connect();
    wxString text;
    std::vector<double> ms;
    if (!ReadUntil(serial, "SPACE", text))
        return ms;
    serial.Send(" ");
    text.clear();
    if (!ReadUntil(serial, ">", text))
        return ms;
    for (int i = 0; i < runs; ++i) {
        const auto start = BenchClock::now();
        if (!serial.SetParameter("APN", "bench"))
            return {};
        ms.push_back(std::chrono::duration<double, std::milli>(BenchClock::now() - start).count());
    }
    return ms;
}

} // namespace

int main()
{
    wxLog::EnableLogging(false);
    const int runs = 5;
    const std::size_t recordBytes = Record(0).size() + 2; // with CR LF

    for (const unsigned baud : {115200u, 9600u}) {
        const std::size_t bytes = baud / 10; // one second of line time
        std::vector<double> ms;
        for (int i = 0; i < runs; ++i)
            ms.push_back(FloodMs(baud, bytes));
        const std::string what = "flood of " + std::to_string(bytes) + " bytes at " + std::to_string(baud);
        Print(what.c_str(), ms, LineMs(bytes - 1, baud));
    }

    const std::size_t records = 200;
    const struct { const char* what; std::vector<std::string> args; double limitMs; } uploads[] = {
        {"upload per record, 115200 baud", {"--baud", "115200"}, LineMs(recordBytes + 1, 115200)},
        {"upload per record, 115200 baud, 0.5 ms turnaround", {"--baud", "115200", "--turnaround-ms", "0.5"},
         LineMs(recordBytes + 1, 115200) + 0.5},
        {"upload per record, no pacing", {}, 0.0},
    };
    for (const auto& u : uploads) {
        std::vector<double> ms;
        for (int i = 0; i < runs; ++i)
            ms.push_back(UploadMsPerRecord(u.args, records));
        Print(u.what, ms, u.limitMs);
    }

    const std::vector<double> set = SetParameterMs("50", 10);
    if (!set.empty())
        Print("SetParameter, console with --delay-ms 50", set, 50.0);
    return 0;
}
