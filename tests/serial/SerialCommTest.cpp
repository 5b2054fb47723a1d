// The serial link against a real pseudo-terminal: the test plays the terminal on
// the master side.
#include "serial/Clock.h"
#include "serial/SerialComm.h"

#include "tests/support/PtyLinkTest.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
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
    Clock::SetRateForTesting(50); // the 2000 ms limit passes in about 40 ms
    std::thread terminal = AnswerNextLine("APN=internet\r\n");
    EXPECT_FALSE(serial.SetParameter("APN", "internet"));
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
    Clock::SetRateForTesting(50);
    std::thread terminal([this] {
        pty.Read(2000, 30);
        pty.CloseMaster();
    });
    EXPECT_EQ(serial.WriteParameter("APN", "internet"), SerialComm::ParameterResult::NoAnswer);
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
