#include "serial/SerialPort.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/serial.h>
#endif

namespace {

// A write that the device does not take within this time has failed (a stalled
// adapter, or a far end that stopped reading): better a clear error than a hang.
constexpr int kWriteStallMs = 5000;
// Close waits at most this long for written bytes to leave before it puts the line
// settings back.
constexpr int kCloseDrainMs = 500;

speed_t BaudConstant(unsigned baud)
{
    switch (baud) {
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    default: return B115200;
    }
}

} // namespace

SerialPort::~SerialPort()
{
    Close();
}

bool SerialPort::Open(const std::string& devicePath, const LineSettings& settings)
{
    Close();
    const int fd = ::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        m_lastError = errno;
        return false;
    }
    // The lock comes first: a port that another program holds must not see a single
    // line setting or modem line change from us.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        m_lastError = errno;
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_settingsSaved = ::tcgetattr(m_fd, &m_savedSettings) == 0;
    ::ioctl(m_fd, TIOCEXCL);
    if (!m_settingsSaved || !Configure(settings)) {
        m_lastError = errno;
        Close();
        return false;
    }
    m_lastError = 0;
    return true;
}

bool SerialPort::Configure(const LineSettings& settings)
{
    termios tio{};
    if (::tcgetattr(m_fd, &tio) != 0)
        return false;
    ::cfmakeraw(&tio);
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    switch (settings.dataBits) {
    case 5: tio.c_cflag |= CS5; break;
    case 6: tio.c_cflag |= CS6; break;
    case 7: tio.c_cflag |= CS7; break;
    default: tio.c_cflag |= CS8; break;
    }
    if (settings.parity != LineSettings::Parity::None)
        tio.c_cflag |= PARENB | (settings.parity == LineSettings::Parity::Odd ? PARODD : 0);
    if (settings.stopBits == 2)
        tio.c_cflag |= CSTOPB;
    if (settings.rtsCts)
        tio.c_cflag |= CRTSCTS;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    if (settings.xonXoff)
        tio.c_iflag |= IXON | IXOFF;
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    const speed_t speed = BaudConstant(settings.baud);
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
    return ::tcsetattr(m_fd, TCSANOW, &tio) == 0;
}

bool SerialPort::RequestLowLatency()
{
    if (m_fd < 0)
        return false;
    if (m_lowLatency)
        return true;
#if defined(__linux__) && defined(TIOCGSERIAL)
    serial_struct ss{};
    if (::ioctl(m_fd, TIOCGSERIAL, &ss) != 0)
        return false; // a pseudo-terminal or a driver without it: carry on quietly
    if (!(ss.flags & ASYNC_LOW_LATENCY)) {
        ss.flags |= ASYNC_LOW_LATENCY;
        if (::ioctl(m_fd, TIOCSSERIAL, &ss) != 0)
            return false;
        m_lowLatencyChanged = true;
    }
    m_lowLatency = true;
    return true;
#else
    return false;
#endif
}

void SerialPort::RestoreLowLatency()
{
#if defined(__linux__) && defined(TIOCGSERIAL)
    serial_struct ss{};
    if (m_lowLatencyChanged && ::ioctl(m_fd, TIOCGSERIAL, &ss) == 0) {
        ss.flags &= ~ASYNC_LOW_LATENCY;
        ::ioctl(m_fd, TIOCSSERIAL, &ss);
    }
#endif
    m_lowLatencyChanged = false;
    m_lowLatency = false;
}

void SerialPort::WaitUntilSent()
{
    // The line settings put back may have another speed: what we wrote last (the boot
    // loader's cancel line, say) must leave at ours. A device that stalls or is gone
    // holds the close for kCloseDrainMs at most.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kCloseDrainMs);
    int pending = 0;
    while (::ioctl(m_fd, TIOCOUTQ, &pending) == 0 && pending > 0 && std::chrono::steady_clock::now() < deadline)
        ::usleep(1000);
}

void SerialPort::Close()
{
    if (m_fd < 0)
        return;
    RestoreLowLatency();
    if (m_settingsSaved) {
        WaitUntilSent();
        ::tcsetattr(m_fd, TCSANOW, &m_savedSettings);
        m_settingsSaved = false;
    }
    ::ioctl(m_fd, TIOCNXCL);
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}

bool SerialPort::RaiseModemLines(int lines)
{
    if (m_fd < 0)
        return false;
    int bits = 0;
    if (lines & kRts)
        bits |= TIOCM_RTS;
    if (lines & kDtr)
        bits |= TIOCM_DTR;
    if (::ioctl(m_fd, TIOCMBIS, &bits) == 0)
        return true;
    // Pseudo-terminals have no modem lines.
    return errno == ENOTTY || errno == EINVAL;
}

long SerialPort::Read(char* buffer, std::size_t size)
{
    if (m_fd < 0)
        return -1;
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, size);
        if (n > 0)
            return static_cast<long>(n);
        // A raw port (VMIN and VTIME 0) with nothing pending returns 0, and so does
        // one that has hung up; only poll can tell them apart.
        if (n == 0)
            return HungUp() ? -1 : 0;
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        m_lastError = errno;
        return -1;
    }
}

bool SerialPort::HungUp()
{
    pollfd pfd{m_fd, POLLIN, 0};
    int rc;
    do {
        rc = ::poll(&pfd, 1, 0);
    } while (rc < 0 && errno == EINTR);
    if (rc <= 0 || !(pfd.revents & (POLLHUP | POLLERR | POLLNVAL)))
        return false;
    m_lastError = EIO;
    return true;
}

bool SerialPort::DeviceGone(int error)
{
    return error == EIO || error == ENXIO || error == ENODEV;
}

bool SerialPort::PermissionDenied(int error)
{
    return error == EACCES || error == EPERM;
}

bool SerialPort::Write(const char* data, std::size_t size)
{
    if (m_fd < 0)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWriteStallMs);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(m_fd, data + done, size - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            m_lastError = errno;
            return false;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            m_lastError = ETIMEDOUT;
            return false;
        }
        pollfd pfd{m_fd, POLLOUT, 0};
        if (::poll(&pfd, 1, static_cast<int>(left)) < 0 && errno != EINTR) {
            m_lastError = errno;
            return false;
        }
        if (pfd.revents & (POLLERR | POLLHUP | POLLNVAL)) {
            m_lastError = EIO;
            return false;
        }
    }
    return true;
}

SerialPort::WaitResult SerialPort::WaitReadable(int timeoutMs)
{
    if (m_fd < 0)
        return WaitResult::Failed;
    pollfd pfd{m_fd, POLLIN, 0};
    int rc;
    do {
        rc = ::poll(&pfd, 1, timeoutMs < 0 ? 0 : timeoutMs);
    } while (rc < 0 && errno == EINTR);
    if (rc < 0)
        return WaitResult::Failed;
    if (rc == 0)
        return WaitResult::Timeout;
    // A hung-up device keeps reporting itself at once; say so rather than "readable",
    // so that callers sleep instead of spinning on it.
    if (pfd.revents & (POLLHUP | POLLERR | POLLNVAL))
        return WaitResult::Failed;
    return WaitResult::Readable;
}
