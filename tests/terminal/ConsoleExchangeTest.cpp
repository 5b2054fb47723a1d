// A console command and its answer up to the prompt, over a real pseudo-terminal.
#include "terminal/ConsoleExchange.h"

#include "serial/Clock.h"
#include "serial/SerialComm.h"

#include "tests/support/PtyLinkTest.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

class ConsoleExchangeTest : public PtyLinkTest
{
protected:
    void TearDown() override { Clock::SetRateForTesting(1); }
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

TEST(ConsoleAnswer, LineEndsSettleBeforeEachReadAndTheLastPieceStaysAsItCame)
{
    const struct { std::vector<wxString> pieces; wxString text; } cases[] = {
        {{"A\r", "\nB\r\n", ">"}, "A\nB\n>"},   // a pair split over two reads
        {{"x\r\r\n", ">"}, "x\n>"},             // CRs before an LF go with it
        {{"a", "b\r\n>"}, "ab\r\n>"},           // the piece with the prompt is not settled
        {{"\r", "\r", "y\r"}, "\r\ry\r"},       // CRs alone stay
    };
    for (const auto& c : cases) {
        ConsoleAnswer answer;
        for (size_t i = 0; i < c.pieces.size(); ++i) {
            if (i > 0)
                answer.SettleLineEnds();
            answer.Append(c.pieces[i]);
        }
        EXPECT_EQ(answer.Text(), c.text);
        EXPECT_EQ(answer.EndsWithPrompt(), c.text.EndsWith(">"));
    }
}

TEST(ConsoleAnswer, AFloodKeepsOnlyWholeLinesBeforeTheReply)
{
    ConsoleAnswer answer;
    const wxString line = "FLOOD 0123456789 abcdefghijklmnopqrstuvwxyz\r\n";
    wxString piece;
    while (piece.length() < 64 * 1024)
        piece += line;
    for (size_t sent = 0; sent < 4 * ConsoleAnswer::kMaxAnswerChars; sent += piece.length()) {
        answer.Append(piece);
        answer.SettleLineEnds();
    }
    answer.Append("SERVER=s\r\nVERSION=2\r\n>");
    ASSERT_TRUE(answer.EndsWithPrompt());
    const wxString text = answer.Text();
    EXPECT_LE(text.length(), ConsoleAnswer::kMaxAnswerChars + 32);
    EXPECT_TRUE(text.StartsWith("\nFLOOD ")) << text.Left(40); // cut after a line end
    EXPECT_TRUE(text.EndsWith("FLOOD 0123456789 abcdefghijklmnopqrstuvwxyz\nSERVER=s\r\nVERSION=2\r\n>"));

    // A line without end longer than the limit goes whole.
    ConsoleAnswer endless;
    endless.Append(wxString('x', ConsoleAnswer::kMaxAnswerChars + 1));
    endless.SettleLineEnds();
    endless.Append("\r\n>");
    EXPECT_EQ(endless.Text(), "\r\n>");
}
