// The terminal's answer to a name=value line, against any command.
#include "serial/ParameterAnswer.h"

#include "fuzz/FuzzInput.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    wxString answer, command;
    SplitAtZero(data, size, answer, command);
    if (command.empty())
        command = "APN=internet";
    const bool complete = ParameterAnswer::IsComplete(answer, command);
    const wxString value = command.AfterFirst('=');
    const wxString rest = ParameterAnswer::Rest(answer, command, value);
    // Nothing of the line structure survives the removals.
    if (rest.find('\r') != wxString::npos || rest.find('\n') != wxString::npos || rest.find('>') != wxString::npos)
        std::abort();
    // A complete answer holds a prompt.
    if (complete && answer.find('>') == wxString::npos)
        std::abort();
    return 0;
}
