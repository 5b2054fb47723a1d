// Defaults: the terminal resets its parameters to its own defaults, which are then
// read back and shown.
#include "ui/BV7ConfigurationUtility.h"

#include "serial/SerialComm.h"
#include "terminal/ConsoleExchange.h"

void BV7ConfigurationUtility::OnDefaults(wxCommandEvent& event)
{
    DisableParameterEditing();
    ClearWifiNetworks();
    // The terminal may list its parameters here: the log masks the secrets.
    if (!RunConsoleCommand(ExchangeDefault))
        return;

    wxCommandEvent read;
    OnRead(read);
    if (event.GetId() == ID_BUTTON_DEFAULTS && m_serial->IsConnected())
        EnableTerminalCommands();
}
