// The upload of a firmware image to a boot loader that waits for data.
//
// Stop-and-wait: each record goes out as one line in one write, and the next one only
// after the boot loader has acknowledged it with exactly "O"; the last record is not
// acknowledged, the boot loader reports "FW written. Starting." instead. Every wait
// sleeps on the port (poll) for the time left of its limit, so the upload reacts to
// a reply as soon as it arrives and costs no processor time while it waits. Progress
// and the replies go to the caller through callbacks, so the same loop runs under the
// main window's progress dialog and in the benchmark.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class SerialComm;

class FirmwareUpload
{
public:
    enum class Outcome
    {
        Written,        // the boot loader reported the new firmware written
        AckTimeout,     // no reply to a record within its limit
        RecordRefused,  // a reply other than "O" (Reply() holds its tail)
        Cancelled,      // the progress callback said stop; the exit line was sent
        EndTextMissing, // no end text within its limit after the last record
        SendFailed,     // the link refused to send (it has reported why)
    };

    struct Callbacks
    {
        // After each acknowledged record, with the position to show; false cancels.
        // It runs while the next record is already on the line (all but the last,
        // which only goes out after it), so whatever it does within that record's line
        // time costs the upload nothing. On a cancel that record's reply is awaited
        // before the exit line goes out.
        std::function<bool(int position)> progress;
        // Each reply to a record, as it is kept (cut to its tail), as soon as it is
        // read: before the next record goes out, so it should be quick.
        std::function<void(const wxString& reply)> log;
    };

    FirmwareUpload(SerialComm& serial, const std::vector<wxString>& records);

    Outcome Run(const Callbacks& callbacks);

    // The refused reply, or the text gathered while waiting for the end text (its
    // latest part, once it has grown long).
    const wxString& Reply() const { return m_reply; }
    std::size_t RecordsSent() const { return m_recordsSent; }
    // Records answered with "O" so far (during progress, one fewer than sent but at
    // the last record).
    std::size_t RecordsAcknowledged() const { return m_recordsAcknowledged; }
    // Bytes that went over the line in each direction during Run.
    std::uint64_t BytesSent() const { return m_bytesSent; }
    std::uint64_t BytesReceived() const { return m_bytesReceived; }

    // Position after `acknowledged` of `count` records: (100 x k) / N + 5.
    static int Position(std::size_t acknowledged, std::size_t count);
    // A reply as it is shown: its last characters only, when it is long.
    static wxString ReplyTail(const wxString& reply);
    // Whether a reply (as kept) acknowledges a record: exactly "O", nothing more.
    static bool Acknowledges(const wxString& reply);

private:
    wxString Read();
    // Waits on the port for up to what is left of limitMs since start.
    void WaitForReply(std::uint32_t start, std::uint32_t limitMs);
    // Sends record `number` (from 1); false when the link refused it.
    bool SendRecord(std::size_t number);
    // Waits for the reply to the record last sent and keeps it (cut to its tail);
    // false when none came within the limit.
    bool AwaitReply();
    Outcome Cancel(const Callbacks& callbacks, bool recordOnTheLine);
    Outcome WaitForEndText();

    SerialComm& m_serial;
    const std::vector<wxString>& m_records;
    wxString m_reply;
    std::size_t m_recordsSent = 0;
    std::size_t m_recordsAcknowledged = 0;
    std::uint32_t m_sentAt = 0; // tick at which the last record went out
    std::uint64_t m_bytesSent = 0;
    std::uint64_t m_bytesReceived = 0;
};

// The words that name the terminal model in the upload's title.
wxString TerminalModelWords(bool isModuleTerminal, bool isWifiTerminal);
