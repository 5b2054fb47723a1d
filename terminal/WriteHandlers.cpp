// Write: every parameter that applies to the terminal, each confirmed by the terminal
// before the next goes out, then SAVE; only when the terminal has confirmed SAVE
// (its prompt, and no other text) is the connection ended and the save reported.
#include "ui/BV7ConfigurationUtility.h"

#include "serial/SerialComm.h"
#include "terminal/ConsoleExchange.h"
#include "terminal/ParameterWrite.h"
#include "terminal/WriteSequence.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

void BV7ConfigurationUtility::OnWrite(wxCommandEvent&)
{
    WriteInput in;
    in.server = m_serverAddressText->GetValue();
    in.port = m_serverPortText->GetValue();
    in.downloadType = m_downloadTypeChoice->GetSelection();
    in.canSpeed = m_canSpeedChoice->GetSelection();
    in.uartBaud = m_uartBaudChoice->GetSelection();
    in.useOpen = m_useOpenWifiCheck->GetValue();
    for (size_t row = 0; row < GetWifiNetworkCount(); ++row)
        in.networks.push_back(GetWifiNetwork(static_cast<long>(row)));
    in.pin = m_pinText->GetValue();
    in.apn = m_apnText->GetValue();
    in.username = m_usernameText->GetValue();
    in.password = m_passwordText->GetValue();
    in.roaming = m_roamingCheck->GetValue();
    in.terminalVersion = m_terminalVersion;
    in.isWifiTerminal = m_isWifiTerminal;
    in.isModuleTerminal = m_isModuleTerminal;
    in.hasRoaming = m_hasRoaming;

    // The link shows the terminal's refusal itself, so no busy cursor here.
    const ParameterWriteResult written = WriteParameterLines(*m_serial, WriteSequence(in));
    if (!written.Done()) {
        if (written.result == SerialComm::ParameterResult::NotSent && m_serial->DeviceLost()) {
            EndConnection(); // the link has said why; one message is enough
            return;
        }
        wxMessageBox(_("Error setting parameter"), _("Error"), wxOK | wxICON_ERROR, this);
        // A refused value leaves the connection open for a correction; a device that
        // is gone leaves nothing to correct.
        if (m_serial->DeviceLost())
            EndConnection();
        return;
    }
    // A refused SAVE stored nothing: the connection stays for another try.
    if (!RunConsoleCommand(ExchangeSave))
        return;

    wxCommandEvent disconnect;
    OnConfigure(disconnect);
    wxMessageBox(_("Parameters saved successfully!"), _("Save"), wxOK | wxICON_INFORMATION, this);
}
