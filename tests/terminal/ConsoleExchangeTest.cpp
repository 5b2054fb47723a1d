// A console command and its answer up to the prompt, over a real pseudo-terminal.
#include "terminal/ConsoleExchange.h"

#include "serial/Clock.h"
#include "serial/SerialComm.h"

#include "tests/support/Pty.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

class ConsoleExchangeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        LinkPort(3, pty.SlavePath());
        serial.SetPortName("com3");
        ASSERT_TRUE(serial.Connect());
    }
    void TearDown() override { Clock::SetRateForTesting(1); }

    ScopedWorkDir dir;
    Pty pty;
    SerialComm serial;
};

} // namespace

TEST_F(ConsoleExchangeTest, AnswerUpToThePromptWithLineEndsMadeSingle)
{
    std::thread terminal([this] {
        EXPECT_EQ(pty.Read(2000, 30), "VIEW\r\n");
        pty.Write("VIEW\r\nAPN=internet\r");
        Clock::SleepMs(40);
        pty.Write("\nPORT=4040\r\n");
        Clock::SleepMs(40);
        pty.Write(">");
    });
    const ExchangeResult answer = ExchangeCommand(serial, "VIEW");
    terminal.join();
    ASSERT_EQ(answer.outcome, ExchangeResult::Outcome::Answered);
    EXPECT_EQ(answer.text, "VIEW\nAPN=internet\nPORT=4040\n>");
}

TEST_F(ConsoleExchangeTest, PendingInputEndingWithThePromptIsTheWholeAnswer)
{
    pty.Write("DEFAULT\r\nDone\r\n>");
    Clock::SleepMs(40);
    const ExchangeResult answer = ExchangeCommand(serial, "VIEW");
    ASSERT_EQ(answer.outcome, ExchangeResult::Outcome::Answered);
    EXPECT_EQ(answer.text, "DEFAULT\r\nDone\r\n>");
    EXPECT_EQ(pty.Read(500), "VIEW\r\n");
}

TEST_F(ConsoleExchangeTest, NoPromptInTimeIsNoAnswer)
{
    Clock::SetRateForTesting(100); // the 10000 ms limit passes in about 100 ms
    pty.Write("SAVE\r\nWriting flash");
    const ExchangeResult answer = ExchangeCommand(serial, "SAVE");
    EXPECT_EQ(answer.outcome, ExchangeResult::Outcome::NoAnswer);
    EXPECT_EQ(pty.Read(500), "SAVE\r\n");
}
