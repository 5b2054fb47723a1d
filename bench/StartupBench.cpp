// Measures what the technician waits for when the program starts: one discovery
// pass over the 63 port names (with no serial hardware, with a few pseudo-terminal
// ports, and with this machine's own devices), and the main window's construction
// until it is shown. Prints the median and the spread of repeated runs.
#include "ui/BV7ConfigurationUtility.h"

#include "tests/support/PortMask.h"
#include "tests/support/Pty.h"
#include "tests/support/TempDir.h"

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

class BenchApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

using Clock = std::chrono::steady_clock;

void Report(const char* what, int runs, const std::function<void()>& body)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        body();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-52s median %8.2f ms   min %8.2f ms   max %8.2f ms   (%d runs)\n", what, ms[ms.size() / 2],
                ms.front(), ms.back(), runs);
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
    wxLog::EnableLogging(false);
    const int runs = 20;

    ScopedWorkDir dir;
    auto* window = new BV7ConfigurationUtility(nullptr, ID_BV7CONFIGURATIONUTILITY, "BV7 Configuration Utility");
    wxString refusals;
    Report("discovery, this machine's own devices", runs, [&] { window->DiscoverPorts(refusals); });
    MaskAllPorts();
    Report("discovery, no serial hardware", runs, [&] { window->DiscoverPorts(refusals); });
    std::vector<std::unique_ptr<Pty>> ptys;
    for (int n : {1, 3, 12, 40}) {
        ptys.push_back(std::make_unique<Pty>());
        LinkPort(n, ptys.back()->SlavePath());
    }
    Report("discovery, 4 pseudo-terminal ports", runs, [&] { window->DiscoverPorts(refusals); });
    window->Destroy();

    Report("window construction to shown (4 ports)", runs, [&] {
        auto* w = new BV7ConfigurationUtility(nullptr, ID_BV7CONFIGURATIONUTILITY, "BV7 Configuration Utility");
        w->Show();
        wxTheApp->Yield(true); // until the toolkit has mapped and drawn it
        w->Destroy();
        wxTheApp->ProcessIdle();
    });
    wxEntryCleanup();
    return 0;
}
