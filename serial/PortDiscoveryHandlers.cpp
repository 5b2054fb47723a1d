// Port discovery: the port choice lists only the ports that can be opened right now.
#include "ui/BV7ConfigurationUtility.h"

#include "serial/PortNames.h"
#include "serial/PortScan.h"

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
    // Missing, held by another program (its lock taken), or refused: left out.
    if (PortScan::Probe(device) != PortScan::Availability::Available)
        return false;
    wxLogStatus("OK");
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
