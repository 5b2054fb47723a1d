/*
 * Supplies the pseudo-terminal pair and the termios helpers that port tests use. Pty opens the
 * master raw, so the slave path can be handed to the program under test while the test writes and
 * reads the far end. LinkPort exposes a device under a ports/comN name in the working folder.
 * SetForeignSettings, SameSettings and ExclusiveFlag let a test set and then compare what a
 * program leaves on the device.
 */
#include "tests/support/Pty.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <cstring>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

Pty::Pty()
{
    // O_NOCTTY keeps the master from becoming this process's controlling terminal; grantpt and
    // unlockpt must both succeed before the slave can be opened.
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
        throw std::runtime_error("cannot create a pseudo-terminal");
    // ptsname returns a static buffer, so the path is copied into the member before any later call
    // can overwrite it.
    m_slavePath = ::ptsname(m_master);
    // Raw on our side too, so the bytes pass untouched.
    termios tio{};
    ::tcgetattr(m_master, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(m_master, TCSANOW, &tio);
}

Pty::~Pty()
{
    CloseMaster();
}

void Pty::CloseMaster()
{
    if (m_master >= 0)
        ::close(m_master);
    m_master = -1;
}

void Pty::Write(const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        // Loops over partial writes; EINTR retries, while an error or a zero-byte write throws
        // rather than spinning.
        const ssize_t n = ::write(m_master, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw std::runtime_error("cannot write to the pseudo-terminal");
        done += static_cast<size_t>(n);
    }
}

std::string Pty::Read(int timeoutMs, int quietMs)
{
    std::string out;
    int wait = timeoutMs;
    for (;;) {
        pollfd pfd{m_master, POLLIN, 0};
        // Returns what has been collected on timeout, poll error or a hang-up without POLLIN. With
        // the defaults it waits up to 1000 ms for the first chunk, then ends once 50 ms pass
        // without more.
        if (::poll(&pfd, 1, wait) <= 0 || !(pfd.revents & POLLIN))
            return out;
        char buf[4096];
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n <= 0)
            return out;
        out.append(buf, static_cast<size_t>(n));
        // After the first chunk only the shorter quiet time is waited, so a steady stream keeps
        // the read going past timeoutMs.
        wait = quietMs;
    }
}

void LinkPort(int number, const std::string& path)
{
    ::mkdir("ports", 0755);
    // The mkdir result is ignored so an existing ports folder is fine; the old link is removed
    // first, since symlink fails on an existing name.
    const std::string link = "ports/com" + std::to_string(number);
    ::unlink(link.c_str());
    if (::symlink(path.c_str(), link.c_str()) != 0)
        throw std::runtime_error("cannot link " + link);
}

termios SetForeignSettings(int fd)
{
    termios tio{};
    ::tcgetattr(fd, &tio);
    // Cooked, echoing, signal-generating, CR-to-NL, XON/XOFF and output-processed, with VMIN 1 and
    // VTIME 3, a mix a raw-mode program would have to undo.
    tio.c_lflag |= ICANON | ECHO | ISIG;
    tio.c_iflag |= ICRNL | IXON;
    tio.c_oflag |= OPOST;
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 3;
    ::cfsetispeed(&tio, B9600);
    ::cfsetospeed(&tio, B9600);
    ::tcsetattr(fd, TCSANOW, &tio);
    ::tcgetattr(fd, &tio);
    // Returns the settings read back from the device rather than those requested, because the
    // device may not keep every field.
    return tio;
}

bool SameSettings(const termios& a, const termios& b)
{
    // Compares field by field and takes the speeds through cfget*, instead of comparing whole
    // structs that may differ in padding or extra members.
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 && cfgetispeed(&a) == cfgetispeed(&b) &&
           cfgetospeed(&a) == cfgetospeed(&b);
}

int ExclusiveFlag(int fd)
{
    int exclusive = -1;
    // Gives -1 whenever the ioctl fails, for example where TIOCGEXCL is not supported.
    return ::ioctl(fd, TIOCGEXCL, &exclusive) == 0 ? exclusive : -1;
}
