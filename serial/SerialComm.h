// The one serial link between the program and the terminal.
//
// It opens the named port with the terminal's fixed line settings (115200 8N1, no
// flow control, RTS then DTR raised), sends text lines, returns whatever the terminal
// has sent so far without waiting, and carries out the one checked exchange of its
// own: setting a parameter with a name=value line. The wire is ISO-8859-1 both ways:
// a text that ISO-8859-1 cannot hold is not sent at all.
//
// Failures that the user must see go to the error reporter, which the main window
// points at a message box; without one they go to the error log.
#pragma once

#include "serial/SerialPort.h"

#include <wx/string.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class SerialComm
{
public:
    using ErrorReporter = std::function<void(const wxString& message, const wxString& caption)>;

    static constexpr std::uint32_t kSetParameterTimeoutMs = 2000;
    static constexpr std::uint32_t kPollIntervalMs = 10;
    static constexpr std::size_t kReceiveBufferSize = 1024;
    // One ReadAvailable returns at most this much, so that a terminal that floods
    // the line cannot keep a caller inside one call for ever.
    static constexpr std::size_t kMaxReadPerCall = 64 * 1024;
    // The answer to a name=value line is a few dozen characters. One that grows past
    // this is no answer: the value counts as refused, without waiting for a prompt.
    static constexpr std::size_t kMaxParameterAnswer = 64 * 1024;
    // An error text of the terminal is shown up to this many characters.
    static constexpr std::size_t kMaxShownAnswer = 1024;

    // How a name=value line fared.
    enum class ParameterResult
    {
        Accepted,
        Refused,  // the terminal answered with other text (shown, if any) or never ended its answer
        NoAnswer, // no prompt within kSetParameterTimeoutMs
        NotSent,  // the line could not be sent (reported by Send)
    };

    SerialComm();
    ~SerialComm();
    SerialComm(const SerialComm&) = delete;
    SerialComm& operator=(const SerialComm&) = delete;

    bool SetPortName(const wxString& name);
    bool Connect();
    bool Disconnect();
    bool IsConnected() const { return m_connected; }

    // Writes text; a text longer than one character gets CR LF appended.
    bool Send(const wxString& text);
    // Everything pending on the port, without waiting; empty when nothing is. Reads
    // until a read finds nothing, so text that keeps coming while it reads is taken
    // too (up to kMaxReadPerCall).
    wxString ReadAvailable();
    // The same, but ends at the first read that does not fill the buffer: for an
    // awaited reply, where the read that finds nothing (and its hang-up check) would
    // only cost time on every record.
    wxString ReadPending();
    // Sends name=value and checks the terminal's answer up to its prompt.
    bool SetParameter(const wxString& name, const wxString& value);
    // The same, telling why a value was not accepted.
    ParameterResult WriteParameter(const wxString& name, const wxString& value);

    // True once the port has reported that the device is gone (hang-up, or a read or
    // write error that means so): nothing more can come or go on this connection.
    // Connect and Disconnect clear it. Another thread may ask it while the link waits.
    bool DeviceLost() const { return m_deviceLost; }

    // Waits up to tickMs (on the program's tick) for bytes to arrive, without burning
    // the processor; returns early when they do. On a port that reports hang-up it
    // simply sleeps, like a read that finds nothing.
    void WaitForData(std::uint32_t tickMs);

    void SetErrorReporter(ErrorReporter reporter) { m_reportError = std::move(reporter); }

    // Text as it goes on the wire; false when a character is outside ISO-8859-1.
    static bool EncodeLatin1(const wxString& text, std::string& bytes);

    // What the user is told about a port whose device refuses this user (the port
    // name, the device behind it, and the "dialout" group that grants access).
    static wxString NoPermissionText(const wxString& portName, const std::string& device);

private:
    wxString Read(bool untilEmpty);
    void ReportError(const wxString& message, const wxString& caption);
    void NotePortError();

    wxString m_portName;
    std::unique_ptr<SerialPort> m_port;
    bool m_connected = false;
    std::atomic<bool> m_deviceLost{false};
    char m_receiveBuffer[kReceiveBufferSize];
    ErrorReporter m_reportError;
};
