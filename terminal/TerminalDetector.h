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
//
// The collected text itself is not kept: the decisions need only whether each word
// has come (a word split over reads is found through the last characters of the
// text before), and the error text only what follows the first "...", of which the
// first kMaxErrorTextChars are kept. So a terminal that talks for hours without
// asking for a space costs no memory, and its decisions are those of the whole text.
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

    // Of the text after the first "...", this much is kept for the error message.
    static constexpr size_t kMaxErrorTextChars = 2048;

    // 0 waiting for the start-up text or a prompt, 1 waiting for the prompt; the value
    // the progress dialog shows.
    int State() const { return m_state; }

    // The error text in the collected text (see DetectionErrorText), from at most
    // kMaxErrorTextChars characters after the first "...".
    std::optional<wxString> ErrorText() const;

private:
    void Forget();
    void Scan(const wxString& newText);

    int m_state = 0;
    std::uint32_t m_waitStart;
    bool m_logShowsReceived = false; // the log already shows the collected text as it was before Feed
    bool m_receivedAny = false;      // text has been collected since it was last forgotten
    wxString m_tail;                 // the last characters collected, for words split over reads
    bool m_hasSpaceRequest = false;
    bool m_hasPrompt = false;
    bool m_hasModuleBanner = false;
    bool m_hasErrorMark = false;
    wxString m_errorText; // from the first "...", at most kMaxErrorTextChars
};

// The error text the terminal printed in the output that ended detection: present
// when that output holds "..." and no "SPACE"; it is what follows the first "...",
// without any "." or ">". Blank texts count as none.
std::optional<wxString> DetectionErrorText(const wxString& received);
