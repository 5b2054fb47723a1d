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

// The terminal answers in two writes, the first ending right after a ">" inside a
// value: that ">" is no prompt, the answer goes on to the real one. A SAVE answered
// with other text than its echo is a refusal with the terminal's text.
TEST_F(ConsoleExchangeTest, EachCommandsAnswerIsClassified)
{
    using Outcome = ExchangeResult::Outcome;
    const struct {
        const char* what;
        ExchangeResult (*exchange)(SerialComm&);
        std::string command, first, second;
        Outcome outcome;
        wxString text, refusal;
    } cases[] = {
        {"VIEW, a password with > split after it", ExchangeView, "VIEW", "VIEW\r\nPASSWORD=ab>", "cdefg\r\n>",
         Outcome::Answered, "VIEW\nPASSWORD=ab>cdefg\n>", ""},
        {"DEFAULT, a text with > split after it", ExchangeDefault, "DEFAULT", "DEFAULT\r\nDone ->", " ok\r\n>",
         Outcome::Answered, "DEFAULT\nDone -> ok\n>", ""},
        {"SAVE confirmed", ExchangeSave, "SAVE", "SAVE\r\n", ">", Outcome::Answered, "SAVE\n>", ""},
        {"SAVE confirmed without echo", ExchangeSave, "SAVE", ">", "", Outcome::Answered, ">", ""},
        {"SAVE refused", ExchangeSave, "SAVE", "SAVE\r\nFlash write failed\r\n", ">", Outcome::Refused,
         "SAVE\nFlash write failed\n>", "Flash write failed"},
        {"SAVE refused, a text with > split after it", ExchangeSave, "SAVE", "SAVE\r\nsize >", " 4096\r\n>",
         Outcome::Refused, "SAVE\nsize > 4096\n>", "size  4096"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::thread terminal([this, &c] {
            EXPECT_EQ(pty.Read(2000, 30), c.command + "\r\n");
            pty.Write(c.first);
            Clock::SleepMs(100); // the program looks at the first piece alone
            if (!c.second.empty())
                pty.Write(c.second);
        });
        const ExchangeResult result = c.exchange(serial);
        terminal.join();
        EXPECT_EQ(result.outcome, c.outcome);
        wxString text = result.text; // line ends as they settled depend on the reads
        text.Replace("\r\n", "\n");
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(result.refusal, c.refusal);
        pty.Read(50); // nothing of this case is left for the next
        serial.ReadAvailable();
    }
}

TEST_F(ConsoleExchangeTest, SaveDropsInputPendingBeforeIt)
{
    pty.Write("late text of an earlier answer\r\n>");
    Clock::SleepMs(40);
    std::thread terminal([this] {
        EXPECT_EQ(pty.Read(2000, 30), "SAVE\r\n");
        pty.Write("SAVE\r\n>");
    });
    const ExchangeResult result = ExchangeSave(serial);
    terminal.join();
    EXPECT_EQ(result.outcome, ExchangeResult::Outcome::Answered);
    EXPECT_EQ(result.text, "SAVE\r\n>");
}

namespace {

// The answer as the exchange collects it: line ends settled before each new read.
ConsoleAnswer Collect(const std::vector<wxString>& pieces)
{
    ConsoleAnswer answer;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            answer.SettleLineEnds();
        answer.Append(pieces[i]);
    }
    return answer;
}

} // namespace

TEST(ConsoleAnswer, LineEndsSettleBeforeEachReadAndTheLastPieceStaysAsItCame)
{
    const struct { std::vector<wxString> pieces; wxString text; } cases[] = {
        {{"A\r", "\nB\r\n", ">"}, "A\nB\n>"},   // a pair split over two reads
        {{"x\r\r\n", ">"}, "x\n>"},             // CRs before an LF go with it
        {{"a", "b\r\n>"}, "ab\r\n>"},           // the piece with the prompt is not settled
        {{"\r", "\r", "y\r"}, "\r\ry\r"},       // CRs alone stay
    };
    // The prompt only as the answer's first character or right after a line end.
    const struct { std::vector<wxString> pieces; bool complete; } prompts[] = {
        {{">"}, true},
        {{"x\r\n", ">"}, true},        // the line end was settled before the prompt came
        {{"x\r", ">"}, true},
        {{"PASS=ab>"}, false},
        {{"PASS=ab", ">"}, false},       // a value's ">" arriving alone
        {{"PASS=ab>", "cd\r\n>"}, true},
    };
    for (const auto& c : prompts) {
        const ConsoleAnswer answer = Collect(c.pieces);
        EXPECT_EQ(answer.EndsWithPrompt(), c.complete) << answer.Text();
    }
    for (const auto& c : cases) {
        const ConsoleAnswer answer = Collect(c.pieces);
        EXPECT_EQ(answer.Text(), c.text);
        EXPECT_EQ(answer.EndsWithPrompt(), c.text.EndsWith("\n>"));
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
