// Catching the terminal while it starts: one step per look at the line.
//
// The detector collects what the terminal sends. Waiting for the start-up text
// (state 0), it asks for one space to be sent when the text holds "SPACE" and then
// forgets the text, or moves on when a prompt ">" shows the terminal is already at its
// console. Then (state 1) the next prompt completes detection; when none comes within
// 20000 ms it forgets the text and waits for the start-up text afresh. It also tells
// how the log must change to keep showing the collected text: replaced after the
// text was forgotten, else only appended to, so a terminal that talks for minutes
// costs no more per look than what it said since the last one. Searches look only at
// new text, for the same reason.
#pragma once

#include <wx/string.h>

#include <cstdint>
#include <optional>

class TerminalDetector
{
public:
    enum class Action { None, SendSpace, PromptReached };
    enum class LogUpdate { None, Replace, Append };

    struct Step
    {
        Action action = Action::None;
        LogUpdate log = LogUpdate::None;
        wxString logText; // the whole text for Replace, the new text for Append
        std::optional<bool> moduleTerminal; // whether a module banner is in the collected text
    };

    explicit TerminalDetector(std::uint32_t now);

    // One look at the line: the text read now and the tick count.
    Step Feed(const wxString& newText, std::uint32_t now);

    // 0 waiting for the start-up text or a prompt, 1 waiting for the prompt; the value
    // the progress dialog shows.
    int State() const { return m_state; }
    const wxString& Received() const { return m_received; }

private:
    void Forget();
    void Scan(size_t from);

    wxString m_received;
    int m_state = 0;
    std::uint32_t m_waitStart;
    bool m_logShowsReceived = false; // the log already shows m_received as it was before Feed
    size_t m_scanned = 0;            // m_received up to here has been searched
    bool m_hasSpaceRequest = false;
    bool m_hasPrompt = false;
    bool m_hasModuleBanner = false;
};

// The error text the terminal printed in the output that ended detection: present
// when that output holds "..." and no "SPACE"; it is what follows the first "...",
// without any "." or ">". Blank texts count as none.
std::optional<wxString> DetectionErrorText(const wxString& received);
