// The terminal's parameters: their names, and reading a VIEW reply into the values of
// one read together with what the reply says about the terminal.
//
// Names are compared exactly. Only lines with a known name count as parameters; a
// name given twice counts twice and its later value wins.
#pragma once

#include "ui/WifiNetwork.h"

#include <wx/string.h>

#include <optional>
#include <vector>

namespace Parameter {
constexpr char kPin[] = "PIN";
constexpr char kApn[] = "APN";
constexpr char kUsername[] = "USERNAME";
constexpr char kPassword[] = "PASSWORD";
constexpr char kServer[] = "SERVER";
constexpr char kPort[] = "PORT";
constexpr char kVersion[] = "VERSION";
constexpr char kRoaming[] = "ROAMING";
constexpr char kUseOpen[] = "USE OPEN";
constexpr char kWifiCount[] = "WIFI COUNT";
constexpr char kWifiEntry[] = "ID";
constexpr char kFrontDownload[] = "FRONTDOWNLOAD";
constexpr char kCanBaudRate[] = "CANBAUDRATE";
constexpr char kUartBaudRate[] = "UARTBAUDRATE";
} // namespace Parameter

// Whether a name is one of the parameters above.
bool IsParameterName(const wxString& name);

// Entries of the three choices the numeric parameters index, from 0:
// download type "CAN C", "Front connector"; CAN C speed "250k", "500k", "1024k";
// module UART "115200", "57600", "38400", "19200", "9600".
constexpr unsigned long kDownloadTypeEntries = 2;
constexpr unsigned long kCanSpeedEntries = 3;
constexpr unsigned long kUartBaudEntries = 5;

// What the check boxes read as ticked.
constexpr char kTickedValue[] = "1";
constexpr char kUntickedValue[] = "0";

// The values of one read, as they are before the reply is judged.
struct ParameterValues
{
    wxString pin, apn, username, password, server, port, roaming, useOpen;
    unsigned long wifiCount = 0;
    unsigned long frontDownload = 0;
    unsigned long uartBaudRate = 0;
    unsigned long canBaudRate = 0;
    int parameterCount = 0; // lines with a known name
};

struct ViewReply
{
    ParameterValues values;
    std::vector<WifiNetwork> networks; // one per "ID" line, in reply order
    std::optional<wxString> version;   // set when the reply held a "VERSION" line
    bool isWifiTerminal = false;       // a "USE OPEN", "WIFI COUNT" or "ID" line came
    bool hasRoaming = false;           // a "ROAMING" line came
    bool isModuleTerminal = false;     // the reply holds a module banner
};

// A decimal number as the terminal sends it: leading white space skipped, digits up
// to the first other character, 0 without digits; a number too large saturates.
unsigned long ParseUnsigned(const wxString& text);

// True when the text holds either banner of the module variant.
bool HasModuleBanner(const wxString& text);

ViewReply ParseViewReply(const wxString& reply);

struct ParameterLine;
// The lines of a reply whose name is a parameter, as name and value, in the reply's
// order (a name given twice comes twice).
std::vector<ParameterLine> ReplyParameterLines(const wxString& reply);
