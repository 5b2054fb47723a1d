// The log control: terminal output as the technician reads it, kept to its last
// kLogLimitChars characters. A terminal that floods the line for minutes must not
// make the control hold megabytes: the toolkit would lay them out again and again,
// and the window would stop answering.
#include "ui/BV7ConfigurationUtility.h"

#include <wx/textctrl.h>

void BV7ConfigurationUtility::AppendToLog(const wxString& text)
{
    if (text.empty())
        return;
    if (text.length() >= kLogLimitChars) {
        m_logText->ChangeValue(text.Right(kLogLimitChars));
        m_logText->ShowPosition(m_logText->GetLastPosition());
        return;
    }
    const size_t shown = static_cast<size_t>(m_logText->GetLastPosition());
    if (shown + text.length() > kLogLimitChars) {
        // Down to three quarters of the limit, so that this happens seldom.
        const size_t keep = kLogLimitChars / 4 * 3 > text.length() ? kLogLimitChars / 4 * 3 - text.length() : 0;
        m_logText->Remove(0, static_cast<long>(shown > keep ? shown - keep : 0));
    }
    m_logText->AppendText(text);
}

void BV7ConfigurationUtility::ReplaceLog(const wxString& text)
{
    m_logText->ChangeValue(text.length() > kLogLimitChars ? text.Right(kLogLimitChars) : text);
}
