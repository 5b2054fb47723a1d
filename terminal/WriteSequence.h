// The parameter lines a write sends, in their order, from the values the window
// shows and what the last read learnt about the terminal.
//
// SERVER and PORT always; FRONTDOWNLOAD and CANBAUDRATE for a version from "3" on;
// UARTBAUDRATE for a module terminal; then either the WiFi settings and one ID line
// per network (numbered by row from 0), or, for a terminal that is neither WiFi nor
// module, PIN, APN, USERNAME, PASSWORD and ROAMING when the terminal reported it.
// A choice with nothing selected is left out: its value is the terminal's own.
#pragma once

#include "ui/WifiNetwork.h"

#include <wx/string.h>

#include <vector>

struct WriteInput
{
    wxString server;
    wxString port;
    int downloadType = 0; // selected entries; -1 when nothing is selected
    int canSpeed = 0;
    int uartBaud = 0;
    bool useOpen = false;
    std::vector<WifiNetwork> networks; // in row order
    wxString pin;
    wxString apn;
    wxString username;
    wxString password;
    bool roaming = false;

    wxString terminalVersion;
    bool isWifiTerminal = false;
    bool isModuleTerminal = false;
    bool hasRoaming = false;
};

struct ParameterLine
{
    wxString name;
    wxString value;
};

// True for a version whose first character is "3" or a higher code, the versions
// that know the download type and CAN C speed; false for an empty one.
bool VersionHasDeviceSettings(const wxString& version);

std::vector<ParameterLine> WriteSequence(const WriteInput& input);
