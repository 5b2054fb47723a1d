// One WiFi network as the value of an "ID" line.
//
// Written as "%d AUTH=1 KEY=%s SSID=%s PASS=%s" for a WEP network and
// "%d AUTH=0 SSID=%s PASS=%s" for any other, with every space of the SSID and the
// password sent as "$". Read back as tokens name=value in any order; "$" turns back
// into a space, so a real "$" in an SSID or password reads back as a space.
#pragma once

#include "ui/WifiNetwork.h"

#include <wx/string.h>

// Takes the AUTH, KEY, SSID and PASS tokens of an entry; an output whose token is
// absent keeps what the caller passed in.
void ParseWifiEntry(const wxString& entry, wxString& ssid, wxString& auth, wxString& pass, wxString& key);

// The record an entry describes: AUTH "0" is WPA/WPA2 (no key), anything else WEP.
WifiNetwork NetworkFromEntry(const wxString& entry);

// The entry sent for the network in the given row.
wxString FormatWifiEntry(long row, const WifiNetwork& network);
