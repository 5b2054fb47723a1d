#include "sim/PtyLink.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// /dev/null is no folder, so nothing can ever exist below it.
const char* const kUnpluggedTarget = "/dev/null/bv7sim-unplugged";

void MakeRaw(int fd)
{
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0)
        return;
    ::cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    ::cfsetispeed(&tio, B115200);
    ::cfsetospeed(&tio, B115200);
    ::tcsetattr(fd, TCSANOW, &tio);
}

bool MakeParentFolder(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return true;
    const std::string parent = path.substr(0, slash);
    struct stat st{};
    if (::stat(parent.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    if (!MakeParentFolder(parent))
        return false;
    return ::mkdir(parent.c_str(), 0755) == 0 || errno == EEXIST;
}

} // namespace

PtyLink::~PtyLink()
{
    Close();
}

bool PtyLink::Create(const std::string& linkPath, std::string& error)
{
    Close();
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        error = std::string("cannot create a pseudo-terminal: ") + std::strerror(errno);
        if (master >= 0)
            ::close(master);
        return false;
    }
    const char* name = ::ptsname(master);
    if (!name) {
        error = "cannot name the pseudo-terminal's device";
        ::close(master);
        return false;
    }
    m_slavePath = name;
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    MakeRaw(master);
    // Open the device once: it starts raw, and from its close on the master reports
    // POLLHUP until a program opens it.
    const int slave = ::open(m_slavePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slave >= 0) {
        MakeRaw(slave);
        ::close(slave);
    }
    m_master = master;
    Watch();

    if (!MakeParentFolder(linkPath)) {
        error = "cannot create the folder of " + linkPath + ": " + std::strerror(errno);
        Close();
        return false;
    }
    struct stat st{};
    if (::lstat(linkPath.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
        error = linkPath + " exists and is not a symlink; it is left alone";
        Close();
        return false;
    }
    m_linkPath = linkPath;
    if (!Link(m_slavePath, error)) {
        Close();
        return false;
    }
    return true;
}

bool PtyLink::Link(const std::string& target, std::string& error)
{
    // A new link under a temporary name, renamed over the old one: the path is never
    // missing while the pty is replaced.
    const std::string tmp = m_linkPath + ".bv7sim-" + std::to_string(::getpid());
    ::unlink(tmp.c_str());
    if (::symlink(target.c_str(), tmp.c_str()) != 0 || ::rename(tmp.c_str(), m_linkPath.c_str()) != 0) {
        error = "cannot link " + m_linkPath + ": " + std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    m_linkTarget = target;
    return true;
}

void PtyLink::Unplug()
{
    Close();
    std::string error;
    if (!m_linkPath.empty())
        Link(kUnpluggedTarget, error);
}

void PtyLink::Close()
{
    Unwatch();
    if (m_master >= 0)
        ::close(m_master);
    m_master = -1;
}

void PtyLink::Watch()
{
    m_openers = 0;
    m_closedMeanwhile = false;
    m_notify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_notify < 0)
        return; // the POLLHUP state alone still catches every close that lasts a moment
    if (::inotify_add_watch(m_notify, m_slavePath.c_str(), IN_OPEN | IN_CLOSE) < 0)
        Unwatch();
}

void PtyLink::Unwatch()
{
    if (m_notify >= 0)
        ::close(m_notify);
    m_notify = -1;
}

void PtyLink::ReadNotifications()
{
    if (m_notify < 0)
        return;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(m_notify, buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->mask & IN_OPEN)
                ++m_openers;
            if ((event->mask & IN_CLOSE) && m_openers > 0 && --m_openers == 0)
                m_closedMeanwhile = true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    // Merged or dropped notifications: the state says who has the device when it can.
    if (!PeerHasOpened())
        m_openers = 0;
    else if (m_openers == 0)
        m_openers = 1;
}

bool PtyLink::TakeClosedMeanwhile()
{
    ReadNotifications();
    const bool closed = m_closedMeanwhile;
    m_closedMeanwhile = false;
    return closed;
}

void PtyLink::RemoveLink()
{
    if (m_linkPath.empty())
        return;
    char target[PATH_MAX];
    const ssize_t n = ::readlink(m_linkPath.c_str(), target, sizeof target - 1);
    if (n > 0 && std::string(target, static_cast<size_t>(n)) == m_linkTarget)
        ::unlink(m_linkPath.c_str());
    m_linkPath.clear();
}

bool PtyLink::PeerHasOpened() const
{
    if (m_master < 0)
        return false;
    pollfd pfd{m_master, POLLIN, 0};
    if (::poll(&pfd, 1, 0) < 0)
        return false;
    return (pfd.revents & POLLHUP) == 0;
}

void PtyLink::DropStaleOutput()
{
    if (m_master < 0)
        return;
    // What has not reached the device yet goes from our side; what already sits in
    // the device's line buffer can only be flushed from the device itself.
    ::tcflush(m_master, TCOFLUSH);
    // Our own open and close are not a program's: the device is not watched meanwhile.
    ReadNotifications();
    Unwatch();
    const int slave = ::open(m_slavePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slave >= 0) {
        ::tcflush(slave, TCIFLUSH);
        ::close(slave);
    }
    const int openers = m_openers;
    const bool closed = m_closedMeanwhile;
    Watch();
    m_openers = openers;
    m_closedMeanwhile = closed;
}

long PtyLink::Read(char* buffer, std::size_t size)
{
    if (m_master < 0)
        return -1;
    for (;;) {
        const ssize_t n = ::read(m_master, buffer, size);
        if (n > 0)
            return static_cast<long>(n);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return 0;
        return -1; // EIO: nobody has the device open
    }
}

long PtyLink::Write(const char* data, std::size_t size)
{
    if (m_master < 0)
        return -1;
    for (;;) {
        const ssize_t n = ::write(m_master, data, size);
        if (n >= 0)
            return static_cast<long>(n);
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        return -1;
    }
}
