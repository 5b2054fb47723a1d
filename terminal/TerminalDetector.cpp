#include "terminal/TerminalDetector.h"

#include "terminal/ConsoleProtocol.h"

#include <algorithm>
#include <cstring>

using namespace ConsoleProtocol;

namespace {
// A word may straddle two reads: each search starts this far back into old text.
const size_t kOverlap = std::max({std::strlen(kSpaceRequest), std::strlen(kModuleBanner),
                                  std::strlen(kModuleBannerV)}) - 1;

bool ContainsFrom(const wxString& text, const char* word, size_t from)
{
    return text.find(word, from) != wxString::npos;
}
} // namespace

TerminalDetector::TerminalDetector(std::uint32_t now) : m_waitStart(now) {}

void TerminalDetector::Forget()
{
    m_received.clear();
    m_scanned = 0;
    m_hasSpaceRequest = false;
    m_hasPrompt = false;
    m_hasModuleBanner = false;
    m_logShowsReceived = false;
}

void TerminalDetector::Scan(size_t from)
{
    m_hasSpaceRequest = m_hasSpaceRequest || ContainsFrom(m_received, kSpaceRequest, from);
    m_hasPrompt = m_hasPrompt || m_received.find(kPrompt, from) != wxString::npos;
    m_hasModuleBanner = m_hasModuleBanner || ContainsFrom(m_received, kModuleBanner, from) ||
                        ContainsFrom(m_received, kModuleBannerV, from);
    m_scanned = m_received.length();
}

TerminalDetector::Step TerminalDetector::Feed(const wxString& newText, std::uint32_t now)
{
    Step step;
    if (!newText.empty()) {
        m_received += newText;
        Scan(m_scanned > kOverlap ? m_scanned - kOverlap : 0);
    }
    if (!m_logShowsReceived) {
        step.log = LogUpdate::Replace;
        step.logText = m_received;
    } else if (!newText.empty()) {
        step.log = LogUpdate::Append;
        step.logText = newText;
    }
    m_logShowsReceived = true;

    if (!m_received.empty())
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
