// Firmware update and erase end to end: the real window under the display, the real
// serial link over a pseudo-terminal, and the terminal simulator as its own process
// on ports/com1. The file dialog and the message boxes are answered through the
// toolkit's testing hook; a box nobody expects fails the test.
#include "ui/BV7ConfigurationUtility.h"

#include "serial/Clock.h"
#include "serial/SerialComm.h"

#include "tests/bootloader/BootloaderUiSupport.h"
#include "tests/support/PortMask.h"
#include "tests/support/SimProcess.h"
#include "tests/support/SimWindowTest.h"
#include "tests/support/TempDir.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char kExitLine[] = "Some dummy data to force exit from firmware update mode\r\n\r\n";

class UpdateEraseTest : public SimWindowTest
{
protected:
    // Gives every test the simulator's boot-loader arguments as defaults, and each test adds its
    // own through Start.
    UpdateEraseTest() { simDefaults = kBootLoaderSimArgs; }

    // An image made by srec_cat from `bytes` bytes of data, `perRecord` to a record,
    // with an end record: the records the simulator takes.
    std::string MakeImage(const std::string& name, unsigned bytes, unsigned perRecord, bool withHeaderAndCount)
    {
        // The image lives in the test's working folder.
        const std::string path = dir.File(name);
        std::ostringstream command;
        command << "srec_cat -generate 0 " << bytes << " -repeat-string 'BV7 firmware' -execution-start-address 0"
                << " -o " << path << " -Motorola -Output_Block_Size " << perRecord;
        // Without the header and count records, the file holds only data records and the end
        // record.
        if (!withHeaderAndCount)
            command << " -disable=header -disable=data-count";
        // This is an EXPECT, so the path is returned even if srec_cat fails. The callers'
        // record-count assertions then stop the test.
        EXPECT_EQ(std::system(command.str().c_str()), 0) << command.str();
        return path;
    }

    static std::vector<std::string> Lines(const std::string& text)
    {
        std::vector<std::string> lines;
        std::istringstream in(text);
        // Splits at '\n' and drops empty lines, so the result holds only the records, in file
        // order.
        for (std::string line; std::getline(in, line);)
            if (!line.empty())
                lines.push_back(line);
        return lines;
    }

    void ExpectNotConnected()
    {
        EXPECT_FALSE(window->m_serial->IsConnected());
        EXPECT_TRUE(window->m_portChoice->IsEnabled());
        EXPECT_TRUE(window->m_configureButton->IsEnabled());
        EXPECT_TRUE(window->m_updateButton->IsEnabled());
        EXPECT_TRUE(window->m_eraseButton->IsEnabled());
        EXPECT_FALSE(window->m_writeButton->IsEnabled());
        EXPECT_EQ(window->m_configureButton->GetLabel(), "Configure terminal");
        // A procedure that has ended must leave no progress dialog open.
        EXPECT_EQ(FindProgressDialog(), nullptr);
    }

};

} // namespace

TEST_F(UpdateEraseTest, UpdateStoresEveryRecordOfAnSrecCatImage)
{
    const std::string image = MakeImage("Brisvenda_4_FW.mhx", 4096, 32, true);
    const std::vector<std::string> records = Lines(ReadFileText(image));
    // 4096 bytes at 32 per record make 128 data records, plus the header, count and end records.
    ASSERT_EQ(records.size(), 128u + 3u);
    Start({});
    // The watcher must exist before the click, because wxTEST_DIALOG runs the whole procedure
    // inside the call.
    ProgressWatcher watcher;
    window->m_refreshButton->SetFocus();
    wxTEST_DIALOG(Click(window, ID_BUTTON_UPDATE), ChooseFile(image),
                  ExpectMessage("Firmware updated!", "Info", wxICON_INFORMATION, wxID_OK));

    EXPECT_EQ(sim->ReceivedRecords(), records);
    // The simulator must have received the command that switches it to download mode.
    EXPECT_NE(sim->Received().find("\rHEXDWL\r\n"), std::string::npos);
    const std::string log = Log();
    // An rfind at position 0 is a "starts with" test: the log has to open with the file line.
    EXPECT_EQ(log.rfind("Opening file: " + image, 0), 0u) << log;
    EXPECT_NE(log.find("Press ENTER to enter"), std::string::npos);
    EXPECT_NE(log.find(std::string(records.size() - 1, 'O') + "FW written. Starting."), std::string::npos);
    const std::vector<int> positions = watcher.Positions();
    ASSERT_FALSE(positions.empty());
    EXPECT_EQ(positions.back(), 104); // (100 x 130) / 131 + 5: the last record is not acknowledged
    ExpectNotConnected();
    EXPECT_TRUE(HasKeyboardFocus(window->m_updateButton));
}

TEST_F(UpdateEraseTest, ThreeRecordImageShowsPositions5_38_71UnderTheModelTitle)
{
    // 16 bytes in a single 16-byte record, with no header or count, give just the S1 and S9 lines.
    const std::string image = MakeImage("three.mhx", 16, 16, false);
    std::string text = ReadFileText(image);
    ASSERT_EQ(Lines(text).size(), 2u); // S1 and S9: add the header record by hand
    WriteFileText(image, "S00600004844521B\r\n" + text);
    Start({"--turnaround-ms", "5"});
    ProgressWatcher watcher;
    wxTEST_DIALOG(Click(window, ID_BUTTON_UPDATE), ChooseFile(image),
                  ExpectMessage("Firmware updated!", "Info", wxICON_INFORMATION, wxID_OK));

    // Positions 0 to 3 belong to detecting the device. The upload positions fit (100 ×
    // acknowledged) / 3 + 5, giving 5, 38 and 71 for 0, 1 and 2 acknowledgements.
    EXPECT_EQ(watcher.Positions(), (std::vector<int>{0, 1, 2, 3, 5, 38, 71}));
    for (const ProgressWatcher::Sample& sample : watcher.Samples()) {
        // Position 5 itself is checked under neither title, since it is where the title changes.
        if (sample.position > 5) {
            EXPECT_EQ(sample.title, "Updating Brisvenda KXM GPRS");
        } else if (sample.position < 5) {
            EXPECT_EQ(sample.title, "Detecting device");
        }
    }
    EXPECT_EQ(sim->ReceivedRecords().size(), 3u);
}

TEST_F(UpdateEraseTest, FailuresEndWithTheirMessage)
{
    // This reply is 150 characters. The 50 'x' are exactly what a last-100-characters cut drops,
    // so any 'x' in the message would show that the cut failed.
    const std::string reply150 = std::string(50, 'x') + std::string(99, 'y') + "!";
    const struct
    {
        const char* name;
        std::vector<std::string> args;
        // Waits that would take real time, such as an acknowledgement timeout or an erase lasting
        // 100000 ms, are sped up only after this position, so detection runs at the normal rate.
        int fastFrom;                  // position from which the tick runs fast (0: never)
        wxString message;
        const char* lastEvent;         // what the simulator did last
        std::size_t recordsStored;
        std::string inLog;
    } cases[] = {
        {"a reply O with a line end", {"--bad-ack", "2"}, 0, "Error writing record:\nO\r\n",
         "record 2 answered wrongly", 1, "OO\r\n"},
        {"a long reply, shown by its last 100 characters", {"--bad-ack", "2", "--bad-ack-text", reply150}, 0,
         "Error writing record:\n" + reply150.substr(50), "record 2 answered wrongly", 1, "O" + reply150.substr(50)},
        {"no acknowledgement", {"--no-ack", "2"}, 5, "Timeout writing record", "record 2 not answered", 2, ""},
        {"no end text", {"--no-end"}, 0, "Firmware update failed!", "record 3 end, not answered", 3, ""},
        {"memory never erased", {"--erase-ms", "100000"}, 2, "Timeout programming firmware.", "HEXDWL", 0, ""},
    };
    // 32 bytes at 16 per record give two data records and the end record, which is the
    // three-record image that the cases count against.
    const std::string image = MakeImage("three.mhx", 32, 16, false);
    ASSERT_EQ(Lines(ReadFileText(image)).size(), 3u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case discards the previous window and simulator, so Start can launch a simulator
        // with this case's arguments.
        if (window)
            window->Destroy();
        window = nullptr;
        sim.reset();
        Start(c.args);
        ProgressWatcher watcher;
        if (c.fastFrom) {
            watcher.OnPosition([&c](const ProgressWatcher::Sample& sample) {
                // The clock speeds up at the moment the bar reaches the case's position, from
                // inside the dialog update.
                if (sample.position == c.fastFrom)
                    Clock::SetRateForTesting(100);
            });
        }
        wxTEST_DIALOG(Click(window, ID_BUTTON_UPDATE), ChooseFile(image),
                      ExpectMessage(c.message, "Error", wxICON_ERROR, wxID_OK));
        // Restores the normal clock before anything else runs, so the simulator wait and the next
        // case are not sped up.
        Clock::SetRateForTesting(1);
        // Waiting for the simulator's last event ensures its record count is final before it is
        // compared.
        EXPECT_TRUE(sim->WaitForEvent(c.lastEvent));
        EXPECT_EQ(sim->ReceivedRecords().size(), c.recordsStored);
        EXPECT_NE(Log().find(c.inLog), std::string::npos) << Log();
        ExpectNotConnected();
        EXPECT_TRUE(HasKeyboardFocus(window->m_updateButton));
    }
}

TEST_F(UpdateEraseTest, CancelDuringTheUploadSendsTheExitLineAndShowsNothing)
{
    // 400 records of 16 bytes, so a cancel at 10% stops well before the end.
    const std::string image = MakeImage("big.mhx", 16 * 400, 16, true);
    const std::size_t count = Lines(ReadFileText(image)).size();
    Start({"--turnaround-ms", "2"});
    ProgressWatcher watcher;
    // Cancels at the first sample at or above position 10, once the upload has begun.
    watcher.CancelWhen([](const ProgressWatcher::Sample& sample) { return sample.position >= 10; });
    wxTEST_DIALOG(Click(window, ID_BUTTON_UPDATE), ChooseFile(image)); // and no message box

    EXPECT_TRUE(watcher.Cancelled());
    // The test must wait until the simulator reports that it has read the exit line, otherwise
    // Received() could still be missing it.
    ASSERT_TRUE(sim->WaitForEvent("upload aborted")); // the simulator has read the exit line
    const std::size_t stored = sim->ReceivedRecords().size();
    EXPECT_GT(stored, 0u);
    // Some records must have been stored, but not all of them, which shows the cancel cut the
    // upload short.
    EXPECT_LT(stored, count);
    const std::string received = sim->Received();
    ASSERT_GE(received.size(), sizeof kExitLine - 1);
    EXPECT_EQ(received.substr(received.size() - (sizeof kExitLine - 1)), kExitLine);
    ExpectNotConnected();
    EXPECT_TRUE(HasKeyboardFocus(window->m_updateButton));
}

TEST_F(UpdateEraseTest, BootLoaderWaitingForDataGetsTheUploadWithoutHexdwl)
{
    const std::string image = MakeImage("fw.mhx", 256, 32, true);
    Start({"--waiting-data"});
    wxTEST_DIALOG(Click(window, ID_BUTTON_UPDATE), ChooseFile(image),
                  ExpectMessage("Firmware updated!", "Info", wxICON_INFORMATION, wxID_OK));
    const std::vector<std::string> records = Lines(ReadFileText(image));
    EXPECT_EQ(sim->ReceivedRecords(), records);
    const std::string received = sim->Received();
    // With a boot loader already waiting for data, the first bytes sent must be the first record
    // itself.
    EXPECT_EQ(received.rfind(records.front() + "\r\n", 0), 0u) << "the upload comes first"; // no CR, no HEXDWL
    EXPECT_EQ(received.find("HEXDWL"), std::string::npos);
}

TEST_F(UpdateEraseTest, EraseRemovesTheDownloadsWithoutAMessage)
{
    Start({});
    ProgressWatcher watcher;
    window->m_refreshButton->SetFocus();
    {
        NoModalDialogs noDialogs;
        Click(window, ID_BUTTON_ERASE);
    }
    EXPECT_EQ(sim->Received(), "\rERASE DOWNLOAD\r\n");
    // Waits until the simulator has acted on the command, not merely received it.
    EXPECT_TRUE(sim->WaitForEvent("ERASE DOWNLOAD"));
    EXPECT_NE(Log().find("All Downloads erased."), std::string::npos);
    // An erase only goes through the detection positions, 0 to 3.
    EXPECT_EQ(watcher.Positions(), (std::vector<int>{0, 1, 2, 3}));
    ExpectNotConnected();
    EXPECT_TRUE(HasKeyboardFocus(window->m_refreshButton));
}

TEST_F(UpdateEraseTest, EraseLeavesABootLoaderWaitingForDataAlone)
{
    Start({"--waiting-data"});
    {
        NoModalDialogs noDialogs;
        Click(window, ID_BUTTON_ERASE);
    }
    // A boot loader already waiting for data must not be sent the erase command.
    EXPECT_EQ(sim->Received(), "");
    EXPECT_NE(Log().find("Waiting data."), std::string::npos);
    ExpectNotConnected();
}

TEST_F(UpdateEraseTest, CancelWhileWaitingForTheRestartSendsNothing)
{
    const std::string image = MakeImage("fw.mhx", 64, 32, true);
    // A silent simulator never answers, so the procedure waits for the restart, and the watcher
    // cancels at its first sample.
    Start({"--silent"});
    for (int button : {ID_BUTTON_UPDATE, ID_BUTTON_ERASE}) {
        ProgressWatcher watcher;
        watcher.CancelWhen([](const ProgressWatcher::Sample&) { return true; });
        window->m_refreshButton->SetFocus();
        if (button == ID_BUTTON_UPDATE) {
            wxTEST_DIALOG(Click(window, button), ChooseFile(image));
        } else {
            NoModalDialogs noDialogs;
            Click(window, button);
        }
        EXPECT_TRUE(watcher.Cancelled());
        ExpectNotConnected();
        EXPECT_EQ(HasKeyboardFocus(window->m_updateButton), button == ID_BUTTON_UPDATE);
    }
    // Checked after both procedures: neither may send a byte.
    EXPECT_EQ(sim->Received(), "");
}

// The boot loader erases the firmware before it sees the first record: a damaged
// image must be refused before the port sees a byte.
TEST_F(UpdateEraseTest, DamagedRecordIsRefusedBeforeTheBootLoaderIsEntered)
{
    const struct
    {
        const char* name;
        const char* record; // line 3 of the file
        wxString detail;
    } cases[] = {
        {"wrong checksum", "S1060010ABCDEF83", "Line 3: the checksum is wrong."},
        {"byte count too big", "S1070010ABCDEF81", "Line 3: the byte count is larger than the bytes that follow it."},
        {"byte count too small", "S1050010ABCDEF83", "Line 3: the byte count is smaller than the bytes that follow it."},
        {"a character that is no hexadecimal digit", "S1060010ABCDEG82",
         "Line 3 holds a character that is not a hexadecimal digit."},
        {"an odd number of digits", "S1060010ABCDEF8", "Line 3 holds an odd number of hexadecimal digits."},
        {"a type letter", "SX060010ABCDEF82", "Line 3: \"S\" is not followed by a record type digit (0-9)."},
    };
    Start({});
    const std::string image = dir.File("damaged.mhx");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileText(image, std::string("S00600004844521B\r\nS1060000ABCDEF92\r\n") + c.record + "\r\nS9030000FC\r\n");
        wxTEST_DIALOG(Click(window, ID_BUTTON_UPDATE), ChooseFile(image), ExpectRefusal("Invalid format!", c.detail));
        EXPECT_EQ(sim->Received(), "");
        ExpectNotConnected();
    }

    // Lower-case digits are hexadecimal digits too; the records go out as they stand.
    const std::vector<std::string> lowerCase = {"S00600004844521b", "S1060000abcdef92", "S9030000fc"};
    // Written with LF line ends, so this also checks that those are accepted.
    WriteFileText(image, lowerCase[0] + "\n" + lowerCase[1] + "\n" + lowerCase[2] + "\n");
    wxTEST_DIALOG(Click(window, ID_BUTTON_UPDATE), ChooseFile(image),
                  ExpectMessage("Firmware updated!", "Info", wxICON_INFORMATION, wxID_OK));
    // The records reach the simulator with their lower-case digits unchanged.
    EXPECT_EQ(sim->ReceivedRecords(), lowerCase);
}

// Far more acknowledgements than the log's share of unexpected output per
// procedure: they all go to the log (broken into lines), and the end text follows.
TEST_F(UpdateEraseTest, UpdateOfA2MiBImageEndsWithTheEndTextInTheLog)
{
    const std::string image = MakeImage("Brisvenda_4_FW.mhx", 2 * 1024 * 1024, 32, true);
    const std::vector<std::string> records = Lines(ReadFileText(image));
    // 2 MiB at 32 bytes per record gives 65536 data records, plus the header, count and end
    // records.
    ASSERT_EQ(records.size(), 65536u + 3u);
    Start({"--waiting-data"});
    wxTEST_DIALOG(Click(window, ID_BUTTON_UPDATE), ChooseFile(image),
                  ExpectMessage("Firmware updated!", "Info", wxICON_INFORMATION, wxID_OK));

    EXPECT_EQ(sim->ReceivedRecords(), records);
    const std::string log = Log();
    // The log breaks the run of 'O' acknowledgements into lines, at least one of them exactly 1024
    // long.
    EXPECT_NE(log.find("\n" + std::string(1024, 'O') + "\n"), std::string::npos);
    const std::string end = "FW written. Starting.";
    ASSERT_GE(log.size(), end.size());
    // Searching from size − end.size() − 2 allows at most two characters, such as a line end,
    // after the end text. The text therefore has to close the log.
    EXPECT_NE(log.find(end, log.size() - end.size() - 2), std::string::npos) << log.substr(log.size() - 200);
    // That notice does not appear even though the acknowledgements far exceed the log's share of
    // unexpected output.
    EXPECT_EQ(log.find("[The device sends more"), std::string::npos);
    ExpectNotConnected();
}
