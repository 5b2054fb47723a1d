// The same upload as upload_bench, but the way the technician runs it: the Update
// button of the real main window (under a display: xvfb-run), with its progress
// dialog and log, against the simulator paced at the line's baud rate. The simulator
// starts with its boot loader waiting for an image, so the update goes straight to
// the upload and the time from the button to the final message is the upload's.
// Reports the wall time, the line-rate time, their ratio and the program's processor
// time (everything this process did, the toolkit's drawing included) per turnaround,
// from the moment the file is chosen to the final message (the file chooser's
// own time is the technician's, not the update's).
//
//   upload_window_bench [DATA_RECORDS] [--image-kib K] [--turnarounds MS,MS,...] [--baud N] [--runs N]
//                       [--unpaced]
//
// DATA_RECORDS (default 4096) or --image-kib (K KiB of data) sets the image: 32 data
// bytes to a record, plus header, count and end record. --turnarounds (default
// 0,0.45,1.5,16) are the terminal's pauses between a record and its "O" at the line's
// baud rate (--baud, default 115200). Each turnaround runs N times (--runs, default
// 1) and the run with the median ratio is shown, with the ratios and processor
// shares of all runs after it: one run on a shared machine can be off by a few
// tenths of a percent either way.
// --unpaced runs the simulator without pacing, once, and reports the program's
// cost per record near the start and near the end of the upload: between the
// progress dialog's positions 5 and 6 (the first hundredth of the records) and
// between 103 and 104 (the last whole hundredth that is acknowledged), and the
// medians over the first and the last ten hundredths.
#include "ui/BV7ConfigurationUtility.h"

#include "tests/support/PortMask.h"
#include "tests/support/SimProcess.h"
#include "tests/support/TempDir.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

namespace {

class BenchApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

double CpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

// Answers the file dialog with the image and notes the final message box, without
// showing either.
class AnswerDialogs : public wxModalDialogHook
{
public:
    explicit AnswerDialogs(const wxString& path) : m_path(path) { Register(); }
    ~AnswerDialogs() override { Unregister(); }
    const wxString& Message() const { return m_message; }
    // When the file was chosen: the update's own time starts there.
    std::chrono::steady_clock::time_point ChosenWall() const { return m_chosenWall; }
    double ChosenCpu() const { return m_chosenCpu; }

protected:
    int Enter(wxDialog* dialog) override
    {
        if (auto* files = dynamic_cast<wxFileDialog*>(dialog)) {
            files->SetPath(m_path);
            // GTK's chooser takes a new path in the background: let it settle.
            for (int i = 0; i < 400 && files->GetPath() != m_path; ++i) {
                wxTheApp->Yield(true);
                wxMilliSleep(5);
            }
            m_chosenWall = std::chrono::steady_clock::now();
            m_chosenCpu = CpuSeconds();
            return wxID_OK;
        }
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog))
            m_message = box->GetMessage();
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}

private:
    wxString m_path;
    wxString m_message;
    std::chrono::steady_clock::time_point m_chosenWall;
    double m_chosenCpu = 0;
};

void SetTimerSlack(pid_t pid, unsigned long nanoseconds)
{
    if (std::FILE* file = std::fopen(("/proc/" + std::to_string(pid) + "/timerslack_ns").c_str(), "w")) {
        std::fprintf(file, "%lu", nanoseconds);
        std::fclose(file);
    }
}

double WallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Notes the wall and processor time at which the progress dialog first shows each
// position. It runs inside the dialog's updates, which the upload makes at every new
// position, so each note is taken when that position's record has been acknowledged.
class PositionClock : public wxTimer
{
public:
    struct Note
    {
        double wall;
        double cpu;
    };
    PositionClock() { Start(1); }
    const std::map<int, Note>& Notes() const { return m_notes; }

    void Notify() override
    {
        for (wxWindow* window : wxTopLevelWindows) {
            if (auto* progress = dynamic_cast<wxProgressDialog*>(window)) {
                const int position = progress->GetValue();
                if (m_notes.find(position) == m_notes.end())
                    m_notes[position] = {WallSeconds(), CpuSeconds()};
            }
        }
    }

private:
    std::map<int, Note> m_notes;
};

// The record at which the upload first shows position p (p > 5) with n records:
// the smallest k with (100 x k) / n + 5 >= p.
std::size_t FirstRecordAt(int p, std::size_t n)
{
    return (static_cast<std::size_t>(p - 5) * n + 99) / 100;
}

struct PerRecord
{
    std::size_t first = 0, last = 0; // record numbers
    double wallUs = 0, cpuUs = 0;
    bool seen = false;
};

// The cost per record between the positions from and to.
PerRecord Between(const PositionClock& clock, int from, int to, std::size_t records)
{
    PerRecord result;
    const auto a = clock.Notes().find(from), b = clock.Notes().find(to);
    if (a == clock.Notes().end() || b == clock.Notes().end())
        return result;
    result.first = from == 5 ? 1 : FirstRecordAt(from, records) + 1;
    result.last = FirstRecordAt(to, records);
    const double count = static_cast<double>(result.last - result.first + 1);
    result.wallUs = 1e6 * (b->second.wall - a->second.wall) / count;
    result.cpuUs = 1e6 * (b->second.cpu - a->second.cpu) / count;
    result.seen = true;
    return result;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void PrintPerRecord(const char* what, const PositionClock& clock, int from, int to, std::size_t records)
{
    const PerRecord r = Between(clock, from, to, records);
    if (!r.seen)
        std::printf("| %s | positions %d-%d not seen | | |\n", what, from, to);
    else
        std::printf("| %s | %zu-%zu | %.1f us | %.1f us |\n", what, r.first, r.last, r.wallUs, r.cpuUs);
}

// The medians over the ten hundredths that begin at position from: a moment of load
// on the shared machine moves one hundredth, not the median.
void PrintMedianOfTen(const char* what, const PositionClock& clock, int from, std::size_t records)
{
    std::vector<double> wall, cpu;
    std::size_t first = 0, last = 0;
    for (int p = from; p < from + 10; ++p) {
        const PerRecord r = Between(clock, p, p + 1, records);
        if (!r.seen)
            continue;
        if (!first)
            first = r.first;
        last = r.last;
        wall.push_back(r.wallUs);
        cpu.push_back(r.cpuUs);
    }
    std::printf("| %s | %zu-%zu | %.1f us | %.1f us |\n", what, first, last, Median(wall), Median(cpu));
}

// One update of the image at `path` through a new main window.
struct Run
{
    std::string failure; // empty when the update ended as it should
    double wallS = 0, cpuS = 0;
};

Run UpdateOnce(const std::string& path, std::size_t records, double turnaroundMs, unsigned baud, bool unpaced)
{
    std::ostringstream turnaround;
    turnaround << turnaroundMs;
    std::vector<std::string> simArgs{"--waiting-data", "--restart-delay-ms", "0"};
    if (!unpaced)
        simArgs.insert(simArgs.end(), {"--baud", std::to_string(baud), "--turnaround-ms", turnaround.str()});
    SimProcess sim(simArgs);
    SetTimerSlack(sim.Pid(), 1);
    auto* window = new BV7ConfigurationUtility(nullptr, ID_BV7CONFIGURATIONUTILITY, "BV7 Configuration Utility");
    window->Show();
    window->m_portChoice->SetStringSelection(sim.PortName());
    wxTheApp->Yield(true);

    AnswerDialogs answers(path);
    // The position notes need a fast timer, which runs inside each dialog update
    // and so costs the update time of its own: only the unpaced run, which reports
    // per-record figures, takes them.
    std::optional<PositionClock> positions;
    if (unpaced)
        positions.emplace();
    wxCommandEvent click(wxEVT_BUTTON, ID_BUTTON_UPDATE);
    click.SetEventObject(window->m_updateButton);
    window->m_updateButton->ProcessWindowEvent(click);
    // From the file chosen to the final message: reading and checking the image,
    // catching the boot loader, the upload and the end wait.
    Run run;
    run.wallS = std::chrono::duration<double>(std::chrono::steady_clock::now() - answers.ChosenWall()).count();
    run.cpuS = CpuSeconds() - answers.ChosenCpu();
    if (answers.Message() != "Firmware updated!" || sim.ReceivedRecords().size() != records) {
        run.failure = "\"" + answers.Message().utf8_string() + "\", " + std::to_string(sim.ReceivedRecords().size()) +
                      " records stored";
    } else if (unpaced) {
        std::printf("wall time %.3f s, processor time %.3f s\n\n", run.wallS, run.cpuS);
        std::printf("| records | numbers | wall time per record | processor time per record |\n");
        std::printf("|---|---|---|---|\n");
        PrintPerRecord("first hundredth", *positions, 5, 6, records);
        PrintPerRecord("last hundredth", *positions, 103, 104, records);
        PrintMedianOfTen("first ten hundredths, median", *positions, 5, records);
        PrintMedianOfTen("last ten hundredths, median", *positions, 94, records);
    }
    window->Destroy();
    wxTheApp->ProcessIdle();
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    unsigned dataRecords = 4096;
    const unsigned recordBytes = 32;
    unsigned baud = 115200;
    std::vector<double> turnaroundsMs{0, 0.45, 1.5, 16};
    unsigned runs = 1;
    bool unpaced = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--image-kib") && i + 1 < argc) {
            dataRecords = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10) * 1024 / recordBytes);
        } else if (!std::strcmp(argv[i], "--turnarounds") && i + 1 < argc) {
            turnaroundsMs.clear();
            std::istringstream list(argv[++i]);
            for (std::string item; std::getline(list, item, ',');)
                turnaroundsMs.push_back(std::strtod(item.c_str(), nullptr));
        } else if (!std::strcmp(argv[i], "--baud") && i + 1 < argc) {
            baud = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        } else if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) {
            runs = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        } else if (!std::strcmp(argv[i], "--unpaced")) {
            unpaced = true;
        } else if (argv[i][0] != '-') {
            dataRecords = static_cast<unsigned>(std::strtoul(argv[i], nullptr, 10));
        } else {
            runs = 0;
            break;
        }
    }
    if (runs == 0 || dataRecords == 0 || baud == 0) {
        std::fprintf(stderr, "usage: upload_window_bench [DATA_RECORDS] [--image-kib K] "
                             "[--turnarounds MS,MS,...] [--baud N] [--runs N] [--unpaced]\n");
        return 2;
    }
    if (unpaced) {
        turnaroundsMs = {0};
        runs = 1;
    }

    wxApp::SetInstance(new BenchApp);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "No display: run under xvfb-run\n");
        return 2;
    }
    wxTheApp->CallOnInit();
    wxLog::EnableLogging(false);

    ScopedWorkDir dir;
    MaskAllPorts();
    const std::string path = dir.File("Brisvenda_4_FW.mhx");
    std::ostringstream command;
    command << "srec_cat -generate 0 " << dataRecords * recordBytes
            << " -repeat-string 'BV7 upload benchmark' -execution-start-address 0 -o " << path
            << " -Motorola -Output_Block_Size " << recordBytes;
    if (std::system(command.str().c_str()) != 0) {
        std::fprintf(stderr, "srec_cat failed\n");
        return 1;
    }
    std::uint64_t lineBytes = 0;
    std::size_t records = 0;
    {
        std::istringstream lines(ReadFileText(path));
        for (std::string line; std::getline(lines, line);) {
            if (line.empty())
                continue;
            ++records;
            lineBytes += line.size() + 2; // with CR LF
        }
    }
    // Each record but the last is answered "O"; the last with the end text.
    lineBytes += (records - 1) + std::string("FW written. Starting.\r\n").size();

    if (unpaced) {
        std::printf("Update through the main window: %zu records, simulator unpaced\n\n", records);
    } else {
        std::printf("Update through the main window: %zu records at %u baud, %u run(s) each; the run with the "
                    "median ratio is shown\n\n", records, baud, runs);
        std::printf("| turnaround | wall time | line-rate time | line / wall | processor time | processor share |"
                    " line / wall of all runs | processor share of all runs |\n");
        std::printf("|---|---|---|---|---|---|---|---|\n");
    }
    int status = 0;
    for (double turnaroundMs : turnaroundsMs) {
        const double line = lineBytes * 10.0 / baud + records * turnaroundMs / 1000.0;
        std::vector<Run> done;
        for (unsigned i = 0; i < runs; ++i) {
            Run run = UpdateOnce(path, records, turnaroundMs, baud, unpaced);
            if (!run.failure.empty()) {
                std::printf("| %g ms | failed: %s |\n", turnaroundMs, run.failure.c_str());
                status = 1;
                break;
            }
            done.push_back(run);
        }
        if (unpaced || done.size() != runs)
            continue;
        std::string ratios, shares;
        for (const Run& run : done) {
            char text[64];
            std::snprintf(text, sizeof text, "%s%.4f", ratios.empty() ? "" : ", ", line / run.wallS);
            ratios += text;
            std::snprintf(text, sizeof text, "%s%.2f%%", shares.empty() ? "" : ", ", 100.0 * run.cpuS / run.wallS);
            shares += text;
        }
        // The median by ratio: the shortest wall time of the upper half.
        std::sort(done.begin(), done.end(), [](const Run& a, const Run& b) { return a.wallS < b.wallS; });
        const Run& median = done[done.size() / 2];
        std::printf("| %g ms | %.3f s | %.3f s | %.4f | %.3f s | %.2f%% | %s | %s |\n", turnaroundMs, median.wallS, line,
                    line / median.wallS, median.cpuS, 100.0 * median.cpuS / median.wallS, ratios.c_str(),
                    shares.c_str());
        std::fflush(stdout);
    }
    wxEntryCleanup();
    return status;
}
