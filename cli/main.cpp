// bv7cli: the BV7 Configuration Utility's work from a shell. A second front end on
// the same core as the window: same port names, same protocol objects, same
// messages (through the same catalog).
#include "app/CatalogLoader.h"
#include "cli/CliOptions.h"
#include "cli/Commands.h"
#include "cli/ExitStatus.h"
#include "cli/Interrupt.h"
#include "cli/Output.h"
#include "serial/Clock.h"

#include <wx/init.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/stdpaths.h>

#include <cstdlib>
#include <memory>

namespace {

// Where the installed program lives, relative to the installation prefix (set by the build).
const char* const kInstalledProgramDir = BV7_INSTALLED_PROGRAM_DIR;

// Errors and warnings of the core (a port that cannot be opened, a device gone) go
// to stderr as plain lines; status notes are the window's and stay unseen.
class MessageLog : public wxLog
{
protected:
    void DoLogRecord(wxLogLevel level, const wxString& text, const wxLogRecordInfo&) override
    {
        if (level <= wxLOG_Warning)
            Output::Message(text);
    }
};

void InitCatalog(wxLocale& locale)
{
    wxLogNull quiet; // a locale the system lacks leaves the texts in English
    if (!locale.Init(wxLocale::GetSystemLanguage(), wxLOCALE_DONT_LOAD_DEFAULT))
        return;
    // The window's rule: the working folder's lng/, then, installed, the catalogs
    // installed with the program.
    CatalogLoader::LoadProgramCatalog(locale, wxStandardPaths::Get().GetExecutablePath(), kInstalledProgramDir);
}

#ifdef BV7_TEST_CLOCK_RATE_VARIABLE
// Only in the suite's own build of the program (bv7cli_test_clock, never installed):
// the tests make the protocol's long time limits cheap to reach.
void ApplyTestClockRate()
{
    const char* rate = std::getenv(BV7_TEST_CLOCK_RATE_VARIABLE);
    const unsigned long factor = rate ? std::strtoul(rate, nullptr, 10) : 0;
    if (factor > 0)
        Clock::SetRateForTesting(static_cast<unsigned>(factor));
}
#else
void ApplyTestClockRate() {}
#endif

} // namespace

int main(int argc, char** argv)
{
    wxInitializer initializer(argc, argv);
    if (!initializer.IsOk())
        return ExitStatus::kTerminalFailed;
    delete wxLog::SetActiveTarget(new MessageLog);
    wxLocale locale;
    InitCatalog(locale);
    ApplyTestClockRate();

    CliOptions options;
    wxString error;
    if (!ParseCommandLine(argc, argv, options, error)) {
        Output::Message("bv7cli: " + error);
        Output::Message(_("Try \"bv7cli --help\"."));
        return ExitStatus::kBadUsage;
    }
    if (options.help) {
        Output::Write(stdout, UsageText());
        return ExitStatus::kDone;
    }
    if (options.version) {
        Output::Write(stdout, "bv7cli " BV7_VERSION "\n");
        return ExitStatus::kDone;
    }
    Interrupt::Install();
    return RunCommand(options);
}
