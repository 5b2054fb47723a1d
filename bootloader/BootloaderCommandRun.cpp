/*
 * Sends one command over the port and polls until its completion text arrives, the limit passes or
 * the progress callback says stop; Gathered is filled only on completion.
 */
#include "bootloader/BootloaderCommandRun.h"

#include "bootloader/BootloaderCommand.h"
#include "bootloader/BootloaderProtocol.h"
#include "serial/Clock.h"
#include "serial/SerialComm.h"

#include <wx/intl.h>

BootloaderCommandRun::Outcome BootloaderCommandRun::Run(const BootloaderStageCallbacks& callbacks)
{
    m_gathered.clear();
    BootloaderCommand command(m_word, m_completion);
    if (!m_serial.Send(m_word))
        return Outcome::SendFailed;
    // Read at once, without waiting: only this piece has the echoed word removed, and it is never
    // passed to the log.
    command.TakeFirstPiece(m_serial.ReadAvailable());
    callbacks.Progress(Bootloader::kPositionPromptReached, _("Please wait.\nErasing memory ..."));
    // The limit starts after the wait message is shown, not at the send.
    command.Begin(Clock::GetTickCount());
    m_serial.WaitForData(Bootloader::kCommandPollMs);
    wxString piece = m_serial.ReadAvailable();
    command.Append(piece);
    for (;;) {
        if (!callbacks.Progress(Bootloader::kPositionPromptReached))
            return Outcome::Cancelled;
        callbacks.Log(piece);
        if (command.IsComplete()) {
            m_gathered = command.Buffer();
            return Outcome::Completed;
        }
        if (command.TimedOut(Clock::GetTickCount()))
            return Outcome::TimedOut;
        m_serial.WaitForData(Bootloader::kCommandPollMs);
        piece = m_serial.ReadAvailable();
        command.Append(piece);
    }
}
