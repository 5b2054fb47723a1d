#include "terminal/ConsoleExchange.h"

#include "serial/Clock.h"
#include "serial/SerialComm.h"

void ConsoleAnswer::Append(const wxString& piece)
{
    m_fresh += piece;
}

void ConsoleAnswer::SettleLineEnds()
{
    for (wxString::const_iterator it = m_fresh.begin(); it != m_fresh.end(); ++it) {
        if (*it == '\n') {
            while (!m_settled.empty() && m_settled.Last() == '\r')
                m_settled.RemoveLast();
        }
        m_settled += *it;
    }
    m_fresh.clear();
    if (m_settled.length() <= kMaxAnswerChars)
        return;
    // Keep whole lines only: a line cut at its front could read as another name.
    const size_t cut = m_settled.find_first_of("\r\n", m_settled.length() - kMaxAnswerChars);
    m_settled.erase(0, cut == wxString::npos ? wxString::npos : cut);
}

bool ConsoleAnswer::EndsWithPrompt() const
{
    const wxString& last = m_fresh.empty() ? m_settled : m_fresh;
    if (last.empty() || last.Last() != ConsoleProtocol::kPrompt)
        return false;
    // The character before the ">", which may end the settled text.
    wxUniChar before = 0;
    if (last.length() >= 2)
        before = last[last.length() - 2];
    else if (&last == &m_fresh && !m_settled.empty())
        before = m_settled.Last();
    else
        return true; // the answer's first character
    return before == '\r' || before == '\n';
}

namespace {

// The refusal in a confirmation's answer: what is left without the command's echo,
// line ends and prompts, as SerialComm checks the answer to a name=value line.
wxString RefusalText(wxString answer, const wxString& command)
{
    answer.Replace(command, "");
    for (const char* gone : {"\r", "\n", ">"})
        answer.Replace(gone, "");
    if (answer.length() > SerialComm::kMaxShownAnswer)
        answer = answer.Left(SerialComm::kMaxShownAnswer) + " ...";
    return answer;
}

} // namespace

ExchangeResult ExchangeCommand(SerialComm& serial, const wxString& command, AnswerKind kind, std::uint32_t timeoutMs)
{
    ExchangeResult result;
    if (kind == AnswerKind::Confirmation)
        serial.ReadAvailable();
    if (!serial.Send(command)) {
        result.outcome = ExchangeResult::Outcome::NotSent;
        return result;
    }
    ConsoleAnswer answer;
    answer.Append(serial.ReadAvailable());
    const std::uint32_t start = Clock::GetTickCount();
    for (;;) {
        if (answer.EndsWithPrompt()) {
            result.text = answer.Text();
            if (kind == AnswerKind::Confirmation)
                result.refusal = RefusalText(result.text, command);
            result.outcome = result.refusal.empty() ? ExchangeResult::Outcome::Answered
                                                    : ExchangeResult::Outcome::Refused;
            return result;
        }
        answer.SettleLineEnds();
        answer.Append(serial.ReadAvailable());
        if (Clock::Exceeded(start, timeoutMs))
            return result;
        serial.WaitForData(ConsoleProtocol::kPollIntervalMs);
    }
}
