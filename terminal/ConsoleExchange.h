// One console command and its answer up to the prompt: how VIEW, SAVE and DEFAULT
// are exchanged with the terminal.
#pragma once

#include "terminal/ConsoleProtocol.h"

#include <wx/string.h>

#include <cstdint>
#include <optional>

class SerialComm;

// Sends the command and collects the answer until its last character is the prompt.
// Input already pending counts as the answer's beginning. CR LF pairs become LF while
// waiting. Empty (no value) when the prompt has not come within timeoutMs; text that
// arrives with the read that crosses the limit is not looked at.
std::optional<wxString> ExchangeCommand(SerialComm& serial, const wxString& command,
                                        std::uint32_t timeoutMs = ConsoleProtocol::kAnswerTimeoutMs);
