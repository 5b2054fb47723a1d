// Configure / Disconnect, and leaving. Configure opens the chosen port and catches the
// terminal while the technician restarts it: it answers the start-up text's "SPACE"
// with one space, waits for the console prompt and then reads every parameter.
#include "ui/BV7ConfigurationUtility.h"

#include "serial/Clock.h"
#include "serial/SerialComm.h"
#include "terminal/ConsoleProtocol.h"
#include "terminal/TerminalDetector.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/textctrl.h>

#include <memory>

namespace {
constexpr int kDetectionProgressMax = 5;
}

void BV7ConfigurationUtility::OnConfigure(wxCommandEvent&)
{
    if (m_serial->IsConnected()) {
        m_serial->Disconnect();
        m_configureButton->SetLabel(_("Configure"));
        m_configureButton->SetToolTip(_("Start terminal configuration"));
        m_portChoice->Enable(true);
        m_readButton->Enable(false);
        m_writeButton->Enable(false);
        m_defaultsButton->Enable(false);
        return;
    }

    m_serial->SetPortName(m_portChoice->GetStringSelection());
    if (!m_serial->Connect())
        return;
    SaveSettings();
    m_apnText->SetFocus();
    m_configureButton->SetLabel(_("Disconnect"));
    m_configureButton->SetToolTip(_("Disconnect from terminal"));
    m_portChoice->Enable(false);

    auto progress = std::make_unique<wxProgressDialog>(
        _("Detecting device"), _("Please restart the device in order to be detected ..."), kDetectionProgressMax,
        this, wxPD_CAN_ABORT);
    TerminalDetector detector(Clock::GetTickCount());
    m_serial->WaitForData(ConsoleProtocol::kPollIntervalMs);
    bool going = progress->Update(0);
    bool toldDeviceLost = false;
    while (going) {
        const TerminalDetector::Step step = detector.Feed(m_serial->ReadAvailable(), Clock::GetTickCount());
        if (step.log == TerminalDetector::LogUpdate::Replace)
            ReplaceLog(step.logText);
        else if (step.log == TerminalDetector::LogUpdate::Append)
            AppendToLog(step.logText);
        if (step.log != TerminalDetector::LogUpdate::None)
            m_logText->Update();
        if (step.moduleTerminal)
            m_isModuleTerminal = *step.moduleTerminal;
        // A device that is gone cannot take the space; the dialog says so below.
        if (step.action == TerminalDetector::Action::SendSpace && !m_serial->DeviceLost())
            m_serial->Send(ConsoleProtocol::kSpaceAnswer);
        else if (step.action == TerminalDetector::Action::PromptReached)
            break;
        m_serial->WaitForData(ConsoleProtocol::kPollIntervalMs);
        if (m_serial->DeviceLost() && !toldDeviceLost) {
            // The port will not come back by itself (a device plugged in again is a new
            // one): waiting goes on until the technician cancels, as for silence.
            toldDeviceLost = true;
            going = progress->Update(
                detector.State(),
                _("The connection to the device was lost.\nPress Cancel, check the cable and press Configure again."));
        } else {
            going = progress->Update(detector.State());
        }
    }

    if (!going) {
        progress.reset();
        SetDisconnectedState();
        return;
    }

    if (const std::optional<wxString> error = detector.ErrorText())
        wxMessageBox(*error, _("Error"), wxOK | wxICON_ERROR, this);
    progress.reset();

    wxCommandEvent read;
    OnRead(read);
    if (m_serial->IsConnected())
        EnableTerminalCommands();
}

void BV7ConfigurationUtility::EnableTerminalCommands()
{
    m_readButton->Enable(true);
    m_writeButton->Enable(true);
    m_defaultsButton->Enable(true);
}

void BV7ConfigurationUtility::OnClose(wxCloseEvent&)
{
    if (m_serial && m_serial->IsConnected())
        m_serial->Disconnect();
    m_serial.reset();
    // The last top-level window going away ends the event loop; the program then
    // leaves through the toolkit's normal shutdown with status 0.
    Destroy();
}
