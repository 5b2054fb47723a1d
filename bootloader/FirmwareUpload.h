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
        std::function<bool(int position)> progress;
        // Each reply to a record, as it is kept (cut to its tail).
        std::function<void(const wxString& reply)> log;
    };

    FirmwareUpload(SerialComm& serial, const std::vector<wxString>& records);

    Outcome Run(const Callbacks& callbacks);

    // The refused reply, or the text gathered while waiting for the end text.
    const wxString& Reply() const { return m_reply; }
    std::size_t RecordsSent() const { return m_recordsSent; }
    // Bytes that went over the line in each direction during Run.
    std::uint64_t BytesSent() const { return m_bytesSent; }
    std::uint64_t BytesReceived() const { return m_bytesReceived; }

    // Position after `acknowledged` of `count` records: (100 x k) / N + 5.
    static int Position(std::size_t acknowledged, std::size_t count);
    // A reply as it is shown: its last characters only, when it is long.
    static wxString ReplyTail(const wxString& reply);

private:
    wxString Read();
    // Waits on the port for up to what is left of limitMs since start.
    void WaitForReply(std::uint32_t start, std::uint32_t limitMs);
    Outcome WaitForEndText();

    SerialComm& m_serial;
    const std::vector<wxString>& m_records;
    wxString m_reply;
    std::size_t m_recordsSent = 0;
    std::uint64_t m_bytesSent = 0;
    std::uint64_t m_bytesReceived = 0;
};

// The words that name the terminal model in the upload's title.
wxString TerminalModelWords(bool isModuleTerminal, bool isWifiTerminal);
