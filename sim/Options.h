// The simulator's settings: the terminal it plays (kind, version, parameters,
// networks) and how it behaves (echo, delays, silence, faults, pacing).
//
// The same settings come from the command line (--name value), from a scenario file
// (name=value lines) and, at run time, from the control file ("set name=value").
// Everything that shapes the parameter set is fixed at start; the behaviour settings
// may change while the simulator runs.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

enum class TerminalKind { Gprs, Wifi, Module };

struct WifiNetworkSpec
{
    std::string ssid;
    std::string type; // "WPA, WPA2" or "WEP"
    std::string password;
    std::string key;
};

struct Options
{
    // Where the simulator lives.
    std::string linkPath;  // e.g. ports/com1
    std::string stateDir;  // empty: no state files, no control file
    bool keepState = false;
    bool exitWithParent = false; // end when the program that started us ends

    // The terminal it plays.
    TerminalKind kind = TerminalKind::Gprs;
    int version = 4;
    bool versionGiven = false;
    bool roaming = true;
    bool roamingGiven = false;
    std::string moduleBanner = "kxm"; // "kxm" or "ukxm"
    bool networksGiven = false;
    std::vector<WifiNetworkSpec> networks;
    std::vector<std::pair<std::string, std::string>> params; // --param overrides
    std::set<std::string> omitted;                          // names left out of VIEW
    std::vector<std::string> addedLines;                     // extra lines in VIEW

    // How it behaves (may change at run time).
    bool echo = true;
    double delayMs = 0;             // before each answer but the records' (prompts, commands)
    bool silent = false;            // sends nothing at all
    bool silentConsole = false;     // boots, but the console never answers
    std::set<std::string> refused;  // names whose values get "Invalid value"
    unsigned badAck = 0;            // record number answered with badAckText (0: none)
    std::string badAckText = "O\r\n";
    unsigned noAck = 0;             // record number never answered (0: none)
    bool noEnd = false;             // no "FW written. Starting."
    bool waitingData = false;       // starts with its firmware erased
    double bootWindowMs = 1000;     // how long the banner waits for the carriage return
    double spaceWindowMs = 5000;    // how long the start-up text waits for the space
    double restartDelayMs = 100;    // from the restart to the first text
    double eraseMs = 200;           // HEXDWL and ERASE DOWNLOAD take this long
    double autoRestartMs = 0;       // the application restarts by itself this long
                                    // after its start-up text unless configured (0: never)
    unsigned baud = 0;              // pacing; 0: none
    double turnaroundMs = 0;        // between a record's end and its answer
    bool verbose = false;
};

class OptionParser
{
public:
    explicit OptionParser(Options& options) : m_options(options) {}

    // Parses argv; false with a message in error on a bad option. Sets help when
    // --help was given.
    bool ParseCommandLine(int argc, char** argv, std::string& error, bool& help);

    // Applies a key=value scenario file, line by line ('#' starts a comment).
    bool LoadScenarioFile(const std::string& path, std::string& error);

    // Applies one setting by its option name (without the dashes). A flag takes "",
    // "1", "on", "yes", "true" or "0", "off", "no", "false".
    bool Apply(const std::string& name, const std::string& value, std::string& error);

    // Applies a setting while the simulator runs: only the behaviour settings.
    bool ApplyAtRunTime(const std::string& name, const std::string& value, std::string& error);

    // Checks what only makes sense as a whole (kind and version together).
    bool Validate(std::string& error);

    static std::string HelpText();

private:
    Options& m_options;
};

TerminalKind KindFromText(const std::string& text, bool& ok);
std::string KindName(TerminalKind kind);
