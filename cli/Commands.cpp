/*
 * Implements each bv7cli command as a straight sequence of steps. Local checks that need no
 * terminal run first and return kBadUsage on failure: reading and parsing a file, preparing the
 * output file, loading an image. Then a TerminalLink opens the port and catches the restarting
 * terminal, and only after that are console exchanges or boot loader commands sent. Every step
 * returns an exit status where zero means go on, so the `if (int status = ...) return status;`
 * pattern stops at the first failure and passes its status up. RunCommand dispatches on the parsed
 * command.
 */
#include "cli/Commands.h"

#include "bootloader/BootloaderProtocol.h"
#include "bootloader/FirmwareImage.h"
#include "bootloader/FirmwareUpload.h"
#include "cli/ExitStatus.h"
#include "cli/Interrupt.h"
#include "cli/Output.h"
#include "cli/ProgressLine.h"
#include "cli/TerminalLink.h"
#include "serial/PortScan.h"
#include "serial/SerialComm.h"
#include "terminal/ConsoleExchange.h"
#include "terminal/LogMask.h"
#include "terminal/ParameterFile.h"
#include "terminal/ParameterTable.h"
#include "terminal/RuleSets.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Output::Message;

// --- ports ------------------------------------------------------------------------

int RunPorts()
{
    // Each scanned port becomes one tab-separated line on stdout. A port the user may not open
    // also gets a note on stderr, so stdout stays easy to parse. kDone is returned even when no
    // port is found.
    for (const PortScan::Port& port : PortScan::Scan()) {
        wxString line = wxString::Format("%s\t%s", port.name, wxString(port.device.c_str(), wxConvLibc));
        if (port.availability == PortScan::Availability::PermissionDenied) {
            line += "\t" + wxString(_("(no permission)"));
            Message(SerialComm::NoPermissionText(port.name, port.device));
        }
        Output::Write(stdout, line + "\n");
    }
    return ExitStatus::kDone;
}

// --- files ------------------------------------------------------------------------

// A whole text file, decoded (UTF-8, or as its byte-order mark says).
bool ReadTextFile(const wxString& path, wxString& text, wxString& error)
{
    std::string bytes;
    // A read failure keeps the error set by ReadWholeFile; a decode failure replaces it with a
    // fixed message.
    if (!ReadWholeFile(path, bytes, error))
        return false;
    if (!FirmwareImage::DecodeText(bytes, text)) {
        error = _("It is not a UTF-8 text file.");
        return false;
    }
    return true;
}

// The file that read writes: made beside its final place before the terminal is
// touched (so a folder that cannot take it fails at once), renamed over it once the
// parameters are there. It holds secrets only with --show-secrets, and is then
// readable by its owner alone.
class OutputFile
{
public:
    // An empty path means standard output, and then Prepare and Commit use no temporary file.
    OutputFile(const wxString& path, bool secret) : m_path(path), m_secret(secret) {}
    // Removes the temporary file when Commit never renamed it, so a failed or interrupted read
    // leaves any existing file at the path as it was.
    ~OutputFile()
    {
        if (!m_temp.empty())
            ::unlink(m_temp.fn_str());
    }

    bool Prepare(wxString& error)
    {
        if (m_path.empty())
            return true;
        wxFileName name(m_path);
        const wxString dir = name.GetPath().empty() ? wxString(".") : name.GetPath();
        // mkstemp replaces the six X's in place, so the pattern must be a writable buffer.
        // Example: "out/params.txt" gives a hidden "out/.params.txt." plus six random characters
        // in the same folder, which keeps the later rename inside one file system.
        std::string pattern = (dir + "/." + name.GetFullName() + ".XXXXXX").fn_str().data();
        // mkstemp creates the file readable and writable by its owner alone, which is what a file
        // holding secrets keeps.
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0) {
            error = wxSysErrorMsgStr(errno);
            return false;
        }
        m_temp = wxString(pattern.c_str(), wxConvLibc);
        if (!m_secret) {
            // The umask can only be read by setting it, so it is set to 0 and restored at once.
            // The file then gets the mode an ordinary create would give, for example 0644 under
            // umask 022.
            const mode_t mask = ::umask(0);
            ::umask(mask);
            ::fchmod(fd, 0666 & ~mask);
        }
        // m_temp is already set, so even when fdopen fails the destructor still removes the file.
        std::FILE* stream = ::fdopen(fd, "w");
        if (!stream) {
            error = wxSysErrorMsgStr(errno);
            ::close(fd);
            return false;
        }
        m_file.Attach(stream);
        return true;
    }

    bool Commit(const wxString& text, wxString& error)
    {
        const wxScopedCharBuffer utf8 = text.utf8_str();
        // Standard output gets the UTF-8 bytes directly; only the flush result decides success.
        if (m_path.empty()) {
            std::fwrite(utf8.data(), 1, utf8.length(), stdout);
            return std::fflush(stdout) == 0;
        }
        // Flushed and fsynced before the rename so the new contents reach the disk before the
        // final name moves to them.
        const bool written = m_file.Write(utf8.data(), utf8.length()) == utf8.length() && m_file.Flush() &&
                             ::fsync(::fileno(m_file.fp())) == 0;
        const bool closed = m_file.Close();
        if (!written || !closed || ::rename(m_temp.fn_str(), m_path.fn_str()) != 0) {
            error = wxSysErrorMsgStr(errno);
            return false;
        }
        // Cleared so that the destructor does not unlink the file that now sits under m_path.
        m_temp.clear();
        return true;
    }

private:
    wxString m_path;
    bool m_secret;
    // The temporary file's name; empty while none exists and once it has been renamed.
    wxString m_temp;
    wxFFile m_file;
};

// --- console commands ----------------------------------------------------------------

// VIEW, checked with the rule set of the terminal's version; the reply when accepted.
int ViewParameters(TerminalLink& link, wxString& replyText)
{
    // A non-zero status from AnswerStatus covers interrupted, refused or unanswered VIEW; the
    // reply is parsed only after an Answered outcome.
    const ExchangeResult answer = ExchangeView(link.Serial());
    if (int status = link.AnswerStatus(answer))
        return status;
    const ViewReply reply = ParseViewReply(answer.text);
    const wxString version = reply.version.value_or(wxString());
    const ReplyVerdict verdict = JudgeReply(reply, version);
    switch (verdict.kind) {
    case ReplyVerdictKind::Accept:
        replyText = answer.text;
        return ExitStatus::kDone;
    case ReplyVerdictKind::TooOld:
        Message(_("The application is too old for this device!\nPlease update application."));
        break;
    case ReplyVerdictKind::TooMany:
        Message(wxString::Format(_("Too many parameters for version %s."), version));
        break;
    case ReplyVerdictKind::WifiCount:
        Message(wxString::Format("Bad parametercount(%llu/%d) for wifi", verdict.mismatch.expected,
                                 verdict.mismatch.counted));
        break;
    }
    // Every verdict other than Accept has printed its message and ends as a terminal failure.
    return ExitStatus::kTerminalFailed;
}

int RunRead(const CliOptions& options)
{
    OutputFile output(options.output, options.showSecrets);
    wxString error;
    if (!output.Prepare(error)) {
        Message(wxString::Format(_("The file %s cannot be written: %s"), options.output, error));
        return ExitStatus::kBadUsage;
    }
    TerminalLink link(options);
    wxString reply;
    if (int status = link.ReachConsole())
        return status;
    if (int status = ViewParameters(link, reply))
        return status;
    // The second argument masks secrets unless --show-secrets was given, matching the file
    // permissions chosen in Prepare.
    if (!output.Commit(ParameterFile::Format(reply, !options.showSecrets), error)) {
        Message(wxString::Format(_("The file %s cannot be written: %s"), options.output, error));
        return ExitStatus::kBadUsage;
    }
    return ExitStatus::kDone;
}

int RunWrite(const CliOptions& options)
{
    wxString text;
    wxString error;
    // The file is read and parsed before the port is opened, so a bad file costs no terminal
    // restart.
    if (!ReadTextFile(options.file, text, error)) {
        Message(wxString::Format(_("The file %s cannot be read: %s"), options.file, error));
        return ExitStatus::kBadUsage;
    }
    std::vector<ParameterFile::Entry> entries;
    ParameterFile::Problem problem;
    if (!ParameterFile::Parse(text, entries, problem)) {
        Message(options.file + ": " + problem.Describe());
        return ExitStatus::kBadUsage;
    }

    TerminalLink link(options);
    if (int status = link.ReachConsole())
        return status;
    wxString reply;
    if (int status = ViewParameters(link, reply))
        return status;
    std::vector<ParameterLine> lines;
    // Plan needs the terminal's current VIEW reply, so it can only run after ReachConsole and
    // ViewParameters; when it fails, no parameter has been set yet.
    if (!ParameterFile::Plan(entries, reply, lines, problem)) {
        Message(options.file + ": " + problem.Describe());
        Message(_("Nothing has been written to the terminal."));
        return ExitStatus::kBadUsage;
    }
    // A dry run still restarts the terminal and reads it, then prints the planned lines with
    // secrets masked and the SAVE word, and sends none of them.
    if (options.dryRun) {
        for (const ParameterLine& line : lines)
            Output::Write(stdout, MaskSecrets(line.name + "=" + line.value) + "\n");
        Output::Write(stdout, wxString(ConsoleProtocol::kSaveCommand) + "\n");
        return ExitStatus::kDone;
    }
    return link.WriteParameters(lines);
}

int RunDefaults(const CliOptions& options)
{
    TerminalLink link(options);
    if (int status = link.ReachConsole())
        return status;
    // The terminal resets at once; a Ctrl-C meanwhile stops the run at the read.
    if (int status = link.AnswerStatus(ExchangeDefault(link.Serial()), false))
        return status;
    // The VIEW after the reset shows the defaults the terminal now holds.
    wxString reply;
    if (int status = ViewParameters(link, reply))
        return status;
    // defaults has no --output, so the parameters always go to stdout.
    Output::Write(stdout, ParameterFile::Format(reply, !options.showSecrets));
    return ExitStatus::kDone;
}

// --- boot loader commands ------------------------------------------------------------

bool LoadImage(const wxString& path, FirmwareImage& image)
{
    ImageFileRefusal refusal;
    if (LoadImageFile(path, image, refusal))
        return true;
    // The reason, when there is one, goes on its own line after the message.
    Message(refusal.reason.empty() ? refusal.message : refusal.message + "\n" + refusal.reason);
    Message(_("Nothing has been sent to the terminal."));
    return false;
}

int RunUpdate(const CliOptions& options)
{
    FirmwareImage image;
    // The image is loaded and checked before the port is opened, so a bad image sends nothing.
    if (!LoadImage(options.file, image))
        return ExitStatus::kBadUsage;
    TerminalLink link(options);
    bool waitingForData = false;
    if (int status = link.ReachBootloader(waitingForData))
        return status;
    // When the boot loader already waits for data, the download command is skipped and the records
    // are sent at once.
    if (!waitingForData) {
        Message(_("Please wait.\nStarting update ..."));
        if (int status = link.RunBootloaderCommand(Bootloader::kFirmwareDownloadCommand, Bootloader::kWaitingData))
            return status;
        Message(_("Please wait.\nSending file ..."));
    }

    FirmwareUpload upload(link.Serial(), image.Records());
    // The line is redrawn in place only when stderr is a terminal; otherwise plain lines are
    // printed.
    ProgressLine line(stderr, Output::IsTerminal(stderr));
    line.Update(0, image.Count());
    FirmwareUpload::Callbacks callbacks;
    // Returning false asks the upload to stop; a first Ctrl-C stops it through here and gives the
    // Cancelled outcome.
    callbacks.progress = [&](int) {
        line.Update(upload.RecordsAcknowledged(), image.Count());
        return !Interrupt::Requested();
    };
    const FirmwareUpload::Outcome outcome = upload.Run(callbacks);
    line.Finish();
    // With the Ctrl-C flag set, any outcome other than Written or Cancelled is reported as an
    // interrupt, not as a failure of the terminal.
    if (outcome != FirmwareUpload::Outcome::Written && outcome != FirmwareUpload::Outcome::Cancelled &&
        Interrupt::Requested()) {
        // Ctrl-C came while a reply was awaited, and the wait ended first.
        Message(_("Interrupted."));
        return ExitStatus::kInterrupted;
    }
    switch (outcome) {
    case FirmwareUpload::Outcome::Written:
        Message(_("Firmware updated!"));
        return ExitStatus::kDone;
    case FirmwareUpload::Outcome::EndTextMissing:
        Message(_("Firmware update failed!"));
        return ExitStatus::kTerminalFailed;
    case FirmwareUpload::Outcome::AckTimeout:
        Message(_("Timeout writing record"));
        return ExitStatus::kTerminalFailed;
    case FirmwareUpload::Outcome::RecordRefused:
        Message(wxString::Format(_("Error writing record:\n%s"), upload.Reply()));
        return ExitStatus::kTerminalFailed;
    case FirmwareUpload::Outcome::Cancelled:
        Message(_("Interrupted: the boot loader has left its update mode. The terminal may have no valid "
                  "firmware now; run the update again."));
        return ExitStatus::kInterrupted;
    case FirmwareUpload::Outcome::SendFailed: // the link has said why
        return ExitStatus::kTerminalFailed;
    }
    // Reached only for an outcome value outside the listed cases.
    return ExitStatus::kTerminalFailed;
}

int RunErase(const CliOptions& options)
{
    TerminalLink link(options);
    bool waitingForData = false;
    if (int status = link.ReachBootloader(waitingForData))
        return status;
    // Only the PromptReached outcome lets the erase command go out; a boot loader waiting for data
    // gets nothing sent.
    if (waitingForData) {
        Message(_("The boot loader still waits for a firmware image: nothing was erased. Finish the update "
                  "first."));
        return ExitStatus::kTerminalFailed;
    }
    Message(_("Please wait.\nStarting erase ..."));
    // The command counts as done only when the boot loader sends the completion text given here.
    if (int status = link.RunBootloaderCommand(Bootloader::kEraseDownloadsCommand, Bootloader::kDownloadsErased))
        return status;
    Message(_("Ready. Restarting..."));
    return ExitStatus::kDone;
}

} // namespace

// None falls through to kBadUsage; after a successful parse without help or version, the command
// is never None.
int RunCommand(const CliOptions& options)
{
    using C = CliOptions::Command;
    switch (options.command) {
    case C::Ports:
        return RunPorts();
    case C::Read:
        return RunRead(options);
    case C::Write:
        return RunWrite(options);
    case C::Defaults:
        return RunDefaults(options);
    case C::Update:
        return RunUpdate(options);
    case C::Erase:
        return RunErase(options);
    case C::None:
        break;
    }
    return ExitStatus::kBadUsage;
}
