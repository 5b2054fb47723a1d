/*
 * Converts between a network's "ID" line and its fields. ParseWifiEntry splits the line on spaces
 * into name=value tokens. NetworkFromEntry turns those fields into a WifiNetwork. FormatWifiEntry
 * writes a network back as a numbered line.
 */
#include "terminal/WifiEntry.h"

#include "terminal/ReplyLines.h"

#include <wx/tokenzr.h>

void ParseWifiEntry(const wxString& entry, wxString& ssid, wxString& auth, wxString& pass, wxString& key)
{
    wxStringTokenizer tokens(entry, " ", wxTOKEN_STRTOK);
    while (tokens.HasMoreTokens()) {
        wxString name;
        wxString value;
        // A token that SplitNameValue does not split is skipped, as is any other name; a repeated
        // name keeps its last value.
        if (!SplitNameValue(tokens.GetNextToken(), name, value))
            continue;
        if (name == "AUTH") {
            auth = value;
        } else if (name == "KEY") {
            key = value;
        } else if (name == "SSID") {
            ssid = value;
            ssid.Replace("$", " ");
        } else if (name == "PASS") {
            pass = value;
            pass.Replace("$", " ");
        }
    }
}

WifiNetwork NetworkFromEntry(const wxString& entry)
{
    wxString ssid;
    wxString auth;
    wxString pass;
    wxString key;
    ParseWifiEntry(entry, ssid, auth, pass, key);
    WifiNetwork network;
    network.ssid = ssid;
    network.password = pass;
    // Only "0" means WPA. An entry without AUTH leaves auth empty, so it reads as WEP and takes
    // its key.
    if (auth == "0") {
        network.type = kWifiTypeWpa;
    } else {
        network.type = kWifiTypeWep;
        network.key = key;
    }
    return network;
}

wxString FormatWifiEntry(long row, const WifiNetwork& network)
{
    wxString ssid = network.ssid;
    wxString pass = network.password;
    ssid.Replace(" ", "$");
    pass.Replace(" ", "$");
    if (network.type == kWifiTypeWep)
        return wxString::Format("%ld AUTH=1 KEY=%s SSID=%s PASS=%s", row, network.key, ssid, pass);
    return wxString::Format("%ld AUTH=0 SSID=%s PASS=%s", row, ssid, pass);
}
