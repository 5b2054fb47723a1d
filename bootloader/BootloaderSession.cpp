/*
 * Runs the steps the update and the erase share, working on the main window's controls directly.
 * Detect and RunCommand poll the port while updating the progress dialog, so ShowProgress must
 * come before them; they end the session themselves on cancel, timeout or a failed send. End,
 * EndKeepingFocus and EndWithMessage each set m_ended, drop the dialog and restore the
 * not-connected state, and the destructor calls End when none of them ran. AppendToLog caps the
 * terminal's output per session.
 */
#include "bootloader/BootloaderSession.h"

#include "bootloader/BootloaderCommand.h"
#include "bootloader/BootloaderDetection.h"
#include "bootloader/BootloaderProtocol.h"
#include "serial/Clock.h"
#include "serial/SerialComm.h"
#include "ui/BV7ConfigurationUtility.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/textctrl.h>

BootloaderSession::BootloaderSession(BV7ConfigurationUtility& window, Procedure procedure)
    : m_window(window), m_procedure(procedure)
{
    // Focus is kept only when it lies inside the main window; the weak reference turns null if
    // that control is destroyed meanwhile.
    wxWindow* focus = wxWindow::FindFocus();
    if (focus && wxGetTopLevelParent(focus) == &m_window)
        m_focusBefore = focus;
}

BootloaderSession::~BootloaderSession()
{
    if (!m_ended)
        End();
}

bool BootloaderSession::OpenPort()
{
    SerialComm& serial = *m_window.m_serial;
    // An open link is closed first so the port name can change; a failed connect ends the session
    // before any dialog exists.
    if (serial.IsConnected())
        serial.Disconnect();
    serial.SetPortName(m_window.m_portChoice->GetStringSelection());
    if (!serial.Connect()) {
        End();
        return false;
    }
    // Saved only after the port opened, so a failing port is not remembered.
    m_window.SaveSettings();
    m_window.m_updateButton->Enable(false);
    if (m_procedure == Procedure::Erase) {
        m_window.m_portChoice->Enable(false);
        m_window.m_configureButton->Enable(false);
        m_window.DisableParameterEditing();
    }
    return true;
}

void BootloaderSession::ShowProgress()
{
    const int maximum = m_procedure == Procedure::Update ? Bootloader::kUpdateProgressMaximum
                                                         : Bootloader::kEraseProgressMaximum;
    // Owned through m_progress so every way out closes it by a reset; Detect and RunCommand
    // dereference it.
    m_progress = std::make_unique<wxProgressDialog>(
        _("Detecting device"), _("Please restart the device in order to be detected ..."), maximum, &m_window,
        wxPD_CAN_ABORT | wxPD_ELAPSED_TIME | wxPD_ESTIMATED_TIME | wxPD_REMAINING_TIME);
}

void BootloaderSession::AppendToLog(const wxString& text)
{
    if (text.empty() || m_logCut)
        return;
    // room cannot wrap: m_logged never passes the limit, since the cut sets it to the limit and
    // m_logCut stops later calls. Example: with 10 characters of room, a 25-character piece shows
    // its first 10, then the note, and all later output is dropped.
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

BootloaderSession::DetectionResult BootloaderSession::Detect()
{
    SerialComm& serial = *m_window.m_serial;
    BootloaderDetection detection;
    detection.Start(Clock::GetTickCount());
    serial.WaitForData(Bootloader::kDetectionPollMs);
    for (;;) {
        // Update returns false once Cancel is pressed; the session ends before Over is returned.
        if (!m_progress->Update(detection.State())) {
            End();
            return DetectionResult::Over;
        }
        const wxString piece = serial.ReadAvailable();
        if (!piece.empty()) {
            AppendToLog(piece);
            switch (detection.Feed(piece, Clock::GetTickCount())) {
            case BootloaderDetection::Event::BannerFound:
                // Sent once per banner: the state is now 1 and the banner is not looked for again
                // unless the prompt limit sends the stage back to 0.
                serial.Send(Bootloader::kEnter);
                m_progress->Update(Bootloader::kPositionDeviceFound, _("Device found"));
                break;
            case BootloaderDetection::Event::WaitingForData:
                m_progress->Update(Bootloader::kPositionDeviceFound, _("Device found"));
                m_gathered = detection.Buffer();
                return DetectionResult::WaitingForData;
            case BootloaderDetection::Event::PromptReached:
                // Feed cleared its buffer on the prompt, so m_gathered is empty after
                // PromptReached.
                m_gathered = detection.Buffer();
                return DetectionResult::PromptReached;
            case BootloaderDetection::Event::None:
                break;
            }
        }
        serial.WaitForData(Bootloader::kDetectionPollMs);
    }
}

BootloaderSession::CommandResult BootloaderSession::RunCommand(const wxString& word, const wxString& completion)
{
    SerialComm& serial = *m_window.m_serial;
    BootloaderCommand command(word, completion);
    if (!serial.Send(word)) {
        End(); // the link has reported why
        return CommandResult::Over;
    }
    // Read without waiting so the echo of the word lands in this first piece, which is not logged.
    command.TakeFirstPiece(serial.ReadAvailable());
    m_progress->Update(Bootloader::kPositionPromptReached, _("Please wait.\nErasing memory ..."));
    // The limit runs from here, after the wait message, not from the send.
    command.Begin(Clock::GetTickCount());
    serial.WaitForData(Bootloader::kCommandPollMs);
    wxString piece = serial.ReadAvailable();
    command.Append(piece);
    for (;;) {
        if (!m_progress->Update(Bootloader::kPositionPromptReached)) {
            End();
            return CommandResult::Over;
        }
        // The first piece may be empty when nothing came within the poll; it is skipped then.
        if (!piece.empty())
            AppendToLog(piece);
        if (command.IsComplete()) {
            m_gathered = command.Buffer();
            return CommandResult::Completed;
        }
        if (command.TimedOut(Clock::GetTickCount())) {
            EndWithMessage(_("Timeout programming firmware."), _("Error"), wxICON_ERROR);
            return CommandResult::Over;
        }
        serial.WaitForData(Bootloader::kCommandPollMs);
        piece = serial.ReadAvailable();
        command.Append(piece);
    }
}

void BootloaderSession::SetFinalFocus()
{
    // The update always focuses its button; the erase restores the earlier control only if it
    // still exists and is enabled.
    if (m_procedure == Procedure::Update)
        m_window.m_updateButton->SetFocus();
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
    // The box comes after the dialog is gone; it is modal, so the focus is set only once it is
    // closed.
    wxMessageBox(message, caption, wxOK | icon, &m_window);
    SetFinalFocus();
}
