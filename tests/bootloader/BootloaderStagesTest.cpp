// The boot loader stages as plain logic: detection and command stage fed with output,
// and the rules of the upload (positions, reply tail, model words).
#include "bootloader/BootloaderCommand.h"
#include "bootloader/BootloaderDetection.h"
#include "bootloader/FirmwareUpload.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Event = BootloaderDetection::Event;

// One piece of boot loader output fed to detection, the tick at which it arrives, the event that
// Feed must return for it and the state expected afterwards: 0 before a banner is found (or after
// the limit drops it), 1 once the banner is found.
struct Step
{
    const char* piece;
    std::uint32_t now;
    Event event;
    int state;
};

// A named run of pieces, with the tick passed to Start before the first piece.
struct Script
{
    const char* name;
    std::uint32_t start;
    std::vector<Step> steps;
};

} // namespace

TEST(BootloaderDetectionTest, FollowsBannerPromptAndWaitingData)
{
    const Script scripts[] = {
        {"banner split across reads, then the prompt", 0,
         {{"boot v2\r\nPress EN", 10, Event::None, 0},
          {"TER to enter", 20, Event::BannerFound, 1},
          {"\r\n", 30, Event::None, 1},
          {">", 40, Event::PromptReached, 1}}},
        {"a prompt in the banner's own piece does not count", 0,
         {{"Press ENTER to enter\r\n>", 10, Event::BannerFound, 1},
          {"\r\n", 20, Event::None, 1},
          {"\r\n>", 30, Event::PromptReached, 1}}},
        {"banner and waiting data in one piece count as the banner", 0,
         {{"Waiting data.\r\nPress ENTER to enter", 10, Event::BannerFound, 1}}},
        {"waiting data before any banner", 0,
         {{"Wait", 10, Event::None, 0}, {"ing data.\r\n", 20, Event::WaitingForData, 0}}},
        {"markers are case-sensitive", 0,
         {{"press enter to enter\r\nWAITING DATA.", 10, Event::None, 0}}},
        {"waiting data after the banner is not a marker", 0,
         {{"Press ENTER to enter", 10, Event::BannerFound, 1},
          {"Waiting data.", 20, Event::None, 1}}},
        {"no prompt within 2000 ms of the banner: back to the banner", 100,
         {{"Press ENTER to enter", 1000, Event::BannerFound, 1},
          {"noise", 3000, Event::None, 1},          // exactly 2000 ms: not exceeded
          {"more", 3001, Event::None, 0},           // exceeded: the text is dropped
          {">", 3002, Event::None, 0},              // state 0 does not look for the prompt
          {"Press ENTER to enter", 3100, Event::BannerFound, 1},
          {">", 3200, Event::PromptReached, 1}}},
        {"the limit counts across the tick's wrap-around", 0xFFFFFF00u,
         {{"Press ENTER to enter", 0xFFFFFF00u, Event::BannerFound, 1},
          {"x", 0x00000500u, Event::None, 1},       // 1536 ms later
          {">", 0x00000600u, Event::PromptReached, 1}}},
    };
    // Each script gets a fresh detection, so no state or gathered text carries over from one
    // script to the next.
    for (const Script& script : scripts) {
        SCOPED_TRACE(script.name);
        BootloaderDetection detection;
        // The state must be 0 straight after Start, before any piece is fed.
        detection.Start(script.start);
        EXPECT_EQ(detection.State(), 0);
        for (const Step& step : script.steps) {
            SCOPED_TRACE(step.piece);
            // Event and state are checked after every piece, and the nested trace names that
            // piece, so a wrong transition is pinned to the piece that caused it.
            EXPECT_EQ(detection.Feed(step.piece, step.now), step.event);
            EXPECT_EQ(detection.State(), step.state);
        }
    }
}

TEST(BootloaderDetectionTest, KeepsWhatDetectionGatheredForTheLog)
{
    // Text is kept in arrival order, including the piece that raised WaitingForData; it is not
    // cleared when a marker is found.
    BootloaderDetection detection;
    detection.Start(0);
    detection.Feed("boot\r\n", 1);
    detection.Feed("Waiting data.\r\n", 2);
    EXPECT_EQ(detection.Buffer(), "boot\r\nWaiting data.\r\n");
}

TEST(BootloaderCommandTest, RemovesTheEchoFromTheFirstPieceOnly)
{
    // Only the first piece goes through TakeFirstPiece, which strips every copy of the command
    // word; later pieces are appended unchanged. A case counts as complete when the buffer holds
    // the completion text.
    const struct
    {
        const char* name;
        const char* first;
        std::vector<const char*> later;
        const char* buffer;
        bool complete;
    } cases[] = {
        {"echo removed, completion later", "HEXDWL\r\n", {"Erasing...\r\n", "Waiting data.\r\n"},
         "\r\nErasing...\r\nWaiting data.\r\n", true},
        {"every echo in the first piece removed", "HEXDWLHEXDWL\r\n", {}, "\r\n", false},
        {"an echo arriving later stays", "", {"HEXDWL\r\n"}, "HEXDWL\r\n", false},
        {"completion split across pieces", "HEXDWL", {"Waiting ", "data."}, "Waiting data.", true},
        {"completion in the first piece", "HEXDWL\r\nWaiting data.", {}, "\r\nWaiting data.", true},
        {"completion is case-sensitive", "", {"waiting data."}, "waiting data.", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh command for each case, so neither the buffer nor the completion check carries
        // over.
        BootloaderCommand command("HEXDWL", "Waiting data.");
        command.TakeFirstPiece(c.first);
        for (const char* piece : c.later)
            command.Append(piece);
        EXPECT_EQ(command.Buffer(), c.buffer);
        EXPECT_EQ(command.IsComplete(), c.complete);
    }
}

TEST(BootloaderCommandTest, TimesOutOnlyOnceMoreThan60000MsHavePassed)
{
    BootloaderCommand erase("ERASE DOWNLOAD", "All Downloads erased.");
    erase.TakeFirstPiece("ERASE DOWNLOAD\r\n");
    // TakeFirstPiece works before Begin, and removing the echo leaves only the line end.
    EXPECT_EQ(erase.Buffer(), "\r\n");
    erase.Begin(0xFFFF0000u);
    // The limit is inclusive: exactly 60000 ms elapsed is not yet a timeout, and 60001 ms is.
    EXPECT_FALSE(erase.TimedOut(0xFFFF0000u + 60000u));
    EXPECT_TRUE(erase.TimedOut(0xFFFF0000u + 60001u)); // across the wrap-around
    // Completion is judged from the buffer alone, so text that arrives after the time limit still
    // makes IsComplete true.
    erase.Append("All Downloads erased.\r\n");
    EXPECT_TRUE(erase.IsComplete());
}

TEST(FirmwareUploadRulesTest, PositionsFollowTheAcknowledgedRecords)
{
    // For three records, each acknowledgement moves the position 33 up from 5. With 4096 records,
    // 1 acknowledged stays at 5 while 41 already reaches 6, and all but one acknowledged reaches
    // 104.
    const struct { std::size_t acknowledged, count; int position; } cases[] = {
        {0, 3, 5}, {1, 3, 38}, {2, 3, 71},
        {0, 1, 5},
        {1, 2, 55},
        {4095, 4096, 104}, {1, 4096, 5}, {41, 4096, 6},
        {100000, 100001, 104}, // no overflow for large images
    };
    for (const auto& c : cases)
        EXPECT_EQ(FirmwareUpload::Position(c.acknowledged, c.count), c.position)
            << c.acknowledged << " of " << c.count;
}

TEST(FirmwareUploadRulesTest, ReplyIsCutToItsLast100Characters)
{
    // A reply shorter than 100 characters is kept whole, exactly 100 is kept unchanged, and a
    // 150-character reply loses its first 50 characters.
    EXPECT_EQ(FirmwareUpload::ReplyTail("O\r\n"), "O\r\n");
    const wxString hundred(wxUniChar('b'), 100);
    EXPECT_EQ(FirmwareUpload::ReplyTail(hundred), hundred);
    const wxString reply = wxString(wxUniChar('a'), 50) + hundred;
    EXPECT_EQ(FirmwareUpload::ReplyTail(reply), hundred);
}

TEST(FirmwareUploadRulesTest, ModelWordsFollowTheTerminalFlags)
{
    // When the first flag is true it alone decides the words; the second flag picks Wifi or GPRS
    // only when the first flag is false.
    EXPECT_EQ(TerminalModelWords(true, true), "uKXP/mKXP");
    EXPECT_EQ(TerminalModelWords(true, false), "uKXP/mKXP");
    EXPECT_EQ(TerminalModelWords(false, true), "KXM Wifi");
    EXPECT_EQ(TerminalModelWords(false, false), "KXM GPRS");
}
