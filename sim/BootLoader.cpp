/*
 * Carries out the boot loader's half of the conversation: HandleLine passes each line to
 * HandleCommand at the prompt or to HandleRecord during an upload. Each answer goes to
 * TerminalOutput with the time it is due, and StateFiles logs an event for it. Accepted records go
 * both to the state files and to a FirmwareImage. BeginUpload resets the upload flag, the record
 * counter and the image together, and the end record assembles and saves the image.
 */
#include "sim/BootLoader.h"

#include "sim/SRecord.h"
#include "sim/StateFiles.h"
#include "sim/TerminalOutput.h"

namespace {
const char* const kCrLf = "\r\n";
} // namespace

BootLoader::BootLoader(const Options& options, StateFiles& state, TerminalOutput& output)
    : m_options(options), m_state(state), m_output(output), m_firmwareMissing(options.waitingData)
{
}

void BootLoader::EnterPrompt(TimePoint at)
{
    m_inUpload = false;
    m_state.Event("boot loader");
    Reply(std::string(kCrLf) + kPrompt, at);
}

void BootLoader::EnterWaitingData(TimePoint at)
{
    BeginUpload();
    m_state.Event("waiting data");
    // Unlike Reply, this text goes out at at itself, with no configured delay.
    m_output.Emit(std::string(kCrLf) + kWaitingData + kCrLf, at);
}

void BootLoader::BeginUpload()
{
    m_inUpload = true;
    // Counting restarts at zero, so the badAck and noAck faults refer to records numbered from 1
    // in this upload.
    m_recordNumber = 0;
    m_image.Clear();
    m_state.BeginImage();
}

void BootLoader::Reply(const std::string& text, TimePoint at)
{
    // Command answers wait delayMs; record answers use turnaroundMs instead.
    m_output.Emit(text, at + Millis(m_options.delayMs));
}

bool BootLoader::HandleLine(const std::string& line, TimePoint at, TimePoint& restartAt)
{
    if (m_inUpload)
        return HandleRecord(line, at, restartAt);
    HandleCommand(line, at);
    return false;
}

void BootLoader::LineTooLong(TimePoint at)
{
    if (m_inUpload) {
        // An overlong line uses up a record number, so the fault numbers of later records shift by
        // one, and the upload goes on.
        ++m_recordNumber;
        m_state.Event("record " + std::to_string(m_recordNumber) + " refused: " + kRecordTooLong);
        m_output.Emit(std::string(kRecordTooLong) + kCrLf, at + Millis(m_options.turnaroundMs));
        return;
    }
    Reply(std::string(kLineTooLong) + kCrLf + kPrompt, at);
}

void BootLoader::HandleCommand(const std::string& line, TimePoint at)
{
    const std::string echo = m_options.echo ? line + kCrLf : std::string();
    if (line == kHexDownload) {
        // The firmware counts as erased at once, before any record arrives.
        m_firmwareMissing = true;
        BeginUpload();
        m_state.Event(kHexDownload);
        Reply(echo, at);
        // Waiting data comes after both the reply delay and the erase time: delayMs 10 and eraseMs
        // 200 put it 210 ms after the line.
        m_output.Emit(std::string(kWaitingData) + kCrLf, at + Millis(m_options.delayMs + m_options.eraseMs));
        return;
    }
    // Erasing downloads touches neither the image nor the firmware flag; only its timing matches
    // HEXDWL.
    if (line == kEraseDownloads) {
        m_state.Event(kEraseDownloads);
        Reply(echo, at);
        m_output.Emit(std::string(kDownloadsErased) + kCrLf + kPrompt,
                      at + Millis(m_options.delayMs + m_options.eraseMs));
        return;
    }
    if (line.empty()) {
        Reply(echo + kPrompt, at);
        return;
    }
    m_state.Event("unknown boot loader command");
    Reply(echo + kUnknownCommand + kCrLf + kPrompt, at);
}

bool BootLoader::HandleRecord(const std::string& line, TimePoint at, TimePoint& restartAt)
{
    // Empty lines during an upload are ignored and use no record number.
    if (line.empty())
        return false;
    // A record begins with S and its type digit; anything else (the utility's cancel
    // line, "Some dummy data ...", begins with an S too) ends the upload.
    if (line.size() < 2 || line[0] != 'S' || line[1] < '0' || line[1] > '9') {
        m_inUpload = false;
        m_state.Event("upload aborted");
        Reply(std::string(kUploadAborted) + kCrLf + kPrompt, at);
        return false;
    }
    // The number is taken before any check, so refused records and wrongly answered ones count
    // too.
    const unsigned number = ++m_recordNumber;
    const std::string label = "record " + std::to_string(number);
    const TimePoint answerAt = at + Millis(m_options.turnaroundMs);

    // A badAck record is neither checked nor stored; its fault text is sent as configured, with no
    // CRLF added.
    if (number == m_options.badAck) {
        m_state.Event(label + " answered wrongly");
        m_output.Emit(m_options.badAckText, answerAt);
        return false;
    }
    SRecord record;
    std::string error = CheckSRecord(line, record);
    // A count record must carry in its address the number of data records taken so far: after
    // three data records it must say 3.
    if (error.empty() && record.IsCount() && record.address != m_image.DataRecords())
        error = kBadRecordCount;
    if (!error.empty()) {
        m_state.Event(label + " refused: " + error);
        // noAck also silences the refusal of a bad record.
        if (number != m_options.noAck)
            m_output.Emit(error + kCrLf, answerAt);
        return false;
    }
    // Only records that passed the checks reach the state files and the image; a noAck record is
    // kept, just not answered.
    m_state.AppendRecord(line);
    m_image.Add(record);
    if (number == m_options.noAck) {
        m_state.Event(label + " not answered");
        return false;
    }
    if (!record.IsEnd()) {
        m_state.Event(label + " ok");
        m_output.Emit(kAcknowledge, answerAt);
        return false;
    }
    // With noEnd the end record is kept, but the upload stays open and the firmware stays missing.
    if (m_options.noEnd) {
        m_state.Event(label + " end, not answered");
        return false;
    }
    std::vector<std::uint8_t> bytes;
    std::uint32_t lowest = 0;
    // When the span is too large nothing is saved, and the log below reports 0 bytes from address
    // 0, yet the upload still ends as written.
    if (m_image.Assemble(bytes, lowest))
        m_state.SaveImage(bytes);
    m_firmwareMissing = false;
    m_inUpload = false;
    m_state.Event(label + " end");
    m_state.Event("FW written, " + std::to_string(bytes.size()) + " bytes from address " + std::to_string(lowest));
    // restartAt takes the TimePoint that Emit returns for this reply, and true tells the caller to
    // restart there.
    restartAt = m_output.Emit(std::string(kFirmwareWritten) + kCrLf, answerAt);
    return true;
}
