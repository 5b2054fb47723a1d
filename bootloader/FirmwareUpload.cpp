#include "bootloader/FirmwareUpload.h"

#include "bootloader/BootloaderProtocol.h"
#include "serial/Clock.h"
#include "serial/SerialComm.h"

FirmwareUpload::FirmwareUpload(SerialComm& serial, const std::vector<wxString>& records)
    : m_serial(serial), m_records(records)
{
}

int FirmwareUpload::Position(std::size_t acknowledged, std::size_t count)
{
    if (count == 0)
        return Bootloader::kPositionUploadStart;
    const std::uint64_t sum = 100u * static_cast<std::uint64_t>(acknowledged);
    return static_cast<int>(sum / count) + Bootloader::kPositionUploadStart;
}

wxString FirmwareUpload::ReplyTail(const wxString& reply)
{
    if (reply.length() <= Bootloader::kReplyTailLength)
        return reply;
    return reply.Right(Bootloader::kReplyTailLength);
}

bool FirmwareUpload::Acknowledges(const wxString& reply)
{
    return reply == Bootloader::kAcknowledgement;
}

wxString FirmwareUpload::Read()
{
    wxString piece = m_serial.ReadPending();
    m_bytesReceived += piece.length();
    return piece;
}

void FirmwareUpload::WaitForReply(std::uint32_t start, std::uint32_t limitMs)
{
    // One tick beyond the limit, so that the wait ends once the limit is exceeded.
    m_serial.WaitForData(Clock::Remaining(start, limitMs) + 1);
}

bool FirmwareUpload::SendRecord(std::size_t number)
{
    const wxString& record = m_records[number - 1];
    if (!m_serial.Send(record))
        return false;
    m_sentAt = Clock::GetTickCount();
    m_bytesSent += record.length() + (record.length() > 1 ? 2 : 0);
    m_recordsSent = number;
    m_reply.clear();
    return true;
}

bool FirmwareUpload::AwaitReply()
{
    // The reply cannot be there the moment the record has gone out: wait first, then
    // read, which saves a read on every record.
    for (;;) {
        WaitForReply(m_sentAt, Bootloader::kRecordAckTimeoutMs);
        m_reply = Read();
        if (!m_reply.empty()) {
            m_reply = ReplyTail(m_reply);
            return true;
        }
        if (Clock::Exceeded(m_sentAt, Bootloader::kRecordAckTimeoutMs))
            return false;
    }
}

FirmwareUpload::Outcome FirmwareUpload::Run(const Callbacks& callbacks)
{
    m_reply.clear();
    m_recordsSent = 0;
    m_recordsAcknowledged = 0;
    m_bytesSent = 0;
    m_bytesReceived = 0;

    // Whatever came before the first record is not a reply to it. One call only (it
    // takes at most kMaxReadPerCall): a terminal that never stops talking must not
    // keep the upload from starting; its text then meets the first record as its reply.
    m_serial.ReadAvailable();

    const std::size_t count = m_records.size();
    if (count == 0)
        return WaitForEndText();
    if (!SendRecord(1))
        return Outcome::SendFailed;
    for (std::size_t number = 1; number < count; ++number) {
        if (!AwaitReply())
            return Outcome::AckTimeout;
        if (callbacks.log)
            callbacks.log(m_reply);
        if (!Acknowledges(m_reply))
            return Outcome::RecordRefused;
        m_recordsAcknowledged = number;
        // The next record goes out before the progress is shown, so that showing it
        // overlaps with the record's time on the line instead of adding to it. Not the
        // last one: after it the boot loader writes the firmware, so a cancel must
        // still be able to keep it back.
        const bool overlap = number + 1 < count;
        if (overlap && !SendRecord(number + 1))
            return Outcome::SendFailed;
        if (callbacks.progress && !callbacks.progress(Position(number, count)))
            return Cancel(callbacks, overlap);
        if (!overlap && !SendRecord(number + 1))
            return Outcome::SendFailed;
    }
    return WaitForEndText();
}

FirmwareUpload::Outcome FirmwareUpload::Cancel(const Callbacks& callbacks, bool recordOnTheLine)
{
    // The exit line goes out only once the record on the line has been answered, as
    // every line of this exchange waits for the answer to the one before.
    if (recordOnTheLine && AwaitReply() && callbacks.log)
        callbacks.log(m_reply);
    m_serial.Send(Bootloader::kExitUpdateModeText);
    return Outcome::Cancelled;
}

FirmwareUpload::Outcome FirmwareUpload::WaitForEndText()
{
    const std::uint32_t start = Clock::GetTickCount();
    m_reply += Read();
    for (;;) {
        if (m_reply.find(Bootloader::kFirmwareWritten) != wxString::npos)
            return Outcome::Written;
        if (Clock::Exceeded(start, Bootloader::kEndTextTimeoutMs))
            return Outcome::EndTextMissing;
        WaitForReply(start, Bootloader::kEndTextTimeoutMs);
        // Older text can hold no more than the beginning of the end text.
        Bootloader::KeepLatest(m_reply);
        m_reply += Read();
    }
}

wxString TerminalModelWords(bool isModuleTerminal, bool isWifiTerminal)
{
    if (isModuleTerminal)
        return "uKXP/mKXP";
    if (isWifiTerminal)
        return "KXM Wifi";
    return "KXM GPRS";
}
