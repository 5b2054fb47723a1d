/*
 * Implements the entry checks and their messages without any window. CheckWifiEntry tests the SSID
 * first and then applies only the rule of the chosen type, returning the first failure.
 */
#include "ui/WifiEntryCheck.h"

#include <wx/intl.h>

namespace {

// Only the ASCII digits and letters count: the key goes to the terminal as text.
bool IsHexDigit(wxUniChar c)
{
    // Both letter cases pass, so "AbCdEf" is accepted.
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool IsWepKey(const wxString& password)
{
    // A wrong length fails before any character is examined. For example, 25 hex digits are
    // refused without scanning them.
    if (password.length() != kWepKeyLength)
        return false;
    for (const wxUniChar c : password)
        if (!IsHexDigit(c))
            return false;
    return true;
}

} // namespace

WifiEntryProblem CheckWifiEntry(const wxString& ssid, bool isWep, const wxString& password)
{
    if (ssid.empty())
        return WifiEntryProblem::EmptySsid;
    if (!isWep)
        return password.length() < kMinWpaPasswordLength ? WifiEntryProblem::ShortWpaPassword
                                                         : WifiEntryProblem::None;
    return IsWepKey(password) ? WifiEntryProblem::None : WifiEntryProblem::BadWepKey;
}

wxString WifiEntryProblemMessage(WifiEntryProblem problem)
{
    switch (problem) {
    case WifiEntryProblem::None:
        // None, and any value outside the enum, fall through to the empty string.
        break;
    case WifiEntryProblem::EmptySsid:
        return _("SSID cannot be an empty string!");
    case WifiEntryProblem::ShortWpaPassword:
        return _("WPA password must be at least 8 characters!");
    case WifiEntryProblem::BadWepKey:
        return _("WEP password must be exactly 26 hexadecimal characters!");
    }
    return wxString();
}
