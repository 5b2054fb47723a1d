#include "terminal/ParameterFile.h"

#include "serial/SerialComm.h"
#include "terminal/ConsoleProtocol.h"
#include "terminal/LogMask.h"
#include "terminal/ParameterTable.h"
#include "terminal/ReplyLines.h"
#include "terminal/RuleSets.h"
#include "terminal/WifiEntry.h"
#include "ui/WifiEntryCheck.h"

#include <wx/intl.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace ParameterFile {
namespace {

using namespace Parameter;

const wxString kMasked = ConsoleProtocol::kMaskedValue;

bool Fail(Problem& problem, unsigned line, const wxString& message)
{
    problem.line = line;
    problem.message = message;
    return false;
}

// Characters a parameter line can carry: ISO-8859-1, but no line end (it would end
// the line at the terminal) and no zero byte (the link ends a read at one).
bool Carriable(const wxString& value)
{
    std::string bytes;
    return SerialComm::EncodeLatin1(value, bytes) && bytes.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

bool IsDecimal(const wxString& value)
{
    if (value.empty())
        return false;
    for (const wxUniChar c : value)
        if (c.GetValue() < '0' || c.GetValue() > '9')
            return false;
    return true;
}

// The terminal as its read found it.
struct Terminal
{
    ViewReply reply;
    wxString version;
    std::map<wxString, wxString> values; // the last value of each name it reported
    std::set<wxString> sentNames;        // what Write sends to it
};

Terminal Learn(const wxString& replyText)
{
    Terminal terminal;
    terminal.reply = ParseViewReply(replyText);
    terminal.version = terminal.reply.version.value_or(wxString());
    for (const ParameterLine& line : ReplyParameterLines(replyText))
        terminal.values[line.name] = line.value;
    // Write's own choice of lines, for a terminal of this kind with one network.
    WriteInput probe;
    probe.terminalVersion = terminal.version;
    probe.isWifiTerminal = terminal.reply.isWifiTerminal;
    probe.isModuleTerminal = terminal.reply.isModuleTerminal;
    probe.hasRoaming = terminal.reply.hasRoaming;
    probe.networks.resize(1);
    for (const ParameterLine& line : WriteSequence(probe))
        terminal.sentNames.insert(line.name);
    return terminal;
}

std::optional<wxString> TerminalValue(const Terminal& terminal, const wxString& name)
{
    const auto it = terminal.values.find(name);
    if (it == terminal.values.end())
        return std::nullopt;
    return it->second;
}

// A choice parameter: the selection to send, kNoChoice to keep the terminal's.
bool ChoiceValue(const Entry& entry, const Terminal& terminal, unsigned long entries, int& selection,
                 Problem& problem)
{
    if (IsDecimal(entry.value) && ParseUnsigned(entry.value) < entries) {
        selection = static_cast<int>(ParseUnsigned(entry.value));
        return true;
    }
    if (TerminalValue(terminal, entry.name) == entry.value) {
        // The terminal's own value, which names no entry: kept, as the window does.
        selection = kNoChoice;
        return true;
    }
    return Fail(problem, entry.line,
                wxString::Format(_("%s must be a number from 0 to %lu."), entry.name, entries - 1));
}

// A check box parameter: ticked or not; keep when the value is the terminal's own,
// which no check box shows (it is then not sent).
bool FlagValue(const Entry& entry, const Terminal& terminal, bool& ticked, bool& keep, Problem& problem)
{
    ticked = entry.value == kTickedValue;
    keep = !ticked && entry.value != kUntickedValue;
    if (keep && TerminalValue(terminal, entry.name) != entry.value)
        return Fail(problem, entry.line, wxString::Format(_("%s must be 0 or 1."), entry.name));
    return true;
}

bool SameNetwork(const WifiNetwork& a, const WifiNetwork& b)
{
    return a.ssid == b.ssid && a.type == b.type && a.password == b.password && a.key == b.key;
}

// The network of an "ID" line, the `row`th of the file. A masked password is that of
// the terminal's network in the same row when it has the same SSID and type (so two
// networks of one name keep their own), else of its first network of that SSID and type.
bool NetworkValue(const Entry& entry, std::size_t row, const Terminal& terminal, WifiNetwork& network,
                  Problem& problem)
{
    wxString ssid, auth, pass, key;
    ParseWifiEntry(entry.value, ssid, auth, pass, key);
    network = NetworkFromEntry(entry.value);
    if (pass == kMasked) {
        const std::vector<WifiNetwork>& known = terminal.reply.networks;
        const auto sameName = [&network](const WifiNetwork& other) {
            return other.ssid == network.ssid && other.type == network.type;
        };
        auto match = row < known.size() && sameName(known[row]) ? known.begin() + row
                                                                : std::find_if(known.begin(), known.end(), sameName);
        if (match != known.end()) {
            network.password = match->password;
            return true;
        }
        return Fail(problem, entry.line,
                    wxString::Format(_("The password of the network \"%s\" is masked, and the terminal has no "
                                       "such network to keep it from."),
                                     network.ssid));
    }
    for (const WifiNetwork& known : terminal.reply.networks)
        if (SameNetwork(known, network))
            return true;
    const WifiEntryProblem check = CheckWifiEntry(network.ssid, network.type == kWifiTypeWep, network.password);
    if (check != WifiEntryProblem::None)
        return Fail(problem, entry.line, WifiEntryProblemMessage(check));
    return true;
}

} // namespace

wxString Format(const wxString& reply, bool maskSecrets)
{
    // A name the terminal gives twice is written once, where it came first, with the
    // value that counts (the later one); "ID" lines are a list and all stay.
    std::vector<ParameterLine> parameters;
    std::map<wxString, std::size_t> at;
    for (const ParameterLine& parameter : ReplyParameterLines(reply)) {
        const auto known = at.find(parameter.name);
        if (parameter.name != kWifiEntry && known != at.end()) {
            parameters[known->second].value = parameter.value;
            continue;
        }
        at[parameter.name] = parameters.size();
        parameters.push_back(parameter);
    }
    wxString file;
    for (const ParameterLine& parameter : parameters) {
        const wxString line = parameter.name + "=" + parameter.value;
        file += (maskSecrets ? MaskSecrets(line) : line) + "\n";
    }
    return file;
}

wxString Problem::Describe() const
{
    return wxString::Format(_("Line %u: %s"), line, message);
}

bool Parse(const wxString& text, std::vector<Entry>& entries, Problem& problem)
{
    entries.clear();
    std::set<wxString> seen;
    unsigned number = 0;
    size_t start = 0;
    while (start < text.length()) {
        size_t end = text.find('\n', start);
        if (end == wxString::npos)
            end = text.length();
        wxString line = text.Mid(start, end - start);
        start = end + 1;
        ++number;
        if (!line.empty() && line.Last() == '\r')
            line.RemoveLast();
        if (line.empty() || line[0] == '#')
            continue;
        Entry entry;
        entry.line = number;
        if (!SplitNameValue(line, entry.name, entry.value))
            return Fail(problem, number, wxString::Format(_("\"%s\" is not of the form NAME=VALUE."), line));
        if (!IsParameterName(entry.name))
            return Fail(problem, number, wxString::Format(_("Unknown parameter \"%s\"."), entry.name));
        if (!Carriable(entry.value))
            return Fail(problem, number,
                        wxString::Format(_("The value of %s holds a character that cannot be sent to the terminal."),
                                         entry.name));
        if (entry.name != kWifiEntry && !seen.insert(entry.name).second)
            return Fail(problem, number, wxString::Format(_("%s is given a second time."), entry.name));
        entries.push_back(entry);
    }
    return true;
}

bool Plan(const std::vector<Entry>& entries, const wxString& reply, std::vector<ParameterLine>& lines,
          Problem& problem)
{
    lines.clear();
    const Terminal terminal = Learn(reply);
    WriteInput in;
    in.terminalVersion = terminal.version;
    in.isWifiTerminal = terminal.reply.isWifiTerminal;
    in.isModuleTerminal = terminal.reply.isModuleTerminal;
    in.hasRoaming = terminal.reply.hasRoaming;

    std::set<wxString> given; // names whose line is sent
    const Entry* wifiCount = nullptr;
    bool networksGiven = false;
    for (const Entry& entry : entries) {
        const bool sent = terminal.sentNames.count(entry.name) != 0;
        if (!sent && !TerminalValue(terminal, entry.name))
            return Fail(problem, entry.line,
                        wxString::Format(_("%s is not a parameter of this terminal: the file is for another kind "
                                           "of terminal."),
                                         entry.name));
        if (entry.value == kMasked && entry.name != kWifiEntry)
            continue; // the terminal keeps its value
        if (!sent) {
            const wxString own = *TerminalValue(terminal, entry.name);
            if (own != entry.value)
                return Fail(problem, entry.line,
                            wxString::Format(_("%s is \"%s\" in the file but \"%s\" in the terminal: the file is for "
                                               "another terminal."),
                                             entry.name, entry.value, own));
            continue;
        }
        const wxString& name = entry.name;
        bool ok = true;
        bool keep = false;
        if (name == kServer) {
            in.server = entry.value;
        } else if (name == kPort) {
            in.port = entry.value;
        } else if (name == kPin) {
            in.pin = entry.value;
        } else if (name == kApn) {
            in.apn = entry.value;
        } else if (name == kUsername) {
            in.username = entry.value;
        } else if (name == kPassword) {
            in.password = entry.value;
        } else if (name == kFrontDownload) {
            ok = ChoiceValue(entry, terminal, kDownloadTypeEntries, in.downloadType, problem);
        } else if (name == kCanBaudRate) {
            ok = ChoiceValue(entry, terminal, kCanSpeedEntries, in.canSpeed, problem);
        } else if (name == kUartBaudRate) {
            ok = ChoiceValue(entry, terminal, kUartBaudEntries, in.uartBaud, problem);
        } else if (name == kRoaming) {
            ok = FlagValue(entry, terminal, in.roaming, keep, problem);
        } else if (name == kUseOpen) {
            ok = FlagValue(entry, terminal, in.useOpen, keep, problem);
        } else if (name == kWifiCount) {
            if (!IsDecimal(entry.value) && TerminalValue(terminal, entry.name) != entry.value)
                return Fail(problem, entry.line, wxString::Format(_("%s must be a number."), entry.name));
            wifiCount = &entry;
            networksGiven = true;
        } else if (name == kWifiEntry) {
            WifiNetwork network;
            ok = NetworkValue(entry, in.networks.size(), terminal, network, problem);
            in.networks.push_back(network);
            networksGiven = true;
        }
        if (!ok)
            return false;
        if (!keep)
            given.insert(name);
    }
    // The count must match the list, unless it is the terminal's own (whose list may
    // not match its count either); Write sends the number of networks in any case.
    if (wifiCount && ParseUnsigned(wifiCount->value) != in.networks.size() &&
        TerminalValue(terminal, kWifiCount) != wifiCount->value)
        return Fail(problem, wifiCount->line,
                    wxString::Format(_("WIFI COUNT is %s, but the file lists %zu networks."), wifiCount->value,
                                     in.networks.size()));

    for (const ParameterLine& line : WriteSequence(in)) {
        const bool networkLine = line.name == kWifiCount || line.name == kWifiEntry;
        if (networkLine ? networksGiven : given.count(line.name) != 0)
            lines.push_back(line);
    }
    return true;
}

} // namespace ParameterFile
