// Configure / Disconnect, and leaving. Configure opens the chosen port and catches the
// terminal while the technician restarts it (ConsoleDetection answers the start-up
// text's "SPACE" with one space and waits for the console prompt; here it drives the
// progress dialog and the log), then reads every parameter.
#include "ui/BV7ConfigurationUtility.h"

#include "serial/SerialComm.h"
#include "terminal/ConsoleDetection.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/textctrl.h>

#include <memory>
#include <optional>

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
    ConsoleDetection detection(*m_serial);
    ConsoleDetection::Callbacks callbacks;
    callbacks.progress = [&progress](int state, const std::optional<wxString>& message) {
        return progress->Update(state, message.value_or(wxEmptyString));
    };
    callbacks.log = [this](TerminalDetector::LogUpdate update, const wxString& text) {
        if (update == TerminalDetector::LogUpdate::Replace)
            ReplaceLog(text);
        else
            AppendToLog(text);
        m_logText->Update();
    };
    callbacks.moduleTerminal = [this](bool moduleTerminal) { m_isModuleTerminal = moduleTerminal; };
    if (detection.Run(callbacks) == ConsoleDetection::Outcome::Cancelled) {
        progress.reset();
        SetDisconnectedState();
        return;
    }

    if (const std::optional<wxString> error = detection.ErrorText())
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
