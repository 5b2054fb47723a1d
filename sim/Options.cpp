#include "sim/Options.h"

#include "sim/TextEscapes.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Settings that take no value on the command line.
const std::set<std::string> kFlags = {
    "roaming", "no-roaming", "silent", "silent-console", "no-end", "waiting-data",
    "keep-state", "no-networks", "verbose", "help", "exit-with-parent",
};

// Settings that may change while the simulator runs.
const std::set<std::string> kRunTimeSettings = {
    "echo", "delay-ms", "silent", "silent-console", "refuse", "bad-ack", "bad-ack-text",
    "no-ack", "no-end", "waiting-data", "boot-window-ms", "space-window-ms",
    "restart-delay-ms", "erase-ms", "baud", "turnaround-ms", "verbose", "auto-restart-ms",
};

constexpr double kMaxDelayMs = 3600.0 * 1000.0;
constexpr unsigned kMaxBaud = 4000000;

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

std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool ParseNetwork(const std::string& text, WifiNetworkSpec& network, std::string& error)
{
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(text);
    while (std::getline(in, field, ';'))
        fields.push_back(field);
    if (!text.empty() && text.back() == ';')
        fields.emplace_back();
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

std::string KindName(TerminalKind kind)
{
    switch (kind) {
    case TerminalKind::Wifi: return "wifi";
    case TerminalKind::Module: return "module";
    case TerminalKind::Gprs: break;
    }
    return "gprs";
}

bool OptionParser::Apply(const std::string& name, const std::string& value, std::string& error)
{
    Options& o = m_options;
    auto bad = [&](const std::string& what) {
        error = "--" + name + ": " + what + " (\"" + value + "\" given)";
        return false;
    };
    auto flag = [&](bool& target) { return ParseFlag(value, target) || bad("expects on or off"); };
    auto ms = [&](double& target) { return ParseMs(value, target) || bad("expects milliseconds"); };

    if (name == "link") {
        if (value.empty())
            return bad("expects a path");
        o.linkPath = value;
    } else if (name == "state-dir") {
        if (value.empty())
            return bad("expects a folder");
        o.stateDir = value;
    } else if (name == "keep-state") {
        return flag(o.keepState);
    } else if (name == "exit-with-parent") {
        return flag(o.exitWithParent);
    } else if (name == "scenario") {
        return LoadScenarioFile(value, error);
    } else if (name == "kind") {
        bool ok = false;
        o.kind = KindFromText(value, ok);
        if (!ok)
            return bad("expects gprs, wifi or module");
    } else if (name == "version") {
        if (value.size() != 1 || value[0] < '1' || value[0] > '4')
            return bad("expects 1, 2, 3 or 4");
        o.version = value[0] - '0';
        o.versionGiven = true;
    } else if (name == "roaming") {
        if (!flag(o.roaming))
            return false;
        o.roamingGiven = true;
    } else if (name == "no-roaming") {
        bool off = true;
        if (!flag(off))
            return false;
        o.roaming = !off;
        o.roamingGiven = true;
    } else if (name == "module-banner") {
        const std::string banner = Lower(value);
        if (banner != "kxm" && banner != "ukxm")
            return bad("expects kxm or ukxm");
        o.moduleBanner = banner;
    } else if (name == "network") {
        WifiNetworkSpec network;
        std::string why;
        if (!ParseNetwork(value, network, why))
            return bad(why);
        if (!o.networksGiven)
            o.networks.clear();
        o.networksGiven = true;
        o.networks.push_back(network);
    } else if (name == "no-networks") {
        bool none = true;
        if (!flag(none))
            return false;
        if (none) {
            o.networks.clear();
            o.networksGiven = true;
        }
    } else if (name == "param") {
        const size_t eq = value.find('=');
        if (eq == std::string::npos || eq == 0)
            return bad("expects NAME=VALUE");
        o.params.emplace_back(value.substr(0, eq), UnescapeText(value.substr(eq + 1)));
    } else if (name == "omit") {
        if (value.empty())
            return bad("expects a parameter name");
        o.omitted.insert(value);
    } else if (name == "add-line") {
        o.addedLines.push_back(UnescapeText(value));
    } else if (name == "echo") {
        return flag(o.echo);
    } else if (name == "delay-ms") {
        return ms(o.delayMs);
    } else if (name == "silent") {
        return flag(o.silent);
    } else if (name == "silent-console") {
        return flag(o.silentConsole);
    } else if (name == "refuse") {
        if (value.empty())
            o.refused.clear();
        else
            o.refused.insert(value);
    } else if (name == "bad-ack") {
        if (!ParseUnsigned(value, 100000000, o.badAck))
            return bad("expects a record number (0: none)");
    } else if (name == "bad-ack-text") {
        o.badAckText = UnescapeText(value);
    } else if (name == "no-ack") {
        if (!ParseUnsigned(value, 100000000, o.noAck))
            return bad("expects a record number (0: none)");
    } else if (name == "no-end") {
        return flag(o.noEnd);
    } else if (name == "waiting-data") {
        return flag(o.waitingData);
    } else if (name == "boot-window-ms") {
        return ms(o.bootWindowMs);
    } else if (name == "space-window-ms") {
        return ms(o.spaceWindowMs);
    } else if (name == "restart-delay-ms") {
        return ms(o.restartDelayMs);
    } else if (name == "erase-ms") {
        return ms(o.eraseMs);
    } else if (name == "auto-restart-ms") {
        return ms(o.autoRestartMs);
    } else if (name == "baud") {
        if (!ParseUnsigned(value, kMaxBaud, o.baud) || (o.baud != 0 && o.baud < 50))
            return bad("expects a rate from 50 to 4000000 (0: no pacing)");
    } else if (name == "turnaround-ms") {
        return ms(o.turnaroundMs);
    } else if (name == "verbose") {
        return flag(o.verbose);
    } else {
        error = "unknown setting \"" + name + "\" (see --help)";
        return false;
    }
    return true;
}

bool OptionParser::ApplyAtRunTime(const std::string& name, const std::string& value, std::string& error)
{
    if (kRunTimeSettings.count(name) == 0) {
        error = "\"" + name + "\" cannot change while the simulator runs";
        return false;
    }
    return Apply(name, value, error);
}

bool OptionParser::ParseCommandLine(int argc, char** argv, std::string& error, bool& help)
{
    help = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "-h") {
            help = true;
            continue;
        }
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
        } else if (kFlags.count(arg) == 0) {
            if (i + 1 >= argc) {
                error = "--" + arg + " expects a value";
                return false;
            }
            value = argv[++i];
        }
        if (arg == "help") {
            help = true;
            continue;
        }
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
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        line.erase(0, first);
        const size_t eq = line.find('=');
        std::string name = line.substr(0, eq);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
            name.pop_back();
        const std::string value = eq == std::string::npos ? std::string() : line.substr(eq + 1);
        if (name == "scenario") {
            error = path + ":" + std::to_string(number) + ": a scenario cannot include another";
            return false;
        }
        std::string why;
        if (!Apply(name, value, why)) {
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
    if (o.kind != TerminalKind::Gprs) {
        if (o.roamingGiven && o.roaming) {
            error = "--roaming applies to GPRS terminals only";
            return false;
        }
        o.roaming = false;
    }
    if (o.kind != TerminalKind::Wifi && o.networksGiven && !o.networks.empty()) {
        error = "--network applies to WiFi terminals only";
        return false;
    }
    return true;
}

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
  --link PATH            where to link the pty's device (required); its folder is
                         created if missing; an old symlink there is replaced
  --state-dir DIR        files a test can read (parameters, image.srec, image.bin,
                         received, events, mode, ready) and the control FIFO
  --keep-state           start from DIR/parameters if it exists (names this terminal
                         does not hold are ignored)
  --exit-with-parent     end when the program that started it ends (tests)
  --scenario FILE        apply a file of name=value lines holding these settings
                         (without the dashes; '#' starts a comment); settings apply
                         in order, so later options override the file

The terminal:
  --kind gprs|wifi|module   default gprs
  --version 1..4         parameter version; default 4 (module: 3). WiFi: 1, 3, 4;
                         module: 3
  --roaming, --no-roaming   GPRS: whether it has a ROAMING parameter (default on)
  --network "SSID;TYPE;PASS;KEY"   a WiFi network (repeatable; replaces the default
                         networks); TYPE is WEP or WPA; KEY is the WEP key index
  --no-networks          a WiFi terminal without networks
  --module-banner kxm|ukxm  "Brisvenda KXM Module v..." (default) or "Brisvenda uKXM"
  --param NAME=VALUE     start with this stored value, unchecked (repeatable); a name
                         the terminal does not hold is added to the VIEW reply
  --omit NAME            leave NAME out of the VIEW reply (repeatable)
  --add-line TEXT        add TEXT as a line of the VIEW reply (repeatable)
  Values of --param, --network, --add-line and --bad-ack-text may hold \r \n \t \\
  and \xHH (for example \xE9 for an ISO-8859-1 e with acute accent).

Behaviour (also settable at run time through the control FIFO):
  --echo on|off          echo command lines (default on)
  --delay-ms N           wait N ms before each answer to what the utility sends:
                         the prompts after the space and the carriage return, the
                         console's and the boot loader's commands (not the records:
                         see --turnaround-ms); fractions allowed
  --silent               sends nothing at all (to reach time limits cheaply)
  --silent-console       boots and gives the prompt, but never answers a command
  --refuse NAME          answer NAME=... with "Invalid value" (repeatable; an empty
                         NAME clears the list)
  --bad-ack N            answer upload record N (from 1) with --bad-ack-text
                         instead of "O"; the record is not stored
  --bad-ack-text TEXT    default "O\r\n"
  --no-ack N             never answer upload record N (it is stored)
  --no-end               no "FW written. Starting." after the end record
  --waiting-data         the firmware is erased: the boot loader prints "Waiting
                         data." on restart instead of the banner and takes records
  --boot-window-ms N     how long the banner waits for the carriage return (1000)
  --space-window-ms N    how long the start-up text waits for the space (5000)
  --restart-delay-ms N   from the restart to the first text (100)
  --erase-ms N           how long HEXDWL and ERASE DOWNLOAD take (200)
  --auto-restart-ms N    the terminal restarts by itself N ms after its start-up
                         text unless a space opened the console (0: never, the
                         default); stands in for the technician who restarts it
                         when the utility asks (the demo uses 2000)
  --baud N               pace the line: each byte costs 10 bit times both ways
                         (0: no pacing, the default)
  --turnaround-ms X      between a record's end and its answer (fractions allowed)
  --verbose              log what happens to stderr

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
