// The boot loader's protocol loops without a window: catching the boot loader after a
// restart (BootloaderEntry) and one command to its completion text
// (BootloaderCommandRun), over the program's own SerialComm, against scripted
// pseudo-terminal peers and against the terminal simulator as a separate process,
// including a device that vanishes and one that floods the line; and the upload
// (FirmwareUpload) against the simulator when the device vanishes or floods.
#include "bootloader/BootloaderCommandRun.h"
#include "bootloader/BootloaderEntry.h"
#include "bootloader/BootloaderProtocol.h"
#include "bootloader/FirmwareUpload.h"
#include "serial/Clock.h"
#include "serial/SerialComm.h"

#include "tests/support/Pty.h"
#include "tests/support/SimProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// What a stage reported through its callbacks, and the user's cancel.
class Recorder
{
public:
    // Cancels at the first update without a message for which this holds.
    std::function<bool(const Recorder&)> cancelWhen;

    BootloaderStageCallbacks Callbacks()
    {
        BootloaderStageCallbacks callbacks;
        callbacks.progress = [this](int position, const wxString& message) {
            ++m_updates;
            if (m_positions.empty() || m_positions.back() != position)
                m_positions.push_back(position);
            m_last = position;
            if (!message.empty())
                m_messages.push_back(message);
            return message.empty() ? !(cancelWhen && cancelWhen(*this)) : true;
        };
        callbacks.log = [this](const wxString& text) { m_log += text.utf8_string(); };
        return callbacks;
    }

    const std::vector<int>& Positions() const { return m_positions; }
    const std::vector<wxString>& Messages() const { return m_messages; }
    const std::string& Log() const { return m_log; }
    int Updates() const { return m_updates; }
    int Last() const { return m_last; }

private:
    std::vector<int> m_positions;
    std::vector<wxString> m_messages;
    std::string m_log;
    std::atomic<int> m_updates{0};
    std::atomic<int> m_last{-1};
};

// One step of a scripted terminal on the far end of a pseudo-terminal.
struct Step
{
    enum Kind { Write, Expect, Pause, AwaitDrop, AwaitUpdate, Hangup } kind;
    std::string text{}; // Write: bytes to send; Expect: what the program must have sent by now
    int ms = 0;         // Pause
};

// Plays the script in a thread of its own while the stage runs; every wait is bounded.
class ScriptedPeer
{
public:
    ScriptedPeer(Pty& pty, std::vector<Step> steps, const Recorder& recorder)
        : m_thread([this, &pty, steps = std::move(steps), &recorder] { Play(pty, steps, recorder); })
    {
    }
    ~ScriptedPeer() { Join(); }
    void Join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    // Everything the program sent; valid after Join.
    const std::string& Received() const { return m_received; }
    const std::string& Failure() const { return m_failure; }
    bool HungUp() const { return m_hungUp; }

private:
    void Play(Pty& pty, const std::vector<Step>& steps, const Recorder& recorder)
    {
        for (const Step& step : steps) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            switch (step.kind) {
            case Step::Write:
                pty.Write(step.text);
                break;
            case Step::Expect:
                while (m_received.find(step.text) == std::string::npos) {
                    if (std::chrono::steady_clock::now() > deadline) {
                        m_failure = "\"" + step.text + "\" never came; got \"" + m_received + "\"";
                        return;
                    }
                    m_received += pty.Read(50, 10);
                }
                break;
            case Step::Pause:
                std::this_thread::sleep_for(std::chrono::milliseconds(step.ms));
                break;
            case Step::AwaitDrop: // the stage has gone back from position 1 to 0
                while (recorder.Last() != 0) {
                    if (std::chrono::steady_clock::now() > deadline) {
                        m_failure = "the stage never went back to position 0";
                        return;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                break;
            case Step::AwaitUpdate: // the stage has reported at least once
                while (recorder.Updates() == 0) {
                    if (std::chrono::steady_clock::now() > deadline) {
                        m_failure = "the stage never reported";
                        return;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                break;
            case Step::Hangup:
                m_received += pty.Read(50, 10);
                pty.CloseMaster();
                m_hungUp = true;
                return;
            }
        }
        m_received += pty.Read(100, 20);
    }

    std::string m_received;
    std::string m_failure;
    std::atomic<bool> m_hungUp{false};
    std::thread m_thread;
};

// A stage run against a scripted peer on ports/com1.
class StageRunTest : public testing::Test
{
protected:
    void SetUp() override
    {
        LinkPort(1, pty->SlavePath());
        serial.SetPortName("com1");
        ASSERT_TRUE(serial.Connect());
    }
    void TearDown() override { Clock::SetRateForTesting(1); }

    ScopedWorkDir dir;
    std::unique_ptr<Pty> pty = std::make_unique<Pty>();
    SerialComm serial;
};

constexpr const char* kBanner = "Press ENTER to enter boot loader\r\n";
constexpr const char* kDeviceFound = "Device found";
constexpr const char* kErasing = "Please wait.\nErasing memory ...";

// Cancels once the stage has passed `passes` more updates after the peer hung up:
// a count of passes, not a time.
std::function<bool(const Recorder&)> CancelAfterHangup(const ScriptedPeer* const* peer, int passes)
{
    auto since = std::make_shared<int>(-1);
    return [peer, passes, since](const Recorder& r) {
        if (!*peer || !(*peer)->HungUp())
            return false;
        if (*since < 0)
            *since = r.Updates();
        return r.Updates() - *since >= passes;
    };
}

} // namespace

TEST_F(StageRunTest, EntryFollowsTheTerminal)
{
    using Outcome = BootloaderEntry::Outcome;
    const struct
    {
        const char* name;
        int clockRate;
        std::vector<Step> script;
        Outcome outcome;
        std::string sent;        // everything the program sent
        std::vector<int> positions;
        std::string gathered;
    } cases[] = {
        {"banner split across reads, answered once, then the prompt", 1,
         {{Step::Write, "boot v2\r\nPress EN"}, {Step::Pause, "", 30}, {Step::Write, "TER to enter\r\n"},
          {Step::Expect, "\r"}, {Step::Write, "\r\n>"}},
         Outcome::PromptReached, "\r", {0, 1}, ""},
        {"a prompt in the banner's own piece does not count", 1,
         {{Step::Write, std::string(kBanner) + ">"}, {Step::Expect, "\r"}, {Step::Pause, "", 30},
          {Step::Write, "\r\n>"}},
         Outcome::PromptReached, "\r", {0, 1}, ""},
        {"no prompt within 2000 ms of the banner: the banner again", 100,
         {{Step::Write, kBanner}, {Step::Expect, "\r"}, {Step::Pause, "", 50}, {Step::Write, "noise"},
          {Step::AwaitDrop}, {Step::Write, kBanner}, {Step::Expect, "\r\r"}, {Step::Write, "\r\n>"}},
         Outcome::PromptReached, "\r\r", {0, 1, 0, 1}, ""},
        {"waiting data before the banner: nothing is sent", 1, {{Step::Write, "Waiting data.\r\n"}},
         Outcome::WaitingForData, "", {0, 1}, "Waiting data.\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Clock::SetRateForTesting(c.clockRate);
        Recorder recorder;
        ScriptedPeer peer(*pty, c.script, recorder);
        BootloaderEntry entry(serial);
        EXPECT_EQ(entry.Run(recorder.Callbacks()), c.outcome);
        peer.Join();
        Clock::SetRateForTesting(1);
        EXPECT_EQ(peer.Failure(), "");
        EXPECT_EQ(peer.Received(), c.sent);
        EXPECT_EQ(recorder.Positions(), c.positions);
        EXPECT_EQ(recorder.Messages(), std::vector<wxString>(c.positions.size() / 2, kDeviceFound));
        EXPECT_EQ(entry.Gathered(), c.gathered);
        // Every piece is shown as it arrives: the log is what the terminal sent.
        std::string written;
        for (const Step& step : c.script)
            if (step.kind == Step::Write)
                written += step.text;
        EXPECT_EQ(recorder.Log(), written);
        serial.ReadAvailable();
    }
}

TEST_F(StageRunTest, EntryOnAVanishedDeviceWaitsForTheCancelAndSendsNothing)
{
    Recorder recorder;
    const ScriptedPeer* peerPointer = nullptr;
    recorder.cancelWhen = CancelAfterHangup(&peerPointer, 50);
    ScriptedPeer peer(*pty, {{Step::Write, "boot v2\r\n"}, {Step::Hangup}}, recorder);
    peerPointer = &peer;
    BootloaderEntry entry(serial);
    EXPECT_EQ(entry.Run(recorder.Callbacks()), BootloaderEntry::Outcome::Cancelled);
    peer.Join();
    EXPECT_EQ(peer.Received(), "");
    EXPECT_EQ(recorder.Log(), "boot v2\r\n");
    EXPECT_EQ(recorder.Positions(), std::vector<int>{0});
}

TEST_F(StageRunTest, CommandRunsToItsCompletionText)
{
    using Outcome = BootloaderCommandRun::Outcome;
    const struct
    {
        const char* name;
        const char* word;
        const char* completion;
        int clockRate;
        std::string pending;     // already waiting on the line when the command goes out
        std::vector<Step> script;
        Outcome outcome;
        std::string log;         // the first piece after the command is never shown
        std::string gathered;
    } cases[] = {
        // The stage's first update comes after its first read: what the peer writes
        // after it is a later piece.
        {"echo removed from the first piece only", "HEXDWL", "Waiting data.", 1, "HEXDWL\r\n",
         {{Step::Expect, "HEXDWL\r\n"}, {Step::AwaitUpdate}, {Step::Write, "HEXDWL\r\nErasing...\r\n"},
          {Step::Pause, "", 30}, {Step::Write, "Waiting data.\r\n"}},
         Outcome::Completed, "HEXDWL\r\nErasing...\r\nWaiting data.\r\n",
         "\r\nHEXDWL\r\nErasing...\r\nWaiting data.\r\n"},
        {"completion text split across reads", "ERASE DOWNLOAD", "All Downloads erased.", 1, "",
         {{Step::Expect, "ERASE DOWNLOAD\r\n"}, {Step::AwaitUpdate}, {Step::Write, "All Down"},
          {Step::Pause, "", 30}, {Step::Write, "loads erased.\r\n"}},
         Outcome::Completed, "All Downloads erased.\r\n", "All Downloads erased.\r\n"},
        {"completion text never comes: 60000 ms", "HEXDWL", "Waiting data.", 200, "",
         {{Step::Expect, "HEXDWL\r\n"}}, Outcome::TimedOut, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Clock::SetRateForTesting(c.clockRate);
        if (!c.pending.empty()) {
            pty->Write(c.pending);
            serial.WaitForData(5000);
        }
        Recorder recorder;
        ScriptedPeer peer(*pty, c.script, recorder);
        BootloaderCommandRun command(serial, c.word, c.completion);
        EXPECT_EQ(command.Run(recorder.Callbacks()), c.outcome);
        Clock::SetRateForTesting(1);
        peer.Join();
        EXPECT_EQ(peer.Failure(), "");
        EXPECT_EQ(peer.Received(), std::string(c.word) + "\r\n");
        EXPECT_EQ(recorder.Positions(), std::vector<int>{Bootloader::kPositionPromptReached});
        EXPECT_EQ(recorder.Messages(), std::vector<wxString>{kErasing});
        EXPECT_EQ(recorder.Log(), c.log);
        EXPECT_EQ(command.Gathered(), c.gathered);
        serial.ReadAvailable();
    }
}

TEST_F(StageRunTest, CommandOnAVanishedDeviceRunsToItsLimitOrIsNotSent)
{
    // Gone after the command: the wait runs to its limit, as for a silent terminal.
    {
        Clock::SetRateForTesting(200);
        Recorder recorder;
        ScriptedPeer peer(*pty, {{Step::Expect, "HEXDWL\r\n"}, {Step::Hangup}}, recorder);
        BootloaderCommandRun command(serial, "HEXDWL", "Waiting data.");
        EXPECT_EQ(command.Run(recorder.Callbacks()), BootloaderCommandRun::Outcome::TimedOut);
        Clock::SetRateForTesting(1);
        peer.Join();
        EXPECT_EQ(recorder.Log(), "");
    }
    // Gone before the command: the link refuses it and says why; nothing is waited for.
    std::vector<wxString> reported;
    serial.SetErrorReporter([&reported](const wxString& message, const wxString&) { reported.push_back(message); });
    Recorder recorder;
    BootloaderCommandRun command(serial, "ERASE DOWNLOAD", "All Downloads erased.");
    EXPECT_EQ(command.Run(recorder.Callbacks()), BootloaderCommandRun::Outcome::SendFailed);
    EXPECT_EQ(reported, std::vector<wxString>{"Exception sending data to device!"});
    EXPECT_TRUE(recorder.Positions().empty());
}

// Against the simulator: the real boot loader dialogue, its faults and its floods.
TEST(BootloaderStagesAgainstTheSimulator, EntryAndCommandsEndAsTheTerminalDoes)
{
    enum class Fault { None, Flood, Hangup };
    const struct
    {
        const char* name;
        std::vector<std::string> args;
        Fault duringEntry;
        BootloaderEntry::Outcome entry;
        const char* word; // null: no command
        const char* completion;
        Fault duringCommand;
        BootloaderCommandRun::Outcome command;
        std::string received; // everything the simulator received
    } cases[] = {
        {"firmware download command", {}, Fault::None, BootloaderEntry::Outcome::PromptReached, "HEXDWL",
         "Waiting data.", Fault::None, BootloaderCommandRun::Outcome::Completed, "\rHEXDWL\r\n"},
        {"erase of the downloads", {}, Fault::None, BootloaderEntry::Outcome::PromptReached, "ERASE DOWNLOAD",
         "All Downloads erased.", Fault::None, BootloaderCommandRun::Outcome::Completed, "\rERASE DOWNLOAD\r\n"},
        {"boot loader waiting for data", {"--waiting-data"}, Fault::None, BootloaderEntry::Outcome::WaitingForData,
         nullptr, nullptr, Fault::None, {}, ""},
        {"flood while the restart is awaited", {"--restart-delay-ms", "100000"}, Fault::Flood,
         BootloaderEntry::Outcome::Cancelled, nullptr, nullptr, Fault::None, {}, ""},
        {"device gone while the restart is awaited", {"--restart-delay-ms", "100000"}, Fault::Hangup,
         BootloaderEntry::Outcome::Cancelled, nullptr, nullptr, Fault::None, {}, ""},
        {"flood while the erase runs", {"--erase-ms", "100000"}, Fault::None, BootloaderEntry::Outcome::PromptReached,
         "HEXDWL", "Waiting data.", Fault::Flood, BootloaderCommandRun::Outcome::TimedOut, "\rHEXDWL\r\n"},
        {"device gone while the erase runs", {"--erase-ms", "100000"}, Fault::None,
         BootloaderEntry::Outcome::PromptReached, "HEXDWL", "Waiting data.", Fault::Hangup,
         BootloaderCommandRun::Outcome::TimedOut, "\rHEXDWL\r\n"},
    };
    constexpr std::size_t kFloodBytes = 1024 * 1024;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedWorkDir dir;
        std::vector<std::string> args = {"--boot-window-ms", "2000"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SimProcess sim(args);
        SerialComm serial;
        serial.SetPortName(sim.PortName());
        ASSERT_TRUE(serial.Connect());

        // The fault goes in at the stage's first update; a flood is waited out by its
        // size in the log, a vanished device by a count of passes.
        auto run = [&sim](Fault fault, auto& stage, std::size_t logBefore, bool cancelAfterFault) {
            Recorder recorder;
            bool injected = false;
            int passesAfter = 0;
            recorder.cancelWhen = [&](const Recorder& r) {
                if (fault == Fault::None)
                    return false;
                if (!injected) {
                    injected = true;
                    if (fault == Fault::Hangup) {
                        sim.HangUp();
                        return false;
                    }
                    // The simulator floods only a port it has seen opened.
                    if (!sim.WaitForEvent("port opened")) {
                        ADD_FAILURE() << "the simulator never saw the port opened";
                        return true;
                    }
                    sim.Flood(kFloodBytes);
                    return false;
                }
                if (!cancelAfterFault)
                    return false;
                return fault == Fault::Flood ? r.Log().size() >= logBefore + kFloodBytes : ++passesAfter >= 50;
            };
            auto outcome = stage.Run(recorder.Callbacks());
            return std::make_pair(outcome, recorder.Log());
        };

        BootloaderEntry entry(serial);
        const auto [entryOutcome, entryLog] = run(c.duringEntry, entry, 0, true);
        EXPECT_EQ(entryOutcome, c.entry);
        if (c.duringEntry == Fault::Flood) {
            EXPECT_GE(entryLog.size(), kFloodBytes); // all of it shown, none of it kept
        }
        EXPECT_LE(entry.Gathered().length(), Bootloader::kGatheredKeepLength + SerialComm::kMaxReadPerCall);
        if (c.word) {
            BootloaderCommandRun command(serial, c.word, c.completion);
            if (c.duringCommand != Fault::None)
                Clock::SetRateForTesting(100); // the 60000 ms limit
            const auto [commandOutcome, commandLog] = run(c.duringCommand, command, 0, false);
            Clock::SetRateForTesting(1);
            EXPECT_EQ(commandOutcome, c.command);
            EXPECT_LE(command.Gathered().length(), Bootloader::kGatheredKeepLength + SerialComm::kMaxReadPerCall);
            if (c.command == BootloaderCommandRun::Outcome::Completed) {
                EXPECT_NE(command.Gathered().find(c.completion), wxString::npos);
            }
        }
        EXPECT_EQ(sim.Received(), c.received);
        serial.Disconnect();
    }
}

namespace {

// Connects to a simulator started with "--waiting-data" and reads until its boot
// loader shows that it waits for an image.
bool ConnectToWaitingBootLoader(SerialComm& serial, const SimProcess& sim)
{
    serial.SetPortName(sim.PortName());
    if (!serial.Connect())
        return false;
    wxString shown;
    for (int i = 0; i < 500 && shown.find(Bootloader::kWaitingData) == wxString::npos; ++i) {
        serial.WaitForData(10);
        shown += serial.ReadAvailable();
    }
    return shown.find(Bootloader::kWaitingData) != wxString::npos;
}

} // namespace

// The upload against the simulator when the device vanishes or floods the line once
// the first record is acknowledged: the next record cannot be sent, or the flood,
// already on the line when it goes out, is its refused reply.
TEST(BootloaderStagesAgainstTheSimulator, UploadEndsWhenTheDeviceVanishesOrFloods)
{
    const std::vector<wxString> records = {"S00600004844521B", "S10F0000425637206669726D77617265A4",
                                           "S10F000C425637206669726D7761726598", "S9030000FC"};
    const struct
    {
        const char* name;
        bool flood; // otherwise the device vanishes
        FirmwareUpload::Outcome outcome;
        std::size_t sent;
    } cases[] = {
        {"device gone", false, FirmwareUpload::Outcome::SendFailed, 1},
        {"flood", true, FirmwareUpload::Outcome::RecordRefused, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedWorkDir dir;
        SimProcess sim({"--waiting-data"});
        SerialComm serial;
        std::vector<wxString> reported;
        serial.SetErrorReporter([&reported](const wxString& message, const wxString&) { reported.push_back(message); });
        ASSERT_TRUE(ConnectToWaitingBootLoader(serial, sim));
        FirmwareUpload upload(serial, records);
        FirmwareUpload::Callbacks callbacks;
        bool injected = false;
        // The reply is logged before the next record goes out.
        callbacks.log = [&](const wxString&) {
            if (!injected) {
                injected = true;
                if (c.flood)
                    sim.Flood(256 * 1024);
                else
                    sim.HangUp();
            }
        };
        EXPECT_EQ(upload.Run(callbacks), c.outcome);
        EXPECT_EQ(upload.RecordsSent(), c.sent);
        EXPECT_LE(upload.Reply().length(), Bootloader::kReplyTailLength);
        EXPECT_EQ(reported, c.flood ? std::vector<wxString>{}
                                    : std::vector<wxString>{"Exception sending data to device!"});
        serial.Disconnect();
    }
}

// The progress is shown while the next record is on the line: at every call but the
// last the simulator has that record already. A cancel lets that record be answered
// before the exit line goes out; at the last call the last record is still held back,
// so a cancel there keeps it from the boot loader.
TEST(BootloaderStagesAgainstTheSimulator, ProgressOverlapsTheNextRecordAndCancelWaitsForItsReply)
{
    const std::vector<wxString> records = {"S00600004844521B",
                                           "S10F0000425637206669726D77617265A4",
                                           "S10F000C425637206669726D7761726598",
                                           "S10F0018425637206669726D776172658C",
                                           "S10F0024425637206669726D7761726580",
                                           "S9030000FC"};
    const struct
    {
        const char* name;
        std::size_t cancelAfter; // the acknowledged record at which progress says stop; 0: never
        FirmwareUpload::Outcome outcome;
        std::size_t stored;
    } cases[] = {
        {"no cancel", 0, FirmwareUpload::Outcome::Written, 6},
        {"cancel after record 2", 2, FirmwareUpload::Outcome::Cancelled, 3},
        {"cancel before the last record", 5, FirmwareUpload::Outcome::Cancelled, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedWorkDir dir;
        SimProcess sim({"--waiting-data"});
        SerialComm serial;
        ASSERT_TRUE(ConnectToWaitingBootLoader(serial, sim));
        FirmwareUpload upload(serial, records);
        FirmwareUpload::Callbacks callbacks;
        std::vector<wxString> logged;
        std::size_t acknowledged = 0;
        callbacks.log = [&](const wxString& reply) { logged.push_back(reply); };
        callbacks.progress = [&](int position) {
            ++acknowledged;
            EXPECT_EQ(position, FirmwareUpload::Position(acknowledged, records.size()));
            // Record acknowledged + 1 has gone out before this call (the simulator
            // would wait in vain otherwise), unless it is the last one.
            if (acknowledged + 1 < records.size()) {
                EXPECT_TRUE(sim.WaitForEvent("record " + std::to_string(acknowledged + 1) + " ok"));
            } else {
                EXPECT_EQ(sim.ReceivedRecords().size(), acknowledged);
            }
            return acknowledged != c.cancelAfter;
        };
        EXPECT_EQ(upload.Run(callbacks), c.outcome);
        EXPECT_EQ(sim.ReceivedRecords().size(), c.stored);
        if (c.outcome == FirmwareUpload::Outcome::Cancelled) {
            ASSERT_TRUE(sim.WaitForEvent("upload aborted"));
            const std::string received = sim.Received();
            // The exit text ends in CR LF and goes out as a line: CR LF twice.
            const std::string end = records[c.stored - 1].ToStdString() + "\r\n" + Bootloader::kExitUpdateModeText + "\r\n";
            ASSERT_GE(received.size(), end.size());
            EXPECT_EQ(received.substr(received.size() - end.size()), end);
            EXPECT_EQ(logged, std::vector<wxString>(c.stored, "O")) << "the reply to the record on the line is logged too";
        } else {
            EXPECT_NE(upload.Reply().find(Bootloader::kFirmwareWritten), wxString::npos);
            EXPECT_EQ(logged, std::vector<wxString>(records.size() - 1, "O"));
        }
        serial.Disconnect();
    }
}
