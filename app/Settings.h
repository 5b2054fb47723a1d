// The settings file: "config.ini" in the current working folder, which remembers the
// last serial port used. Read once at start-up; rewritten from scratch after every
// successful port opening, through a temporary file beside it and a rename, so a
// failed write never leaves an empty or half-written file, and no temporary file
// stays behind (one that an interrupted save left is removed by the next save).
// A config.ini that is a symlink is written through to the file it leads to (the link
// stays a link); an existing file keeps its mode, a new one gets the user's umask.
// Failures to read or write go to the error log, which the window shows in an error box.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <string>

namespace Settings {

extern const char* const kFileName;     // "config.ini"
extern const char* const kDefaultPort;  // "com1"

// The settings file's path for the current working folder (computed on every call).
wxString FilePath();

// Whether the file exists as a regular file (a missing file means a first run).
bool Exists();

// The most of the file that is read.
constexpr std::size_t kMaxFileBytes = 64 * 1024;

// The port named by a settings file's text, or "com1" when its group or key is missing.
wxString ParsePortName(const std::string& text);

// The remembered port, or "com1" when the file, its group or its key is missing or
// cannot be read (a file that is there but cannot be read is also logged as an error).
wxString ReadPortName();

// Writes the file afresh with the one key; false (and an error in the log) when it
// could not be written, in which case the old file is left as it was.
bool WritePortName(const wxString& portName);

} // namespace Settings
