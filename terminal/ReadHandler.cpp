// Read: the VIEW exchange, and showing a reply the rule set of the terminal's version
// accepts. Also what Read, Write and Defaults share: running one console exchange
// and showing its outcome, and the end of the connection when the terminal does
// not answer.
#include "ui/BV7ConfigurationUtility.h"

#include "serial/SerialComm.h"
#include "terminal/ConsoleExchange.h"
#include "terminal/LogMask.h"
#include "terminal/ParameterTable.h"
#include "terminal/RuleSets.h"
#include "terminal/WifiEntry.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>

namespace {

// Most characters typed into the PIN field, as the window creates it.
constexpr unsigned long kPinLimit = 6;

// Sets a field's text, then the most characters the technician can type into it. A
// longer value from the terminal stays whole (the toolkit would cut it to the limit,
// and a write would then store the cut value): the limit is its length instead.
void SetLimitedText(wxTextCtrl* field, const wxString& value, unsigned long limit)
{
    field->SetMaxLength(0);
    field->ChangeValue(value);
    field->SetMaxLength(std::max<unsigned long>(limit, value.length()));
}

} // namespace

void BV7ConfigurationUtility::ParseWifiEntry(wxString entry, wxString& ssid, wxString& auth, wxString& pass,
                                             wxString& key)
{
    ::ParseWifiEntry(entry, ssid, auth, pass, key);
}

void BV7ConfigurationUtility::OnRead(wxCommandEvent& event)
{
    DisableParameterEditing();
    ClearWifiNetworks();
    const std::optional<wxString> reply = RunConsoleCommand(ExchangeView);
    if (!reply)
        return;
    ApplyViewReply(*reply);
    // Started by its button, a read leaves the commands ready for the next step.
    if (event.GetId() == ID_BUTTON_READ && m_serial->IsConnected())
        EnableTerminalCommands();
}

void BV7ConfigurationUtility::ApplyViewReply(const wxString& replyText)
{
    const ViewReply reply = ParseViewReply(replyText);
    m_isModuleTerminal = reply.isModuleTerminal;
    m_isWifiTerminal = reply.isWifiTerminal;
    m_hasRoaming = reply.hasRoaming;
    if (reply.version)
        m_terminalVersion = *reply.version;
    for (const WifiNetwork& network : reply.networks)
        AppendWifiNetwork(network);

    const ReplyVerdict verdict = JudgeReply(reply, m_terminalVersion);
    if (verdict.kind == ReplyVerdictKind::TooOld) {
        wxMessageBox(_("The application is too old for this device!\nPlease update application."), _("Error"),
                     wxOK | wxICON_ERROR, this);
        return;
    }
    if (verdict.setsPanels) {
        m_gprsPanel->Enable(verdict.gprsPanel);
        m_wifiPanel->Enable(verdict.wifiPanel);
        m_modulePanel->Enable(verdict.modulePanel);
    }
    if (verdict.pageBeforeCheck != kNoPage)
        m_notebook->SetSelection(verdict.pageBeforeCheck);
    if (verdict.kind == ReplyVerdictKind::TooMany) {
        wxMessageBox(wxString::Format(_("Too many parameters for version %s."), m_terminalVersion), _("Error"),
                     wxOK | wxICON_ERROR, this);
        return;
    }
    if (verdict.kind == ReplyVerdictKind::WifiCount) {
        wxMessageBox(wxString::Format("Bad parametercount(%llu/%d) for wifi", verdict.expectedCount,
                                      verdict.parameterCount));
        return;
    }

    const ParameterValues& v = reply.values;
    if (verdict.fillGprs) {
        SetLimitedText(m_pinText, v.pin, kPinLimit);
        SetLimitedText(m_apnText, v.apn, verdict.textLimit);
        SetLimitedText(m_usernameText, v.username, verdict.textLimit);
        SetLimitedText(m_passwordText, v.password, verdict.textLimit);
    }
    if (verdict.fillServer) {
        m_serverAddressText->ChangeValue(v.server);
        m_serverPortText->ChangeValue(v.port);
    }
    if (verdict.applyChoices) {
        m_canSpeedChoice->SetSelection(verdict.canSpeed);
        m_downloadTypeChoice->SetSelection(verdict.downloadType);
        m_uartBaudChoice->SetSelection(verdict.uartBaud);
        m_canSpeedChoice->Enable(verdict.canSpeedEnabled);
    }
    if (verdict.applyRoaming) {
        m_roamingCheck->Enable(m_hasRoaming);
        if (m_hasRoaming)
            m_roamingCheck->SetValue(verdict.roamingTicked);
    }
    if (verdict.applyUseOpen)
        m_useOpenWifiCheck->SetValue(verdict.useOpenTicked);
    if (verdict.enableWifiPanel)
        m_wifiPanel->Enable(true);
    EnableParameterEditing();
    if (verdict.page != kNoPage)
        m_notebook->SetSelection(verdict.page);
}

std::optional<wxString> BV7ConfigurationUtility::RunConsoleCommand(ExchangeResult (*exchange)(SerialComm&))
{
    ExchangeResult result;
    {
        wxBusyCursor busy;
        result = exchange(*m_serial);
    }
    switch (result.outcome) {
    case ExchangeResult::Outcome::Answered:
        AppendToLog(MaskSecrets(result.text));
        return result.text;
    case ExchangeResult::Outcome::Refused:
        // The terminal is still at its console: the technician may try again.
        AppendToLog(MaskSecrets(result.text));
        wxMessageBox(result.refusal, _("Error"), wxOK | wxICON_ERROR, this);
        return std::nullopt;
    case ExchangeResult::Outcome::NoAnswer:
        EndConnectionAfterTimeout();
        return std::nullopt;
    case ExchangeResult::Outcome::NotSent:
        break;
    }
    EndConnection(); // the link has said why
    return std::nullopt;
}

void BV7ConfigurationUtility::EndConnectionAfterTimeout()
{
    wxMessageBox(_("Timeout waiting for the answer!"), _("Error"), wxOK | wxICON_ERROR, this);
    EndConnection();
}

void BV7ConfigurationUtility::EndConnection()
{
    m_configureButton->SetLabel(_("Configure terminal"));
    m_portChoice->Enable(true);
    m_serial->Disconnect();
    DisableParameterEditing();
}
