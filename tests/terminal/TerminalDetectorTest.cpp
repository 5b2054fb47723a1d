// Catching the terminal while it starts, one look at the line at a time.
#include "terminal/TerminalDetector.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Action = TerminalDetector::Action;
using Log = TerminalDetector::LogUpdate;

// Each Look is one call to Feed. The text and tick go in, and the action, state and log are
// checked once the call returns.
struct Look
{
    wxString text;       // what the read returned
    std::uint32_t tick;  // when
    Action action;       // what the detector asks for
    int state;           // afterwards
    wxString log;        // what the log shows afterwards
};

// Plays the looks through a detector and a log that applies its updates.
void Play(const char* what, std::uint32_t startTick, const std::vector<Look>& looks)
{
    TerminalDetector detector(startTick);
    // The log starts with another session's text so that a Replace on the first look can be seen.
    // In every case the first look leaves only its own text in the log.
    wxString log = "text of an earlier session";
    for (size_t i = 0; i < looks.size(); ++i) {
        const Look& look = looks[i];
        const TerminalDetector::Step step = detector.Feed(look.text, look.tick);
        // An update that is neither Replace nor Append leaves the log as it was.
        if (step.log == Log::Replace)
            log = step.logText;
        else if (step.log == Log::Append)
            log += step.logText;
        // Each failure names its case and look index, so one Play call can cover several looks.
        EXPECT_EQ(step.action, look.action) << what << ", look " << i;
        EXPECT_EQ(detector.State(), look.state) << what << ", look " << i;
        EXPECT_EQ(log, look.log) << what << ", look " << i;
    }
}

} // namespace

TEST(TerminalDetector, StatesActionsAndLog)
{
    // A prompt seen before any space moves the state to 1 with no action. Only the next read,
    // which is empty, reports PromptReached.
    Play("already at the prompt", 0,
         {{"", 10, Action::None, 0, ""}, {">", 20, Action::None, 1, ">"}, {"", 30, Action::PromptReached, 1, ">"}});
    // The read after SendSpace starts the log afresh, so it shows only that read's empty text. A
    // '>' arriving later in state 1 reports PromptReached at once, without a quiet read after it.
    Play("start-up text, space, prompt", 0,
         {{"Boot 2.1\r\n", 10, Action::None, 0, "Boot 2.1\r\n"},
          {"Press SPACE to configure", 20, Action::SendSpace, 1, "Boot 2.1\r\nPress SPACE to configure"},
          {"", 30, Action::None, 1, ""},
          {"\r\nConsole\r\n", 40, Action::None, 1, "\r\nConsole\r\n"},
          {">", 50, Action::PromptReached, 1, "\r\nConsole\r\n>"}});
    Play("SPACE and prompt in one read: the prompt does not count", 0,
         {{"SPACE\r\n>", 10, Action::SendSpace, 1, "SPACE\r\n>"},
          {"", 20, Action::None, 1, ""},
          {">", 30, Action::PromptReached, 1, ">"}});
    Play("words split over reads", 0,
         {{"press SP", 10, Action::None, 0, "press SP"}, {"ACE", 20, Action::SendSpace, 1, "press SPACE"}});
    // The space goes out at 1000. At 21000, exactly 20000 ms later, the state is still 1. At 21001
    // it falls back to 0 and the log is extended rather than replaced. The next read then starts
    // the log afresh, and a new SPACE is answered again.
    Play("no prompt within 20000 ms after the space", 1000,
         {{"SPACE", 1000, Action::SendSpace, 1, "SPACE"},
          {"noise", 21000, Action::None, 1, "noise"},
          {"more", 21001, Action::None, 0, "noisemore"},
          {"", 21011, Action::None, 0, ""},
          {"SPACE", 21021, Action::SendSpace, 1, "SPACE"}});
    // The limit counts from the space even when nothing arrives: 20000 ms keeps state 1 and 20001
    // drops it to 0.
    Play("a terminal quiet after the space is waited for afresh", 0,
         {{"SPACE", 0, Action::SendSpace, 1, "SPACE"},
          {"", 20000, Action::None, 1, ""},
          {"", 20001, Action::None, 0, ""},
          {"Press SPACE", 30000, Action::SendSpace, 1, "Press SPACE"}});
    // The space goes out at 0xFFFFF010. Adding 20000 (0x4E20) wraps to 0x00003E30, where the state
    // is still 1; one tick later it is 0. So elapsed time is taken modulo 2^32.
    Play("the limit across the wrap of the tick counter", 0xFFFFF000u,
         {{"x", 0xFFFFF000u, Action::None, 0, "x"},
          {"SPACE", 0xFFFFF010u, Action::SendSpace, 1, "xSPACE"},
          {"y", 0x00003E30u, Action::None, 1, "y"},
          {"z", 0x00003E31u, Action::None, 0, "yz"}});
}

TEST(TerminalDetector, ModuleBannerFollowsTheCollectedText)
{
    TerminalDetector detector(0);
    // With nothing collected the answer is empty. A partial banner gives false until the next read
    // completes it across the read boundary, which gives true.
    EXPECT_FALSE(detector.Feed("", 10).moduleTerminal.has_value());
    EXPECT_EQ(detector.Feed("Brisvenda u", 20).moduleTerminal, std::optional<bool>(false));
    EXPECT_EQ(detector.Feed("KXM 3.0\r\nPress SPACE", 30).moduleTerminal, std::optional<bool>(true));
    EXPECT_FALSE(detector.Feed("", 40).moduleTerminal.has_value()); // forgotten with the space
    EXPECT_EQ(detector.Feed("Console\r\n", 50).moduleTerminal, std::optional<bool>(false));
    EXPECT_EQ(detector.Feed("Brisvenda KXM Module v2\r\n>", 60).moduleTerminal, std::optional<bool>(true));
}

TEST(TerminalDetector, ErrorTextOfTheFinalOutput)
{
    // The error text is what follows the '...' mark up to the prompt. There is none when SPACE
    // comes after the mark, when there is no mark, or when only line ends follow it.
    const struct { wxString received; std::optional<wxString> text; } cases[] = {
        {"Loading config...\r\nConfig damaged\r\n>", wxString("\r\nConfig damaged\r\n")},
        {"Init... v1.2 failed>", wxString(" v12 failed")},
        {"Wait...\r\nSPACE\r\nError\r\n>", std::nullopt},
        {"Console\r\n>", std::nullopt},
        {"Starting...\r\n>", std::nullopt}, // nothing to show
    };
    for (const auto& c : cases)
        EXPECT_EQ(DetectionErrorText(c.received), c.text) << c.received;
}

TEST(TerminalDetector, TalkWithoutEndKeepsItsDecisionsAndABoundedErrorText)
{
    // Megabytes of start-up text that never asks for a space, then the request split
    // over two reads: the decisions are those of the whole text.
    TerminalDetector detector(0);
    wxString piece;
    // 2000 copies of a 30-character line make 60 000 characters. 150 such reads send 9 000 000
    // characters without a space request.
    for (int i = 0; i < 2000; ++i) // 60 000 characters
        piece += "Loading modules, please wait\r\n";
    std::uint32_t tick = 0;
    for (int i = 0; i < 150; ++i) // 9 MB
        EXPECT_EQ(detector.Feed(piece, tick += 10).action, Action::None);
    EXPECT_EQ(detector.Feed(piece + "Press SP", tick += 10).action, Action::None);
    // The request is still found when 'Press SP' ends a 60 008-character read and 'ACE' starts the
    // next one.
    EXPECT_EQ(detector.Feed("ACE\r\n", tick += 10).action, Action::SendSpace);

    // After the space: an error mark followed by megabytes, then the prompt.
    detector.Feed("Init...", tick += 10);
    // 1 200 000 characters follow the mark. ErrorText keeps only kMaxErrorTextChars - 3 of them.
    for (int i = 0; i < 20; ++i)
        detector.Feed(wxString('e', 60000), tick += 10);
    EXPECT_EQ(detector.Feed(">", tick += 10).action, Action::PromptReached);
    const std::optional<wxString> error = detector.ErrorText();
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, wxString('e', TerminalDetector::kMaxErrorTextChars - 3));
}
