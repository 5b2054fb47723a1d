// Upload benchmark: a firmware image of thousands of records through the real code
// path (FirmwareUpload on SerialComm over a pseudo-terminal) to the terminal simulator
// paced at the line's baud rate, for several turnaround times of the terminal.
//
// For each turnaround it reports the wall time of the upload, the line-rate time
// (every byte that crossed the line, both directions, at 10 bits per byte, plus one
// turnaround per record), their ratio, and the processor time this process used as
// a share of the wall time. The simulator runs as its own process; its time is not
// counted.
#include "bootloader/BootloaderCommand.h"
#include "bootloader/BootloaderDetection.h"
#include "bootloader/BootloaderProtocol.h"
#include "bootloader/FirmwareImage.h"
#include "bootloader/FirmwareUpload.h"
#include "serial/Clock.h"
#include "serial/SerialComm.h"

#include "tests/support/SimProcess.h"
#include "tests/support/TempDir.h"

#include <wx/init.h>
#include <wx/log.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Settings
{
    unsigned dataRecords = 4096;
    unsigned recordBytes = 32;
    unsigned baud = 115200;
    std::vector<double> turnaroundsMs{0, 0.45, 1.5, 16};
    unsigned runs = 3; // per turnaround; the run with the median ratio is reported
    bool exactSimulatorSleeps = true;
};

// The simulator paces the line by sleeping to absolute deadlines; the kernel lets a
// sleep run late by the process's timer slack (50 us by default), which would count
// against the program on every record. Where allowed, the benchmark takes that slack
// away, so that the simulator adds no error of its own.
void SetTimerSlack(pid_t pid, unsigned long nanoseconds)
{
    std::FILE* file = std::fopen(("/proc/" + std::to_string(pid) + "/timerslack_ns").c_str(), "w");
    if (!file)
        return;
    std::fprintf(file, "%lu", nanoseconds);
    std::fclose(file);
}

double CpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

// Brings the simulator's boot loader from its restart to waiting for an image, the
// way the update does: banner, carriage return, prompt, "HEXDWL", "Waiting data.".
bool EnterUploadMode(SerialComm& serial)
{
    const std::uint32_t start = Clock::GetTickCount();
    constexpr std::uint32_t kLimitMs = 20000;
    BootloaderDetection detection;
    detection.Start(start);
    bool prompt = false;
    while (!prompt) {
        if (Clock::Exceeded(start, kLimitMs))
            return false;
        serial.WaitForData(Bootloader::kDetectionPollMs);
        const wxString piece = serial.ReadAvailable();
        if (piece.empty())
            continue;
        switch (detection.Feed(piece, Clock::GetTickCount())) {
        case BootloaderDetection::Event::BannerFound: serial.Send(Bootloader::kEnter); break;
        case BootloaderDetection::Event::WaitingForData: return true;
        case BootloaderDetection::Event::PromptReached: prompt = true; break;
        case BootloaderDetection::Event::None: break;
        }
    }
    BootloaderCommand command(Bootloader::kFirmwareDownloadCommand, Bootloader::kWaitingData);
    serial.Send(command.Word());
    command.TakeFirstPiece(serial.ReadAvailable());
    command.Begin(Clock::GetTickCount());
    while (!command.IsComplete()) {
        if (command.TimedOut(Clock::GetTickCount()))
            return false;
        serial.WaitForData(Bootloader::kCommandPollMs);
        command.Append(serial.ReadAvailable());
    }
    return true;
}

// Lets the rest of "Waiting data." (its line end, still on the paced line) arrive, as
// it does in the window while the progress dialog shows the upload's start.
void WaitUntilQuiet(SerialComm& serial)
{
    constexpr std::uint32_t kQuietMs = 20;
    for (;;) {
        serial.WaitForData(kQuietMs);
        if (serial.ReadAvailable().empty())
            return;
    }
}

} // namespace

namespace {

struct Run
{
    double turnaroundMs = 0;
    bool ok = false;
    std::string failure;
    std::size_t records = 0;
    std::uint64_t bytes = 0;
    double wallS = 0;
    double lineS = 0;
    double cpuS = 0;
};

Run UploadOnce(const Settings& settings, const FirmwareImage& image, const std::vector<std::string>& records,
               double turnaroundMs)
{
    Run run;
    run.turnaroundMs = turnaroundMs;
    std::ostringstream turnaround;
    turnaround << turnaroundMs;
    SimProcess sim({"--baud", std::to_string(settings.baud), "--turnaround-ms", turnaround.str()});
    if (settings.exactSimulatorSleeps)
        SetTimerSlack(sim.Pid(), 1);
    SerialComm serial;
    serial.SetPortName(sim.PortName());
    if (!serial.Connect()) {
        run.failure = "cannot open " + sim.LinkPath();
        return run;
    }
    if (!EnterUploadMode(serial)) {
        run.failure = "the boot loader did not get ready for the image";
        return run;
    }
    WaitUntilQuiet(serial);

    FirmwareUpload upload(serial, image.Records());
    wxString log; // what the window's log would get
    FirmwareUpload::Callbacks callbacks;
    callbacks.progress = [](int) { return true; };
    callbacks.log = [&log](const wxString& reply) { log += reply; };

    const double cpuStart = CpuSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    const FirmwareUpload::Outcome outcome = upload.Run(callbacks);
    const auto wallEnd = std::chrono::steady_clock::now();
    run.cpuS = CpuSeconds() - cpuStart;
    run.wallS = std::chrono::duration<double>(wallEnd - wallStart).count();
    serial.Disconnect();

    run.records = upload.RecordsSent();
    run.bytes = upload.BytesSent() + upload.BytesReceived();
    run.lineS = run.bytes * 10.0 / settings.baud + run.records * turnaroundMs / 1000.0;
    if (outcome != FirmwareUpload::Outcome::Written)
        run.failure = "the upload ended with outcome " + std::to_string(static_cast<int>(outcome)) + " after " +
                      std::to_string(upload.RecordsSent()) + " records, reply \"" + upload.Reply().utf8_string() +
                      "\"";
    else if (sim.ReceivedRecords() != records)
        run.failure = "the simulator stored other records than the file holds";
    else
        run.ok = true;
    return run;
}

bool ParseArguments(int argc, char** argv, Settings& settings)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--records" && value) {
            settings.dataRecords = static_cast<unsigned>(std::strtoul(value, nullptr, 10));
        } else if (arg == "--record-bytes" && value) {
            settings.recordBytes = static_cast<unsigned>(std::strtoul(value, nullptr, 10));
        } else if (arg == "--runs" && value) {
            settings.runs = static_cast<unsigned>(std::strtoul(value, nullptr, 10));
        } else if (arg == "--baud" && value) {
            settings.baud = static_cast<unsigned>(std::strtoul(value, nullptr, 10));
        } else if (arg == "--default-slack") {
            settings.exactSimulatorSleeps = false;
            continue;
        } else if (arg == "--turnarounds" && value) {
            settings.turnaroundsMs.clear();
            std::istringstream list(value);
            for (std::string item; std::getline(list, item, ',');)
                settings.turnaroundsMs.push_back(std::strtod(item.c_str(), nullptr));
        } else {
            std::fprintf(stderr,
                         "usage: %s [--records N] [--record-bytes B] [--baud N] [--turnarounds MS,MS,...] [--runs N]"
                         " [--default-slack]\n",
                         argv[0]);
            return false;
        }
        ++i;
    }
    return settings.dataRecords > 0 && settings.recordBytes > 0 && settings.baud > 0 && settings.runs > 0 &&
           !settings.turnaroundsMs.empty();
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

} // namespace

int main(int argc, char** argv)
{
    Settings settings;
    if (!ParseArguments(argc, argv, settings))
        return 2;
    wxInitializer toolkit;
    wxLog::EnableLogging(false);

    ScopedWorkDir dir;
    const std::string path = dir.File("bench.mhx");
    std::ostringstream command;
    command << "srec_cat -generate 0 " << settings.dataRecords * settings.recordBytes
            << " -repeat-string 'BV7 upload benchmark' -execution-start-address 0 -o " << path
            << " -Motorola -Output_Block_Size " << settings.recordBytes;
    if (std::system(command.str().c_str()) != 0) {
        std::fprintf(stderr, "srec_cat failed: %s\n", command.str().c_str());
        return 1;
    }
    std::string bytes;
    wxString error;
    FirmwareImage image;
    if (!ReadWholeFile(path, bytes, error) || !FirmwareImage::Parse(bytes, image).Ok()) {
        std::fprintf(stderr, "cannot read the image\n");
        return 1;
    }
    const std::vector<std::string> records = Lines(bytes);

    std::printf("Upload of %zu records (%u data bytes each, %zu bytes in the file) at %u baud\n\n", image.Count(),
                settings.recordBytes, bytes.size(), settings.baud);
    std::printf("| turnaround | wall time | line-rate time | line / wall | processor time | processor share |"
                " line / wall of all runs |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    int status = 0;
    for (double turnaroundMs : settings.turnaroundsMs) {
        std::vector<Run> runs;
        for (unsigned i = 0; i < settings.runs; ++i) {
            Run run = UploadOnce(settings, image, records, turnaroundMs);
            if (!run.ok) {
                std::printf("| %g ms | failed: %s |\n", turnaroundMs, run.failure.c_str());
                status = 1;
                break;
            }
            runs.push_back(run);
        }
        if (runs.size() != settings.runs)
            continue;
        std::sort(runs.begin(), runs.end(),
                  [](const Run& a, const Run& b) { return a.lineS / a.wallS < b.lineS / b.wallS; });
        const Run& median = runs[runs.size() / 2];
        std::string all;
        for (const Run& run : runs) {
            char ratio[16];
            std::snprintf(ratio, sizeof ratio, "%.4f", run.lineS / run.wallS);
            all += (all.empty() ? "" : ", ") + std::string(ratio);
        }
        std::printf("| %g ms | %.3f s | %.3f s | %.4f | %.3f s | %.2f%% | %s |\n", turnaroundMs, median.wallS,
                    median.lineS, median.lineS / median.wallS, median.cpuS, 100.0 * median.cpuS / median.wallS,
                    all.c_str());
        std::fflush(stdout);
    }
    return status;
}
