// One serial device, opened the way the terminal needs it (POSIX).
//
// Open takes the device exclusively: right after open() it takes flock(LOCK_EX |
// LOCK_NB) and, only when that succeeded, TIOCEXCL, the line settings and the modem
// lines. A port that another program holds is therefore reported as not open and is
// left exactly as it was. Reads never wait; WaitReadable lets a caller sleep until
// bytes arrive instead of spinning. On Linux the driver is asked for low latency
// where it offers it (USB adapters otherwise hold back short replies).
#pragma once

#include <cstddef>
#include <string>

struct LineSettings
{
    enum class Parity { None, Odd, Even };
    unsigned baud = 115200;
    unsigned dataBits = 8;
    Parity parity = Parity::None;
    unsigned stopBits = 1;
    bool rtsCts = false;
    bool xonXoff = false;

    // Parity code as the status log shows it (0 for none).
    int ParityCode() const { return static_cast<int>(parity); }
};

class SerialPort
{
public:
    // Modem line bits for RaiseModemLines.
    static constexpr int kRts = 4;
    static constexpr int kDtr = 2;

    enum class WaitResult { Readable, Timeout, Failed };

    SerialPort() = default;
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Opens, locks and configures the device; false when any of it fails
    // (the reason is left in LastError()).
    bool Open(const std::string& devicePath, const LineSettings& settings);
    bool IsOpen() const { return m_fd >= 0; }
    void Close();

    // Raises the given lines (kRts, kDtr). A device without modem lines
    // (a pseudo-terminal) is not an error.
    bool RaiseModemLines(int lines);

    // Bytes pending, up to size: > 0 read, 0 nothing pending, < 0 error. A device that
    // has hung up (a pulled USB adapter, a pseudo-terminal whose far end closed) is an
    // error (EIO), not "nothing pending".
    long Read(char* buffer, std::size_t size);

    // Writes all bytes; false when the device fails or will not take them in time.
    bool Write(const char* data, std::size_t size);

    // Waits until bytes are pending, for at most timeoutMs real milliseconds.
    // Failed means the device reports hang-up or an error: waiting again would not help.
    WaitResult WaitReadable(int timeoutMs);

    int LastError() const { return m_lastError; }
    // Whether an error of Read or Write (LastError) means the device is gone for good.
    static bool DeviceGone(int error);
    bool LowLatency() const { return m_lowLatency; }

private:
    bool Configure(const LineSettings& settings);
    bool HungUp();
    void RequestLowLatency();

    int m_fd = -1;
    int m_lastError = 0;
    bool m_lowLatency = false;
};
