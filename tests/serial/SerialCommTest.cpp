// The serial link against a real pseudo-terminal: the test plays the terminal on
// the master side.
#include "serial/Clock.h"
#include "serial/SerialComm.h"

#include "tests/support/ClockRate.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Pty.h"
#include "tests/support/TempDir.h"
#include "tests/support/PtyLinkTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/serial.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

class SerialCommTest : public PtyLinkTest
{
protected:
    void TearDown() override { Clock::SetRateForTesting(1); }

    // Answers the next line the link sends with `reply`, from another thread, the way
    // a terminal would while SetParameter waits.
    std::thread AnswerNextLine(std::string reply)
    {
        return std::thread([this, reply] {
            pty.Read(2000, 30);
            if (!reply.empty())
                pty.Write(reply);
        });
    }
};

} // namespace

TEST_F(SerialCommTest, SendWritesSingleCharactersAloneAndLinesWithCrLf)
{
    const struct { wxString text; std::string wire; } cases[] = {
        {" ", " "},
        {"\r", "\r"},
        {"VIEW", "VIEW\r\n"},
        {wxString::FromUTF8("SSID=Café"), "SSID=Caf\xe9\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(serial.Send(c.text));
        EXPECT_EQ(pty.Read(500), c.wire);
    }
    EXPECT_TRUE(serial.Send(""));
    EXPECT_EQ(pty.Read(50), "");
}

TEST_F(SerialCommTest, SendRefusesTextOutsideLatin1AndSendsNothing)
{
    EXPECT_FALSE(serial.Send(wxString::FromUTF8("PASS=€uro")));
    EXPECT_EQ(pty.Read(50), "");
    ASSERT_EQ(reported.size(), 1u);
}

TEST_F(SerialCommTest, ReadAvailableReturnsEverythingPendingInOrderAsLatin1)
{
    EXPECT_EQ(serial.ReadAvailable(), "");
    std::string sent;
    for (int i = 0; i < 3000; ++i)
        sent.push_back(static_cast<char>('A' + i % 26));
    pty.Write(sent + "\xe9");
    Clock::SleepMs(50);
    const wxString got = serial.ReadAvailable();
    ASSERT_EQ(got.length(), 3001u);
    EXPECT_EQ(got.Left(3000), wxString(sent));
    EXPECT_EQ(got.Last(), wxUniChar(0xE9));
}

TEST_F(SerialCommTest, ZeroByteEndsTheTextOfThatRead)
{
    pty.Write(std::string("abc\0def", 7));
    Clock::SleepMs(30);
    EXPECT_EQ(serial.ReadAvailable(), "abc");
}

TEST_F(SerialCommTest, SetParameterChecksTheAnswerAfterTheEcho)
{
    const struct {
        const char* name;
        const char* value;
        std::string reply;
        bool accepted;
        const char* shown;
    } cases[] = {
        {"APN", "internet", "APN=internet\r\n>", true, nullptr},
        {"APN", "internet", "\r\n>", true, nullptr},  // a terminal without echo
        {"PORT", "99999", "PORT=99999\r\nValue out of range\r\n>", false, "Error: Value out of range"},
        // The echo of a value holding ">" is no prompt: the refusal after it counts.
        {"PASSWORD", "ab>cdefg", "PASSWORD=ab>cdefg\r\nRefused\r\n>", false, "Error: Refused"},
        {"PASSWORD", "ab>cdefg", "PASSWORD=ab>cdefg\r\n>", true, nullptr},
    };
    for (const auto& c : cases) {
        reported.clear();
        std::thread terminal = AnswerNextLine(c.reply);
        EXPECT_EQ(serial.SetParameter(c.name, c.value), c.accepted) << c.name << "=" << c.value;
        terminal.join();
        if (c.shown) {
            ASSERT_EQ(reported.size(), 1u);
            EXPECT_EQ(reported[0], c.shown);
        } else {
            EXPECT_TRUE(reported.empty());
        }
    }
}

TEST_F(SerialCommTest, SetParameterWaitsForAnEchoSplitOverReads)
{
    std::thread terminal([this] {
        pty.Read(2000, 30);
        pty.Write("PASSWORD=ab>");
        Clock::SleepMs(60);
        pty.Write("cdefg\r\nRefused\r\n>");
    });
    EXPECT_FALSE(serial.SetParameter("PASSWORD", "ab>cdefg"));
    terminal.join();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], "Error: Refused");
}

TEST_F(SerialCommTest, SetParameterWithoutPromptFailsQuietly)
{
    std::atomic<bool> echoed{false};
    std::thread terminal([this, &echoed] {
        pty.Read(2000, 30);
        pty.Write("APN=internet\r\n");
        echoed = true;
    });
    {
        // The 2000 ms limit starts to run out once the echo is on its way; then it
        // passes in about 40 ms.
        TickHeldUntil held([&echoed] { return echoed.load(); }, 50);
        EXPECT_FALSE(serial.SetParameter("APN", "internet"));
    }
    terminal.join();
    EXPECT_TRUE(reported.empty());
}

TEST_F(SerialCommTest, DisconnectIsHarmlessWhenRepeated)
{
    EXPECT_TRUE(serial.Disconnect());
    EXPECT_FALSE(serial.IsConnected());
    EXPECT_TRUE(serial.Disconnect());
    EXPECT_FALSE(serial.Send("VIEW"));
    EXPECT_EQ(serial.ReadAvailable(), "");
}

TEST_F(SerialCommTest, DeviceThatHangsUpIsLostAndASendToItReportsOnce)
{
    // Alive and quiet: nothing pending is no error.
    EXPECT_EQ(serial.ReadAvailable(), "");
    EXPECT_FALSE(serial.DeviceLost());

    pty.CloseMaster(); // the far end is gone, as when a USB adapter is pulled
    EXPECT_EQ(serial.ReadAvailable(), "");
    EXPECT_TRUE(serial.DeviceLost());
    EXPECT_TRUE(serial.IsConnected()); // closing the port is the window's decision
    EXPECT_TRUE(reported.empty());     // a read that fails is quiet, like one that finds nothing

    EXPECT_FALSE(serial.Send("VIEW"));
    EXPECT_EQ(serial.WriteParameter("APN", "internet"), SerialComm::ParameterResult::NotSent);
    ASSERT_EQ(reported.size(), 2u); // one per failed send, nothing else
    EXPECT_EQ(reported[0], "Error: Exception sending data to device!");
    EXPECT_EQ(reported[1], reported[0]);

    serial.Disconnect();
    EXPECT_FALSE(serial.DeviceLost());
}

TEST_F(SerialCommTest, DeviceLostWhileWaitingForTheAnswerIsNoAnswer)
{
    // The hang-up comes as soon as the line has arrived. The wait goes on to its
    // limit (2000 ms) anyway, which starts to run out only once the link has seen
    // the hang-up, and then passes in 20 ms.
    std::thread terminal([this] {
        pty.Read(2000, 0);
        pty.CloseMaster();
    });
    {
        TickHeldUntil held([this] { return serial.DeviceLost(); }, 100);
        EXPECT_EQ(serial.WriteParameter("APN", "internet"), SerialComm::ParameterResult::NoAnswer);
    }
    terminal.join();
    EXPECT_TRUE(serial.DeviceLost());
    EXPECT_TRUE(reported.empty());
}

TEST_F(SerialCommTest, AnswerThatNeverEndsIsARefusalShownShort)
{
    // A terminal that floods instead of answering: no prompt ever comes.
    std::thread terminal([this] {
        pty.Read(2000, 30);
        const std::string line(79, 'x');
        for (size_t sent = 0; sent <= SerialComm::kMaxParameterAnswer + 4096; sent += 81)
            pty.Write(line + "\r\n");
    });
    EXPECT_EQ(serial.WriteParameter("APN", "internet"), SerialComm::ParameterResult::Refused);
    terminal.join();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], "Error: " + wxString(SerialComm::kMaxShownAnswer, 'x') + " ...");
}

TEST(SerialCommPort, BusyPortIsRefusedAndLeftAlone)
{
    ScopedWorkDir dir;
    Pty pty;
    LinkPort(5, pty.SlavePath());
    // Another program holds the port: it has it open with the lock taken.
    const int holder = ::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);

    SerialComm serial;
    serial.SetPortName("com5");
    EXPECT_FALSE(serial.Connect());
    EXPECT_FALSE(serial.IsConnected());
    ::close(holder);

    // Released, the same object connects on the next try.
    EXPECT_TRUE(serial.Connect());
    EXPECT_TRUE(serial.IsConnected());
}

TEST(SerialCommPort, EmptyOrUnknownPortNameDoesNotConnect)
{
    ScopedWorkDir dir;
    SerialComm serial;
    EXPECT_FALSE(serial.Connect());
    serial.SetPortName("com64");
    EXPECT_FALSE(serial.Connect());
    EXPECT_FALSE(serial.IsConnected());
}

// The far end of a pseudo-terminal stays open (the simulator, a socat bridge), so the
// device outlives our close: whatever Connect set on it must be undone by Disconnect,
// or the next open by an ordinary user is refused.
TEST(SerialCommPort, ClosedPortOpensAgainAndIsLeftAsItWasFound)
{
    ScopedWorkDir dir;
    Pty pty;
    LinkPort(5, pty.SlavePath());
    // Watches the device from beside the program (no lock taken, so not "busy").
    const int watcher = ::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(watcher, 0);
    const termios before = SetForeignSettings(watcher);

    SerialComm serial;
    serial.SetPortName("com5");
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(serial.Connect());
        EXPECT_EQ(ExclusiveFlag(watcher), 1); // nobody else opens it while we have it
        termios during{};
        ::tcgetattr(watcher, &during);
        EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u);
        EXPECT_EQ(cfgetospeed(&during), speed_t(B115200));
        serial.Disconnect();

        EXPECT_EQ(ExclusiveFlag(watcher), 0);
        termios after{};
        ::tcgetattr(watcher, &after);
        EXPECT_TRUE(SameSettings(after, before));
        // Any program (not only root) may open it again.
        const int other = ::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        EXPECT_GE(other, 0) << std::strerror(errno);
        if (other >= 0)
            ::close(other);
    }
    ::close(watcher);
    // Without anybody beside it, too.
    EXPECT_TRUE(serial.Connect());
    serial.Disconnect();
    EXPECT_TRUE(serial.Connect());
}

// Root opens any device node: this needs an ordinary user (scripts/test.sh runs the
// suite as one).
TEST(SerialCommPort, DeviceThatRefusesTheUserSaysWhichGroupGrantsAccess)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root is never refused a device; run as an ordinary user";
    ScopedWorkDir dir;
    Pty pty;
    LinkPort(6, pty.SlavePath());
    ASSERT_EQ(::chmod(pty.SlavePath().c_str(), 0), 0);

    SerialComm serial;
    serial.SetPortName("com6");
    LogCapture log;
    EXPECT_FALSE(serial.Connect());
    EXPECT_FALSE(serial.IsConnected());
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(log.Errors()[0], "com6 (" + pty.SlavePath() +
                                   "): no permission to use this port. Your user must be in the \"dialout\" "
                                   "group (then log out and log in again).");
}

// A real serial device's driver flag: only a connection asks for low latency, and
// gives the driver's own flag back. Runs on every serial device this user may open.
TEST(SerialCommPort, LowLatencyIsAskedOnlyByAConnectionAndGivenBack)
{
    ScopedWorkDir dir;
    int checked = 0;
    for (const char* pattern : {"/dev/ttyS%d", "/dev/ttyUSB%d", "/dev/ttyACM%d"}) {
        for (int n = 0; n < 32; ++n) {
            char device[32];
            std::snprintf(device, sizeof device, pattern, n);
            // Watches the device's flags from beside the program (no lock taken).
            const int watcher = ::open(device, O_RDWR | O_NOCTTY | O_NONBLOCK);
            if (watcher < 0)
                continue;
            const auto lowLatency = [watcher] {
                serial_struct ss{};
                return ::ioctl(watcher, TIOCGSERIAL, &ss) == 0 ? int(ss.flags & ASYNC_LOW_LATENCY) : -1;
            };
            const int before = lowLatency();
            LinkPort(7, device);
            SerialPort probe; // what discovery does
            if (before < 0 || !probe.Open("ports/com7", LineSettings{})) {
                ::close(watcher); // no driver flags, no UART behind the node, or busy
                continue;
            }
            SCOPED_TRACE(device);
            EXPECT_EQ(lowLatency(), before);
            probe.Close();
            EXPECT_EQ(lowLatency(), before);

            SerialComm serial;
            serial.SetPortName("com7");
            EXPECT_TRUE(serial.Connect());
            EXPECT_EQ(lowLatency(), int(ASYNC_LOW_LATENCY));
            serial.Disconnect();
            EXPECT_EQ(lowLatency(), before);
            ::close(watcher);
            ++checked;
        }
    }
    if (checked == 0)
        GTEST_SKIP() << "no serial device with driver flags that this user may open";
}
