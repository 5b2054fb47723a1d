// Measures what the detection loop's log costs while a terminal talks without ever
// asking for "SPACE": one pass every 10 ms brings about 115 bytes at 115200 baud.
// Compares putting the whole collected text into the log on every pass with the
// detector's updates (append what is new), in a real multi-line text control.
// Prints the mean cost of a pass early on and after 10 s, 30 s of talk.
#include "terminal/TerminalDetector.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/textctrl.h>

#include <chrono>
#include <cstdio>
#include <functional>

namespace {

class BenchApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

using SteadyClock = std::chrono::steady_clock;

const wxString kChunk = "12:00:01 CAN C idle, waiting for the vehicle bus; GPRS registering, signal 17; "
                        "no downloads pending\r\n"; // 100 characters

// Runs `passes` passes and prints the mean cost of the passes in three windows.
void Run(const char* what, int passes, const std::function<void(wxTextCtrl*, int)>& pass)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench");
    auto* log = new wxTextCtrl(frame, wxID_ANY, "", wxDefaultPosition, wxSize(640, 250),
                               wxTE_MULTILINE | wxTE_READONLY);
    frame->Show();
    const int windows[] = {0, 1000, passes - 100};
    double meanMs[3] = {0, 0, 0};
    for (int i = 0; i < passes; ++i) {
        const auto start = SteadyClock::now();
        pass(log, i);
        log->Update();
        const double ms = std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
        for (int w = 0; w < 3; ++w)
            if (i >= windows[w] && i < windows[w] + 100)
                meanMs[w] += ms / 100;
    }
    std::printf("%-34s pass 0-99: %7.3f ms   pass 1000-1099 (10 s): %7.3f ms   pass %d-%d (%d s): %7.3f ms\n",
                what, meanMs[0], meanMs[1], windows[2], passes - 1, passes / 100, meanMs[2]);
    frame->Destroy();
    wxTheApp->ProcessIdle();
}

} // namespace

int main(int argc, char** argv)
{
    wxApp::SetInstance(new BenchApp);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "No display: run under xvfb-run\n");
        return 2;
    }
    wxTheApp->CallOnInit();
    const int passes = 3000; // 30 s of talk, 300 000 characters

    wxString whole;
    Run("whole text into the log each pass", passes, [&whole](wxTextCtrl* log, int) {
        whole += kChunk;
        log->ChangeValue(whole);
    });

    TerminalDetector detector(0);
    Run("detector's log updates", passes, [&detector](wxTextCtrl* log, int i) {
        const TerminalDetector::Step step = detector.Feed(kChunk, static_cast<std::uint32_t>(i) * 10);
        if (step.log == TerminalDetector::LogUpdate::Replace)
            log->ChangeValue(step.logText);
        else if (step.log == TerminalDetector::LogUpdate::Append)
            log->AppendText(step.logText);
    });
    wxEntryCleanup();
    return 0;
}
