/*
 * Owns the port for one connection and turns its raw bytes into ISO-8859-1 text in both
 * directions. Connect resolves the name to a device, opens it, raises RTS then DTR and drops
 * pending input. Until then, Send returns false and the reads return empty text. WriteParameter
 * builds on these: it drains old input, sends the line, then alternates short waits with reads
 * until the prompt arrives, the answer grows too long or the time runs out. Port errors that mean
 * the device is gone set a flag that WaitForData heeds.
 */
#include "serial/SerialComm.h"

#include "serial/Clock.h"
#include "serial/ParameterAnswer.h"
#include "serial/PortNames.h"

#include <wx/intl.h>
#include <wx/log.h>

#include <algorithm>
#include <cstring>

namespace {

const LineSettings kTerminalLine{}; // 115200 8N1, no handshake: the defaults

} // namespace

SerialComm::SerialComm()
{
    std::memset(m_receiveBuffer, 0, sizeof m_receiveBuffer);
}

SerialComm::~SerialComm()
{
    // Closes only a port that Connect finished opening; a port left unopened by a failed Connect
    // is not closed here.
    if (m_connected && m_port)
        m_port->Close();
}

bool SerialComm::SetPortName(const wxString& name)
{
    m_portName = name;
    return true;
}

bool SerialComm::Connect()
{
    if (m_portName.empty())
        return false;
    wxLogStatus("SerialComm::Connect() through %s", m_portName);
    // Each Connect makes a fresh port object, which replaces any earlier one.
    m_port = std::make_unique<SerialPort>();
    m_deviceLost = false;
    const std::string device = PortNames::DevicePathFor(m_portName.ToStdString());
    // With no device path, Open is skipped, so IsOpen is false and the generic message below is
    // logged.
    if (!device.empty())
        m_port->Open(device, kTerminalLine);
    if (!m_port->IsOpen()) {
        if (!device.empty() && SerialPort::PermissionDenied(m_port->LastError()))
            wxLogError("%s", NoPermissionText(m_portName, device));
        else
            wxLogError(_("Can't open %s.\nIt is probably used by another application."), m_portName);
        return false;
    }
    // Short replies should not wait in a USB adapter's buffer (a check of the port
    // in discovery does not ask for this; Close puts the driver's flag back).
    m_port->RequestLowLatency();
    wxLogStatus(_("SerialComm::Connect() Opened %s with (%d,%d,%d,%d)"), m_portName,
                int(kTerminalLine.baud), int(kTerminalLine.dataBits), int(kTerminalLine.stopBits),
                kTerminalLine.ParityCode());
    m_port->RaiseModemLines(SerialPort::kRts);
    m_port->RaiseModemLines(SerialPort::kDtr);
    // Drop whatever was pending from before the open.
    m_port->Read(m_receiveBuffer, sizeof m_receiveBuffer);
    m_connected = true;
    return true;
}

bool SerialComm::Disconnect()
{
    if (m_port) {
        m_port->Close();
        m_port.reset();
    }
    m_connected = false;
    m_deviceLost = false;
    return true;
}

wxString SerialComm::NoPermissionText(const wxString& portName, const std::string& device)
{
    return wxString::Format(_("%s (%s): no permission to use this port. Your user must be in the "
                              "\"dialout\" group (then log out and log in again)."),
                            portName, wxString::FromUTF8(PortNames::ResolvedDevice(device).c_str()));
}

bool SerialComm::EncodeLatin1(const wxString& text, std::string& bytes)
{
    bytes.clear();
    bytes.reserve(text.length() + 2);
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it) {
        const wxUniChar c = *it;
        if (c.GetValue() > 0xFF)
            return false;
        bytes.push_back(static_cast<char>(c.GetValue()));
    }
    return true;
}

bool SerialComm::Send(const wxString& text)
{
    if (text.empty())
        return true;
    if (!m_port || !m_port->IsOpen())
        return false;
    std::string bytes;
    // A one-character text goes out bare as one byte, while "VIEW" becomes six bytes with CR LF.
    if (!EncodeLatin1(text.length() > 1 ? text + "\r\n" : text, bytes)) {
        ReportError(_("The text holds characters that cannot be sent to the device."), _("Error"));
        return false;
    }
    if (!m_port->Write(bytes.data(), bytes.size())) {
        NotePortError();
        ReportError(_("Exception sending data to device!"), _("Error"));
        return false;
    }
    return true;
}

wxString SerialComm::ReadAvailable()
{
    return Read(true);
}

wxString SerialComm::ReadPending()
{
    return Read(false);
}

wxString SerialComm::Read(bool untilEmpty)
{
    wxString result;
    if (!m_port || !m_port->IsOpen())
        return result;
    std::size_t total = 0;
    while (total < kMaxReadPerCall) {
        std::memset(m_receiveBuffer, 0, sizeof m_receiveBuffer);
        // room keeps total within kMaxReadPerCall: after 65000 bytes, the next read asks for only
        // 536.
        const std::size_t room = std::min(sizeof m_receiveBuffer, kMaxReadPerCall - total);
        const long n = m_port->Read(m_receiveBuffer, room);
        if (n < 0)
            NotePortError();
        if (n <= 0)
            break; // nothing pending, or the device failed: both end the read
        total += static_cast<std::size_t>(n);
        // A zero byte ends the text of this read.
        const std::size_t len = strnlen(m_receiveBuffer, static_cast<std::size_t>(n));
        for (std::size_t i = 0; i < len; ++i)
            result += wxUniChar(static_cast<unsigned int>(static_cast<unsigned char>(m_receiveBuffer[i])));
        // A read that did not fill the buffer took everything pending at that moment.
        if (!untilEmpty && static_cast<std::size_t>(n) < room)
            break;
    }
    return result;
}

void SerialComm::WaitForData(std::uint32_t tickMs)
{
    // Converted first, so both the sleeping path and the waiting path take the same real time.
    const unsigned realMs = Clock::RealMsFor(tickMs);
    if (!m_port || !m_port->IsOpen() || m_deviceLost) {
        Clock::SleepMs(realMs);
        return;
    }
    // If the wait itself fails, sleeping keeps the caller's polling loop from spinning.
    if (m_port->WaitReadable(static_cast<int>(realMs)) == SerialPort::WaitResult::Failed)
        Clock::SleepMs(realMs);
}

bool SerialComm::SetParameter(const wxString& name, const wxString& value)
{
    return WriteParameter(name, value) == ParameterResult::Accepted;
}

SerialComm::ParameterResult SerialComm::WriteParameter(const wxString& name, const wxString& value)
{
    const wxString command = name + "=" + value;
    // Old input is drained first, so that the answer holds only the reply to this command.
    ReadAvailable();
    if (!Send(command))
        return ParameterResult::NotSent;
    const std::uint32_t start = Clock::GetTickCount();
    wxString answer = ReadAvailable();
    bool complete;
    // The loop ends in one of three ways: on the prompt, on an answer longer than
    // kMaxParameterAnswer (then complete is false), or on timeout.
    while (!(complete = ParameterAnswer::IsComplete(answer, command)) && answer.length() <= kMaxParameterAnswer) {
        if (Clock::Exceeded(start, kSetParameterTimeoutMs))
            return ParameterResult::NoAnswer;
        WaitForData(kPollIntervalMs);
        answer += ReadAvailable();
    }
    wxString rest = ParameterAnswer::Rest(answer, command, value);
    if (complete && rest.empty())
        return ParameterResult::Accepted;
    // This is an incomplete answer that was nothing but line ends, echo or ">", so it is refused
    // without a message.
    if (rest.empty())
        return ParameterResult::Refused; // endless line ends: nothing to show
    // For example, a 3000-character error is shown as its first 1024 characters followed by "
    // ...".
    if (rest.length() > kMaxShownAnswer)
        rest = rest.Left(kMaxShownAnswer) + " ...";
    ReportError(rest, _("Error"));
    return ParameterResult::Refused;
}

void SerialComm::NotePortError()
{
    // Only errors that SerialPort::DeviceGone accepts set the flag; other errors leave the
    // connection as it was.
    if (m_port && SerialPort::DeviceGone(m_port->LastError()))
        m_deviceLost = true;
}

void SerialComm::ReportError(const wxString& message, const wxString& caption)
{
    // The reporter is installed through SetErrorReporter; it may be empty.
    if (m_reportError)
        m_reportError(message, caption);
    else
        wxLogError("%s", message);
}
