/*
 * Decides when the answer to a name=value line has ended and reduces it to whatever the terminal
 * added; SerialComm::WriteParameter calls IsComplete while it reads and Rest once it is done.
 */
#include "serial/ParameterAnswer.h"

namespace ParameterAnswer {

bool IsComplete(const wxString& answer, const wxString& command)
{
    size_t replyStart = 0;
    const size_t echo = answer.find(command);
    if (echo != wxString::npos) {
        replyStart = echo + command.length();
    } else {
        size_t first = 0;
        while (first < answer.length() && (answer[first] == '\r' || answer[first] == '\n'))
            ++first;
        const wxString rest = answer.Mid(first);
        if (!rest.empty() && command.StartsWith(rest))
            return false; // part of the echo: wait for the rest
    }
    // The prompt is looked for only after the echo, so a ">" inside the value does not count;
    // without an echo the search starts at the first character.
    return answer.find('>', replyStart) != wxString::npos;
}

wxString Rest(wxString answer, const wxString& command, const wxString& value)
{
    answer.Replace(command, "");
    answer.Replace("\r\n", "");
    answer.Replace("\r", "");
    answer.Replace("\n", "");
    answer.Replace(">", "");
    answer.Replace("=" + value, "");
    return answer;
}

} // namespace ParameterAnswer
