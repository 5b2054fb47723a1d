/*
 * Wraps one SerialComm for the CLI commands and turns each outcome of the core procedures into an
 * exit status plus messages on stderr. Open must succeed first. ReachConsole and ReachBootloader
 * then ask for a restart, start the wait clock and poll Cancelled through progress callbacks, so
 * either --wait or Ctrl-C ends the wait. Later steps (RunBootloaderCommand, AnswerStatus,
 * WriteParameters) check only the Ctrl-C flag, not the --wait limit. Errors from the serial layer
 * are printed through the reporter set in the constructor, which is why several branches return
 * without a message of their own.
 */
#include "cli/TerminalLink.h"

#include "bootloader/BootloaderCommandRun.h"
#include "bootloader/BootloaderEntry.h"
#include "cli/ExitStatus.h"
#include "cli/Interrupt.h"
#include "cli/Output.h"
#include "serial/PortNames.h"
#include "terminal/ConsoleDetection.h"
#include "terminal/ParameterWrite.h"

#include <wx/intl.h>

#include <cerrno>
#include <sys/stat.h>

using Output::Message;

TerminalLink::TerminalLink(const CliOptions& options) : m_options(options)
{
    m_serial.SetErrorReporter([](const wxString& message, const wxString&) { Message(message); });
}

TerminalLink::~TerminalLink()
{
    // Each command keeps its link on the stack, so the port is disconnected on every return path.
    m_serial.Disconnect();
}

int TerminalLink::Open()
{
    // The device path is computed only to validate the name and to check it after a failed
    // Connect; SerialComm itself gets the port name.
    const std::string device = PortNames::DevicePathFor(m_options.port.ToStdString());
    if (device.empty()) {
        Message(wxString::Format(_("\"%s\" is no port name (com1 to com63) and no device path."), m_options.port));
        return ExitStatus::kBadUsage;
    }
    m_serial.SetPortName(m_options.port);
    if (m_serial.Connect())
        return ExitStatus::kDone;
    // Connect has said that the port cannot be opened (and named the dialout group
    // when the device refuses this user); a device that is not there is said plainly.
    struct stat info{};
    // Runs only after Connect failed, to add a plainer message when the path is missing; errno is
    // read right after stat, before any other call can change it.
    if (::stat(device.c_str(), &info) != 0 && errno == ENOENT)
        Message(wxString::Format(_("The device %s does not exist."), wxString(device.c_str(), wxConvLibc)));
    return ExitStatus::kPortFailed;
}

void TerminalLink::AskForRestart()
{
    Message(_("Restart the terminal now (switch it off and on); Ctrl-C stops waiting."));
    // The --wait limit counts from this prompt, not from the program's start.
    m_waitStart = std::chrono::steady_clock::now();
}

bool TerminalLink::Cancelled() const
{
    if (Interrupt::Requested())
        return true;
    // Without --wait only Ctrl-C cancels. Example: --wait 30 cancels once more than 30 seconds
    // have passed since AskForRestart.
    return m_options.waitSeconds &&
           std::chrono::steady_clock::now() - m_waitStart > std::chrono::seconds(*m_options.waitSeconds);
}

int TerminalLink::CancelStatus() const
{
    // Without a Ctrl-C, the cancel is taken to come from the --wait limit, so waitSeconds is read.
    if (Interrupt::Requested()) {
        Message(_("Interrupted."));
        return ExitStatus::kInterrupted;
    }
    Message(wxString::Format(_("The terminal did not restart within %u seconds."), *m_options.waitSeconds));
    return ExitStatus::kTerminalFailed;
}

int TerminalLink::DeviceLostStatus() const
{
    Message(_("The connection to the device was lost. Check the cable and run the command again."));
    return ExitStatus::kTerminalFailed;
}

int TerminalLink::ReachConsole()
{
    if (int status = Open())
        return status;
    AskForRestart();
    ConsoleDetection detection(m_serial);
    ConsoleDetection::Callbacks callbacks;
    // The only message is that the device has gone: nothing more can come, so the
    // wait ends at once (the window waits for the technician's Cancel instead).
    bool deviceLost = false;
    callbacks.progress = [this, &deviceLost](int, const std::optional<wxString>& message) {
        // Sticky: once a message has come, every later call returns false.
        deviceLost = deviceLost || message.has_value();
        return !deviceLost && !Cancelled();
    };
    if (detection.Run(callbacks) == ConsoleDetection::Outcome::Cancelled)
        return deviceLost ? DeviceLostStatus() : CancelStatus();
    // A message reported by detection is printed, but reaching the console still counts as
    // success.
    if (const std::optional<wxString> error = detection.ErrorText())
        Message(*error);
    return ExitStatus::kDone;
}

int TerminalLink::ReachBootloader(bool& waitingForData)
{
    if (int status = Open())
        return status;
    AskForRestart();
    // Reset before the entry runs so that every failure return leaves false.
    waitingForData = false;
    BootloaderStageCallbacks callbacks;
    callbacks.progress = [this](int, const wxString& message) {
        if (!message.empty())
            Message(message);
        return !Cancelled();
    };
    BootloaderEntry entry(m_serial);
    switch (entry.Run(callbacks)) {
    case BootloaderEntry::Outcome::PromptReached:
        return ExitStatus::kDone;
    case BootloaderEntry::Outcome::WaitingForData:
        waitingForData = true;
        return ExitStatus::kDone;
    case BootloaderEntry::Outcome::Cancelled:
        break;
    }
    return CancelStatus();
}

int TerminalLink::RunBootloaderCommand(const wxString& word, const wxString& completion)
{
    BootloaderStageCallbacks callbacks;
    // Only Ctrl-C stops a boot loader command; the --wait limit for the restart no longer applies.
    callbacks.progress = [](int, const wxString& message) {
        if (!message.empty())
            Message(message);
        return !Interrupt::Requested();
    };
    BootloaderCommandRun command(m_serial, word, completion);
    switch (command.Run(callbacks)) {
    case BootloaderCommandRun::Outcome::Completed:
        return ExitStatus::kDone;
    case BootloaderCommandRun::Outcome::Cancelled:
        Message(_("Interrupted."));
        return ExitStatus::kInterrupted;
    case BootloaderCommandRun::Outcome::TimedOut:
        Message(_("Timeout programming firmware."));
        return ExitStatus::kTerminalFailed;
    case BootloaderCommandRun::Outcome::SendFailed: // the link has said why
        break;
    }
    return ExitStatus::kTerminalFailed;
}

int TerminalLink::AnswerStatus(const ExchangeResult& answer, bool stopOnInterrupt)
{
    // Callers pass false once a command has reached the terminal, so its answer decides the status
    // even after Ctrl-C.
    if (stopOnInterrupt && Interrupt::Requested()) {
        Message(_("Interrupted."));
        return ExitStatus::kInterrupted;
    }
    switch (answer.outcome) {
    case ExchangeResult::Outcome::Answered:
        return ExitStatus::kDone;
    case ExchangeResult::Outcome::Refused:
        Message(answer.refusal);
        return ExitStatus::kTerminalFailed;
    case ExchangeResult::Outcome::NoAnswer:
        Message(_("Timeout waiting for the answer!"));
        return ExitStatus::kTerminalFailed;
    case ExchangeResult::Outcome::NotSent: // the link has said why
        break;
    }
    return ExitStatus::kTerminalFailed;
}

int TerminalLink::WriteParameters(const std::vector<ParameterLine>& lines)
{
    // The callback lets the write stop between lines on Ctrl-C; stopped is checked before any
    // failure.
    const ParameterWriteResult written = WriteParameterLines(m_serial, lines, [] { return !Interrupt::Requested(); });
    if (written.stopped) {
        Message(_("Interrupted: nothing has been saved."));
        return ExitStatus::kInterrupted;
    }
    // written.failed is an index into lines and names the parameter the terminal did not take;
    // SAVE is not sent in this case.
    if (!written.Done()) {
        Message(_("Error setting parameter"));
        Message(wxString::Format(_("The terminal did not take %s; nothing has been saved."),
                                 lines[written.failed].name));
        return ExitStatus::kTerminalFailed;
    }
    // SAVE is done only when the terminal confirms it (its prompt, and no other text).
    // Once SAVE has gone out, a Ctrl-C no longer stops anything: its answer counts.
    if (int status = AnswerStatus(ExchangeSave(m_serial), false))
        return status;
    Message(_("Parameters saved successfully!"));
    return ExitStatus::kDone;
}
