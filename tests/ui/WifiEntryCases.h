// The network dialog's checks as one table of entries, shared by the test of the
// check itself (no display) and the test that drives the real dialog.
#pragma once

#include "ui/WifiEntryCheck.h"

#include <wx/string.h>

struct WifiEntryCase
{
    const char* what;
    wxString ssid;
    bool wep;
    wxString password;
    WifiEntryProblem problem; // the first check that fails, and the only message shown
};

inline const wxString kWepKey26 = "0123456789abcdefABCDEF0a1B"; // mixed case

inline const WifiEntryCase kWifiEntryCases[] = {
    {"empty SSID and short password: SSID message only", "", false, "short", WifiEntryProblem::EmptySsid},
    {"empty SSID and a good WEP key", "", true, kWepKey26, WifiEntryProblem::EmptySsid},
    {"SSID of spaces only", "   ", false, "12345678", WifiEntryProblem::None},
    {"WPA, empty password", "Depot", false, "", WifiEntryProblem::ShortWpaPassword},
    {"WPA, 7 characters", "Depot", false, "1234567", WifiEntryProblem::ShortWpaPassword},
    {"WPA, 8 characters", "Depot", false, "pass wrd", WifiEntryProblem::None},
    {"WPA, 100 characters (no upper limit)", "Depot", false, wxString('x', 100), WifiEntryProblem::None},
    {"WEP, 25 hex digits", "Depot", true, kWepKey26.Left(25), WifiEntryProblem::BadWepKey},
    {"WEP, 26 hex digits in mixed case", "Depot", true, kWepKey26, WifiEntryProblem::None},
    {"WEP, 27 hex digits", "Depot", true, kWepKey26 + "0", WifiEntryProblem::BadWepKey},
    {"WEP, 26 characters with a g", "Depot", true, kWepKey26.Left(25) + "g", WifiEntryProblem::BadWepKey},
    {"WEP, a good WPA password", "Depot", true, "12345678", WifiEntryProblem::BadWepKey},
};
