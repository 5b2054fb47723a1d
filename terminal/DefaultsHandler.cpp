// Defaults: the terminal resets its parameters to its own defaults, which are then
// read back and shown.
#include "ui/BV7ConfigurationUtility.h"

#include "serial/SerialComm.h"
#include "terminal/ConsoleExchange.h"
#include "terminal/LogMask.h"

#include <wx/textctrl.h>
#include <wx/utils.h>

void BV7ConfigurationUtility::OnDefaults(wxCommandEvent& event)
{
    DisableParameterEditing();
    ClearWifiNetworks();
    ExchangeResult answer;
    {
        wxBusyCursor busy;
        answer = ExchangeCommand(*m_serial, ConsoleProtocol::kDefaultCommand);
    }
    if (answer.outcome == ExchangeResult::Outcome::NotSent) {
        EndConnection();
        return;
    }
    if (answer.outcome == ExchangeResult::Outcome::NoAnswer) {
        EndConnectionAfterTimeout();
        return;
    }
    // The terminal may list its parameters here: secrets stay masked.
    AppendToLog(MaskSecrets(answer.text));

    wxCommandEvent read;
    OnRead(read);
    if (event.GetId() == ID_BUTTON_DEFAULTS && m_serial->IsConnected())
        EnableTerminalCommands();
}
