// The checks a WiFi network must pass before the network dialog accepts it: a
// non-empty SSID, a WPA pre-shared key of at least 8 characters, a WEP key of
// exactly 26 hexadecimal digits. Needs no window; the dialog shows the message.
#pragma once

#include <wx/string.h>

enum class WifiEntryProblem
{
    None,
    EmptySsid,        // "SSID cannot be an empty string!"
    ShortWpaPassword, // "WPA password must be at least 8 characters!"
    BadWepKey,        // "WEP password must be exactly 26 hexadecimal characters!"
};

constexpr size_t kMinWpaPasswordLength = 8;
constexpr size_t kWepKeyLength = 26; // a 104-bit key as hexadecimal digits

// The first check the entry fails, in the order above, or None. The SSID may hold
// spaces; a WPA password has no upper limit.
WifiEntryProblem CheckWifiEntry(const wxString& ssid, bool isWep, const wxString& password);

// The translated message for a problem; empty for None.
wxString WifiEntryProblemMessage(WifiEntryProblem problem);
