// Leaving: closing the window closes the port first.
#include "ui/BV7ConfigurationUtility.h"

#include "serial/SerialComm.h"

void BV7ConfigurationUtility::OnClose(wxCloseEvent&)
{
    if (m_serial && m_serial->IsConnected())
        m_serial->Disconnect();
    m_serial.reset();
    // The last top-level window going away ends the event loop; the program then
    // leaves through the toolkit's normal shutdown with status 0.
    Destroy();
}
