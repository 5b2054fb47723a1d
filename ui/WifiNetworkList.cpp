// The WifiNetwork records behind the rows of the network list. The list control only
// displays them; passwords never reach it.
#include "ui/BV7ConfigurationUtility.h"

#include <wx/listctrl.h>

// Clears the control and the records together so row N keeps matching m_wifiNetworks[N].
void BV7ConfigurationUtility::ClearWifiNetworks()
{
    m_wifiList->DeleteAllItems();
    m_wifiNetworks.clear();
}

void BV7ConfigurationUtility::AppendWifiNetwork(const WifiNetwork& network)
{
    m_wifiNetworks.push_back(network);
    // The record is pushed first because ShowRow reads it by the new row index; inserting at the
    // item count appends, so a list of 3 gets row 3.
    const long row = m_wifiList->InsertItem(m_wifiList->GetItemCount(), network.ssid);
    ShowRow(row);
}

const WifiNetwork& BV7ConfigurationUtility::GetWifiNetwork(long row) const
{
    return m_wifiNetworks.at(static_cast<size_t>(row));
}

void BV7ConfigurationUtility::ReplaceWifiNetwork(long row, const WifiNetwork& network)
{
    m_wifiNetworks.at(static_cast<size_t>(row)) = network;
    ShowRow(row);
}

void BV7ConfigurationUtility::RemoveWifiNetwork(long row)
{
    // Erasing from both shifts every later row down by one in each, keeping indices aligned; row
    // must already exist.
    m_wifiNetworks.erase(m_wifiNetworks.begin() + row);
    m_wifiList->DeleteItem(row);
}

void BV7ConfigurationUtility::ShowRow(long row)
{
    const WifiNetwork& network = m_wifiNetworks.at(static_cast<size_t>(row));
    m_wifiList->SetItem(row, 0, network.ssid);
    m_wifiList->SetItem(row, 1, network.type);
    m_wifiList->SetItem(row, 2, network.password.empty() ? wxString() : kMaskedPassword);
    m_wifiList->SetItem(row, 3, network.key);
}
