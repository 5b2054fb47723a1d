/*
 * Runs the simulator as one loop over the pty, the Terminal, the control FIFO and a signal pipe.
 * Each turn first handles what is due: a scheduled reappearance, opens and closes of the port,
 * input stamped with its paced arrival time, bytes and terminal deadlines in time order, and
 * output the pacer allows. Then it polls until the next of those times. Terminal output reserves
 * line time through Emit and Inject and leaves through WriteOutput.
 */
#include "sim/Simulator.h"

#include "sim/StateFiles.h"
#include "sim/Terminal.h"
#include "sim/TextEscapes.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace {

// The write end of the signal pipe; while it is -1 the handler does nothing, which the destructor
// relies on.
int g_signalWriteFd = -1;

// Passes the signal number on as one byte and keeps errno as found; when the pipe is full the byte
// is lost.
void OnSignal(int number)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    if (g_signalWriteFd >= 0)
        (void)!::write(g_signalWriteFd, &byte, 1);
    errno = saved;
}

bool InstallSignals(int writeFd)
{
    g_signalWriteFd = writeFd;
    struct sigaction sa{};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int number : {SIGUSR1, SIGTERM, SIGINT, SIGHUP})
        if (::sigaction(number, &sa, nullptr) != 0)
            return false;
    // Writes to a device or FIFO that nobody reads then fail with EPIPE instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);
    return true;
}

// Waits for the descriptors until `wake` at the latest, at the clock's resolution
// where the system allows it (pacing needs sub-millisecond wake-ups).
int WaitFor(pollfd* fds, nfds_t count, std::optional<TimePoint> wake, int capMs)
{
    // The wait is capMs, shortened to the time left until wake and never negative, so a deadline
    // already past polls without waiting.
    auto wait = std::chrono::milliseconds(capMs) + SimClock::duration::zero();
    if (wake) {
        const auto left = *wake - SimClock::now();
        wait = std::max(SimClock::duration::zero(), std::min(wait, left));
    }
#ifdef __linux__
    const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
    timespec ts{static_cast<time_t>(nanos / 1000000000), static_cast<long>(nanos % 1000000000)};
    return ::ppoll(fds, count, &ts, nullptr);
#else
    const auto ms = std::chrono::duration_cast<std::chrono::microseconds>(wait).count();
    // Rounds up so poll never returns before the deadline: 1200 microseconds gives (1200 + 999) /
    // 1000 = 2 ms.
    return ::poll(fds, count, static_cast<int>((ms + 999) / 1000));
#endif
}

bool ParseCount(const std::string& text, std::size_t max, std::size_t& count)
{
    // At most ten digits keep strtoull out of overflow, so max is the only limit; signs, spaces
    // and empty text are refused.
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const unsigned long long v = std::strtoull(text.c_str(), nullptr, 10);
    if (v > max)
        return false;
    count = static_cast<std::size_t>(v);
    return true;
}

std::string FloodText(std::size_t count)
{
    std::string text;
    text.reserve(count);
    // Each line is a 13-character head plus 66 characters, 79 in all. Count 100 builds two lines
    // and cuts them to 100; count 0 gives empty text.
    for (unsigned line = 0; text.size() < count; ++line) {
        char head[32];
        std::snprintf(head, sizeof head, "FLOOD %06u ", line % 1000000);
        text += head;
        text += "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz 0123456789\r\n";
    }
    text.resize(count);
    return text;
}

} // namespace

Simulator::Simulator(Options& options, StateFiles& state) : m_options(options), m_state(state)
{
}

Simulator::~Simulator()
{
    // Cleared before the pipe closes, so a late signal cannot write into a reused descriptor
    // number.
    g_signalWriteFd = -1;
    for (int fd : m_signalPipe)
        if (fd >= 0)
            ::close(fd);
}

bool Simulator::Start(std::string& error)
{
    m_pacer.SetBaud(m_options.baud);
    m_state.SetVerbose(m_options.verbose);
    if (::pipe(m_signalPipe) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    // Non-blocking ends mean the handler's write never stalls, and the read loop in HandleSignals
    // stops once the pipe is empty.
    for (int fd : m_signalPipe) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    if (!InstallSignals(m_signalPipe[1])) {
        error = std::string("cannot install signal handlers: ") + std::strerror(errno);
        return false;
    }
#ifdef __linux__
    // Wake-ups as close to their deadline as the kernel allows: pacing depends on it.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
    m_parent = ::getppid();
    m_terminal = std::make_unique<Terminal>(m_options, m_state, *this);
    if (!m_pty.Create(m_options.linkPath, error))
        return false;
    m_state.Event("ready " + m_pty.SlavePath());
    // The ready file is written only after the link is in place, so whoever reads it finds the
    // port.
    m_state.WriteReady(m_pty.SlavePath());
    return true;
}

int Simulator::Run()
{
    while (!m_stop) {
        // A test that crashed leaves no simulator behind.
        if (m_options.exitWithParent && ::getppid() != m_parent)
            break;
        TimePoint now = SimClock::now();
        if (m_reappearAt && *m_reappearAt <= now) {
            m_reappearAt.reset();
            std::string error;
            if (!Reappear(error))
                m_state.Event("reappear failed: " + error);
        }
        // Peer state is settled first, so input is read only during a session the terminal has
        // been told about.
        CheckPeer(now);
        if (m_peerOpen)
            ReadInput(now, false);
        HoldTimersWhileBlocked(now);
        DeliverInput(now);
        WriteOutput(now);

        pollfd fds[4];
        nfds_t count = 0;
        fds[count++] = {m_signalPipe[0], POLLIN, 0};
        const int controlIndex = m_state.ControlFd() >= 0 ? static_cast<int>(count) : -1;
        if (controlIndex >= 0)
            fds[count++] = {m_state.ControlFd(), POLLIN, 0};
        if (m_pty.NotifyFd() >= 0)
            fds[count++] = {m_pty.NotifyFd(), POLLIN, 0};
        int ptyIndex = -1;
        if (m_peerOpen) {
            short events = 0;
            // Reading stops at kMaxPendingInput, so the pty fills up and holds back the writing
            // program as a paced line would.
            if (m_input.size() < kMaxPendingInput)
                events |= POLLIN;
            if (m_outputBlocked)
                events |= POLLOUT;
            ptyIndex = static_cast<int>(count);
            fds[count++] = {m_pty.MasterFd(), events, 0};
        }
        // While nobody has the pty open the master is not polled at all, so the loop wakes every
        // kPeerCheckMs to look for an open.
        const int capMs = (m_pty.IsOpen() && !m_peerOpen) ? kPeerCheckMs : kIdleWakeMs;
        const int ready = WaitFor(fds, count, NextWake(SimClock::now()), capMs);
        if (ready < 0 && errno != EINTR) {
            std::fprintf(stderr, "bv7sim: poll failed: %s\n", std::strerror(errno));
            break;
        }
        now = SimClock::now();
        if (ready > 0) {
            if (fds[0].revents)
                HandleSignals(now);
            if (controlIndex >= 0 && fds[controlIndex].revents)
                HandleControl(now);
            // A hang-up or error: read past the pending limit until Read reports the close, so the
            // close is handled now.
            if (ptyIndex >= 0 && m_peerOpen && (fds[ptyIndex].revents & (POLLHUP | POLLERR)))
                ReadInput(now, true);
        }
    }
    m_state.Event("stopped");
    m_pty.RemoveLink();
    m_pty.Close();
    m_state.RemoveReady();
    return 0;
}

// TakeClosedMeanwhile is consumed on every call. After it ends the old session, the same call can
// start a new one once PeerHasOpened.
void Simulator::CheckPeer(TimePoint now)
{
    if (!m_pty.IsOpen())
        return;
    // A close that only the notifications saw: the program has opened the port again
    // already. What it sent before goes to the terminal first, as after any close.
    if (m_pty.TakeClosedMeanwhile() && m_peerOpen) {
        ReadInput(now, true);
        if (m_peerOpen)
            PeerClosed(now);
    }
    if (m_peerOpen || !m_pty.PeerHasOpened())
        return;
    // A new session starts clean: the options' baud rate, no leftover input or output, and the
    // terminal told through PortOpened.
    m_peerOpen = true;
    m_pacer.SetBaud(m_options.baud);
    m_input.clear();
    m_outputQueue.clear();
    m_outputBlocked = false;
    m_terminal->PortOpened(now);
}

void Simulator::ReadInput(TimePoint now, bool evenIfFull)
{
    // One call reads at most 1 MiB, so a fast writer cannot starve the loop; evenIfFull lifts only
    // the pending limit.
    constexpr std::size_t kMaxPerCall = 1024 * 1024;
    char buffer[4096];
    std::size_t total = 0;
    while ((evenIfFull || m_input.size() < kMaxPendingInput) && total < kMaxPerCall) {
        const long n = m_pty.Read(buffer, sizeof buffer);
        if (n == 0)
            return;
        if (n < 0) {
            PeerClosed(now);
            return;
        }
        m_state.AppendReceived(buffer, static_cast<std::size_t>(n));
        for (long i = 0; i < n; ++i)
            m_input.emplace_back(static_cast<unsigned char>(buffer[i]), m_pacer.ArrivalOf(now));
        total += static_cast<std::size_t>(n);
    }
}

void Simulator::PeerClosed(TimePoint)
{
    // What came in before the close still counts (a SAVE right before it is stored);
    // the answers have nobody to go to.
    m_peerOpen = false;
    // Pending bytes reach the terminal with their stamped times, even future ones, because no
    // later turn will deliver them.
    while (!m_input.empty()) {
        const auto [byte, at] = m_input.front();
        m_input.pop_front();
        m_terminal->Byte(byte, at);
    }
    m_outputQueue.clear();
    m_outputBlocked = false;
    // Bytes the program left unread would greet the next one that opens the device.
    m_pty.DropStaleOutput();
    m_terminal->PortClosed();
}

void Simulator::DeliverInput(TimePoint now)
{
    for (;;) {
        const std::optional<TimePoint> tick = m_terminal->NextDeadline();
        // Merges bytes and deadlines in time order. On a tie the byte goes first: a byte at 5 ms
        // goes before a deadline at 5 ms.
        const bool byteDue = !m_input.empty() && m_input.front().second <= now;
        const bool tickDue = tick && *tick <= now;
        if (!byteDue && !tickDue)
            return;
        if (byteDue && (!tickDue || m_input.front().second <= *tick)) {
            const auto [byte, at] = m_input.front();
            m_input.pop_front();
            m_terminal->Byte(byte, at);
        } else {
            // What was due to leave before the deadline has left by then: a restart
            // drops only what had not. This matters when we run behind (after storing
            // a large image, or while the machine is busy): the end text and the
            // restart it announces are then both due at once.
            WriteOutput(*tick);
            m_terminal->Tick(now);
        }
    }
}

TimePoint Simulator::Emit(const std::string& bytes, TimePoint notBefore)
{
    // Silent mode queues nothing and reserves no line time, so the text appears to end at
    // notBefore.
    if (m_options.silent)
        return notBefore;
    Inject(bytes, notBefore);
    // The time the text finishes on the line, so the terminal can time what follows; with no peer,
    // m_queuedUntil is unchanged.
    return std::max(notBefore, m_queuedUntil);
}

void Simulator::Inject(const std::string& bytes, TimePoint notBefore, std::string sentEvent)
{
    if (bytes.empty() || !m_peerOpen)
        return;
    // A chunk starts after notBefore, after everything already queued and after the line falls
    // idle, and m_queuedUntil moves past its line time; empty text or a closed port reserves
    // nothing.
    const TimePoint start = std::max({notBefore, m_queuedUntil, m_pacer.SendIdleAt()});
    m_queuedUntil = start + m_pacer.LineTime(bytes.size());
    m_outputQueue.push_back(Chunk{bytes, 0, notBefore, std::move(sentEvent)});
}

void Simulator::Discard()
{
    m_outputQueue.clear();
    m_outputBlocked = false;
    // The dropped text no longer holds the line.
    m_queuedUntil = m_pacer.SendIdleAt();
}

void Simulator::WriteOutput(TimePoint now)
{
    // Cleared on each call and set only when the device takes less than offered, so POLLOUT is
    // requested only while it is full.
    m_outputBlocked = false;
    while (m_peerOpen && !m_outputQueue.empty()) {
        Chunk& chunk = m_outputQueue.front();
        if (chunk.notBefore > now)
            return;
        const std::size_t left = chunk.bytes.size() - chunk.offset;
        // Only as many bytes as the pacer says have had time to leave since notBefore, and at most
        // what remains of the chunk.
        const std::size_t due = static_cast<std::size_t>(m_pacer.DueBytes(chunk.notBefore, now, left));
        if (due == 0)
            return;
        const long n = m_pty.Write(chunk.bytes.data() + chunk.offset, due);
        if (n < 0)
            return; // the device is gone: the next read sees it
        if (n == 0) {
            m_outputBlocked = true;
            return;
        }
        m_pacer.Sent(static_cast<std::uint64_t>(n));
        chunk.offset += static_cast<std::size_t>(n);
        if (chunk.offset == chunk.bytes.size()) {
            if (!chunk.sentEvent.empty())
                m_state.Event(chunk.sentEvent);
            m_outputQueue.pop_front();
        }
        else if (static_cast<std::size_t>(n) < due) {
            // A short write means the device buffer is full, so wait for POLLOUT instead of
            // spinning.
            m_outputBlocked = true;
            return;
        }
    }
}

void Simulator::HoldTimersWhileBlocked(TimePoint now)
{
    // The program reads slower than we write (a flood queued before our text): like a
    // terminal that waits for its line to take its text, the windows that follow the
    // text (the boot window, the space window) start when it has gone out, not when
    // it was queued. The time the output stood blocked is added to every wait.
    if (m_blockedSince)
        m_terminal->Postpone(now - *m_blockedSince);
    // Each turn credits the time since the previous turn's mark and marks again if still blocked:
    // blocked at 100 ms and checked at 130 ms postpones by 30 ms.
    m_blockedSince.reset();
    if (m_peerOpen && m_outputBlocked && !m_outputQueue.empty())
        m_blockedSince = now;
}

std::optional<TimePoint> Simulator::NextWake(TimePoint now)
{
    std::optional<TimePoint> wake = m_terminal->NextDeadline();
    auto consider = [&wake](TimePoint t) {
        if (!wake || t < *wake)
            wake = t;
    };
    if (!m_input.empty())
        consider(m_input.front().second);
    // Blocked output is left out because POLLOUT wakes the loop for it; otherwise wake when the
    // chunk may start or its next send completes.
    if (m_peerOpen && !m_outputQueue.empty() && !m_outputBlocked) {
        const Chunk& chunk = m_outputQueue.front();
        consider(chunk.notBefore > now ? chunk.notBefore : m_pacer.NextSendDone(chunk.notBefore));
    }
    if (m_reappearAt)
        consider(*m_reappearAt);
    return wake;
}

void Simulator::HandleSignals(TimePoint now)
{
    unsigned char numbers[64];
    ssize_t n;
    // Each byte is one signal, and several may queue up; any signal but SIGUSR1 ends the loop
    // after this turn.
    while ((n = ::read(m_signalPipe[0], numbers, sizeof numbers)) > 0) {
        for (ssize_t i = 0; i < n; ++i) {
            if (numbers[i] == SIGUSR1) {
                m_terminal->Restart(now);
                m_state.Event("SIGUSR1");
            } else {
                m_stop = true;
            }
        }
    }
}

void Simulator::HandleControl(TimePoint now)
{
    constexpr std::size_t kMaxCommandLength = 64 * 1024;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(m_state.ControlFd(), buffer, sizeof buffer)) > 0)
        m_controlBuffer.append(buffer, static_cast<std::size_t>(n));
    size_t end;
    while ((end = m_controlBuffer.find('\n')) != std::string::npos) {
        std::string command = m_controlBuffer.substr(0, end);
        m_controlBuffer.erase(0, end + 1);
        if (!command.empty() && command.back() == '\r')
            command.pop_back();
        if (command.empty())
            continue;
        // The command acts on the port as it is now: opens and closes of the device
        // that happened before the command was written have been noticed first.
        CheckPeer(now);
        const std::string error = Execute(command, now);
        // The event names only the command word; the acknowledgement repeats the whole line.
        m_state.Event("control " + command.substr(0, command.find(' ')) + (error.empty() ? "" : " failed"));
        m_state.Acknowledge(error.empty() ? "ok " + command : "error " + command + ": " + error);
    }
    // Only an unfinished line can remain here, and one that passes 64 KiB without a newline is
    // dropped.
    if (m_controlBuffer.size() > kMaxCommandLength) {
        m_controlBuffer.clear();
        m_state.Acknowledge("error: command too long, dropped");
    }
}

std::string Simulator::Execute(const std::string& command, TimePoint now)
{
    const size_t space = command.find(' ');
    const std::string word = command.substr(0, space);
    const std::string argument = space == std::string::npos ? std::string() : command.substr(space + 1);

    if (word == "restart") {
        m_terminal->Restart(now);
        return {};
    }
    if (word == "hangup") {
        std::size_t ms = 0;
        // The delay is optional and at most an hour, and a bad one is refused before the pty is
        // touched. Without a delay the pty stays gone until reappear.
        if (!argument.empty() && !ParseCount(argument, 3600 * 1000, ms))
            return "hangup takes the milliseconds until the pty reappears";
        if (!m_pty.IsOpen())
            return "the pty is already gone";
        HangUp();
        if (!argument.empty())
            m_reappearAt = now + std::chrono::milliseconds(ms);
        return {};
    }
    if (word == "reappear") {
        if (m_pty.IsOpen())
            return "the pty is there";
        m_reappearAt.reset();
        std::string error;
        return Reappear(error) ? std::string() : error;
    }
    if (word == "flood" || word == "garbage" || word == "send") {
        if (!m_peerOpen)
            return "nobody has the port open";
        std::string bytes;
        std::size_t count = 0;
        if (word == "send") {
            bytes = UnescapeText(argument);
        } else if (!ParseCount(argument, kMaxInjectedBytes, count)) {
            return word + " takes a number of bytes up to " + std::to_string(kMaxInjectedBytes);
        } else if (word == "flood") {
            bytes = FloodText(count);
        } else {
            // The noise state persists across commands, so each garbage command continues the same
            // sequence.
            bytes.resize(count);
            for (char& c : bytes) { // xorshift32: noise over all byte values
                m_noise ^= m_noise << 13;
                m_noise ^= m_noise >> 17;
                m_noise ^= m_noise << 5;
                c = static_cast<char>(m_noise >> 24);
            }
        }
        Inject(bytes, now, word + " sent");
        return {};
    }
    if (word == "set") {
        const size_t eq = argument.find('=');
        const std::string name = argument.substr(0, eq);
        const std::string value = eq == std::string::npos ? std::string() : argument.substr(eq + 1);
        std::string error;
        OptionParser parser(m_options);
        if (!parser.ApplyAtRunTime(name, value, error))
            return error;
        // The parser stores the option; these three also live in the pacer, terminal or state
        // files, so they are pushed there too.
        if (name == "baud")
            m_pacer.SetBaud(m_options.baud);
        else if (name == "waiting-data")
            m_terminal->SetFirmwareMissing(m_options.waitingData);
        else if (name == "verbose")
            m_state.SetVerbose(m_options.verbose);
        return {};
    }
    return "unknown command (restart, hangup [MS], reappear, flood N, garbage N, send TEXT, set NAME=VALUE)";
}

void Simulator::HangUp()
{
    // Unlike PeerClosed, pending input is thrown away rather than handed to the terminal.
    if (m_peerOpen) {
        m_peerOpen = false;
        m_input.clear();
        m_outputQueue.clear();
        m_outputBlocked = false;
        m_terminal->PortClosed();
    }
    m_pty.Unplug();
    m_state.Event("hangup");
    m_state.SetMode("unplugged");
}

bool Simulator::Reappear(std::string& error)
{
    if (!m_pty.Create(m_options.linkPath, error))
        return false;
    m_peerOpen = false;
    m_state.Event("reappear " + m_pty.SlavePath());
    m_state.SetMode("off");
    return true;
}
