// The Erase button: has the terminal's boot loader erase every stored download
// ("ERASE DOWNLOAD"). No confirmation is asked, and success shows no message: the
// progress dialog shows "Ready. Restarting..." and closes.
#include "bootloader/BootloaderProtocol.h"
#include "bootloader/BootloaderSessionHandlers.h"
#include "ui/BV7ConfigurationUtility.h"

#include <wx/progdlg.h>

void BV7ConfigurationUtility::OnEraseDownloads(wxCommandEvent&)
{
    MainWindowForBootloader window(*this);
    BootloaderSession session(window, BootloaderSession::Procedure::Erase);
    if (!session.OpenPort())
        return;
    session.ShowProgress();

    switch (session.Detect()) {
    case BootloaderEntry::Outcome::Cancelled:
        return;
    case BootloaderEntry::Outcome::WaitingForData:
        // A boot loader that waits for a firmware image is left alone.
        session.End();
        return;
    case BootloaderEntry::Outcome::PromptReached:
        session.Progress().Update(Bootloader::kPositionPromptReached, _("Please wait.\nStarting erase ..."));
        break;
    }
    if (session.RunCommand(Bootloader::kEraseDownloadsCommand, Bootloader::kDownloadsErased) !=
        BootloaderCommandRun::Outcome::Completed)
        return;
    session.Progress().Update(Bootloader::kPositionCommandDone, _("Ready. Restarting..."));
    session.End();
}
