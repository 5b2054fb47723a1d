// The command line of bv7cli: one command, its options and its file.
//
//   bv7cli ports
//   bv7cli read --port P [--output FILE] [--show-secrets] [--wait SECONDS]
//   bv7cli write --port P [--dry-run] [--wait SECONDS] FILE
//   bv7cli defaults --port P [--show-secrets] [--wait SECONDS]
//   bv7cli update --port P [--wait SECONDS] IMAGE
//   bv7cli erase --port P [--wait SECONDS]
//
// Options may come before or after the file, as "--name value" or "--name=value";
// "--" ends the options. --help (anywhere) and --version need nothing else.
#pragma once

#include <wx/string.h>

#include <optional>

struct CliOptions
{
    enum class Command { None, Ports, Read, Write, Defaults, Update, Erase };

    Command command = Command::None;
    bool help = false;
    bool version = false;
    wxString port;
    wxString output;     // read: the file to write instead of standard output
    wxString file;       // write: the parameter file; update: the image
    bool showSecrets = false;
    bool dryRun = false;
    std::optional<unsigned> waitSeconds; // none: wait until Ctrl-C
};

// False with a message (translated) when the command line is not valid.
bool ParseCommandLine(int argc, char** argv, CliOptions& options, wxString& error);

// The --help text: the whole usage.
wxString UsageText();
