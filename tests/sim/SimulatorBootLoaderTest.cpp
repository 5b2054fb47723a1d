// The terminal simulator's boot loader, as a separate process over its pty: entry,
// the erase commands, the upload of S-record images made by the usual tools, the
// record check and the configured faults.
#include "tests/sim/SimPeer.h"
#include "tests/support/SimProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <unistd.h>

namespace {

std::vector<std::string> Quick(std::vector<std::string> args)
{
    args.insert(args.end(), {"--restart-delay-ms", "20", "--boot-window-ms", "2000", "--erase-ms", "0"});
    return args;
}

std::string RandomBytes(size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char& b : bytes)
        b = static_cast<char>(random() & 0xFF);
    return bytes;
}

std::vector<std::string> FileLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::istringstream in(ReadFileText(path));
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

// A record of the given type with a correct count and checksum.
std::string Record(int type, unsigned address, int addressBytes, const std::string& data)
{
    std::vector<unsigned> bytes = {static_cast<unsigned>(addressBytes + data.size() + 1)};
    for (int i = addressBytes - 1; i >= 0; --i)
        bytes.push_back((address >> (8 * i)) & 0xFF);
    for (const char c : data)
        bytes.push_back(static_cast<unsigned char>(c));
    unsigned sum = 0;
    std::string text = "S" + std::to_string(type);
    char hex[3];
    for (unsigned b : bytes) {
        sum += b;
        std::snprintf(hex, sizeof hex, "%02X", b);
        text += hex;
    }
    std::snprintf(hex, sizeof hex, "%02X", ~sum & 0xFF);
    return text + hex;
}

// HEXDWL from the boot loader prompt, answered by "Waiting data.".
void StartUpload(SimPeer& peer)
{
    peer.Serial().Send("HEXDWL");
    EXPECT_EQ(peer.ReadUntil("Waiting data."), "HEXDWL\r\nWaiting data.");
    peer.ReadUntil("\r\n");
}

// Sends the records the way the utility does: each one answered by exactly "O", the
// last one by "FW written. Starting.".
void Upload(SimPeer& peer, const std::vector<std::string>& records)
{
    for (size_t i = 0; i < records.size(); ++i) {
        peer.Serial().Send(records[i]);
        if (i + 1 < records.size()) {
            ASSERT_EQ(peer.ReadUntil("O"), "O") << "record " << i + 1;
        }
    }
    EXPECT_EQ(peer.ReadUntil("FW written. Starting.\r\n"), "FW written. Starting.\r\n");
}

} // namespace

TEST(SimulatorBootLoader, UploadOfAConvertedBinaryIsStoredByteForByte)
{
    const struct { const char* tool; const char* command; } cases[] = {
        {"srec_cat", "srec_cat fw.bin -binary -execution-start-address=0 -o fw.srec"},
        {"srec_cat, 32-bit addresses", "srec_cat fw.bin -binary -address-length=4 -execution-start-address=0 -o fw.srec"},
        {"objcopy", "objcopy -I binary -O srec fw.bin fw.srec"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        ScopedWorkDir dir;
        const std::string binary = RandomBytes(3000, 7);
        WriteFileText("fw.bin", binary);
        ASSERT_EQ(std::system(c.command), 0);
        const std::vector<std::string> records = FileLines("fw.srec");
        ASSERT_GT(records.size(), 10u);

        SimProcess sim(Quick({}));
        SimPeer peer(sim);
        peer.EnterBootLoader();
        StartUpload(peer);
        Upload(peer, records);
        EXPECT_EQ(sim.ReceivedRecords(), records);
        EXPECT_EQ(sim.ImageBytes(), binary);
        // The new firmware starts: the terminal restarts.
        peer.ReadUntil("Press ENTER to enter");
    }
}

TEST(SimulatorBootLoader, RecordsThatFailTheCheckAreRefusedAndNotStored)
{
    const std::string good = Record(1, 0x0000, 2, "ABCDEFGH");
    std::string badChecksum = good;
    badChecksum.back() = badChecksum.back() == '0' ? '1' : '0';
    std::string badCount = good;
    badCount.replace(2, 2, "0A");
    std::string notHex = good;
    notHex[6] = 'G';
    const struct { std::string record; std::string answer; } cases[] = {
        {badChecksum, "Bad checksum"},
        {badCount, "Bad byte count"},
        {good.substr(0, good.size() - 1), "Bad record"},
        {notHex, "Bad record"},
        {"S1", "Bad record"},
        {"S4" + good.substr(2), "Bad record type"},
        {Record(9, 0, 1, ""), "Bad byte count"}, // too short for its address
        {Record(5, 7, 2, ""), "Bad record count"}, // one data record was taken, not seven
        {"S1" + std::string(600, '0'), "Record too long"},
    };
    ScopedWorkDir dir;
    SimProcess sim(Quick({}));
    SimPeer peer(sim);
    peer.EnterBootLoader();
    StartUpload(peer);
    peer.Serial().Send(good);
    ASSERT_EQ(peer.ReadUntil("O"), "O");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        peer.Serial().Send(c.record);
        EXPECT_EQ(peer.ReadUntil("\r\n"), c.answer + "\r\n");
    }
    // The upload goes on after a refusal.
    const std::string next = Record(1, 0x0008, 2, "IJKLMNOP");
    peer.Serial().Send(next);
    EXPECT_EQ(peer.ReadUntil("O"), "O");
    EXPECT_EQ(sim.ReceivedRecords(), (std::vector<std::string>{good, next}));
}

TEST(SimulatorBootLoader, CancelLeavesTheUploadAndTheErasedTerminalWaitsForData)
{
    ScopedWorkDir dir;
    const std::vector<std::string> image = {Record(0, 0, 2, "hdr"), Record(1, 0x100, 2, "0123456789"),
                                            Record(1, 0x10A, 2, "abcdef"), Record(9, 0x100, 2, "")};
    SimProcess sim(Quick({}));
    SimPeer peer(sim);
    peer.EnterBootLoader();
    StartUpload(peer);
    peer.Serial().Send(image[0]);
    ASSERT_EQ(peer.ReadUntil("O"), "O");
    // The utility's cancel.
    peer.Serial().Send("Some dummy data to force exit from firmware update mode\r\n");
    EXPECT_EQ(peer.ReadUntil(">"), "Upload aborted\r\n>");

    // The firmware was erased: after a restart the boot loader waits for data at once.
    sim.Restart();
    const std::string restart = peer.ReadUntil("Waiting data.");
    EXPECT_EQ(restart.find("Press ENTER"), std::string::npos);
    peer.ReadUntil("\r\n");
    Upload(peer, image);
    EXPECT_EQ(sim.ReceivedRecords(), image);
    EXPECT_EQ(sim.ImageBytes(), "0123456789abcdef");
    // With its firmware written the terminal starts normally again.
    peer.ReadUntil("Press ENTER to enter");
}

TEST(SimulatorBootLoader, EraseDownloadsAndOtherCommandsAnswerWithThePrompt)
{
    ScopedWorkDir dir;
    SimProcess sim(Quick({}));
    SimPeer peer(sim);
    peer.EnterBootLoader();
    EXPECT_EQ(peer.Command("ERASE DOWNLOAD"), "ERASE DOWNLOAD\r\nAll Downloads erased.\r\n>");
    EXPECT_TRUE(sim.WaitForEvent("ERASE DOWNLOAD"));
    EXPECT_EQ(peer.Command("VIEW"), "VIEW\r\nUnknown command\r\n>");
    EXPECT_EQ(sim.Mode(), "boot");
}

TEST(SimulatorBootLoader, WaitingDataTerminalTakesRecordsAtOnce)
{
    ScopedWorkDir dir;
    SimProcess sim(Quick({"--waiting-data"}));
    SimPeer peer(sim);
    EXPECT_EQ(peer.ReadUntil("Waiting data.\r\n"), "\r\nWaiting data.\r\n");
    Upload(peer, {Record(1, 0, 2, "xy"), Record(9, 0, 2, "")});
    EXPECT_EQ(sim.ImageBytes(), "xy");
}

TEST(SimulatorBootLoader, UploadFaultsActOnTheNamedRecord)
{
    const std::vector<std::string> image = {Record(1, 0, 2, "one"), Record(1, 3, 2, "two"), Record(9, 0, 2, "")};
    const struct { std::vector<std::string> args; size_t records; std::string answer; const char* event; } cases[] = {
        {{"--bad-ack", "2"}, 2, "O\r\n", "record 2 answered wrongly"},
        {{"--bad-ack", "2", "--bad-ack-text", "Flash error\\r\\n"}, 2, "Flash error\r\n", "record 2 answered wrongly"},
        {{"--no-ack", "2"}, 2, "", "record 2 not answered"},
        {{"--no-end"}, 3, "", "record 3 end, not answered"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        ScopedWorkDir dir;
        SimProcess sim(Quick(c.args));
        SimPeer peer(sim);
        peer.EnterBootLoader();
        StartUpload(peer);
        for (size_t i = 0; i + 1 < c.records; ++i) {
            peer.Serial().Send(image[i]);
            ASSERT_EQ(peer.ReadUntil("O"), "O");
        }
        peer.Serial().Send(image[c.records - 1]);
        ASSERT_TRUE(sim.WaitForEvent(c.event));
        // Whatever the record caused went out before the mark.
        sim.SendRaw("MARK");
        EXPECT_EQ(peer.ReadUntil("MARK"), c.answer + "MARK");
    }
}

// A simulator that runs behind (here: stopped while the end text waits for its
// turnaround) still sends the end text before the restart that follows it.
TEST(SimulatorBootLoader, EndTextGoesOutEvenWhenTheRestartIsAlsoDueOnWaking)
{
    ScopedWorkDir dir;
    SimProcess sim({"--waiting-data", "--turnaround-ms", "1500"});
    SimPeer peer(sim);
    ASSERT_TRUE(peer.Connect());
    peer.ReadUntil("Waiting data.\r\n");
    const std::vector<std::string> records = {Record(1, 0, 2, "BV7 runs behind"), Record(9, 0, 2, "")};
    peer.Serial().Send(records[0]);
    ASSERT_EQ(peer.ReadUntil("O"), "O");
    peer.Serial().Send(records[1]);
    ASSERT_TRUE(sim.WaitForEvent("record 2 end"));
    // Stopped before the end text is due, woken after the restart is due too. (Were
    // this process itself held up past the turnaround, the text would simply go out
    // in time and the check below pass without testing anything.)
    ASSERT_EQ(::kill(sim.Pid(), SIGSTOP), 0);
    ::usleep(2000 * 1000);
    ASSERT_EQ(::kill(sim.Pid(), SIGCONT), 0);
    EXPECT_EQ(peer.ReadUntil("FW written. Starting.\r\n"), "FW written. Starting.\r\n");
    EXPECT_TRUE(sim.WaitForEvent("restart"));
}
