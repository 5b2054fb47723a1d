/*
 * Runs the detection loop. Each pass reads what the port holds and feeds it, with the current
 * tick, to a TerminalDetector. It forwards the detector's log and module findings and answers a
 * space request. It returns when the detector reports the prompt. Between passes it waits one poll
 * interval and reports the detector state, and a false from progress cancels.
 */
#include "terminal/ConsoleDetection.h"

#include "serial/Clock.h"
#include "serial/SerialComm.h"
#include "terminal/ConsoleProtocol.h"

#include <wx/intl.h>

ConsoleDetection::ConsoleDetection(SerialComm& serial) : m_serial(serial) {}

wxString ConsoleDetection::DeviceLostMessage()
{
    return _("The connection to the device was lost.\nPress Cancel, check the cable and press Configure again.");
}

ConsoleDetection::Outcome ConsoleDetection::Run(const Callbacks& callbacks)
{
    m_errorText.reset();
    // A missing progress callback counts as "go on", so the loop then runs until the prompt.
    const auto progress = [&callbacks](int state, const std::optional<wxString>& message) {
        return !callbacks.progress || callbacks.progress(state, message);
    };

    TerminalDetector detector(Clock::GetTickCount());
    m_serial.WaitForData(ConsoleProtocol::kPollIntervalMs);
    if (!progress(detector.State(), std::nullopt))
        return Outcome::Cancelled;
    // Makes the device-lost message go out only on the first pass that sees the loss; later passes
    // pass nullopt, so the shown message stays.
    bool toldDeviceLost = false;
    for (;;) {
        const TerminalDetector::Step step = detector.Feed(m_serial.ReadAvailable(), Clock::GetTickCount());
        if (step.log != TerminalDetector::LogUpdate::None && callbacks.log)
            callbacks.log(step.log, step.logText);
        if (step.moduleTerminal && callbacks.moduleTerminal)
            callbacks.moduleTerminal(*step.moduleTerminal);
        // A device that is gone cannot take the space; the progress message says so below.
        if (step.action == TerminalDetector::Action::SendSpace && !m_serial.DeviceLost()) {
            m_serial.Send(ConsoleProtocol::kSpaceAnswer);
        } else if (step.action == TerminalDetector::Action::PromptReached) {
            // Copied before returning, because the detector is local to Run and ErrorText reads
            // only this copy.
            m_errorText = detector.ErrorText();
            return Outcome::PromptReached;
        }
        m_serial.WaitForData(ConsoleProtocol::kPollIntervalMs);
        std::optional<wxString> message;
        if (m_serial.DeviceLost() && !toldDeviceLost) {
            toldDeviceLost = true;
            message = DeviceLostMessage();
        }
        if (!progress(detector.State(), message))
            return Outcome::Cancelled;
    }
}
