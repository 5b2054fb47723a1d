// What the log costs while a terminal floods it, in the real window's log control:
// the mean cost of one append of what one 10 ms pass can bring (64 KiB at most on a
// pseudo-terminal, about 115 bytes at 115200 baud), once the log has reached its
// limit, for text in lines and for one endless line without line ends.
#include "ui/BV7ConfigurationUtility.h"

#include "tests/support/PortMask.h"
#include "tests/support/TempDir.h"

#include <wx/app.h>
#include <wx/init.h>
#include <wx/textctrl.h>

#include <chrono>
#include <cstdio>

namespace {

class BenchApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

void Run(BV7ConfigurationUtility* window, const char* what, const wxString& piece, int appends)
{
    window->ReplaceLog("");
    // Fill to the limit first.
    while (static_cast<size_t>(window->m_logText->GetLastPosition()) + piece.length() <
           BV7ConfigurationUtility::kLogLimitChars)
        window->AppendToLog(piece);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < appends; ++i) {
        window->AppendToLog(piece);
        window->m_logText->Update();
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-46s %6zu chars per append: %8.3f ms per append, log %ld chars\n", what, piece.length(),
                ms / appends, static_cast<long>(window->m_logText->GetLastPosition()));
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
    {
        ScopedWorkDir dir;
        MaskAllPorts();
        auto* window =
            new BV7ConfigurationUtility(nullptr, ID_BV7CONFIGURATIONUTILITY, "BV7 Configuration Utility");
        window->Show();
        wxString line;
        for (int i = 0; i < 15; ++i)
            line += "FLOOD 000000 ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz 0123456789\r\n"; // 1170
        wxString lines;
        while (lines.length() < 64 * 1024)
            lines += line;
        Run(window, "lines, 115200 baud pass", line.Left(115), 2000);
        Run(window, "lines, 64 KiB pass", lines.Left(64 * 1024), 50);
        Run(window, "endless line, 115200 baud pass", wxString('x', 115), 500);
        Run(window, "endless line, 64 KiB pass", wxString('x', 64 * 1024), 20);

        // For comparison: the control itself, without the log's line breaks, with an
        // endless line of 64 KiB and 256 KiB.
        for (size_t length : {64 * 1024, 256 * 1024}) {
            window->m_logText->ChangeValue(wxString('x', length));
            const int appends = 20;
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < appends; ++i) {
                window->m_logText->AppendText(wxString('x', 115));
                window->m_logText->Update();
            }
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            std::printf("unbroken line of %3zu KiB, appended directly      115 chars per append: %8.3f ms per append\n",
                        length / 1024, ms / appends);
        }
        window->Destroy();
        wxTheApp->ProcessIdle();
    }
    wxEntryCleanup();
    return 0;
}
