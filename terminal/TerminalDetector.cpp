#include "terminal/TerminalDetector.h"

#include "terminal/ConsoleProtocol.h"

#include <algorithm>
#include <cstring>

using namespace ConsoleProtocol;

namespace {
// A word may straddle two reads: this many characters of old text are searched again.
const size_t kOverlap = std::max({std::strlen(kSpaceRequest), std::strlen(kModuleBanner),
                                  std::strlen(kModuleBannerV), std::strlen(kErrorMark)}) - 1;

bool Contains(const wxString& text, const char* word)
{
    return text.find(word) != wxString::npos;
}
} // namespace

TerminalDetector::TerminalDetector(std::uint32_t now) : m_waitStart(now) {}

void TerminalDetector::Forget()
{
    m_receivedAny = false;
    m_tail.clear();
    m_hasSpaceRequest = false;
    m_hasPrompt = false;
    m_hasModuleBanner = false;
    m_hasErrorMark = false;
    m_errorText.clear();
    m_logShowsReceived = false;
}

void TerminalDetector::Scan(const wxString& newText)
{
    // Every word that ends in the new text lies within the old tail and the new text.
    const wxString window = m_tail + newText;
    m_hasSpaceRequest = m_hasSpaceRequest || Contains(window, kSpaceRequest);
    m_hasPrompt = m_hasPrompt || newText.find(kPrompt) != wxString::npos;
    m_hasModuleBanner = m_hasModuleBanner || Contains(window, kModuleBanner) || Contains(window, kModuleBannerV);
    if (!m_hasErrorMark) {
        const size_t mark = window.find(kErrorMark);
        if (mark != wxString::npos) {
            m_hasErrorMark = true;
            m_errorText = window.substr(mark, kMaxErrorTextChars);
        }
    } else if (m_errorText.length() < kMaxErrorTextChars) {
        m_errorText += newText.substr(0, kMaxErrorTextChars - m_errorText.length());
    }
    m_tail = window.length() > kOverlap ? window.Right(kOverlap) : window;
    m_receivedAny = true;
}

std::optional<wxString> TerminalDetector::ErrorText() const
{
    if (!m_hasErrorMark || m_hasSpaceRequest)
        return std::nullopt;
    return DetectionErrorText(m_errorText);
}

TerminalDetector::Step TerminalDetector::Feed(const wxString& newText, std::uint32_t now)
{
    Step step;
    if (!newText.empty())
        Scan(newText);
    if (!m_logShowsReceived) {
        // After the text was forgotten (or at the start) the collected text is the new text.
        step.log = LogUpdate::Replace;
        step.logText = newText;
    } else if (!newText.empty()) {
        step.log = LogUpdate::Append;
        step.logText = newText;
    }
    m_logShowsReceived = true;

    if (m_receivedAny)
        step.moduleTerminal = m_hasModuleBanner;

    if (m_state == 0) {
        if (m_hasSpaceRequest) {
            m_state = 1;
            m_waitStart = now;
            step.action = Action::SendSpace;
            Forget();
        } else if (m_hasPrompt) {
            m_state = 1;
            m_waitStart = now;
        }
    } else if (m_hasPrompt) {
        step.action = Action::PromptReached;
    } else if (static_cast<std::uint32_t>(now - m_waitStart) > kPromptFallbackMs) {
        // Also when nothing came at all: a terminal that went quiet after the space
        // is caught again by its next start-up text.
        m_state = 0;
        Forget();
    }
    return step;
}

std::optional<wxString> DetectionErrorText(const wxString& received)
{
    const size_t mark = received.find(kErrorMark);
    if (mark == wxString::npos || received.find(kSpaceRequest) != wxString::npos)
        return std::nullopt;
    wxString text = received.Mid(mark);
    text.Replace(">", "");
    text.Replace(".", "");
    if (text.Strip(wxString::both).empty())
        return std::nullopt;
    return text;
}
