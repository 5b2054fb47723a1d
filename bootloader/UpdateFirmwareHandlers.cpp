// The Update button: replaces the terminal's firmware with the image of a ".mhx" file
// through its boot loader. The image is chosen and checked before the boot loader is
// touched; then the boot loader is caught after a restart, erases the firmware memory
// ("HEXDWL") and takes the image record by record (FirmwareUpload).
#include "bootloader/BootloaderProtocol.h"
#include "bootloader/BootloaderSessionHandlers.h"
#include "bootloader/FirmwareImage.h"
#include "bootloader/FirmwareUpload.h"
#include "serial/Clock.h"
#include "ui/BV7ConfigurationUtility.h"

#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>

namespace {

constexpr const char* kFirmwareFileFilter = "*.mhx";
// Not translated: the model words are names.
constexpr const char* kUploadTitleFormat = "Updating Brisvenda %s";

// How the upload shows itself. Appending each acknowledgement to the log costs more
// than the record takes on the line, and each dialog update lets the toolkit run for a
// while: so the log gets the same text in the same order, but in batches (a reply other
// than "O" goes at once, after the batch before it), and the dialog is updated at every
// new position and otherwise at least this often, which is also how soon Cancel is
// noticed (its time fields count whole seconds, so refreshing them more often shows
// nothing new). Both happen in Progress, which the upload calls while the next record
// is on the line. Each batch makes the log lay out its last line and draw itself again
// (about 2.5 ms, more than two dialog updates), so a batch goes every two seconds. The
// acknowledgements do not count against the procedure's share of the log, which is for
// output nobody expects.
constexpr std::uint32_t kUploadDialogRefreshMs = 500;
constexpr std::uint32_t kUploadLogFlushMs = 2000;

class UploadView
{
public:
    UploadView(wxProgressDialog& progress, BootloaderSession& log) : m_progress(progress), m_log(log)
    {
        m_lastUpdate = m_lastFlush = Clock::GetTickCount();
    }

    bool Progress(int position)
    {
        if (Clock::Exceeded(m_lastFlush, kUploadLogFlushMs))
            Flush();
        if (position == m_position && !Clock::Exceeded(m_lastUpdate, kUploadDialogRefreshMs))
            return true;
        m_position = position;
        m_lastUpdate = Clock::GetTickCount();
        return m_progress.Update(position);
    }

    void Log(const wxString& reply)
    {
        if (FirmwareUpload::Acknowledges(reply)) {
            m_pending += reply;
            return;
        }
        Flush();
        m_log.AppendToLog(reply);
    }

    void Flush()
    {
        m_log.AppendAcknowledgements(m_pending);
        m_pending.clear();
        m_lastFlush = Clock::GetTickCount();
    }

private:
    wxProgressDialog& m_progress;
    BootloaderSession& m_log;
    wxString m_pending;
    int m_position = Bootloader::kPositionUploadStart;
    std::uint32_t m_lastUpdate = 0;
    std::uint32_t m_lastFlush = 0;
};

} // namespace

BV7ConfigurationUtility::ImageChoice BV7ConfigurationUtility::LoadFirmwareImage(FirmwareImage& image)
{
    // The chooser is hidden at once but deleted only when the window is idle again:
    // taking the file chooser down costs tens of milliseconds, which would otherwise
    // stand between the technician's choice and the update.
    auto* dialog = new wxFileDialog(this, _("Select firmware file"), wxEmptyString, m_firmwareFileName,
                                    kFirmwareFileFilter, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    const bool chosen = dialog->ShowModal() != wxID_CANCEL;
    const wxString path = dialog->GetPath();
    dialog->Destroy();
    if (!chosen)
        return ImageChoice::Cancelled;
    m_firmwareFileName = path;
    AppendToLog(wxString::Format(_("Opening file: %s"), path));
    ImageFileRefusal refusal;
    if (LoadImageFile(path, image, refusal))
        return ImageChoice::Loaded;
    wxMessageDialog box(this, refusal.message, _("Error"), wxOK | wxICON_ERROR);
    box.SetExtendedMessage(refusal.reason.empty() ? _("Nothing has been sent to the terminal.") : refusal.reason);
    box.ShowModal();
    return ImageChoice::Refused;
}

void BV7ConfigurationUtility::OnUpdateFirmware(wxCommandEvent&)
{
    MainWindowForBootloader window(*this);
    BootloaderSession session(window, BootloaderSession::Procedure::Update);
    if (!session.OpenPort())
        return;
    FirmwareImage image;
    switch (LoadFirmwareImage(image)) {
    case ImageChoice::Loaded:
        break;
    case ImageChoice::Cancelled:
        session.End();
        return;
    case ImageChoice::Refused:
        session.EndKeepingFocus(); // the refusal has been shown; nothing was sent
        return;
    }
    window.DisableConfiguration();
    session.ShowProgress();
    wxProgressDialog& progress = session.Progress();

    switch (session.Detect()) {
    case BootloaderEntry::Outcome::Cancelled:
        return;
    case BootloaderEntry::Outcome::PromptReached:
        progress.Update(Bootloader::kPositionPromptReached, _("Please wait.\nStarting update ..."));
        if (session.RunCommand(Bootloader::kFirmwareDownloadCommand, Bootloader::kWaitingData) !=
            BootloaderCommandRun::Outcome::Completed)
            return;
        progress.Update(Bootloader::kPositionCommandDone, _("Please wait.\nSending file ..."));
        break;
    case BootloaderEntry::Outcome::WaitingForData:
        break; // an earlier update left the boot loader waiting: upload at once
    }

    session.AppendToLog(session.Gathered());
    progress.Update(Bootloader::kPositionUploadStart, _("Please wait.\nUploading firmware ..."));
    progress.SetTitle(wxString::Format(kUploadTitleFormat, TerminalModelWords(m_isModuleTerminal, m_isWifiTerminal)));

    FirmwareUpload upload(session.Link(), image.Records());
    UploadView view(progress, session);
    FirmwareUpload::Callbacks callbacks;
    callbacks.progress = [&view](int position) { return view.Progress(position); };
    callbacks.log = [&view](const wxString& reply) { view.Log(reply); };
    const FirmwareUpload::Outcome outcome = upload.Run(callbacks);
    view.Flush();
    switch (outcome) {
    case FirmwareUpload::Outcome::Written:
        session.AppendToLog(upload.Reply());
        session.EndWithMessage(_("Firmware updated!"), _("Info"), wxICON_INFORMATION);
        break;
    case FirmwareUpload::Outcome::EndTextMissing:
        session.AppendToLog(upload.Reply());
        session.EndWithMessage(_("Firmware update failed!"), _("Error"), wxICON_ERROR);
        break;
    case FirmwareUpload::Outcome::AckTimeout:
        session.EndWithMessage(_("Timeout writing record"), _("Error"), wxICON_ERROR);
        break;
    case FirmwareUpload::Outcome::RecordRefused:
        session.EndWithMessage(wxString::Format(_("Error writing record:\n%s"), upload.Reply()), _("Error"),
                               wxICON_ERROR);
        break;
    case FirmwareUpload::Outcome::Cancelled:
    case FirmwareUpload::Outcome::SendFailed: // the link has reported why
        session.End();
        break;
    }
}
