// One boot loader command, at the prompt of an open link, to its completion text: the
// loop that drives the command stage (BootloaderCommand) over the port.
//
// The command goes out as a line; the piece read at once after it is gathered but
// not shown (it holds the terminal's echo). Then the loop polls every kCommandPollMs,
// reports position 2 on every pass ("Please wait.\nErasing memory ..." once, first),
// shows every later piece in the log, and ends when the completion text has arrived
// or once more than kCommandTimeoutMs have passed since the command.
#pragma once

#include "bootloader/BootloaderStageCallbacks.h"

#include <wx/string.h>

class SerialComm;

class BootloaderCommandRun
{
public:
    enum class Outcome
    {
        Completed,  // the completion text arrived
        Cancelled,  // the progress callback said stop; nothing more was sent
        TimedOut,   // no completion text within the limit
        SendFailed, // the link refused the command (it has reported why)
    };

    BootloaderCommandRun(SerialComm& serial, const wxString& word, const wxString& completion)
        : m_serial(serial), m_word(word), m_completion(completion)
    {
    }

    Outcome Run(const BootloaderStageCallbacks& callbacks);

    // The output since the command, its first echo removed (its latest part once it
    // has grown long).
    const wxString& Gathered() const { return m_gathered; }

private:
    SerialComm& m_serial;
    wxString m_word;
    wxString m_completion;
    wxString m_gathered;
};
