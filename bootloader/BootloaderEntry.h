// Catching the boot loader after a restart, on an open link: the loop that drives the
// detection stage (BootloaderDetection) over the port.
//
// It polls the port every kDetectionPollMs, shows every piece of output in the log as
// it arrives, answers the banner with a carriage return and ends when the boot loader
// offers its prompt or shows that it still waits for an image. It has no time limit
// of its own: a terminal that is never restarted, or a device that has gone, keeps it
// waiting until the progress callback says stop. The position reported is the
// detection state (0 or 1); "Device found" goes with position 1.
#pragma once

#include "bootloader/BootloaderStageCallbacks.h"

#include <wx/string.h>

class SerialComm;

class BootloaderEntry
{
public:
    enum class Outcome
    {
        PromptReached,  // the boot loader takes a command
        WaitingForData, // it still waits for an image from an earlier update
        Cancelled,      // the progress callback said stop; nothing more was sent
    };

    explicit BootloaderEntry(SerialComm& serial) : m_serial(serial) {}

    Outcome Run(const BootloaderStageCallbacks& callbacks);

    // What was gathered when the stage ended (for WaitingForData: the output since
    // the start, its latest part once it has grown long).
    const wxString& Gathered() const { return m_gathered; }

private:
    SerialComm& m_serial;
    wxString m_gathered;
};
