/*
 * Collects the simulator's settings into an Options struct through one table, kOptions, whose
 * entries give each setting's name, whether it takes a value, its help group and text, and a
 * function that parses and stores it. The command line, scenario files and run-time "set" commands
 * all end in Apply, which finds the entry and calls its function with a Setting bundling the
 * target Options, the parser, the name, the value and the error text. Settings apply in the order
 * met, so a later one overwrites an earlier one. Validate must run once everything is applied: it
 * fills the default version from the kind and rejects combinations no single setting can judge.
 * The help text is built from the same table, so the listed options are the parsed ones.
 */
#include "sim/Options.h"

#include "sim/TextEscapes.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Upper bound for every millisecond setting: one hour, 3,600,000 ms.
constexpr double kMaxDelayMs = 3600.0 * 1000.0;
// Upper bound for --baud; the lower bound of 50 is checked in the baud entry itself.
constexpr unsigned kMaxBaud = 4000000;

// An empty value counts as true, so a bare flag on the command line or a bare name in a scenario
// turns it on. Words are compared case-sensitively ("ON" fails), and on failure the target is left
// unchanged.
bool ParseFlag(const std::string& value, bool& flag)
{
    if (value.empty() || value == "1" || value == "on" || value == "yes" || value == "true") {
        flag = true;
        return true;
    }
    if (value == "0" || value == "off" || value == "no" || value == "false") {
        flag = false;
        return true;
    }
    return false;
}

// strtod must consume the whole string, so "5ms" fails at 'm' while "1.5" gives 1.5. The test !(v
// >= 0.0) rejects negatives and also NaN, which compares false; "inf" fails the upper bound.
bool ParseMs(const std::string& value, double& ms)
{
    if (value.empty())
        return false;
    char* end = nullptr;
    const double v = std::strtod(value.c_str(), &end);
    if (*end != '\0' || !(v >= 0.0) || v > kMaxDelayMs)
        return false;
    ms = v;
    return true;
}

// Only decimal digits, at most nine of them, so the largest accepted text, 999999999, fits both
// unsigned long and unsigned before the max check. Leading zeros are fine: "007" gives 7.
bool ParseUnsigned(const std::string& value, unsigned long max, unsigned& out)
{
    if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos || value.size() > 9)
        return false;
    const unsigned long v = std::strtoul(value.c_str(), nullptr, 10);
    if (v > max)
        return false;
    out = static_cast<unsigned>(v);
    return true;
}

// ASCII-only lowering; bytes outside 'A'..'Z' pass through unchanged.
std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Splits on ';' before any UnescapeText, so escapes inside a field never act as separators.
// Missing trailing fields become empty, and an empty TYPE means WPA: "Home" gives SSID Home, type
// "WPA, WPA2", no password and no key.
bool ParseNetwork(const std::string& text, WifiNetworkSpec& network, std::string& error)
{
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(text);
    while (std::getline(in, field, ';'))
        fields.push_back(field);
    // getline yields no field after a final ';', so "Home;WEP;pw;" would give three fields. Adding
    // the empty one restores four, and "a;b;c;d;" then correctly fails as five.
    if (!text.empty() && text.back() == ';')
        fields.emplace_back();
    // Empty text yields no fields at all and fails here, like an empty SSID.
    if (fields.empty() || fields.size() > 4 || fields[0].empty()) {
        error = "a network is \"SSID;TYPE;PASS;KEY\" with a non-empty SSID";
        return false;
    }
    fields.resize(4);
    network.ssid = UnescapeText(fields[0]);
    const std::string type = Lower(fields[1]);
    if (type == "wep")
        network.type = "WEP";
    else if (type.empty() || type == "wpa" || type == "wpa2" || type == "wpa, wpa2")
        network.type = "WPA, WPA2";
    else {
        error = "a network's type is WEP or WPA (\"" + fields[1] + "\" given)";
        return false;
    }
    network.password = UnescapeText(fields[2]);
    network.key = UnescapeText(fields[3]);
    return true;
}

} // namespace

// Case-insensitive match. On an unknown word ok is false and Gprs comes back only as a
// placeholder, so callers must test ok before trusting the result.
TerminalKind KindFromText(const std::string& text, bool& ok)
{
    const std::string kind = Lower(text);
    ok = true;
    if (kind == "gprs")
        return TerminalKind::Gprs;
    if (kind == "wifi")
        return TerminalKind::Wifi;
    if (kind == "module")
        return TerminalKind::Module;
    ok = false;
    return TerminalKind::Gprs;
}

// Inverse of KindFromText. Gprs breaks out of the switch, and the fallback after it also gives
// "gprs".
std::string KindName(TerminalKind kind)
{
    switch (kind) {
    case TerminalKind::Wifi: return "wifi";
    case TerminalKind::Module: return "module";
    case TerminalKind::Gprs: break;
    }
    return "gprs";
}

namespace {

// One setting being applied: its name and value, and the ways to parse the value.
struct Setting
{
    // The references tie a Setting to one Apply call; it must not outlive the strings and Options
    // it was built from.
    Options& o;
    OptionParser& parser;
    const std::string& name;
    const std::string& value;
    std::string& error;

    // Builds, for example, "--delay-ms: expects milliseconds ("x" given)" and returns false, so
    // entries can write Parse(...) || Bad(...).
    bool Bad(const std::string& what)
    {
        error = "--" + name + ": " + what + " (\"" + value + "\" given)";
        return false;
    }
    bool Flag(bool& target) { return ParseFlag(value, target) || Bad("expects on or off"); }
    bool Ms(double& target) { return ParseMs(value, target) || Bad("expects milliseconds"); }
    bool RecordNumber(unsigned& target)
    {
        // Record numbers up to 100,000,000; 0 is accepted and means no record is singled out.
        return ParseUnsigned(value, 100000000, target) || Bad("expects a record number (0: none)");
    }
};

// On the command line a Flag option never takes the next argument (its value must follow '='),
// while a Value option does.
enum class Takes { Flag, Value };

// Where an option is shown in the help; the behaviour settings may also change
// while the simulator runs.
enum class Group { Where, Terminal, Behaviour };

// Every setting: its name, whether it takes a value on the command line, its group,
// how the help shows it (the option with its value, then the lines that explain it)
// and how it is applied.
struct OptionSpec
{
    // Matched exactly and case-sensitively against the option without its dashes; the first entry
    // with a name wins.
    const char* name;
    Takes takes;
    Group group;
    const char* usage;
    const char* help;
    // Returns false after filling the error, usually through Setting::Bad.
    bool (*apply)(Setting&);
};

// Order here is the order within each help group. Lookup is a linear scan.
const OptionSpec kOptions[] = {
    {"link", Takes::Value, Group::Where, "--link PATH",
     "where to link the pty's device (required); its folder is\ncreated if missing; an old symlink there is replaced",
     [](Setting& s) {
         if (s.value.empty())
             return s.Bad("expects a path");
         s.o.linkPath = s.value;
         return true;
     }},
    {"state-dir", Takes::Value, Group::Where, "--state-dir DIR",
     "files a test can read (parameters, image.srec, image.bin,\nreceived, events, mode, ready) and the control FIFO",
     [](Setting& s) {
         if (s.value.empty())
             return s.Bad("expects a folder");
         s.o.stateDir = s.value;
         return true;
     }},
    {"keep-state", Takes::Flag, Group::Where, "--keep-state",
     "start from DIR/parameters if it exists (names this terminal\ndoes not hold are ignored)",
     [](Setting& s) { return s.Flag(s.o.keepState); }},
    {"exit-with-parent", Takes::Flag, Group::Where, "--exit-with-parent",
     "end when the program that started it ends (tests)", [](Setting& s) { return s.Flag(s.o.exitWithParent); }},
    {"scenario", Takes::Value, Group::Where, "--scenario FILE",
     "apply a file of name=value lines holding these settings\n(without the dashes; '#' starts a comment); settings "
     "apply\nin order, so later options override the file",
     [](Setting& s) { return s.parser.LoadScenarioFile(s.value, s.error); }},

    {"kind", Takes::Value, Group::Terminal, "--kind gprs|wifi|module", "default gprs",
     [](Setting& s) {
         bool ok = false;
         // kind is assigned before ok is tested; the false return still stops the caller.
         s.o.kind = KindFromText(s.value, ok);
         return ok || s.Bad("expects gprs, wifi or module");
     }},
    {"version", Takes::Value, Group::Terminal, "--version 1..4",
     "parameter version; default 4 (module: 3). WiFi: 1, 3, 4;\nmodule: 3",
     [](Setting& s) {
         // Exactly one character from '1' to '4', so "04" or "4.0" fail. versionGiven keeps
         // Validate from replacing it with the kind's default.
         if (s.value.size() != 1 || s.value[0] < '1' || s.value[0] > '4')
             return s.Bad("expects 1, 2, 3 or 4");
         s.o.version = s.value[0] - '0';
         s.o.versionGiven = true;
         return true;
     }},
    {"roaming", Takes::Flag, Group::Terminal, "--roaming", "GPRS: it has a ROAMING parameter (the default)",
     [](Setting& s) {
         // roamingGiven lets Validate tell an explicit --roaming on a non-GPRS terminal from the
         // default true.
         s.o.roamingGiven = true;
         return s.Flag(s.o.roaming);
     }},
    {"no-roaming", Takes::Flag, Group::Terminal, "--no-roaming", "GPRS: it has no ROAMING parameter",
     [](Setting& s) {
         // The value is inverted: "--no-roaming=off" leaves roaming on, and a bare --no-roaming
         // turns it off.
         bool off = true;
         if (!s.Flag(off))
             return false;
         s.o.roaming = !off;
         s.o.roamingGiven = true;
         return true;
     }},
    {"network", Takes::Value, Group::Terminal, "--network \"SSID;TYPE;PASS;KEY\"",
     "a WiFi network (repeatable; replaces the default\nnetworks); TYPE is WEP or WPA; KEY is the WEP key index",
     [](Setting& s) {
         WifiNetworkSpec network;
         std::string why;
         if (!ParseNetwork(s.value, network, why))
             return s.Bad(why);
         // The first --network drops the default networks; each later one appends. After
         // --no-networks has set networksGiven, nothing more is cleared.
         if (!s.o.networksGiven)
             s.o.networks.clear();
         s.o.networksGiven = true;
         s.o.networks.push_back(network);
         return true;
     }},
    {"no-networks", Takes::Flag, Group::Terminal, "--no-networks", "a WiFi terminal without networks",
     [](Setting& s) {
         // "--no-networks=off" parses but changes nothing.
         bool none = true;
         if (!s.Flag(none))
             return false;
         if (none) {
             s.o.networks.clear();
             s.o.networksGiven = true;
         }
         return true;
     }},
    {"module-banner", Takes::Value, Group::Terminal, "--module-banner kxm|ukxm",
     "\"Brisvenda KXM Module v...\" (default) or \"Brisvenda uKXM\"",
     [](Setting& s) {
         const std::string banner = Lower(s.value);
         if (banner != "kxm" && banner != "ukxm")
             return s.Bad("expects kxm or ukxm");
         // Stored lowercased, so "UKXM" is kept as "ukxm".
         s.o.moduleBanner = banner;
         return true;
     }},
    {"param", Takes::Value, Group::Terminal, "--param NAME=VALUE",
     "start with this stored value, unchecked (repeatable); a name\nthe terminal does not hold is added to the VIEW "
     "reply",
     [](Setting& s) {
         // Splits at the first '=', so "A=b=c" gives name A and value "b=c". A leading '=' (empty
         // name) fails. Only the value is unescaped, and repeated names are all kept in order.
         const size_t eq = s.value.find('=');
         if (eq == std::string::npos || eq == 0)
             return s.Bad("expects NAME=VALUE");
         s.o.params.emplace_back(s.value.substr(0, eq), UnescapeText(s.value.substr(eq + 1)));
         return true;
     }},
    {"omit", Takes::Value, Group::Terminal, "--omit NAME", "leave NAME out of the VIEW reply (repeatable)",
     [](Setting& s) {
         if (s.value.empty())
             return s.Bad("expects a parameter name");
         // A set: naming the same parameter twice leaves one entry.
         s.o.omitted.insert(s.value);
         return true;
     }},
    {"add-line", Takes::Value, Group::Terminal, "--add-line TEXT", "add TEXT as a line of the VIEW reply (repeatable)",
     [](Setting& s) {
         s.o.addedLines.push_back(UnescapeText(s.value));
         return true;
     }},

    {"echo", Takes::Value, Group::Behaviour, "--echo on|off", "echo command lines (default on)",
     [](Setting& s) { return s.Flag(s.o.echo); }},
    {"delay-ms", Takes::Value, Group::Behaviour, "--delay-ms N",
     "wait N ms before each answer to what the utility sends:\nthe prompts after the space and the carriage return, "
     "the\nconsole's and the boot loader's commands (not the records:\nsee --turnaround-ms); fractions allowed",
     [](Setting& s) { return s.Ms(s.o.delayMs); }},
    {"silent", Takes::Flag, Group::Behaviour, "--silent", "sends nothing at all (to reach time limits cheaply)",
     [](Setting& s) { return s.Flag(s.o.silent); }},
    {"silent-console", Takes::Flag, Group::Behaviour, "--silent-console",
     "boots and gives the prompt, but never answers a command", [](Setting& s) { return s.Flag(s.o.silentConsole); }},
    {"refuse", Takes::Value, Group::Behaviour, "--refuse NAME",
     "answer NAME=... with \"Invalid value\" (repeatable; an empty\nNAME clears the list)",
     [](Setting& s) {
         // An empty value is the only way to empty the list, since each other value only adds.
         if (s.value.empty())
             s.o.refused.clear();
         else
             s.o.refused.insert(s.value);
         return true;
     }},
    {"bad-ack", Takes::Value, Group::Behaviour, "--bad-ack N",
     "answer upload record N (from 1) with --bad-ack-text\ninstead of \"O\"; the record is not stored",
     [](Setting& s) { return s.RecordNumber(s.o.badAck); }},
    {"bad-ack-text", Takes::Value, Group::Behaviour, "--bad-ack-text TEXT", "default \"O\\r\\n\"",
     [](Setting& s) {
         s.o.badAckText = UnescapeText(s.value);
         return true;
     }},
    {"no-ack", Takes::Value, Group::Behaviour, "--no-ack N", "never answer upload record N (it is stored)",
     [](Setting& s) { return s.RecordNumber(s.o.noAck); }},
    {"no-end", Takes::Flag, Group::Behaviour, "--no-end", "no \"FW written. Starting.\" after the end record",
     [](Setting& s) { return s.Flag(s.o.noEnd); }},
    {"waiting-data", Takes::Flag, Group::Behaviour, "--waiting-data",
     "the firmware is erased: the boot loader prints \"Waiting\ndata.\" on restart instead of the banner and takes "
     "records",
     [](Setting& s) { return s.Flag(s.o.waitingData); }},
    {"boot-window-ms", Takes::Value, Group::Behaviour, "--boot-window-ms N",
     "how long the banner waits for the carriage return (1000)", [](Setting& s) { return s.Ms(s.o.bootWindowMs); }},
    {"space-window-ms", Takes::Value, Group::Behaviour, "--space-window-ms N",
     "how long the start-up text waits for the space (5000)", [](Setting& s) { return s.Ms(s.o.spaceWindowMs); }},
    {"restart-delay-ms", Takes::Value, Group::Behaviour, "--restart-delay-ms N",
     "from the restart to the first text (100)", [](Setting& s) { return s.Ms(s.o.restartDelayMs); }},
    {"erase-ms", Takes::Value, Group::Behaviour, "--erase-ms N", "how long HEXDWL and ERASE DOWNLOAD take (200)",
     [](Setting& s) { return s.Ms(s.o.eraseMs); }},
    {"auto-restart-ms", Takes::Value, Group::Behaviour, "--auto-restart-ms N",
     "the terminal restarts by itself N ms after its start-up\ntext unless a space opened the console (0: never, "
     "the\ndefault); stands in for the technician who restarts it\nwhen the utility asks (the demo uses 2000)",
     [](Setting& s) { return s.Ms(s.o.autoRestartMs); }},
    {"baud", Takes::Value, Group::Behaviour, "--baud N",
     "pace the line: each byte costs 10 bit times both ways\n(0: no pacing, the default)",
     [](Setting& s) {
         // 0 turns pacing off, and 50 up to 4000000 are accepted; 1 to 49 fail.
         if (!ParseUnsigned(s.value, kMaxBaud, s.o.baud) || (s.o.baud != 0 && s.o.baud < 50))
             return s.Bad("expects a rate from 50 to 4000000 (0: no pacing)");
         return true;
     }},
    {"turnaround-ms", Takes::Value, Group::Behaviour, "--turnaround-ms X",
     "between a record's end and its answer (fractions allowed)", [](Setting& s) { return s.Ms(s.o.turnaroundMs); }},
    {"verbose", Takes::Flag, Group::Behaviour, "--verbose", "log what happens to stderr",
     [](Setting& s) { return s.Flag(s.o.verbose); }},
};

const OptionSpec* FindOption(const std::string& name)
{
    for (const OptionSpec& spec : kOptions)
        if (name == spec.name)
            return &spec;
    return nullptr;
}

// The options of one group as the help lists them: the option, then its lines in a
// column of their own.
std::string HelpLines(Group group)
{
    // Usage text starts at two spaces and explanations at column 25. "  --link PATH" is 13
    // characters and gets 12 spaces. A usage of 24 or more characters gets two spaces instead, so
    // its first line runs past the column.
    constexpr size_t kColumn = 25;
    std::string text;
    for (const OptionSpec& spec : kOptions) {
        if (spec.group != group)
            continue;
        std::string line = std::string("  ") + spec.usage;
        line += line.size() + 1 < kColumn ? std::string(kColumn - line.size(), ' ') : std::string("  ");
        std::istringstream help(spec.help);
        std::string part;
        bool first = true;
        while (std::getline(help, part)) {
            // Continuation lines of a help text split at '\n' are indented to the column with no
            // usage.
            text += (first ? line : std::string(kColumn, ' ')) + part + "\n";
            first = false;
        }
    }
    return text;
}

} // namespace

bool OptionParser::Apply(const std::string& name, const std::string& value, std::string& error)
{
    const OptionSpec* spec = FindOption(name);
    if (!spec) {
        error = "unknown setting \"" + name + "\" (see --help)";
        return false;
    }
    // *this goes in so the scenario entry can call LoadScenarioFile, which applies each line
    // through Apply again.
    Setting setting{m_options, *this, name, value, error};
    return spec->apply(setting);
}

bool OptionParser::ApplyAtRunTime(const std::string& name, const std::string& value, std::string& error)
{
    const OptionSpec* spec = FindOption(name);
    // An unknown name gets the same message as a known one that is not in the Behaviour group.
    if (!spec || spec->group != Group::Behaviour) {
        error = "\"" + name + "\" cannot change while the simulator runs";
        return false;
    }
    return Apply(name, value, error);
}

// argv[0] is skipped. The forms accepted are --name=value, --name value for value options, bare
// --flag, and -h or --help, which only set help and go on parsing.
bool OptionParser::ParseCommandLine(int argc, char** argv, std::string& error, bool& help)
{
    help = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "-h") {
            help = true;
            continue;
        }
        // Anything not starting with "--", including short options other than -h, ends parsing
        // with an error.
        if (arg.rfind("--", 0) != 0) {
            error = "unexpected argument \"" + arg + "\" (see --help)";
            return false;
        }
        arg.erase(0, 2);
        std::string value;
        const size_t eq = arg.find('=');
        if (eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg.erase(eq);
        } else if (arg != "help" && (!FindOption(arg) || FindOption(arg)->takes == Takes::Value)) {
            if (i + 1 >= argc) {
                error = "--" + arg + " expects a value";
                return false;
            }
            // The next argument is taken as written, even if it starts with "--".
            value = argv[++i];
        }
        // Checked after the '=' split, so "--help=x" also just asks for help.
        if (arg == "help") {
            help = true;
            continue;
        }
        // Applied at once, so a --scenario's lines override the options before it and are
        // overridden by those after it.
        if (!Apply(arg, value, error))
            return false;
    }
    return true;
}

bool OptionParser::LoadScenarioFile(const std::string& path, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = "cannot read the scenario file " + path;
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Drops the '\r' of CRLF lines, which would otherwise end up in names or values.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Leading blanks are skipped. Only a '#' that starts the line makes a comment; a '#' after
        // '=' stays part of the value.
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        line.erase(0, first);
        const size_t eq = line.find('=');
        // With no '=', the whole line is the name and the value is empty, so a bare "verbose"
        // turns that flag on. Blanks after the name are trimmed, but the value is kept as written
        // after '='.
        std::string name = line.substr(0, eq);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
            name.pop_back();
        const std::string value = eq == std::string::npos ? std::string() : line.substr(eq + 1);
        // Rejected before Apply, so scenario files nest at most one level deep.
        if (name == "scenario") {
            error = path + ":" + std::to_string(number) + ": a scenario cannot include another";
            return false;
        }
        std::string why;
        if (!Apply(name, value, why)) {
            // Prefixes the setting's own message with the file and line number, for example
            // "s.cfg:3: --baud: ...".
            error = path + ":" + std::to_string(number) + ": " + why;
            return false;
        }
    }
    return true;
}

bool OptionParser::Validate(std::string& error)
{
    Options& o = m_options;
    if (o.linkPath.empty()) {
        error = "--link PATH is required (for example --link ports/com1)";
        return false;
    }
    // Applied here, after every source, so --kind and --version may come in any order: a module
    // defaults to 3, the others to 4.
    if (!o.versionGiven)
        o.version = o.kind == TerminalKind::Module ? 3 : 4;
    switch (o.kind) {
    case TerminalKind::Gprs:
        break;
    case TerminalKind::Wifi:
        if (o.version == 2) {
            error = "a WiFi terminal has parameter version 1, 3 or 4";
            return false;
        }
        break;
    case TerminalKind::Module:
        if (o.version != 3) {
            error = "a module terminal has parameter version 3";
            return false;
        }
        break;
    }
    // A non-GPRS terminal never has roaming. An explicit --roaming is an error there, while
    // --no-roaming or the default is quietly set off.
    if (o.kind != TerminalKind::Gprs) {
        if (o.roamingGiven && o.roaming) {
            error = "--roaming applies to GPRS terminals only";
            return false;
        }
        o.roaming = false;
    }
    // Only a non-empty list is an error, so --no-networks passes for any kind.
    if (o.kind != TerminalKind::Wifi && o.networksGiven && !o.networks.empty()) {
        error = "--network applies to WiFi terminals only";
        return false;
    }
    return true;
}

// The static prose and the three grouped option lists from HelpLines are joined in this order.
std::string OptionParser::HelpText()
{
    return R"(Usage: bv7sim --link PATH [options]

Plays a BV7 vehicle terminal on a pseudo-terminal whose device is linked at PATH
(for example ports/com1 in the utility's working folder). The terminal restarts
whenever a program opens the port, and on SIGUSR1: boot loader banner "Press ENTER
to enter" (a carriage return within the boot window enters the boot loader), then
the application's start-up text asking for SPACE (a space gives the console prompt).
SIGTERM or SIGINT end it and remove the link.

Where it lives:
)" + HelpLines(Group::Where) + R"(
The terminal:
)" + HelpLines(Group::Terminal) +
           R"(  Values of --param, --network, --add-line and --bad-ack-text may hold \r \n \t \\
  and \xHH (for example \xE9 for an ISO-8859-1 e with acute accent).

Behaviour (also settable at run time through the control FIFO):
)" + HelpLines(Group::Behaviour) + R"(
Console: "VIEW", NAME=VALUE (echoed; ">" or an error line then ">"), "SAVE",
"DEFAULT" (resets to the terminal's defaults and stores them). Boot loader:
"HEXDWL" (erases, "Waiting data.", then one "O" per checked S-record and "FW
written. Starting." after the end record), "ERASE DOWNLOAD" ("All Downloads
erased."); a line that is no record leaves the upload.

Control FIFO DIR/control (one command per line; each is answered in
DIR/control.ack with "ok COMMAND" or "error COMMAND: why"):
  restart                restart the terminal (as SIGUSR1)
  hangup [MS]            close the pty (the device is gone; the link stays but
                         points nowhere);
                         with MS, it reappears after MS ms
  reappear               make a new pty and link it again
  flood N                send N bytes of text lines at once
  garbage N              send N bytes of binary noise
  send TEXT              send TEXT (with the escapes above)
                         (the events note "flood sent", "garbage sent" or
                         "send sent" once the last of these bytes is written)
  set NAME=VALUE         change a behaviour setting
)";
}
