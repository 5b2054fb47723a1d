/*
 * Builds the ordered name/value lines a write sends, choosing which parameters apply from the
 * terminal's version and kind as recorded in WriteInput.
 */
#include "terminal/WriteSequence.h"

#include "terminal/ParameterTable.h"
#include "terminal/WifiEntry.h"

bool VersionHasDeviceSettings(const wxString& version)
{
    // Compares the first character's code, so "3.1" and "4" pass and "2.9" does not. The emptiness
    // check comes first so that version[0] is never read on an empty string.
    return !version.empty() && version[0].GetValue() >= '3';
}

std::vector<ParameterLine> WriteSequence(const WriteInput& in)
{
    using namespace Parameter;
    std::vector<ParameterLine> lines;
    const auto add = [&lines](const char* name, const wxString& value) { lines.push_back({name, value}); };
    const auto addChoice = [&add](const char* name, int selection) {
        if (selection >= 0)
            add(name, wxString::Format("%d", selection));
    };
    const auto flag = [](bool ticked) { return wxString(ticked ? kTickedValue : kUntickedValue); };

    add(kServer, in.server);
    add(kPort, in.port);
    if (VersionHasDeviceSettings(in.terminalVersion)) {
        addChoice(kFrontDownload, in.downloadType);
        addChoice(kCanBaudRate, in.canSpeed);
    }
    if (in.isModuleTerminal)
        addChoice(kUartBaudRate, in.uartBaud);
    // A WiFi terminal gets the WiFi lines even when it is also a module terminal. The SIM lines go
    // only to a terminal that is neither.
    if (in.isWifiTerminal) {
        add(kUseOpen, flag(in.useOpen));
        add(kWifiCount, wxString::Format("%zu", in.networks.size()));
        for (size_t row = 0; row < in.networks.size(); ++row)
            add(kWifiEntry, FormatWifiEntry(static_cast<long>(row), in.networks[row]));
    } else if (!in.isModuleTerminal) {
        add(kPin, in.pin);
        add(kApn, in.apn);
        add(kUsername, in.username);
        add(kPassword, in.password);
        if (in.hasRoaming)
            add(kRoaming, flag(in.roaming));
    }
    return lines;
}
