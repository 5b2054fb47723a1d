/*
 * Connects the boot loader stages to the window through BootloaderWindow, with
 * MainWindowForBootloader forwarding each call to the main window's controls. A session opens the
 * port, shows the progress dialog, then runs BootloaderEntry and BootloaderCommandRun with
 * callbacks that update the dialog and write to the capped log. After each stage it copies the
 * gathered text and ends itself on the outcomes that stop the procedure. Every ending sets
 * m_ended, resets the dialog and restores the not-connected state.
 */
#include "bootloader/BootloaderSessionHandlers.h"

#include "bootloader/BootloaderProtocol.h"
#include "serial/SerialComm.h"
#include "ui/BV7ConfigurationUtility.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>

SerialComm& MainWindowForBootloader::Link()
{
    return m_window.GetSerial();
}

wxString MainWindowForBootloader::ChosenPort() const
{
    return m_window.m_portChoice->GetStringSelection();
}

void MainWindowForBootloader::AppendToLog(const wxString& text)
{
    m_window.AppendToLog(text);
}

wxWindow* MainWindowForBootloader::DialogParent()
{
    return &m_window;
}

void MainWindowForBootloader::RememberPort()
{
    m_window.SaveSettings();
}

void MainWindowForBootloader::DisableUpdate()
{
    m_window.m_updateButton->Enable(false);
}

// OpenPort calls this only for the erase.
void MainWindowForBootloader::DisableConfiguration()
{
    m_window.m_portChoice->Enable(false);
    m_window.m_configureButton->Enable(false);
    m_window.DisableParameterEditing();
}

void MainWindowForBootloader::SetDisconnectedState()
{
    m_window.SetDisconnectedState();
}

void MainWindowForBootloader::FocusUpdate()
{
    m_window.m_updateButton->SetFocus();
}

BootloaderSession::BootloaderSession(BootloaderWindow& window, Procedure procedure)
    : m_window(window), m_procedure(procedure)
{
    wxWindow* focus = wxWindow::FindFocus();
    // Focus is remembered only inside the dialog parent's top-level window; the weak reference
    // becomes null if that control is destroyed.
    if (focus && wxGetTopLevelParent(focus) == m_window.DialogParent())
        m_focusBefore = focus;
}

BootloaderSession::~BootloaderSession()
{
    if (!m_ended)
        End();
}

bool BootloaderSession::OpenPort()
{
    SerialComm& serial = m_window.Link();
    // An open link is closed before the port name changes; a failed connect ends the session
    // before any dialog exists.
    if (serial.IsConnected())
        serial.Disconnect();
    serial.SetPortName(m_window.ChosenPort());
    if (!serial.Connect()) {
        End();
        return false;
    }
    m_window.RememberPort();
    m_window.DisableUpdate();
    if (m_procedure == Procedure::Erase)
        m_window.DisableConfiguration();
    return true;
}

void BootloaderSession::ShowProgress()
{
    const int maximum = m_procedure == Procedure::Update ? Bootloader::kUpdateProgressMaximum
                                                         : Bootloader::kEraseProgressMaximum;
    // The stage callbacks dereference m_progress, so this must run before Detect or RunCommand.
    m_progress = std::make_unique<wxProgressDialog>(
        _("Detecting device"), _("Please restart the device in order to be detected ..."), maximum,
        m_window.DialogParent(), wxPD_CAN_ABORT | wxPD_ELAPSED_TIME | wxPD_ESTIMATED_TIME | wxPD_REMAINING_TIME);
}

void BootloaderSession::AppendToLog(const wxString& text)
{
    if (text.empty() || m_logCut)
        return;
    // m_logged never exceeds the limit, so room cannot wrap. Example: with 10 characters of room,
    // a 25-character piece shows its first 10 and the note, and m_logCut drops all later output.
    const std::size_t room = Bootloader::kLogLimitPerProcedure - m_logged;
    if (text.length() <= room) {
        m_logged += text.length();
        m_window.AppendToLog(text);
    } else {
        m_logCut = true;
        m_logged = Bootloader::kLogLimitPerProcedure;
        m_window.AppendToLog(text.Left(room) + "\n" +
                             _("[The device sends more than the log shows; the rest is left out.]") + "\n");
    }
}

void BootloaderSession::AppendAcknowledgements(const wxString& text)
{
    m_window.AppendToLog(text);
}

BootloaderStageCallbacks BootloaderSession::StageCallbacks()
{
    BootloaderStageCallbacks callbacks;
    // Both lambdas capture this, so the callbacks must not outlive the session; Update's false on
    // Cancel becomes the stage's stop.
    callbacks.progress = [this](int position, const wxString& message) {
        return m_progress->Update(position, message);
    };
    callbacks.log = [this](const wxString& text) { AppendToLog(text); };
    return callbacks;
}

BootloaderEntry::Outcome BootloaderSession::Detect()
{
    BootloaderEntry entry(m_window.Link());
    const BootloaderEntry::Outcome outcome = entry.Run(StageCallbacks());
    // Copied whatever the outcome; after PromptReached it is empty, as the detection clears its
    // buffer on the prompt.
    m_gathered = entry.Gathered();
    if (outcome == BootloaderEntry::Outcome::Cancelled)
        End();
    return outcome;
}

BootloaderCommandRun::Outcome BootloaderSession::RunCommand(const wxString& word, const wxString& completion)
{
    BootloaderCommandRun command(m_window.Link(), word, completion);
    const BootloaderCommandRun::Outcome outcome = command.Run(StageCallbacks());
    // Empty unless the command completed, as the run clears it at its start.
    m_gathered = command.Gathered();
    switch (outcome) {
    case BootloaderCommandRun::Outcome::Completed:
        break;
    // The message is shown after the dialog is closed, and the focus is set once the box is
    // dismissed.
    case BootloaderCommandRun::Outcome::TimedOut:
        EndWithMessage(_("Timeout programming firmware."), _("Error"), wxICON_ERROR);
        break;
    case BootloaderCommandRun::Outcome::Cancelled:
    case BootloaderCommandRun::Outcome::SendFailed: // the link has reported why
        End();
        break;
    }
    return outcome;
}

void BootloaderSession::SetFinalFocus()
{
    // The update always focuses its button; the erase restores the earlier control only if it
    // still exists and is enabled.
    if (m_procedure == Procedure::Update)
        m_window.FocusUpdate();
    else if (m_focusBefore && m_focusBefore->IsEnabled())
        m_focusBefore->SetFocus();
}

void BootloaderSession::End()
{
    m_ended = true;
    m_progress.reset();
    m_window.SetDisconnectedState();
    SetFinalFocus();
}

void BootloaderSession::EndKeepingFocus()
{
    m_ended = true;
    m_progress.reset();
    m_window.SetDisconnectedState();
}

void BootloaderSession::EndWithMessage(const wxString& message, const wxString& caption, long icon)
{
    m_ended = true;
    m_progress.reset();
    m_window.SetDisconnectedState();
    wxMessageBox(message, caption, wxOK | icon, m_window.DialogParent());
    SetFinalFocus();
}
