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

wxString FirmwareUpload::Read()
{
    wxString piece = m_serial.ReadAvailable();
    m_bytesReceived += piece.length();
    return piece;
}

void FirmwareUpload::WaitForReply(std::uint32_t start, std::uint32_t limitMs)
{
    // One tick beyond the limit, so that the wait ends once the limit is exceeded.
    m_serial.WaitForData(Clock::Remaining(start, limitMs) + 1);
}

FirmwareUpload::Outcome FirmwareUpload::Run(const Callbacks& callbacks)
{
    m_reply.clear();
    m_recordsSent = 0;
    m_bytesSent = 0;
    m_bytesReceived = 0;

    // Whatever came before the first record is not a reply to it.
    while (!m_serial.ReadAvailable().empty()) {
    }

    const std::size_t count = m_records.size();
    for (std::size_t number = 1; number <= count; ++number) {
        const wxString& record = m_records[number - 1];
        if (!m_serial.Send(record))
            return Outcome::SendFailed;
        const std::uint32_t sentAt = Clock::GetTickCount();
        m_bytesSent += record.length() + (record.length() > 1 ? 2 : 0);
        m_recordsSent = number;
        m_reply.clear();
        if (number == count)
            break; // the last record is answered by the end text

        for (;;) {
            m_reply = Read();
            if (!m_reply.empty())
                break;
            if (Clock::Exceeded(sentAt, Bootloader::kRecordAckTimeoutMs))
                return Outcome::AckTimeout;
            WaitForReply(sentAt, Bootloader::kRecordAckTimeoutMs);
        }
        m_reply = ReplyTail(m_reply);
        if (callbacks.log)
            callbacks.log(m_reply);
        if (m_reply != Bootloader::kAcknowledgement)
            return Outcome::RecordRefused;

        if (callbacks.progress && !callbacks.progress(Position(number, count))) {
            m_serial.Send(Bootloader::kExitUpdateModeText);
            return Outcome::Cancelled;
        }
    }
    return WaitForEndText();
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
