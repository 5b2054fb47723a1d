/*
 * Keeps the state folder: logs appended through descriptors that Open truncates, whole files
 * replaced by rename, and the control FIFO that the simulator polls. Before Open every descriptor
 * is -1 and WriteAll drops writes silently. When Enabled() is false, Open creates nothing.
 */
#include "sim/StateFiles.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void WriteAll(int fd, const char* data, std::size_t size)
{
    // Retries after EINTR and continues after partial writes; any other failure, or a descriptor
    // of -1, drops the rest without reporting it.
    while (fd >= 0 && size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

// Creates each folder along the path in turn and accepts ones that already exist. An absolute path
// keeps its leading slash and empty parts are skipped, so /a//b makes /a, then /a/b.
bool MakeFolders(const std::string& path)
{
    std::string partial;
    std::istringstream in(path);
    std::string part;
    if (!path.empty() && path[0] == '/')
        partial = "/";
    while (std::getline(in, part, '/')) {
        if (part.empty())
            continue;
        partial += part;
        if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
        partial += "/";
    }
    return true;
}

void CloseFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

StateFiles::StateFiles(std::string dir) : m_dir(std::move(dir))
{
    // Trailing slashes are removed, but a lone / stays.
    while (m_dir.size() > 1 && m_dir.back() == '/')
        m_dir.pop_back();
}

StateFiles::~StateFiles()
{
    CloseFd(m_receivedFd);
    CloseFd(m_eventsFd);
    CloseFd(m_imageFd);
    CloseFd(m_ackFd);
    CloseFd(m_controlFd);
}

int StateFiles::OpenAppend(const std::string& name, bool truncate)
{
    return ::open(Path(name).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | (truncate ? O_TRUNC : 0), 0644);
}

bool StateFiles::Open(std::string& error)
{
    if (!Enabled())
        return true;
    if (!MakeFolders(m_dir)) {
        error = "cannot create the state folder " + m_dir + ": " + std::strerror(errno);
        return false;
    }
    ::unlink(Path("ready").c_str());
    ::unlink(Path("image.bin").c_str());
    // With ready and image.bin from an earlier run already removed, the four logs start empty.
    m_receivedFd = OpenAppend("received", true);
    m_eventsFd = OpenAppend("events", true);
    m_imageFd = OpenAppend("image.srec", true);
    m_ackFd = OpenAppend("control.ack", true);
    if (m_receivedFd < 0 || m_eventsFd < 0 || m_imageFd < 0 || m_ackFd < 0) {
        error = "cannot write in the state folder " + m_dir + ": " + std::strerror(errno);
        return false;
    }
    const std::string fifo = Path("control");
    struct stat st{};
    // Anything but a FIFO under this name is removed; an existing FIFO is reused.
    if (::lstat(fifo.c_str(), &st) == 0 && !S_ISFIFO(st.st_mode))
        ::unlink(fifo.c_str());
    if (::mkfifo(fifo.c_str(), 0600) != 0 && errno != EEXIST) {
        error = "cannot create the control FIFO " + fifo + ": " + std::strerror(errno);
        return false;
    }
    // Read and write: the FIFO then never reports end of file when a writer leaves.
    m_controlFd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (m_controlFd < 0) {
        error = "cannot open the control FIFO " + fifo + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

void StateFiles::WriteAtomically(const std::string& name, const std::string& content)
{
    if (!Enabled())
        return;
    // Written under a hidden temporary name and renamed over the target, so a reader finds either
    // the old content or the whole new one. If the temporary cannot be opened, the target stays as
    // it was.
    const std::string tmp = Path("." + name + ".tmp");
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    WriteAll(fd, content.data(), content.size());
    ::close(fd);
    ::rename(tmp.c_str(), Path(name).c_str());
}

std::string StateFiles::LoadParameters() const
{
    if (!Enabled())
        return {};
    // A missing file yields an empty string.
    std::ifstream in(Path("parameters"), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void StateFiles::SaveParameters(const std::string& text)
{
    WriteAtomically("parameters", text);
}

void StateFiles::BeginImage()
{
    if (!Enabled())
        return;
    // Emptied in place; because of O_APPEND, the next record still goes to the new end.
    if (m_imageFd >= 0 && ::ftruncate(m_imageFd, 0) != 0)
        std::fprintf(stderr, "bv7sim: cannot empty image.srec: %s\n", std::strerror(errno));
    ::unlink(Path("image.bin").c_str());
}

void StateFiles::AppendRecord(const std::string& line)
{
    const std::string text = line + "\n";
    WriteAll(m_imageFd, text.data(), text.size());
}

void StateFiles::SaveImage(const std::vector<std::uint8_t>& bytes)
{
    WriteAtomically("image.bin", std::string(bytes.begin(), bytes.end()));
}

void StateFiles::AppendReceived(const char* data, std::size_t size)
{
    WriteAll(m_receivedFd, data, size);
}

void StateFiles::Event(const std::string& text)
{
    if (m_verbose) {
        // Verbose lines carry the steady clock in milliseconds with three decimals.
        const auto ms = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::steady_clock::now().time_since_epoch()).count() / 1000.0;
        std::fprintf(stderr, "bv7sim %.3f %s\n", ms, text.c_str());
    }
    const std::string line = text + "\n";
    WriteAll(m_eventsFd, line.data(), line.size());
}

void StateFiles::SetMode(const std::string& mode)
{
    // An unchanged mode is not rewritten.
    if (mode == m_mode)
        return;
    m_mode = mode;
    WriteAtomically("mode", mode + "\n");
}

void StateFiles::WriteReady(const std::string& slavePath)
{
    // Names this process and the device path, one key=value per line.
    WriteAtomically("ready", "pid=" + std::to_string(::getpid()) + "\nslave=" + slavePath + "\n");
}

void StateFiles::RemoveReady()
{
    if (Enabled())
        ::unlink(Path("ready").c_str());
}

void StateFiles::Acknowledge(const std::string& text)
{
    const std::string line = text + "\n";
    WriteAll(m_ackFd, line.data(), line.size());
}
