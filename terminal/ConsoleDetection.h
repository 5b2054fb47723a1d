// Catching the terminal at its console while it restarts: the detection loop.
//
// The port goes in (opened by the caller); the loop looks at the line about every
// 10 ms, feeds what came to a TerminalDetector, sends the one space the start-up
// text asks for, and ends when the console prompt has come or the progress callback
// says stop. Progress, log text, what the output says about the terminal model and
// the cancel question go to the caller through callbacks, so the same loop runs
// under the main window's progress dialog, in a command-line front end and in tests
// without a display. Nothing is shown here.
//
// The loop has no time limit of its own: a terminal that stays silent is waited for
// until the caller cancels. A device that goes away while it is waited for is told
// once through the progress callback's message; the loop then waits on (a device
// plugged in again is a new one), and sends nothing more.
#pragma once

#include "terminal/TerminalDetector.h"

#include <wx/string.h>

#include <functional>
#include <optional>

class SerialComm;

class ConsoleDetection
{
public:
    enum class Outcome
    {
        PromptReached, // the terminal is at its console
        Cancelled,     // the progress callback said stop; nothing was sent since
    };

    struct Callbacks
    {
        // After each look at the line: the detection state to show (0 waiting for the
        // start-up text, 1 waiting for the prompt; see TerminalDetector) and, once, a
        // new message to show in place of the current one. False cancels.
        std::function<bool(int state, const std::optional<wxString>& message)> progress;
        // How the shown terminal output changes: Replace with the text, or Append it.
        std::function<void(TerminalDetector::LogUpdate update, const wxString& text)> log;
        // Whether a module banner is in the collected output, each time that is known.
        std::function<void(bool moduleTerminal)> moduleTerminal;
    };

    explicit ConsoleDetection(SerialComm& serial);

    Outcome Run(const Callbacks& callbacks);

    // After PromptReached: the error text the terminal printed before its prompt, if any.
    std::optional<wxString> ErrorText() const { return m_errorText; }

    // The message given to the progress callback when the device has gone.
    static wxString DeviceLostMessage();

private:
    SerialComm& m_serial;
    std::optional<wxString> m_errorText;
};
