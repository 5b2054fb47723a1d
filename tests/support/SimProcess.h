// The terminal simulator (build/sim/bv7sim) as a separate process, for tests.
//
// The constructor starts it in the current working folder with `--link ports/comN`
// (N = portNumber, default 1) and a fresh state folder there, plus the given
// arguments (any bv7sim option: "--kind", "wifi", "--version", "3", ...; see
// bv7sim --help), and waits (bounded) until the link exists. The destructor ends it
// with SIGTERM (SIGKILL if it does not end) and waits for it. Failures throw
// std::runtime_error with the reason. Should the test process die without its
// destructors, the simulator ends by itself within a second. A test that masks the
// ports (MaskAllPorts) does so before starting the simulator, which replaces the
// link it finds at ports/comN.
//
// Reading what the terminal really did (every file is written before the answer that
// follows from it goes out, so once the utility has seen the answer the file holds it):
//   Received()           every byte the simulator received, raw
//   StoredParameters()   the stored parameters, name -> value ("ID" lines apart,
//                        in StoredWifiEntries(), as they repeat); values are the
//                        bytes as they came over the line (ISO-8859-1)
//   ReceivedRecords()    the records taken in the last upload, in order
//   ImageBytes()         the firmware memory of the last complete upload
//   Events(), Mode()     what happened, and what the terminal does now (off,
//                        power-up, banner, boot, upload, app-start, console, running,
//                        unplugged)
//
// Faults at run time go through the simulator's control FIFO (state folder
// "control"); each call returns once the simulator has carried the command out:
//   Restart()            restart the terminal (SIGUSR1), as if switched off and on
//   HangUp()             close the pty master: the device is gone and a program that
//                        holds it sees a hang-up; ports/comN stays but no longer
//                        opens (it points at a path that cannot exist).
//                        HangUp(ms) brings it back by itself after ms.
//   Reappear()           a new pty, linked at the same ports/comN
//   Flood(n)             n bytes of text lines at once (paced if --baud is set)
//   Garbage(n)           n bytes of binary noise (all byte values)
//   SendRaw(bytes)       exactly these bytes
//   Set(name, value)     change a behaviour setting (echo, delay-ms, silent,
//                        silent-console, refuse, bad-ack, bad-ack-text, no-ack, no-end,
//                        waiting-data, boot-window-ms, space-window-ms,
//                        restart-delay-ms, erase-ms, auto-restart-ms, baud,
//                        turnaround-ms, verbose)
// Flood, Garbage and SendRaw need a program to have the port open; they act on the
// opening the simulator sees when it takes the command (an open and close the program
// made before are noticed first), and once their last byte is written, the events
// note "flood sent", "garbage sent" or "send sent".
//
// Timing: by default a restart takes 100 ms before the banner, and the banner waits
// 1000 ms for the carriage return before the start-up text. A test that only needs
// the console can pass {"--restart-delay-ms", "20", "--boot-window-ms", "20"}; one
// that enters the boot loader should leave the boot window at several hundred ms,
// so that the carriage return arrives in time on a loaded machine.
#pragma once

#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

class SimProcess
{
public:
    static constexpr int kStartTimeoutMs = 10000;
    static constexpr int kCommandTimeoutMs = 5000;

    explicit SimProcess(std::vector<std::string> args = {}, int portNumber = 1);
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    pid_t Pid() const { return m_pid; }
    const std::string& LinkPath() const { return m_linkPath; }  // ports/comN
    const std::string& PortName() const { return m_portName; }  // comN
    std::string StateFile(const std::string& name) const { return m_stateDir + "/" + name; }

    std::string Received() const;
    std::map<std::string, std::string> StoredParameters() const;
    std::vector<std::string> StoredWifiEntries() const;
    std::string StoredParametersText() const;
    std::vector<std::string> ReceivedRecords() const;
    std::string ImageBytes() const;
    std::vector<std::string> Events() const;
    std::string Mode() const;

    // Waits (bounded) until the terminal is in `mode`, or until an event line starts
    // with `prefix`; false when the time is up.
    bool WaitForMode(const std::string& mode, int timeoutMs = kCommandTimeoutMs) const;
    bool WaitForEvent(const std::string& prefix, int timeoutMs = kCommandTimeoutMs) const;

    void Restart();
    void HangUp(int reappearAfterMs = -1);
    void Reappear();
    void Flood(std::size_t bytes);
    void Garbage(std::size_t bytes);
    void SendRaw(const std::string& bytes);
    void Set(const std::string& name, const std::string& value);
    // Any control command (see bv7sim --help); throws when the simulator refuses it.
    void Control(const std::string& command);

    // Ends the simulator now (SIGTERM) and returns its exit status (-1 if killed).
    int Stop();

private:
    int CountEvents(const std::string& prefix) const;

    pid_t m_pid = -1;
    std::string m_stateDir;
    std::string m_linkPath;
    std::string m_portName;
    int m_commandsSent = 0;
};
