/*
 * Polls the port for the boot loader after a restart and feeds each non-empty piece to a
 * BootloaderDetection, acting on the event it returns; only the progress callback's stop ends it
 * without a sign from the boot loader.
 */
#include "bootloader/BootloaderEntry.h"

#include "bootloader/BootloaderDetection.h"
#include "bootloader/BootloaderProtocol.h"
#include "serial/Clock.h"
#include "serial/SerialComm.h"

#include <wx/intl.h>

BootloaderEntry::Outcome BootloaderEntry::Run(const BootloaderStageCallbacks& callbacks)
{
    m_gathered.clear();
    BootloaderDetection detection;
    detection.Start(Clock::GetTickCount());
    m_serial.WaitForData(Bootloader::kDetectionPollMs);
    for (;;) {
        // The position is the detection state, so the dialog shows 0 until the banner, then 1.
        if (!callbacks.Progress(detection.State()))
            return Outcome::Cancelled;
        const wxString piece = m_serial.ReadAvailable();
        if (!piece.empty()) {
            callbacks.Log(piece);
            switch (detection.Feed(piece, Clock::GetTickCount())) {
            case BootloaderDetection::Event::BannerFound:
                m_serial.Send(Bootloader::kEnter);
                callbacks.Progress(Bootloader::kPositionDeviceFound, _("Device found"));
                break;
            case BootloaderDetection::Event::WaitingForData:
                callbacks.Progress(Bootloader::kPositionDeviceFound, _("Device found"));
                // Holds everything since the start, or since the last return to the banner wait.
                m_gathered = detection.Buffer();
                return Outcome::WaitingForData;
            case BootloaderDetection::Event::PromptReached:
                // Feed has already cleared its buffer on the prompt, so Gathered is empty here.
                m_gathered = detection.Buffer();
                return Outcome::PromptReached;
            case BootloaderDetection::Event::None:
                break;
            }
        }
        m_serial.WaitForData(Bootloader::kDetectionPollMs);
    }
}
