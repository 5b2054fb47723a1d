// The parameters a terminal holds: name=value pairs in the order its VIEW reply lists
// them, the WiFi entries ("ID" lines), and the checks the terminal makes when one is
// written from its console.
//
// Which names a terminal holds follows its kind and parameter version, so that the
// utility's rule sets accept its VIEW reply: a GPRS terminal lists PIN, APN, USERNAME,
// PASSWORD, SERVER, PORT, VERSION, ROAMING (when it has roaming) and, from version 3,
// FRONTDOWNLOAD, CANBAUDRATE, UARTBAUDRATE; a WiFi terminal SERVER, PORT, VERSION,
// USE OPEN, WIFI COUNT, the three module settings in version 3, and one ID line per
// network; a module terminal SERVER, PORT, VERSION and the three module settings.
// A version-4 GPRS terminal without roaming, and a version-4 WiFi terminal, hold the
// module settings but leave them out of VIEW (the utility still writes two of them).
#pragma once

#include "sim/Options.h"

#include <string>
#include <vector>

struct TerminalModel
{
    TerminalKind kind = TerminalKind::Gprs;
    int version = 4;
    bool roaming = true;
};

class TerminalParameters
{
public:
    // Answers of the console to a refused write (the line before the prompt).
    static constexpr const char* kUnknownParameter = "Unknown parameter";
    static constexpr const char* kInvalidValue = "Invalid value";
    static constexpr const char* kReadOnly = "Read only parameter";
    static constexpr const char* kTooLong = "Value too long";

    static constexpr size_t kMaxTextLength = 63;
    static constexpr unsigned kMaxWifiNetworks = 16;

    // The terminal's own defaults, as "DEFAULT" restores them.
    static TerminalParameters Defaults(const TerminalModel& model);
    // What the simulated terminal holds when it starts: the defaults with values of a
    // terminal in use, and the given WiFi networks (or two of its own).
    static TerminalParameters Initial(const TerminalModel& model, const std::vector<WifiNetworkSpec>& networks,
                                      bool networksGiven);

    // Writes one value as the console does; the console's error line, or empty when
    // the value was taken.
    std::string Write(const std::string& name, const std::string& value);

    // Sets a value without any check; a name the terminal does not hold is added (and
    // listed by VIEW); "ID" adds a WiFi entry; "WIFI COUNT" leaves the entries alone.
    void Override(const std::string& name, const std::string& value);

    // The lines of the VIEW reply, without line ends.
    std::vector<std::string> ViewLines() const;

    // Everything held, one name=value line each (LF), the way the state file keeps it.
    std::string StoredText() const;
    // Takes from stored text the values of the names this terminal holds.
    void LoadStoredText(const std::string& text);

    // The value held for a name, or empty.
    std::string Value(const std::string& name) const;
    const std::vector<std::string>& WifiEntries() const { return m_wifiEntries; }

    // The WiFi entry the utility writes for a network in row `row`.
    static std::string WifiEntryFor(unsigned row, const WifiNetworkSpec& network);

private:
    struct Entry
    {
        std::string name;
        std::string value;
        bool shown = true;
        bool checked = true; // added by Override: taken unchecked
    };

    void Add(const std::string& name, const std::string& value, bool shown = true);
    Entry* Find(const std::string& name);
    const Entry* Find(const std::string& name) const;
    std::string CheckWifiEntry(const std::string& value) const;
    unsigned WifiCount() const;

    std::vector<Entry> m_entries;
    std::vector<std::string> m_wifiEntries;
    bool m_isWifi = false;
};
