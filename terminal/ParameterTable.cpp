/*
 * Reads VIEW reply text into parameter data. ReplyParameterLines keeps the NAME=VALUE lines whose
 * name IsParameterName knows. ParseViewReply fills a ViewReply and infers the terminal's kind from
 * which names appear and from the module banners. ParseUnsigned turns the numeric values into
 * numbers.
 */
#include "terminal/ParameterTable.h"

#include "terminal/ConsoleProtocol.h"
#include "terminal/ReplyLines.h"
#include "terminal/WifiEntry.h"
#include "terminal/WriteSequence.h"

#include <limits>

unsigned long ParseUnsigned(const wxString& text)
{
    constexpr unsigned long kMax = std::numeric_limits<unsigned long>::max();
    size_t i = 0;
    const size_t n = text.length();
    // Leading spaces, tabs, vertical tabs and form feeds are skipped, and reading stops at the
    // first non-digit, so "12ab" gives 12 and "" or "x" gives 0.
    while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\v' || text[i] == '\f'))
        ++i;
    unsigned long number = 0;
    for (; i < n && text[i].GetValue() >= '0' && text[i].GetValue() <= '9'; ++i) {
        const unsigned long digit = text[i].GetValue() - '0';
        // Clamps instead of wrapping: number > (kMax - digit) / 10 means number * 10 + digit would
        // pass kMax, and once at kMax the test stays true, so the result stays kMax.
        number = number > (kMax - digit) / 10 ? kMax : number * 10 + digit;
    }
    return number;
}

bool IsParameterName(const wxString& name)
{
    using namespace Parameter;
    for (const char* known : {kPin, kApn, kUsername, kPassword, kServer, kPort, kVersion, kRoaming, kUseOpen,
                              kWifiCount, kWifiEntry, kFrontDownload, kCanBaudRate, kUartBaudRate})
        if (name == known)
            return true;
    return false;
}

std::vector<ParameterLine> ReplyParameterLines(const wxString& reply)
{
    std::vector<ParameterLine> lines;
    for (const wxString& line : SplitReplyLines(reply)) {
        ParameterLine parameter;
        if (SplitNameValue(line, parameter.name, parameter.value) && IsParameterName(parameter.name))
            lines.push_back(parameter);
    }
    return lines;
}

bool HasModuleBanner(const wxString& text)
{
    return text.find(ConsoleProtocol::kModuleBanner) != wxString::npos ||
           text.find(ConsoleProtocol::kModuleBannerV) != wxString::npos;
}

ViewReply ParseViewReply(const wxString& reply)
{
    using namespace Parameter;
    ViewReply result;
    // Searched in the whole reply, not per line, so a banner anywhere marks a module terminal.
    result.isModuleTerminal = HasModuleBanner(reply);
    ParameterValues& v = result.values;

    for (const wxString& line : SplitReplyLines(reply)) {
        wxString name;
        wxString value;
        if (!SplitNameValue(line, name, value))
            continue;
        if (name == kPin) {
            v.pin = value;
        } else if (name == kApn) {
            v.apn = value;
        } else if (name == kUsername) {
            v.username = value;
        } else if (name == kPassword) {
            v.password = value;
        } else if (name == kServer) {
            v.server = value;
        } else if (name == kPort) {
            v.port = value;
        } else if (name == kVersion) {
            result.version = value;
        } else if (name == kRoaming) {
            v.roaming = value;
            // Any kRoaming line sets hasRoaming; a kUseOpen, kWifiCount or kWifiEntry line
            // likewise sets isWifiTerminal.
            result.hasRoaming = true;
        } else if (name == kUseOpen) {
            v.useOpen = value;
            result.isWifiTerminal = true;
        } else if (name == kWifiCount) {
            // Kept as parsed and not compared with the number of kWifiEntry lines pushed into
            // networks.
            v.wifiCount = ParseUnsigned(value);
            result.isWifiTerminal = true;
        } else if (name == kFrontDownload) {
            v.frontDownload = ParseUnsigned(value);
        } else if (name == kUartBaudRate) {
            v.uartBaudRate = ParseUnsigned(value);
        } else if (name == kCanBaudRate) {
            v.canBaudRate = ParseUnsigned(value);
        } else if (name == kWifiEntry) {
            result.isWifiTerminal = true;
            result.networks.push_back(NetworkFromEntry(value));
        } else {
            // Unknown names are not counted.
            continue;
        }
        // Counts each recognised line, so a name given twice counts twice while its later value
        // overwrites the earlier one.
        ++v.parameterCount;
    }
    return result;
}
