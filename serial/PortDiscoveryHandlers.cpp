// Port discovery: the port choice lists only the ports that can be opened right now.
#include "ui/BV7ConfigurationUtility.h"

#include "serial/PortNames.h"
#include "serial/SerialPort.h"

#include <wx/busyinfo.h>
#include <wx/choice.h>
#include <wx/log.h>

bool BV7ConfigurationUtility::IsPortAvailable(const wxString& name)
{
    if (name.empty())
        return false;
    wxLogStatus(_("Checking %s availability ..."), name);
    const std::string device = PortNames::DevicePathFor(name.ToStdString());
    if (device.empty())
        return false;
    SerialPort port;
    if (!port.Open(device, LineSettings{}))
        return false; // missing, held by another program (its lock taken), or refused
    wxLogStatus("OK");
    port.RaiseModemLines(SerialPort::kRts);
    port.RaiseModemLines(SerialPort::kDtr);
    port.Close();
    return true;
}

wxArrayString BV7ConfigurationUtility::DiscoverPorts()
{
    wxArrayString found;
    for (int n = PortNames::kFirstPort; n <= PortNames::kLastPort; ++n) {
        const wxString name = PortNames::NameFor(n);
        if (IsPortAvailable(name))
            found.Add(name);
    }
    return found;
}

void BV7ConfigurationUtility::OnRefreshPorts(wxCommandEvent&)
{
    if (!m_portChoice->IsEnabled())
        return;
    wxBusyInfo busy(_("Please wait, checking serial ports ..."));
    const wxArrayString ports = DiscoverPorts();
    m_portChoice->Clear();
    m_portChoice->Append(ports);
    if (!ports.empty())
        m_portChoice->SetSelection(0);
}
