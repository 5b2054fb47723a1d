// Text from bv7cli to its streams. Messages go out in the encoding of the user's
// locale (UTF-8 when it cannot hold them); parameter files are always UTF-8.
#pragma once

#include <wx/string.h>

#include <cstdio>

namespace Output {

// The text as it is, no line end added.
void Write(std::FILE* stream, const wxString& text);
// A message line on stderr.
void Message(const wxString& text);
// Whether the stream is a terminal (the progress line is drawn only there).
bool IsTerminal(std::FILE* stream);

} // namespace Output
