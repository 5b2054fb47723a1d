// Escapes in texts given on the command line and through the control file, so that
// CR, LF and any byte (an ISO-8859-1 character, a zero) can be written in plain text:
// \r \n \t \0 \\ and \xHH.
#pragma once

#include <string>

// Decodes the escapes; a backslash before anything else stays as it is.
std::string UnescapeText(const std::string& text);
