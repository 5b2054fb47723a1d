// The simulator's event loop: one thread that moves bytes between the pty and the
// terminal, keeps the line's timing, and takes signals and control commands.
//
// Bytes read from the pty are recorded (state file "received"), given their arrival
// time on the line (pacing) and handed to the terminal in order when they have
// arrived. What the terminal emits waits in a queue until its time and is written
// without ever blocking: a utility that stops reading fills the pty, not our wait.
// While nobody has the device open the master is checked every kPeerCheckMs for an
// open, which restarts the terminal.
//
// Signals: SIGUSR1 restarts the terminal; SIGTERM, SIGINT and SIGHUP end the loop.
#pragma once

#include "sim/LinePacer.h"
#include "sim/Options.h"
#include "sim/PtyLink.h"
#include "sim/TerminalOutput.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>

class StateFiles;
class Terminal;

class Simulator : public TerminalOutput
{
public:
    static constexpr int kPeerCheckMs = 10;
    static constexpr int kIdleWakeMs = 1000;
    // Input that has not yet come in over the paced line is not read beyond this,
    // so that the line holds back a sender the way a real one does.
    static constexpr std::size_t kMaxPendingInput = 4096;
    static constexpr std::size_t kMaxInjectedBytes = 64 * 1024 * 1024;

    Simulator(Options& options, StateFiles& state);
    ~Simulator() override;

    bool Start(std::string& error);
    // Runs until a terminating signal; the exit status.
    int Run();

    TimePoint Emit(const std::string& bytes, TimePoint notBefore) override;
    void Discard() override;

private:
    struct Chunk
    {
        std::string bytes;
        std::size_t offset = 0;
        TimePoint notBefore;
        std::string sentEvent; // noted in the events once the last byte is written
    };

    void Inject(const std::string& bytes, TimePoint now, std::string sentEvent = {});
    void CheckPeer(TimePoint now);
    void ReadInput(TimePoint now, bool evenIfFull);
    void PeerClosed(TimePoint now);
    void DeliverInput(TimePoint now);
    void WriteOutput(TimePoint now);
    void HoldTimersWhileBlocked(TimePoint now);
    void HandleSignals(TimePoint now);
    void HandleControl(TimePoint now);
    std::string Execute(const std::string& command, TimePoint now);
    void HangUp();
    bool Reappear(std::string& error);
    std::optional<TimePoint> NextWake(TimePoint now);

    Options& m_options;
    StateFiles& m_state;
    PtyLink m_pty;
    LinePacer m_pacer;
    std::unique_ptr<Terminal> m_terminal;

    bool m_peerOpen = false;
    bool m_stop = false;
    bool m_outputBlocked = false;
    std::optional<TimePoint> m_blockedSince; // the line has not taken our output since
    std::optional<TimePoint> m_reappearAt;
    std::deque<std::pair<unsigned char, TimePoint>> m_input;
    std::deque<Chunk> m_outputQueue;
    TimePoint m_queuedUntil{};
    std::string m_controlBuffer;
    std::uint32_t m_noise = 0x2545F491u;
    int m_signalPipe[2] = {-1, -1};
    pid_t m_parent = 0;
};
