// The same upload as upload_bench, but the way the technician runs it: the Update
// button of the real main window (under a display: xvfb-run), with its progress
// dialog and log, against the simulator paced at the line's baud rate. The simulator
// starts with its boot loader waiting for an image, so the update goes straight to
// the upload and the time from the button to the final message is the upload's.
// Reports the wall time, the line-rate time, their ratio and the program's processor
// time (everything this process did, the toolkit's drawing included) per turnaround.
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
#include <wx/textctrl.h>

#include <chrono>
#include <cstdio>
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

// Answers the file dialog with the image and notes the final message box, without
// showing either.
class AnswerDialogs : public wxModalDialogHook
{
public:
    explicit AnswerDialogs(const wxString& path) : m_path(path) { Register(); }
    ~AnswerDialogs() override { Unregister(); }
    const wxString& Message() const { return m_message; }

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
};

double CpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

void SetTimerSlack(pid_t pid, unsigned long nanoseconds)
{
    if (std::FILE* file = std::fopen(("/proc/" + std::to_string(pid) + "/timerslack_ns").c_str(), "w")) {
        std::fprintf(file, "%lu", nanoseconds);
        std::fclose(file);
    }
}

} // namespace

int main(int argc, char** argv)
{
    unsigned dataRecords = 4096;
    const unsigned recordBytes = 32;
    const unsigned baud = 115200;
    std::vector<double> turnaroundsMs{0, 0.45, 1.5, 16};
    if (argc > 1)
        dataRecords = static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10));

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

    std::printf("Update through the main window: %zu records at %u baud\n\n", records, baud);
    std::printf("| turnaround | wall time | line-rate time | line / wall | processor time | processor share |\n");
    std::printf("|---|---|---|---|---|---|\n");
    int status = 0;
    for (double turnaroundMs : turnaroundsMs) {
        std::ostringstream turnaround;
        turnaround << turnaroundMs;
        SimProcess sim({"--baud", std::to_string(baud), "--turnaround-ms", turnaround.str(), "--waiting-data",
                        "--restart-delay-ms", "0"});
        SetTimerSlack(sim.Pid(), 1);
        auto* window = new BV7ConfigurationUtility(nullptr, ID_BV7CONFIGURATIONUTILITY, "BV7 Configuration Utility");
        window->Show();
        window->m_portChoice->SetStringSelection(sim.PortName());
        wxTheApp->Yield(true);

        AnswerDialogs answers(path);
        const double cpuStart = CpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        wxCommandEvent click(wxEVT_BUTTON, ID_BUTTON_UPDATE);
        click.SetEventObject(window->m_updateButton);
        window->m_updateButton->ProcessWindowEvent(click);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double cpu = CpuSeconds() - cpuStart;
        const double line = lineBytes * 10.0 / baud + records * turnaroundMs / 1000.0;

        if (answers.Message() != "Firmware updated!" || sim.ReceivedRecords().size() != records) {
            std::printf("| %g ms | failed: \"%s\", %zu records stored |\n", turnaroundMs,
                        answers.Message().utf8_string().c_str(), sim.ReceivedRecords().size());
            status = 1;
        } else {
            std::printf("| %g ms | %.3f s | %.3f s | %.4f | %.3f s | %.2f%% |\n", turnaroundMs, wall, line,
                        line / wall, cpu, 100.0 * cpu / wall);
        }
        std::fflush(stdout);
        window->Destroy();
        wxTheApp->ProcessIdle();
    }
    wxEntryCleanup();
    return status;
}
