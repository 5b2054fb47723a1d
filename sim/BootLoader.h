// The boot loader after its prompt: the commands "HEXDWL" and "ERASE DOWNLOAD", and
// the upload of an image, one checked S-record per line, each answered "O".
//
// "HEXDWL" erases the firmware: from then until an upload ends with its end record
// ("FW written. Starting."), the terminal has no firmware, and every restart comes
// back to the boot loader waiting for data ("Waiting data." instead of the banner).
// A line that is no record (not S and a digit: the utility's cancel) leaves the
// upload for the prompt; an empty line is ignored.
// The configured faults act on record numbers counted from 1 in each upload.
#pragma once

#include "sim/FirmwareImage.h"
#include "sim/Options.h"
#include "sim/SimClock.h"

#include <string>

class StateFiles;
class TerminalOutput;

class BootLoader
{
public:
    static constexpr const char* kBanner = "Press ENTER to enter boot loader";
    static constexpr const char* kPrompt = ">";
    static constexpr const char* kHexDownload = "HEXDWL";
    static constexpr const char* kEraseDownloads = "ERASE DOWNLOAD";
    static constexpr const char* kWaitingData = "Waiting data.";
    static constexpr const char* kDownloadsErased = "All Downloads erased.";
    static constexpr const char* kAcknowledge = "O";
    static constexpr const char* kFirmwareWritten = "FW written. Starting.";
    static constexpr const char* kUploadAborted = "Upload aborted";
    static constexpr const char* kBadRecordCount = "Bad record count";
    static constexpr const char* kRecordTooLong = "Record too long";
    static constexpr const char* kUnknownCommand = "Unknown command";
    static constexpr const char* kLineTooLong = "Line too long";

    BootLoader(const Options& options, StateFiles& state, TerminalOutput& output);

    bool FirmwareMissing() const { return m_firmwareMissing; }
    void SetFirmwareMissing(bool missing) { m_firmwareMissing = missing; }
    bool InUpload() const { return m_inUpload; }

    // The carriage return came in time: the prompt.
    void EnterPrompt(TimePoint at);
    // A restart without firmware: waiting for data at once.
    void EnterWaitingData(TimePoint at);

    // One line in the boot loader. True when the new firmware starts (the terminal
    // restarts at restartAt).
    bool HandleLine(const std::string& line, TimePoint at, TimePoint& restartAt);
    void LineTooLong(TimePoint at);

private:
    void BeginUpload();
    void HandleCommand(const std::string& line, TimePoint at);
    bool HandleRecord(const std::string& line, TimePoint at, TimePoint& restartAt);
    void Reply(const std::string& text, TimePoint at);

    const Options& m_options;
    StateFiles& m_state;
    TerminalOutput& m_output;
    bool m_firmwareMissing = false;
    bool m_inUpload = false;
    unsigned m_recordNumber = 0;
    FirmwareImage m_image;
};
