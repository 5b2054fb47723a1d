// Port discovery: the port choice lists only the ports that can be opened right now.
#include "ui/BV7ConfigurationUtility.h"

#include "serial/PortNames.h"
#include "serial/PortScan.h"
#include "serial/SerialComm.h"

#include <wx/busyinfo.h>
#include <wx/choice.h>
#include <wx/log.h>

bool BV7ConfigurationUtility::IsPortAvailable(const wxString& name, wxString* refusal)
{
    if (name.empty())
        return false;
    wxLogStatus(_("Checking %s availability ..."), name);
    const std::string device = PortNames::DevicePathFor(name.ToStdString());
    if (device.empty())
        return false;
    // Missing, held by another program (its lock taken), or refused: left out. A device
    // that refuses this user is worth a word: the user can do something about it.
    const PortScan::Availability availability = PortScan::Probe(device);
    if (availability == PortScan::Availability::PermissionDenied && refusal)
        *refusal = SerialComm::NoPermissionText(name, device);
    if (availability != PortScan::Availability::Available)
        return false;
    wxLogStatus("OK");
    return true;
}

wxArrayString BV7ConfigurationUtility::DiscoverPorts(wxString& refusals)
{
    wxArrayString found;
    for (int n = PortNames::kFirstPort; n <= PortNames::kLastPort; ++n) {
        const wxString name = PortNames::NameFor(n);
        wxString refusal;
        if (IsPortAvailable(name, &refusal))
            found.Add(name);
        else if (!refusal.empty())
            refusals += refusal + "\n";
    }
    return found;
}

void BV7ConfigurationUtility::OnRefreshPorts(wxCommandEvent&)
{
    if (!m_portChoice->IsEnabled())
        return;
    wxBusyInfo busy(_("Please wait, checking serial ports ..."));
    wxString refusals;
    const wxArrayString ports = DiscoverPorts(refusals);
    m_portChoice->Clear();
    m_portChoice->Append(ports);
    if (!ports.empty())
        m_portChoice->SetSelection(0);
    AppendToLog(refusals);
}
