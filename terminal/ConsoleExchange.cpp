#include "terminal/ConsoleExchange.h"

#include "serial/Clock.h"
#include "serial/SerialComm.h"

std::optional<wxString> ExchangeCommand(SerialComm& serial, const wxString& command, std::uint32_t timeoutMs)
{
    serial.Send(command);
    wxString answer = serial.ReadAvailable();
    const std::uint32_t start = Clock::GetTickCount();
    for (;;) {
        if (!answer.empty() && answer.Last() == ConsoleProtocol::kPrompt)
            return answer;
        answer.Replace("\r\n", "\n");
        answer += serial.ReadAvailable();
        if (Clock::Exceeded(start, timeoutMs))
            return std::nullopt;
        serial.WaitForData(ConsoleProtocol::kPollIntervalMs);
    }
}
