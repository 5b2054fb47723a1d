// The log control: terminal output as the technician reads it. A terminal that
// floods the line for minutes must not make the control hold megabytes, and one that
// sends an endless line must not make it lay out one ever longer line on every
// append: either would stop the window from answering. So the control keeps the
// last kLogLimitChars characters, and a line longer than kLogLineChars is broken
// there (the break is the log's, not the terminal's).
#include "ui/BV7ConfigurationUtility.h"

#include <wx/textctrl.h>

#include <algorithm>

namespace {

// The text with a line end put in wherever a line would grow past maxLine
// characters; lineChars is the length of the line the text continues, and becomes
// the length of its own last line.
wxString BreakLongLines(const wxString& text, size_t& lineChars, size_t maxLine)
{
    wxString out;
    out.reserve(text.length() + text.length() / maxLine + 1);
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it) {
        if (*it == '\r' || *it == '\n') {
            lineChars = 0;
        } else if (lineChars == maxLine) {
            out += '\n';
            lineChars = 1;
        } else {
            ++lineChars;
        }
        out += *it;
    }
    return out;
}

} // namespace

void BV7ConfigurationUtility::AppendToLog(const wxString& text)
{
    if (text.empty())
        return;
    const long lastLine = m_logText->GetNumberOfLines() - 1;
    size_t lineChars = lastLine >= 0 ? static_cast<size_t>(std::max(0, m_logText->GetLineLength(lastLine))) : 0;
    const wxString shownText = BreakLongLines(text, lineChars, kLogLineChars);
    if (shownText.length() >= kLogLimitChars) {
        m_logText->ChangeValue(shownText.Right(kLogLimitChars));
        m_logText->ShowPosition(m_logText->GetLastPosition());
        return;
    }
    const size_t shown = static_cast<size_t>(m_logText->GetLastPosition());
    if (shown + shownText.length() > kLogLimitChars) {
        // Down to three quarters of the limit, so that this happens seldom.
        const size_t keep = kLogLimitChars / 4 * 3 > shownText.length() ? kLogLimitChars / 4 * 3 - shownText.length() : 0;
        m_logText->Remove(0, static_cast<long>(shown > keep ? shown - keep : 0));
    }
    m_logText->AppendText(shownText);
}

void BV7ConfigurationUtility::ReplaceLog(const wxString& text)
{
    size_t lineChars = 0;
    const wxString shownText = BreakLongLines(text, lineChars, kLogLineChars);
    m_logText->ChangeValue(shownText.length() > kLogLimitChars ? shownText.Right(kLogLimitChars) : shownText);
}
