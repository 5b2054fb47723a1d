// A terminal's parameters as a text file: what `bv7cli read` prints and
// `bv7cli write` takes.
//
// The file holds one line NAME=VALUE per parameter of the terminal's VIEW reply, in
// the terminal's order (a name it gives twice once, with the value that counts); the
// WiFi networks are its "ID" lines as the terminal writes them. Secrets (the values of PIN and PASSWORD, the PASS token of an "ID" line) may
// show as "********": written back, that value means "keep the terminal's value".
// Blank lines and lines that begin with "#" are comments. Values are not trimmed.
//
// A file is checked twice before anything is sent. Parse checks it on its own: the
// form of each line, the names, characters the serial line cannot carry, names given
// twice. Plan checks it against the terminal as its read found it and gives the
// lines the window's Write would send for those values, in the same order and form:
// - a parameter that Write sends to this terminal is sent with the file's value;
//   a choice index must name an entry, a check box value must be "0" or "1" (or
//   either one equal to the terminal's own value, which is kept); a new network
//   must pass the network dialog's checks;
// - a parameter the terminal reports but Write never sends to it (VERSION, and
//   UARTBAUDRATE of a terminal that is no module) must match the terminal's value
//   and is not sent;
// - any other parameter is not one of this terminal: the file is for another kind.
// What the file does not set is not sent, so the terminal keeps it. Networks go as a
// whole: a file with "ID" or "WIFI COUNT" lines replaces the terminal's list (WIFI
// COUNT must match the lines unless it is the terminal's own), and a network whose
// PASS is masked keeps the password of the terminal's network of the same SSID and
// type (the one in the same row first).
#pragma once

#include "terminal/WriteSequence.h"

#include <wx/string.h>

#include <vector>

namespace ParameterFile {

// The file for a VIEW reply; with maskSecrets the secrets show as "********" (an
// empty value stays empty).
wxString Format(const wxString& reply, bool maskSecrets);

struct Problem
{
    unsigned line = 0; // from 1
    wxString message;  // translated, without the line number
    // "Line N: message"
    wxString Describe() const;
};

struct Entry
{
    unsigned line = 0;
    wxString name;
    wxString value;
};

// The entries of a file in order; false with the first problem.
bool Parse(const wxString& text, std::vector<Entry>& entries, Problem& problem);

// The lines to send before "SAVE" to the terminal whose VIEW reply (accepted by its
// rule set) was `reply`; false with the first problem, nothing to send.
bool Plan(const std::vector<Entry>& entries, const wxString& reply, std::vector<ParameterLine>& lines,
          Problem& problem);

} // namespace ParameterFile
