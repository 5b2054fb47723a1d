/*
 * Holds a terminal's parameters as an ordered list of named entries plus a separate list of WiFi
 * entry strings. Defaults builds the list in VIEW order from the kind and version, and Initial
 * fills in the values of a terminal in use. Write applies the console's checks, Override skips
 * them, and StoredText and LoadStoredText carry everything to and from the state file. Entries
 * marked not shown are stored and writable but are left out of ViewLines. WiFi entries are
 * addressed by their leading index, and Write keeps their number equal to WIFI COUNT only when
 * that value itself is written.
 */
#include "sim/TerminalParameters.h"

#include <cstdlib>
#include <sstream>

namespace {

// Defaults adds these after the kind's own names and in this order, so VIEW lists them last and in
// this order.
const char* const kModuleSettings[] = {"FRONTDOWNLOAD", "CANBAUDRATE", "UARTBAUDRATE"};

// Highest index of each choice setting (download type, CAN C speed, UART baud rate).
unsigned MaxIndexOf(const std::string& name)
{
    // Called only for the three module settings, so any other name returning 4 means UARTBAUDRATE.
    if (name == "FRONTDOWNLOAD")
        return 1;
    if (name == "CANBAUDRATE")
        return 2;
    return 4; // UARTBAUDRATE
}

bool IsDecimal(const std::string& s)
{
    // The limit of nine digits keeps every accepted value within unsigned long for strtoul. An
    // empty text and any sign are refused.
    return !s.empty() && s.size() <= 9 && s.find_first_not_of("0123456789") == std::string::npos;
}

// Whether the module settings are part of what this terminal holds, and whether VIEW lists them.
bool HoldsModuleSettings(const TerminalModel& m)
{
    // A version-4 WiFi terminal holds the module settings but does not list them; a version-4 GPRS
    // terminal lists them only when it has roaming.
    return m.kind == TerminalKind::Module || m.version >= 3;
}
bool ShowsModuleSettings(const TerminalModel& m)
{
    if (m.kind == TerminalKind::Module || m.version == 3)
        return true;
    return m.kind == TerminalKind::Gprs && m.version == 4 && m.roaming;
}

std::string Dollars(std::string text)
{
    // Spaces become '$' so that an SSID or password stays a single space-separated token: "a b"
    // becomes "a$b".
    for (char& c : text)
        if (c == ' ')
            c = '$';
    return text;
}

} // namespace

void TerminalParameters::Add(const std::string& name, const std::string& value, bool shown)
{
    Entry e;
    e.name = name;
    e.value = value;
    e.shown = shown;
    m_entries.push_back(e);
}

TerminalParameters::Entry* TerminalParameters::Find(const std::string& name)
{
    for (Entry& e : m_entries)
        if (e.name == name)
            return &e;
    return nullptr;
}

const TerminalParameters::Entry* TerminalParameters::Find(const std::string& name) const
{
    for (const Entry& e : m_entries)
        if (e.name == name)
            return &e;
    return nullptr;
}

std::string TerminalParameters::Value(const std::string& name) const
{
    const Entry* e = Find(name);
    return e ? e->value : std::string();
}

TerminalParameters TerminalParameters::Defaults(const TerminalModel& model)
{
    TerminalParameters p;
    // This flag decides whether Write and LoadStoredText take "ID" lines as WiFi entries.
    p.m_isWifi = model.kind == TerminalKind::Wifi;
    if (model.kind == TerminalKind::Gprs) {
        p.Add("PIN", "");
        p.Add("APN", "internet");
        p.Add("USERNAME", "");
        p.Add("PASSWORD", "");
    }
    p.Add("SERVER", "download.example.com");
    p.Add("PORT", "5000");
    p.Add("VERSION", std::to_string(model.version));
    if (model.kind == TerminalKind::Gprs && model.roaming)
        p.Add("ROAMING", "0");
    if (model.kind == TerminalKind::Wifi) {
        p.Add("USE OPEN", "0");
        p.Add("WIFI COUNT", "0");
    }
    if (HoldsModuleSettings(model))
        for (const char* name : kModuleSettings)
            p.Add(name, "0", ShowsModuleSettings(model));
    return p;
}

TerminalParameters TerminalParameters::Initial(const TerminalModel& model,
                                               const std::vector<WifiNetworkSpec>& networks, bool networksGiven)
{
    TerminalParameters p = Defaults(model);
    auto set = [&p](const char* name, const char* value) {
        // Names this model does not hold are skipped, so one list of values serves every kind.
        if (Entry* e = p.Find(name))
            e->value = value;
    };
    set("PIN", "1234");
    set("APN", "internet.example.net");
    set("USERNAME", "fleet");
    set("PASSWORD", "fleet-pass");
    set("SERVER", "rdl.example.com");
    set("PORT", "21000");
    set("ROAMING", "1");
    set("USE OPEN", "1");
    set("FRONTDOWNLOAD", "1");
    set("CANBAUDRATE", "1");
    set("UARTBAUDRATE", "2");
    if (p.m_isWifi) {
        std::vector<WifiNetworkSpec> list = networks;
        // networksGiven separates an explicitly empty list, which means no networks, from no list
        // at all.
        if (!networksGiven)
            list = {{"Depot North", "WPA, WPA2", "north gate 7", ""}, {"Workshop", "WEP", "wep-pass", "1"}};
        for (unsigned row = 0; row < list.size(); ++row)
            p.m_wifiEntries.push_back(WifiEntryFor(row, list[row]));
        set("WIFI COUNT", std::to_string(list.size()).c_str());
    }
    return p;
}

std::string TerminalParameters::WifiEntryFor(unsigned row, const WifiNetworkSpec& network)
{
    std::string entry = std::to_string(row);
    // Only the type "WEP" gives AUTH=1 with a KEY; every other type gives AUTH=0. Row 0 with WEP,
    // key k, SSID "a b" and password p gives "0 AUTH=1 KEY=k SSID=a$b PASS=p".
    if (network.type == "WEP")
        entry += " AUTH=1 KEY=" + network.key;
    else
        entry += " AUTH=0";
    entry += " SSID=" + Dollars(network.ssid) + " PASS=" + Dollars(network.password);
    return entry;
}

unsigned TerminalParameters::WifiCount() const
{
    // A missing or non-numeric count reads as 0, so no index is accepted.
    return static_cast<unsigned>(std::strtoul(Value("WIFI COUNT").c_str(), nullptr, 10));
}

std::string TerminalParameters::CheckWifiEntry(const std::string& value) const
{
    std::istringstream in(value);
    std::string token;
    // The first token must be a decimal index below WIFI COUNT: with a count of 2, "2 AUTH=0
    // SSID=x" is refused as invalid.
    if (!(in >> token) || !IsDecimal(token) || std::strtoul(token.c_str(), nullptr, 10) >= WifiCount())
        return kInvalidValue;
    std::string auth, ssid, key;
    bool hasSsid = false, hasKey = false;
    while (in >> token) {
        const size_t eq = token.find('=');
        if (eq == std::string::npos || eq == 0)
            continue; // the terminal skips what it does not know
        const std::string name = token.substr(0, eq);
        const std::string v = token.substr(eq + 1);
        if (name == "AUTH")
            auth = v;
        else if (name == "SSID") {
            ssid = v;
            hasSsid = true;
        } else if (name == "KEY")
            hasKey = true;
        else if (name == "PASS" && v.size() > kMaxTextLength)
            return kTooLong;
    }
    // AUTH must be 0 or 1, the SSID must be present and not empty, and AUTH=1 needs a KEY. These
    // are checked before the SSID's limit of 32 characters.
    if ((auth != "0" && auth != "1") || !hasSsid || ssid.empty() || (auth == "1" && !hasKey))
        return kInvalidValue;
    if (ssid.size() > 32)
        return kTooLong;
    return {};
}

std::string TerminalParameters::Write(const std::string& name, const std::string& value)
{
    // On a non-WiFi terminal "ID" is looked up like any other name, so it is unknown unless
    // Override added it.
    if (name == "ID" && m_isWifi) {
        const std::string error = CheckWifiEntry(value);
        if (!error.empty())
            return error;
        const unsigned index = static_cast<unsigned>(std::strtoul(value.c_str(), nullptr, 10));
        // Writing an index beyond the list grows it; the gaps are empty strings, which ViewLines
        // shows as blank entries.
        if (m_wifiEntries.size() <= index)
            m_wifiEntries.resize(index + 1);
        m_wifiEntries[index] = value;
        return {};
    }
    Entry* e = Find(name);
    if (!e)
        return kUnknownParameter;
    // Only names added by Override are unchecked; they take any value, of any length.
    if (!e->checked) {
        e->value = value;
        return {};
    }
    // VERSION is refused before its length is checked.
    if (name == "VERSION")
        return kReadOnly;
    if (value.size() > kMaxTextLength)
        return kTooLong;
    if (name == "PIN") {
        // A PIN may be empty or 4 to 8 digits.
        if (!value.empty() && (value.size() < 4 || value.size() > 8 || !IsDecimal(value)))
            return kInvalidValue;
    } else if (name == "SERVER") {
        if (value.empty() || value.find(' ') != std::string::npos)
            return kInvalidValue;
    } else if (name == "PORT") {
        // A non-decimal text reads as port 0 and is refused. "080" is accepted as port 80 but
        // stored as written.
        const unsigned long port = IsDecimal(value) ? std::strtoul(value.c_str(), nullptr, 10) : 0;
        if (port < 1 || port > 65535)
            return kInvalidValue;
    } else if (name == "ROAMING" || name == "USE OPEN") {
        if (value != "0" && value != "1")
            return kInvalidValue;
    } else if (name == "FRONTDOWNLOAD" || name == "CANBAUDRATE" || name == "UARTBAUDRATE") {
        if (!IsDecimal(value) || std::strtoul(value.c_str(), nullptr, 10) > MaxIndexOf(name))
            return kInvalidValue;
    } else if (name == "WIFI COUNT") {
        if (!IsDecimal(value) || std::strtoul(value.c_str(), nullptr, 10) > kMaxWifiNetworks)
            return kInvalidValue;
        // Shrinking the count drops the trailing WiFi entries, and growing it adds empty ones.
        m_wifiEntries.resize(std::strtoul(value.c_str(), nullptr, 10));
    }
    // Names without a rule of their own, such as APN, are limited only by length.
    e->value = value;
    return {};
}

void TerminalParameters::Override(const std::string& name, const std::string& value)
{
    if (name == "ID") {
        // An ID is appended without an index check, whatever the terminal's kind.
        m_wifiEntries.push_back(value);
        return;
    }
    if (Entry* e = Find(name)) {
        e->value = value;
        // Overriding a hidden entry makes VIEW list it.
        e->shown = true;
        return;
    }
    Add(name, value);
    m_entries.back().checked = false;
}

std::vector<std::string> TerminalParameters::ViewLines() const
{
    std::vector<std::string> lines;
    for (const Entry& e : m_entries)
        if (e.shown)
            lines.push_back(e.name + "=" + e.value);
    for (unsigned i = 0; i < m_wifiEntries.size(); ++i) {
        const std::string& entry = m_wifiEntries[i];
        // An empty entry is shown with its index, AUTH=0 and an empty SSID and PASS.
        lines.push_back("ID=" + (entry.empty() ? std::to_string(i) + " AUTH=0 SSID= PASS=" : entry));
    }
    return lines;
}

std::string TerminalParameters::StoredText() const
{
    std::string text;
    // Hidden and unchecked entries are stored too; each line splits back at its first '=' in
    // LoadStoredText.
    for (const Entry& e : m_entries)
        text += e.name + "=" + e.value + "\n";
    for (const std::string& entry : m_wifiEntries)
        text += "ID=" + entry + "\n";
    return text;
}

void TerminalParameters::LoadStoredText(const std::string& text)
{
    std::istringstream in(text);
    std::string line;
    std::vector<std::string> wifi;
    bool sawCount = false;
    while (std::getline(in, line)) {
        const size_t eq = line.find('=');
        // Splitting at the first '=' keeps any later '=' in the value; lines with no name are
        // skipped.
        if (eq == std::string::npos || eq == 0)
            continue;
        const std::string name = line.substr(0, eq);
        const std::string value = line.substr(eq + 1);
        if (name == "ID" && m_isWifi) {
            wifi.push_back(value);
        } else if (name != "VERSION") {
            sawCount = sawCount || name == "WIFI COUNT";
            if (Entry* e = Find(name))
                e->value = value;
        }
    }
    // Stored WiFi entries replace the current ones only when a WIFI COUNT line was seen; otherwise
    // the current entries stay.
    if (m_isWifi && sawCount)
        m_wifiEntries = wifi;
}
