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
    return !last.empty() && last.Last() == ConsoleProtocol::kPrompt;
}

ExchangeResult ExchangeCommand(SerialComm& serial, const wxString& command, std::uint32_t timeoutMs)
{
    ExchangeResult result;
    if (!serial.Send(command)) {
        result.outcome = ExchangeResult::Outcome::NotSent;
        return result;
    }
    ConsoleAnswer answer;
    answer.Append(serial.ReadAvailable());
    const std::uint32_t start = Clock::GetTickCount();
    for (;;) {
        if (answer.EndsWithPrompt()) {
            result.outcome = ExchangeResult::Outcome::Answered;
            result.text = answer.Text();
            return result;
        }
        answer.SettleLineEnds();
        answer.Append(serial.ReadAvailable());
        if (Clock::Exceeded(start, timeoutMs))
            return result;
        serial.WaitForData(ConsoleProtocol::kPollIntervalMs);
    }
}
