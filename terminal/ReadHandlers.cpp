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
    if (verdict.panels) {
        m_gprsPanel->Enable(verdict.panels->gprs);
        m_wifiPanel->Enable(verdict.panels->wifi);
        m_modulePanel->Enable(verdict.panels->module);
    }
    if (verdict.pageBeforeCheck != kNoPage)
        m_notebook->SetSelection(verdict.pageBeforeCheck);
    switch (verdict.kind) {
    case ReplyVerdictKind::Accept:
        break;
    case ReplyVerdictKind::TooOld:
        wxMessageBox(_("The application is too old for this device!\nPlease update application."), _("Error"),
                     wxOK | wxICON_ERROR, this);
        return;
    case ReplyVerdictKind::TooMany:
        wxMessageBox(wxString::Format(_("Too many parameters for version %s."), m_terminalVersion), _("Error"),
                     wxOK | wxICON_ERROR, this);
        return;
    case ReplyVerdictKind::WifiCount:
        wxMessageBox(wxString::Format("Bad parametercount(%llu/%d) for wifi", verdict.mismatch.expected,
                                      verdict.mismatch.counted));
        return;
    }

    const ParameterValues& v = reply.values;
    const ShownValues& shown = verdict.shown;
    if (shown.gprsTextLimit) {
        SetLimitedText(m_pinText, v.pin, kPinLimit);
        SetLimitedText(m_apnText, v.apn, *shown.gprsTextLimit);
        SetLimitedText(m_usernameText, v.username, *shown.gprsTextLimit);
        SetLimitedText(m_passwordText, v.password, *shown.gprsTextLimit);
    }
    m_serverAddressText->ChangeValue(v.server);
    m_serverPortText->ChangeValue(v.port);
    if (shown.choices) {
        m_canSpeedChoice->SetSelection(shown.choices->canSpeed);
        m_downloadTypeChoice->SetSelection(shown.choices->downloadType);
        m_uartBaudChoice->SetSelection(shown.choices->uartBaud);
        m_canSpeedChoice->Enable(shown.choices->canSpeedEnabled);
    }
    if (shown.roaming) {
        m_roamingCheck->Enable(shown.roaming->enabled);
        if (shown.roaming->enabled)
            m_roamingCheck->SetValue(shown.roaming->ticked);
    }
    if (shown.useOpenTicked)
        m_useOpenWifiCheck->SetValue(*shown.useOpenTicked);
    if (shown.enableWifiPanel)
        m_wifiPanel->Enable(true);
    EnableParameterEditing();
    if (shown.page != kNoPage)
        m_notebook->SetSelection(shown.page);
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
