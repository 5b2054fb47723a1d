// One serial device, opened the way the terminal needs it (POSIX).
//
// Open takes the device exclusively: right after open() it takes flock(LOCK_EX |
// LOCK_NB) and, only when that succeeded, notes the line settings the device has,
// sets TIOCEXCL and our line settings. A port that another program holds is therefore
// reported as not open and is left exactly as it was. Reads never wait; WaitReadable
// lets a caller sleep until bytes arrive instead of spinning. RequestLowLatency asks
// the driver for low latency where it offers it (USB adapters otherwise hold back
// short replies); a connection wants it, a mere check whether the port opens does not.
//
// Close gives back everything Open and RequestLowLatency took, so that the device is
// left as it was found: it clears TIOCEXCL (on a pseudo-terminal whose far end stays
// open the flag outlives our close and would refuse every later open but root's),
// puts back the driver's low-latency flag and the line settings, then releases the
// lock and closes. The modem lines are left to the driver's close (HUPCL).
#pragma once

#include <cstddef>
#include <string>
#include <termios.h>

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

    // Asks the driver for low latency; false where it has no such setting (a
    // pseudo-terminal) or refuses it. Close puts the driver's own flag back.
    bool RequestLowLatency();
    bool LowLatency() const { return m_lowLatency; }

    int LastError() const { return m_lastError; }
    // Whether an error of Read or Write (LastError) means the device is gone for good.
    static bool DeviceGone(int error);
    // Whether an error of Open (LastError) means the device refuses this user.
    static bool PermissionDenied(int error);

private:
    bool Configure(const LineSettings& settings);
    bool HungUp();
    void RestoreLowLatency();
    void WaitUntilSent();

    int m_fd = -1;
    int m_lastError = 0;
    bool m_lowLatency = false;
    bool m_lowLatencyChanged = false; // we set the driver's flag: Close clears it again
    bool m_settingsSaved = false;
    termios m_savedSettings{};
};
