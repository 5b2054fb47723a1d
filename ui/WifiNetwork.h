// One WiFi network of the terminal's list, as the network list keeps it.
#pragma once

#include <wx/string.h>

struct WifiNetwork
{
    wxString ssid;     // as typed or read, spaces included
    wxString type;     // "WPA, WPA2" or "WEP", never translated
    wxString password; // pre-shared key or WEP key
    wxString key;      // WEP key index "1" to "4"; empty for "WPA, WPA2"
};

// The security type texts as the list and the network dialog show them.
inline const wxString kWifiTypeWpa = "WPA, WPA2";
inline const wxString kWifiTypeWep = "WEP";
// What the "Pass" column shows for a password that is not empty.
inline const wxString kMaskedPassword = "********";
