// The Erase button: has the terminal's boot loader erase every stored download
// ("ERASE DOWNLOAD"). No confirmation is asked, and success shows no message: the
// progress dialog shows "Ready. Restarting..." and closes.
#include "bootloader/BootloaderProtocol.h"
#include "bootloader/BootloaderSession.h"
#include "ui/BV7ConfigurationUtility.h"

#include <wx/progdlg.h>

void BV7ConfigurationUtility::OnEraseDownloads(wxCommandEvent&)
{
    BootloaderSession session(*this, BootloaderSession::Procedure::Erase);
    if (!session.OpenPort())
        return;
    session.ShowProgress();

    switch (session.Detect()) {
    case BootloaderSession::DetectionResult::Over:
        return;
    case BootloaderSession::DetectionResult::WaitingForData:
        // A boot loader that waits for a firmware image is left alone.
        session.End();
        return;
    case BootloaderSession::DetectionResult::PromptReached:
        session.Progress().Update(Bootloader::kPositionPromptReached, _("Please wait.\nStarting erase ..."));
        break;
    }
    if (session.RunCommand(Bootloader::kEraseDownloadsCommand, Bootloader::kDownloadsErased) !=
        BootloaderSession::CommandResult::Completed)
        return;
    session.Progress().Update(Bootloader::kPositionCommandDone, _("Ready. Restarting..."));
    session.End();
}
