/*
 * Starts the bv7sim simulator as a child process and lets tests drive and inspect it through files
 * in a private state folder. The constructor spawns the simulator with a link name and that
 * folder, then waits for a "ready" file or an early exit. Readers such as Mode, Events and
 * StoredParameters re-read a state file on every call, and the WaitFor helpers poll them every 5
 * ms. Faults and settings go through Control, which writes one line to the control FIFO and waits
 * for the matching numbered line in control.ack. Stop and the destructor end the process and
 * remove the folder.
 */
#include "tests/support/SimProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

// Polling interval used by WaitUntil for every wait in this file.
constexpr int kPollMs = 5;
constexpr int kStopTimeoutMs = 5000;
// A control line must reach the FIFO in one write (PIPE_BUF is at least 512).
constexpr std::size_t kMaxRawBytesPerCommand = 100;

// A missing or unreadable file gives an empty string, so the readers see "nothing yet" instead of
// an error.
std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    // getline drops each newline, and text ending in '\n' yields no empty last line, so "a\nb\n"
    // gives two lines.
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

template <typename Condition>
bool WaitUntil(Condition condition, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // The condition is checked before the deadline, so even a zero timeout checks it once.
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
}

std::string Escape(const std::string& bytes)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : bytes) {
        const unsigned char b = static_cast<unsigned char>(c);
        // The backslash is doubled so that literal text such as \x41 in the data cannot be read as
        // an escape. Bytes 0x21 to 0x7E pass as they are, and everything else becomes \xHH; for
        // example a space becomes \x20, 0xFF becomes \xFF and NUL becomes \x00.
        if (b == '\\') {
            out += "\\\\";
        } else if (b > 0x20 && b < 0x7F) {
            out.push_back(c);
        } else {
            out += "\\x";
            out.push_back(kHex[b >> 4]);
            out.push_back(kHex[b & 15]);
        }
    }
    return out;
}

} // namespace

SimProcess::SimProcess(std::vector<std::string> args, int portNumber)
{
    m_portName = "com" + std::to_string(portNumber);
    m_linkPath = "ports/" + m_portName;
    // mkdtemp replaces the XXXXXX in place, which is why a writable std::string buffer is passed.
    std::string dir = (std::filesystem::current_path() / "sim-state.XXXXXX").string();
    if (!::mkdtemp(dir.data()))
        throw std::runtime_error("SimProcess: cannot create a state folder");
    m_stateDir = dir;

    const std::string program = std::string(BV7_BUILD_DIR) + "/sim/bv7sim";
    // The fixed options come before the caller's, so the caller cannot leave out the link, the
    // state folder or --exit-with-parent.
    std::vector<std::string> all = {program, "--link", m_linkPath, "--state-dir", m_stateDir, "--exit-with-parent"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = ::posix_spawn(&m_pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        m_pid = -1;
        throw std::runtime_error("SimProcess: cannot start " + program + ": " + std::strerror(rc));
    }
    int status = 0;
    bool exited = false;
    const bool ready = WaitUntil(
        [&] {
            // Reaping the child here makes a start-up crash show up at once instead of after the
            // whole start timeout.
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                exited = true;
                return true;
            }
            return ::access(StateFile("ready").c_str(), F_OK) == 0;
        },
        kStartTimeoutMs);
    if (exited) {
        // The child is already reaped, so m_pid is cleared to keep Stop from signalling a pid that
        // may have been reused.
        m_pid = -1;
        throw std::runtime_error("SimProcess: bv7sim ended at start with status " +
                                 std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) +
                                 " (its message is on stderr)");
    }
    if (!ready) {
        // A simulator that is still running but never became ready is stopped before the throw,
        // since the destructor does not run for a failed constructor.
        Stop();
        throw std::runtime_error("SimProcess: bv7sim did not become ready in time");
    }
}

SimProcess::~SimProcess()
{
    Stop();
    std::error_code ec;
    std::filesystem::remove_all(m_stateDir, ec);
}

int SimProcess::Stop()
{
    // Stop can be called again safely: after the first call m_pid is -1 and the later call only
    // returns -1.
    if (m_pid <= 0)
        return -1;
    ::kill(m_pid, SIGTERM);
    int status = 0;
    // SIGTERM gets up to 5000 ms; after that SIGKILL and a blocking waitpid make sure the child is
    // reaped.
    bool ended = WaitUntil([&] { return ::waitpid(m_pid, &status, WNOHANG) == m_pid; }, kStopTimeoutMs);
    if (!ended) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, &status, 0);
    }
    m_pid = -1;
    // An exit status is given only for a normal exit within the grace period; a kill or a signal
    // gives -1.
    return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string SimProcess::Received() const
{
    return ReadWhole(StateFile("received"));
}

std::string SimProcess::StoredParametersText() const
{
    return ReadWhole(StateFile("parameters"));
}

std::map<std::string, std::string> SimProcess::StoredParameters() const
{
    std::map<std::string, std::string> values;
    for (const std::string& line : Lines(StoredParametersText())) {
        const size_t eq = line.find('=');
        // Skips lines with no '=', with an empty name, or whose name is exactly "ID", which
        // StoredWifiEntries returns. "APN=net" becomes APN→net, and a repeated name keeps its last
        // value.
        if (eq == std::string::npos || eq == 0 || line.compare(0, eq, "ID") == 0)
            continue;
        values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return values;
}

std::vector<std::string> SimProcess::StoredWifiEntries() const
{
    std::vector<std::string> entries;
    for (const std::string& line : Lines(StoredParametersText()))
        if (line.rfind("ID=", 0) == 0)
            entries.push_back(line.substr(3));
    return entries;
}

std::vector<std::string> SimProcess::ReceivedRecords() const
{
    return Lines(ReadWhole(StateFile("image.srec")));
}

std::string SimProcess::ImageBytes() const
{
    return ReadWhole(StateFile("image.bin"));
}

std::vector<std::string> SimProcess::Events() const
{
    return Lines(ReadWhole(StateFile("events")));
}

std::string SimProcess::Mode() const
{
    std::string mode = ReadWhole(StateFile("mode"));
    while (!mode.empty() && (mode.back() == '\n' || mode.back() == '\r'))
        mode.pop_back();
    return mode;
}

int SimProcess::CountEvents(const std::string& prefix) const
{
    int count = 0;
    for (const std::string& e : Events())
        if (e.rfind(prefix, 0) == 0)
            ++count;
    return count;
}

bool SimProcess::WaitForMode(const std::string& mode, int timeoutMs) const
{
    return WaitUntil([&] { return Mode() == mode; }, timeoutMs);
}

bool SimProcess::WaitForEvent(const std::string& prefix, int timeoutMs) const
{
    return WaitUntil([&] { return CountEvents(prefix) > 0; }, timeoutMs);
}

void SimProcess::Restart()
{
    // Counting before the signal means an earlier restart's SIGUSR1 event cannot satisfy this
    // wait.
    const int before = CountEvents("SIGUSR1");
    if (m_pid <= 0 || ::kill(m_pid, SIGUSR1) != 0)
        throw std::runtime_error("SimProcess: cannot signal bv7sim");
    if (!WaitUntil([&] { return CountEvents("SIGUSR1") > before; }, kCommandTimeoutMs))
        throw std::runtime_error("SimProcess: bv7sim did not restart");
}

void SimProcess::Control(const std::string& command)
{
    const std::string line = command + "\n";
    // O_NONBLOCK makes the open fail at once if the simulator has no reader on the FIFO, instead
    // of blocking the test.
    const int fd = ::open(StateFile("control").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("SimProcess: cannot open the control FIFO: " + std::string(std::strerror(errno)));
    const ssize_t n = ::write(fd, line.data(), line.size());
    ::close(fd);
    // A short write counts as a failure; lines are kept short enough to go in one write, so the
    // simulator never sees half a command.
    if (n != static_cast<ssize_t>(line.size()))
        throw std::runtime_error("SimProcess: cannot write the control command " + command);
    // Acks are matched by position: the Nth command sent answers with line N of control.ack. The
    // counter is advanced only after a full write, so a command that failed to write uses no ack
    // slot.
    const int number = ++m_commandsSent;
    std::vector<std::string> acks;
    if (!WaitUntil(
            [&] {
                acks = Lines(ReadWhole(StateFile("control.ack")));
                return static_cast<int>(acks.size()) >= number;
            },
            kCommandTimeoutMs))
        throw std::runtime_error("SimProcess: bv7sim did not answer the control command " + command);
    const std::string& ack = acks[static_cast<size_t>(number - 1)];
    // Any ack that does not start with "ok " is raised with the simulator's own text, which is how
    // rejected names, values and injections fail.
    if (ack.rfind("ok ", 0) != 0)
        throw std::runtime_error("SimProcess: " + ack);
}

void SimProcess::HangUp(int reappearAfterMs)
{
    // A negative delay sends a plain hangup, which waits for Reappear; otherwise the simulator is
    // asked to come back after the given time.
    Control(reappearAfterMs < 0 ? std::string("hangup") : "hangup " + std::to_string(reappearAfterMs));
}

void SimProcess::Reappear()
{
    Control("reappear");
}

void SimProcess::Flood(std::size_t bytes)
{
    Control("flood " + std::to_string(bytes));
}

void SimProcess::Garbage(std::size_t bytes)
{
    Control("garbage " + std::to_string(bytes));
}

void SimProcess::SendRaw(const std::string& bytes)
{
    // Data goes out in chunks of 100 bytes, so 250 bytes take three commands of 100, 100 and 50. A
    // fully escaped chunk is at most 400 characters plus "send " and the newline, well inside one
    // FIFO write.
    for (std::size_t at = 0; at < bytes.size(); at += kMaxRawBytesPerCommand)
        Control("send " + Escape(bytes.substr(at, kMaxRawBytesPerCommand)));
}

void SimProcess::Set(const std::string& name, const std::string& value)
{
    Control("set " + name + "=" + value);
}
