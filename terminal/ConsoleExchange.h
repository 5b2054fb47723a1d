// One console command and its answer up to the prompt: how VIEW, SAVE and DEFAULT
// are exchanged with the terminal. Send, wait for the prompt, classify the answer;
// the window and any other front end only act on the outcome.
#pragma once

#include "terminal/ConsoleProtocol.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>

class SerialComm;

// The answer as it is collected, one read at a time. The answer is complete when its
// last character is the terminal's prompt ">": the answer's first character, or one
// right after a line end (CR or LF). A ">" after other text is part of a value (a
// password "ab>cdefg" read in two pieces) and the answer goes on. Before each new read, the CR LF pairs of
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

// What the answer to a command may hold besides its prompt.
enum class AnswerKind
{
    // Any text, taken as it is (VIEW's parameters, what DEFAULT reports). Input
    // already pending when the command goes out counts as the answer's beginning.
    Listing,
    // Nothing but the command's echo and line ends (SAVE); any other text is the
    // terminal's refusal. Input pending before the command is dropped, as for a
    // name=value line.
    Confirmation,
};

struct ExchangeResult
{
    enum class Outcome
    {
        Answered, // text ends with the prompt
        Refused,  // a confirmation answered with other text (in refusal)
        NoAnswer, // no prompt within the time limit; text that arrived with the read
                  // that crossed it was not looked at
        NotSent,  // the command could not be sent (the link has reported why)
    };
    Outcome outcome = Outcome::NoAnswer;
    wxString text;    // the whole answer (Answered, Refused)
    wxString refusal; // the terminal's own text without echo, line ends and prompt,
                      // cut after SerialComm::kMaxShownAnswer characters (Refused)
};

// Sends the command, collects the answer up to the prompt and classifies it.
ExchangeResult ExchangeCommand(SerialComm& serial, const wxString& command, AnswerKind kind = AnswerKind::Listing,
                               std::uint32_t timeoutMs = ConsoleProtocol::kAnswerTimeoutMs);

// The commands of the console, each with the answer it expects.
inline ExchangeResult ExchangeView(SerialComm& serial)
{
    return ExchangeCommand(serial, ConsoleProtocol::kViewCommand);
}
inline ExchangeResult ExchangeDefault(SerialComm& serial)
{
    return ExchangeCommand(serial, ConsoleProtocol::kDefaultCommand);
}
inline ExchangeResult ExchangeSave(SerialComm& serial)
{
    return ExchangeCommand(serial, ConsoleProtocol::kSaveCommand, AnswerKind::Confirmation);
}
