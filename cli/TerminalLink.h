// One run's link to the terminal: opens the port named on the command line, asks the
// technician to restart the terminal and catches it the way the window does (through
// the core's protocol objects), and turns every outcome into a message on stderr and
// an exit status (cli/ExitStatus.h; 0 means go on).
//
// Waiting for the restart ends with Ctrl-C, or when --wait SECONDS have passed. The
// port is closed when the link goes away.
#pragma once

#include "cli/CliOptions.h"
#include "serial/SerialComm.h"
#include "terminal/ConsoleExchange.h"
#include "terminal/WriteSequence.h"

#include <chrono>
#include <vector>

class TerminalLink
{
public:
    explicit TerminalLink(const CliOptions& options);
    ~TerminalLink();
    TerminalLink(const TerminalLink&) = delete;
    TerminalLink& operator=(const TerminalLink&) = delete;

    SerialComm& Serial() { return m_serial; }

    // Opens the port and catches the terminal at its console prompt.
    int ReachConsole();
    // Opens the port and catches the boot loader at its prompt, or showing that it
    // still waits for an image (waitingForData).
    int ReachBootloader(bool& waitingForData);
    // One boot loader command until its completion text.
    int RunBootloaderCommand(const wxString& word, const wxString& completion);

    // The status for how a console command fared (and the message, if any); a Ctrl-C
    // during the exchange stops the run there unless stopOnInterrupt is false (the
    // command has done its work, whatever comes next).
    int AnswerStatus(const ExchangeResult& answer, bool stopOnInterrupt = true);
    // Each line checked by the terminal, then SAVE and its confirmation.
    int WriteParameters(const std::vector<ParameterLine>& lines);

private:
    int Open();
    // Ctrl-C, or the wait for the restart is over.
    bool Cancelled() const;
    int CancelStatus() const;
    int DeviceLostStatus() const;
    void AskForRestart();

    const CliOptions& m_options;
    SerialComm m_serial;
    std::chrono::steady_clock::time_point m_waitStart;
};
