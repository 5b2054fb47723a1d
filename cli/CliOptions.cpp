/*
 * Turns argv into a CliOptions in one left-to-right pass. The first bare word picks a row of
 * kCommands, later bare words are collected as files, and each dash argument is checked against
 * the command already seen with Accepts and TakesValue before it is stored. Because options are
 * judged against that command, an option before the command word fails as unknown; only --help, -h
 * and --version escape this. After the loop, help or version return at once, and only then are the
 * row's needsPort and takesFile rules checked. UsageText supplies the translated --help text.
 */
#include "cli/CliOptions.h"

#include <wx/intl.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One row of the command table: the word typed, the enum it maps to, whether --port must be given,
// and whether exactly one file is required (when false, no file is allowed at all).
struct CommandInfo
{
    const char* name;
    CliOptions::Command command;
    bool needsPort;
    bool takesFile;
};

// Searched by exact, case-sensitive match in ParseCommandLine; the names are distinct, so row
// order does not matter.
const CommandInfo kCommands[] = {
    {"ports", CliOptions::Command::Ports, false, false},
    {"read", CliOptions::Command::Read, true, false},
    {"write", CliOptions::Command::Write, true, true},
    {"defaults", CliOptions::Command::Defaults, true, false},
    {"update", CliOptions::Command::Update, true, true},
    {"erase", CliOptions::Command::Erase, true, false},
};

// The options each command accepts besides --help.
bool Accepts(CliOptions::Command command, const std::string& option)
{
    using C = CliOptions::Command;
    // ports takes no options, so every option after it is refused; --help never reaches this
    // function.
    if (command == C::Ports)
        return false;
    if (option == "--port" || option == "--wait")
        return true;
    if (option == "--output")
        return command == C::Read;
    if (option == "--show-secrets")
        return command == C::Read || command == C::Defaults;
    if (option == "--dry-run")
        return command == C::Write;
    return false;
}

bool TakesValue(const std::string& option)
{
    return option == "--port" || option == "--wait" || option == "--output";
}

// Accepts 1 to 9 decimal digits with no sign or spaces; nine digits keep the value below 10^9, so
// it always fits an unsigned. Example: "30" gives 30, while "" and "1e3" fail.
bool ParseSeconds(const std::string& text, unsigned& seconds)
{
    if (text.empty() || text.size() > 9)
        return false;
    unsigned long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<unsigned long>(c - '0');
    }
    seconds = static_cast<unsigned>(value);
    return true;
}

wxString FromArg(const std::string& arg)
{
    // Arguments come in the locale's encoding; a path that is not valid there is
    // still taken byte for byte.
    wxString text(arg.c_str(), wxConvLibc);
    // wxConvLibc gives an empty string when the bytes are not valid in the locale; ISO 8859-1 maps
    // every byte to one character, so the fallback cannot come back empty.
    if (text.empty() && !arg.empty())
        text = wxString(arg.c_str(), wxConvISO8859_1);
    return text;
}

} // namespace

// Resets options first so that no field survives from an earlier parse; on false, error holds the
// translated message and options may be partly filled.
bool ParseCommandLine(int argc, char** argv, CliOptions& options, wxString& error)
{
    options = CliOptions{};
    const CommandInfo* info = nullptr;
    std::vector<std::string> files;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Only the first "--" ends the options; a later "--" is taken as a file name.
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        // An empty argument and a lone "-" count as words, so they become the command word or a
        // file.
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            // The first word must name a command; any other word there ends the parse at once.
            if (!info) {
                for (const CommandInfo& candidate : kCommands)
                    if (arg == candidate.name)
                        info = &candidate;
                if (!info) {
                    error = wxString::Format(_("Unknown command \"%s\"."), FromArg(arg));
                    return false;
                }
                options.command = info->command;
            } else {
                files.push_back(arg);
            }
            continue;
        }
        std::string value;
        bool hasValue = false;
        const std::size_t eq = arg.find('=');
        // Only long options are split at '='. Example: "--wait=30" gives arg "--wait" and value
        // "30", and "--port=" gives an empty value that still counts as given. "-h=x" stays whole
        // and is then unknown.
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasValue = true;
        }
        // Accepted anywhere and with any command; a "--help=x" also counts because the split-off
        // value is ignored.
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            continue;
        }
        // --version counts only before the command word; after it, it goes on to Accepts and is
        // refused.
        if (arg == "--version" && !info) {
            options.version = true;
            continue;
        }
        // The message depends on whether a command has been seen yet.
        if (!info || !Accepts(info->command, arg)) {
            error = info ? wxString::Format(_("The command %s has no option %s."), info->name, FromArg(arg))
                         : wxString::Format(_("Unknown option %s."), FromArg(arg));
            return false;
        }
        // Without '=', a value option takes the next argument as it is, even one starting with
        // '-': "--output -x" writes to a file named -x.
        if (TakesValue(arg) && !hasValue) {
            if (i + 1 >= argc) {
                error = wxString::Format(_("The option %s needs a value."), FromArg(arg));
                return false;
            }
            value = argv[++i];
        } else if (!TakesValue(arg) && hasValue) {
            error = wxString::Format(_("The option %s takes no value."), FromArg(arg));
            return false;
        }
        // A repeated option overwrites the earlier one, so the last --port, --output or --wait
        // wins.
        if (arg == "--port") {
            options.port = FromArg(value);
        } else if (arg == "--output") {
            options.output = FromArg(value);
        } else if (arg == "--wait") {
            unsigned seconds = 0;
            if (!ParseSeconds(value, seconds)) {
                error = wxString::Format(_("--wait needs a whole number of seconds, not \"%s\"."), FromArg(value));
                return false;
            }
            options.waitSeconds = seconds;
        } else if (arg == "--show-secrets") {
            options.showSecrets = true;
        } else if (arg == "--dry-run") {
            options.dryRun = true;
        }
    }
    // Help or version succeeds before the command and file checks, so "--help" alone is valid;
    // errors found inside the loop have already returned false.
    if (options.help || options.version)
        return true;
    if (!info) {
        error = _("No command given.");
        return false;
    }
    if (info->needsPort && options.port.empty()) {
        error = wxString::Format(_("The command %s needs --port."), info->name);
        return false;
    }
    // Example: write with two files fails here with "takes one file", while ports with a file
    // fails at the next check.
    if (info->takesFile && files.size() != 1) {
        error = files.empty() ? wxString::Format(_("The command %s needs a file."), info->name)
                              : wxString::Format(_("The command %s takes one file."), info->name);
        return false;
    }
    if (!info->takesFile && !files.empty()) {
        error = wxString::Format(_("The command %s takes no file (\"%s\" given)."), info->name, FromArg(files[0]));
        return false;
    }
    // At most one file is left by now.
    if (!files.empty())
        options.file = FromArg(files[0]);
    return true;
}

// The exit codes listed here match the constants in cli/ExitStatus.h, and the options listed per
// command match Accepts, so a change to either should be made here as well.
wxString UsageText()
{
    return _("Usage: bv7cli COMMAND [options]\n"
             "Configures a BV7 vehicle terminal over a serial port, like the BV7 Configuration\n"
             "Utility's window, for scripts and many terminals.\n"
             "\n"
             "Commands:\n"
             "  ports                          list the ports that can be opened now\n"
             "  read --port P [--output FILE] [--show-secrets]\n"
             "                                 print the terminal's parameters as a file\n"
             "  write --port P [--dry-run] FILE\n"
             "                                 write the parameters of FILE, then SAVE\n"
             "  defaults --port P [--show-secrets]\n"
             "                                 reset the terminal to its own defaults\n"
             "  update --port P IMAGE          replace the firmware from an S-record image\n"
             "  erase --port P                 erase the downloads stored in the terminal\n"
             "\n"
             "Options:\n"
             "  --port P          com1 to com63 (./ports/comN first), or a device path\n"
             "  --wait SECONDS    how long to wait for the terminal's restart (default: until\n"
             "                    Ctrl-C)\n"
             "  --output FILE     read: write the parameters to FILE, not to standard output\n"
             "  --show-secrets    show PIN and passwords instead of \"********\"\n"
             "  --dry-run         write: print what would be sent (secrets masked), send nothing\n"
             "  --help            this text; --version  the program's version\n"
             "\n"
             "Every command but ports asks you to restart the terminal and catches it while it\n"
             "starts. In a parameter file \"********\" keeps the terminal's value.\n"
             "\n"
             "Exit status: 0 done and confirmed; 1 the terminal refused, did not answer, or the\n"
             "update failed; 2 bad usage or a bad file (nothing sent); 3 the port cannot be\n"
             "opened; 130 interrupted (Ctrl-C).\n"
             "See bv7cli(1).\n");
}
