/*
 * Gives a test a bounded, byte-exact conversation with the terminal simulator over the program's
 * own SerialComm. Everything read is buffered in m_pending, and ReadUntil hands out text only up
 * to a marker, keeping the rest for the next call. Command, EnterConsole and EnterBootLoader are
 * built on that buffer, so unread bytes carry over between calls. Connect clears the buffer on
 * each (re)open. Errors that SerialComm reports are collected in `reported` rather than shown.
 */
#include "tests/sim/SimPeer.h"

#include "tests/support/SimProcess.h"

#include <chrono>
#include <sstream>
#include <stdexcept>

SimPeer::SimPeer(const SimProcess& sim)
{
    m_serial.SetPortName(sim.PortName());
    // Each error SerialComm reports is stored as "caption: message", so tests can check, for
    // example, "Error: Invalid value".
    m_serial.SetErrorReporter([this](const wxString& message, const wxString& caption) {
        reported.push_back((caption + ": " + message).ToStdString());
    });
    // A peer that could not open the port is never constructed.
    if (!Connect())
        throw std::runtime_error("SimPeer: cannot open " + sim.PortName());
}

bool SimPeer::Connect()
{
    // Bytes left from an earlier connection are dropped so they cannot satisfy a later ReadUntil.
    m_pending.clear();
    return m_serial.Connect();
}

std::string SimPeer::ReadUntil(const std::string& marker, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        std::string bytes;
        // The read text is turned into one char per character before it is appended, so the marker
        // search works on bytes.
        SerialComm::EncodeLatin1(m_serial.ReadAvailable(), bytes);
        m_pending += bytes;
        const size_t at = m_pending.find(marker);
        if (at != std::string::npos) {
            // For example, with m_pending "abc>def" and marker ">", at is 3, "abc>" is returned
            // and "def" stays pending.
            const std::string head = m_pending.substr(0, at + marker.size());
            m_pending.erase(0, at + marker.size());
            return head;
        }
        if (std::chrono::steady_clock::now() >= end)
            throw std::runtime_error("SimPeer: \"" + marker + "\" did not come; came: \"" + m_pending + "\"");
        // Waits at most 10 ms between polls, so a timeout is overshot by about that much.
        m_serial.WaitForData(10);
    }
}

void SimPeer::SendRaw(const std::string& bytes)
{
    wxString text;
    // Each byte becomes the code point of the same value, so bytes 0x80 to 0xFF are not read as
    // UTF-8.
    for (const char c : bytes)
        text += wxUniChar(static_cast<unsigned int>(static_cast<unsigned char>(c)));
    // One character goes out alone; longer texts get CR LF, so send them byte by byte.
    if (bytes.size() == 1) {
        m_serial.Send(text);
        return;
    }
    for (size_t i = 0; i < text.length(); ++i)
        m_serial.Send(wxString(text[i]));
}

std::string SimPeer::Command(const std::string& line)
{
    m_serial.Send(wxString::From8BitData(line.data(), line.size()));
    std::string answer;
    // Reading goes on while bytes remain after a prompt, so a reply with an extra prompt already
    // in the buffer is returned whole; bytes still in transit are not waited for.
    do
        answer += ReadUntil(">");
    while (!m_pending.empty());
    return answer;
}

void SimPeer::EnterConsole()
{
    ReadUntil("SPACE");
    m_serial.Send(" ");
    ReadUntil(">");
}

void SimPeer::EnterBootLoader()
{
    ReadUntil("Press ENTER to enter");
    m_serial.Send("\r");
    ReadUntil(">");
}

std::vector<std::pair<std::string, std::string>> SimPeer::ParameterLines(const std::string& reply)
{
    std::vector<std::pair<std::string, std::string>> lines;
    std::string line;
    std::istringstream in(reply);
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t eq = line.find('=');
        // eq > 0 leaves out lines that begin with '=', such as the echo of "=nothing".
        if (eq != std::string::npos && eq > 0)
            lines.emplace_back(line.substr(0, eq), line.substr(eq + 1));
    }
    return lines;
}
