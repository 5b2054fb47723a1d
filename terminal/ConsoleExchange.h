// One console command and its answer up to the prompt: how VIEW, SAVE and DEFAULT
// are exchanged with the terminal.
#pragma once

#include "terminal/ConsoleProtocol.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>

class SerialComm;

// The answer as it is collected, one read at a time. The prompt test looks at the
// last character of everything received. Before each new read, the CR LF pairs of
// the text received so far become LF (a run of CRs before an LF goes with it), so
// the answer's last piece keeps its line ends as they came. Only the last
// kMaxAnswerChars of the older text are kept, cut after a line end: a real answer is
// a few KiB, and a terminal that floods the line cannot grow the program without
// bound. The terminal's own lines come last, right before its prompt.
class ConsoleAnswer
{
public:
    static constexpr std::size_t kMaxAnswerChars = 256 * 1024;

    void Append(const wxString& piece);
    // CR LF to LF in everything appended so far, then the size limit.
    void SettleLineEnds();
    bool EndsWithPrompt() const;
    wxString Text() const { return m_settled + m_fresh; }

private:
    wxString m_settled; // line ends settled, within the limit
    wxString m_fresh;   // appended since the last SettleLineEnds
};

struct ExchangeResult
{
    enum class Outcome
    {
        Answered, // text ends with the prompt
        NoAnswer, // no prompt within the time limit; text that arrived with the read
                  // that crossed it was not looked at
        NotSent,  // the command could not be sent (the link has reported why)
    };
    Outcome outcome = Outcome::NoAnswer;
    wxString text;
};

// Sends the command and collects the answer until its last character is the prompt.
// Input already pending counts as the answer's beginning.
ExchangeResult ExchangeCommand(SerialComm& serial, const wxString& command,
                               std::uint32_t timeoutMs = ConsoleProtocol::kAnswerTimeoutMs);
