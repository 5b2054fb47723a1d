/*
 * Turns the terminal's raw answer into non-empty lines, and one line into its name and value.
 */
#include "terminal/ReplyLines.h"

std::vector<wxString> SplitReplyLines(const wxString& text)
{
    std::vector<wxString> lines;
    wxString line;
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it) {
        const wxUniChar c = *it;
        if (c == '\r' || c == '\n') {
            // An empty buffer is not pushed, so "A\r\n\r\nB" yields just two lines.
            if (!line.empty())
                lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    // A last line with no CR or LF after it still counts.
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

bool SplitNameValue(const wxString& text, wxString& name, wxString& value)
{
    const size_t eq = text.find('=');
    if (eq == wxString::npos || eq == 0)
        return false;
    name = text.Left(eq);
    value = text.Mid(eq + 1);
    return true;
}
