// The terminal's answer to one name=value line: complete once its prompt ">" has
// arrived after the echo of the command, and accepted when nothing but the echo,
// line ends and the prompt remains.
#pragma once

#include <wx/string.h>

namespace ParameterAnswer {

// Whether the answer collected so far holds the terminal's prompt. A ">" inside the
// echo of the command (a value such as "ab>cdefg") is no prompt; an echo that is
// still arriving means the answer is not complete yet. A terminal that does not
// echo answers from the start.
bool IsComplete(const wxString& answer, const wxString& command);

// What is left of a complete answer after removing, each time every occurrence of,
// the command's echo, CR LF, CR, LF, ">" and "=" + value: empty when the terminal
// accepted the value, otherwise its error text.
wxString Rest(wxString answer, const wxString& command, const wxString& value);

} // namespace ParameterAnswer
