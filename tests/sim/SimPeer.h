// The test's end of the line to the terminal simulator: the program's own SerialComm
// on the simulator's ports/comN, with bounded waits for what the terminal sends.
#pragma once

#include "serial/SerialComm.h"

#include <string>
#include <vector>

class SimProcess;

class SimPeer
{
public:
    static constexpr int kWaitMs = 5000;

    // Opens the simulator's port (which restarts the terminal).
    explicit SimPeer(const SimProcess& sim);

    SerialComm& Serial() { return m_serial; }
    bool Connect();
    void Disconnect() { m_serial.Disconnect(); }

    // Reads until `marker` has come; returns everything up to and including it and
    // keeps the rest for the next read. Throws (with what came) when it does not come.
    std::string ReadUntil(const std::string& marker, int timeoutMs = kWaitMs);
    // Sends bytes as they are (no line end added).
    void SendRaw(const std::string& bytes);
    // Sends a line with CR LF and returns the answer up to and including the prompt.
    std::string Command(const std::string& line);

    // Waits for the start-up text's SPACE and answers it: the console prompt.
    void EnterConsole();
    // Waits for the boot loader's banner and answers it: the boot loader prompt.
    void EnterBootLoader();

    // The name=value lines of a VIEW reply, in order (other lines left out).
    static std::vector<std::pair<std::string, std::string>> ParameterLines(const std::string& reply);

    // Messages SetParameter reported ("caption: text").
    std::vector<std::string> reported;

private:
    SerialComm m_serial;
    std::string m_pending;
};
