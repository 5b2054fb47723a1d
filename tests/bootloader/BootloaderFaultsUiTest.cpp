// The firmware update against a terminal that misbehaves in each boot loader stage:
// the device vanishes (its pty closed), sends binary garbage, or floods the line.
// Each fault is injected at the simulator's side while the real window runs the
// procedure; each case checks the message shown, the window's state afterwards and
// what the simulator received. A device that vanished works again, once it is back,
// without restarting the program. (Silence in each stage is covered with the
// procedures' own time limits in UpdateEraseUiTest.)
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

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

constexpr const char* kImage = "S00600004844521B\r\n"
                               "S10F0000425637206669726D77617265A4\r\n"
                               "S9030000FC\r\n";
constexpr std::size_t kImageRecords = 3;
constexpr const char* kLogCutNote = "[The device sends more than the log shows; the rest is left out.]";
// "Opening file: <path>", at most the log limit of one procedure, and the note.
constexpr std::size_t kLogBound = 64 * 1024 + 1024;

enum class Stage { Detection, Prompt, Command, Upload, EndWait };
enum class Fault { Close, Garbage, Flood };

// An error box whose text begins with a given text (a flood's tail varies).
class ExpectErrorStartingWith : public wxExpectModalBase<wxMessageDialog, ExpectErrorStartingWith>
{
public:
    explicit ExpectErrorStartingWith(const wxString& start) : m_start(start)
    {
        m_description = "error box \"" + start + "...\"";
    }

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        EXPECT_TRUE(dialog->GetMessage().StartsWith(m_start)) << dialog->GetMessage();
        EXPECT_LE(dialog->GetMessage().length(), m_start.length() + 100);
        EXPECT_EQ(dialog->GetCaption(), "Error");
        EXPECT_EQ(dialog->GetMessageDialogStyle() & wxICON_MASK, wxICON_ERROR);
        return wxID_OK;
    }

private:
    wxString m_start;
};

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

class BootloaderFaultsTest : public SimWindowTest
{
protected:
    BootloaderFaultsTest() { simDefaults = kBootLoaderSimArgs; }

    void Inject(Fault fault)
    {
        switch (fault) {
        case Fault::Close: sim->HangUp(); break;
        case Fault::Garbage: sim->Garbage(64 * 1024); break;
        case Fault::Flood: sim->Flood(4 * 1024 * 1024); break;
        }
    }

    void ExpectNotConnected()
    {
        EXPECT_FALSE(window->m_serial->IsConnected());
        EXPECT_TRUE(window->m_portChoice->IsEnabled());
        EXPECT_TRUE(window->m_configureButton->IsEnabled());
        EXPECT_TRUE(window->m_updateButton->IsEnabled());
        EXPECT_FALSE(window->m_writeButton->IsEnabled());
        EXPECT_EQ(FindProgressDialog(), nullptr);
    }

};

} // namespace

TEST_F(BootloaderFaultsTest, EachStageSurvivesAVanishingGarbledOrFloodingDevice)
{
    const struct
    {
        const char* name;
        Stage stage;
        Fault fault;
        std::vector<std::string> args;
        wxString message;       // empty: no box; the user cancels
        bool messageIsPrefix;
        std::string received;   // what the simulator received in all ("*": not checked)
        std::size_t records;    // records the simulator took
        int logCut;             // the log reached its limit (1), did not (0), either (-1)
    } cases[] = {
        // No banner for long: detection waits until the user cancels.
        {"detection, device gone", Stage::Detection, Fault::Close, {"--restart-delay-ms", "100000"}, "", false, "", 0,
         false},
        {"detection, flood", Stage::Detection, Fault::Flood, {"--restart-delay-ms", "100000"}, "", false, "", 0, true},
        // Binary and zero bytes before the banner do not stop the update.
        {"detection, garbage", Stage::Detection, Fault::Garbage, {"--restart-delay-ms", "500"}, "Firmware updated!",
         false, "*", kImageRecords, false},
        // Gone at the prompt: the command cannot be sent; one box says so, nothing follows.
        {"command sent to a device gone", Stage::Prompt, Fault::Close, {}, "Exception sending data to device!", false,
         "\r", 0, false},
        // The erase never ends; the 60000 ms limit ends the stage.
        {"command, device gone", Stage::Command, Fault::Close, {"--erase-ms", "100000"},
         "Timeout programming firmware.", false, "\rHEXDWL\r\n", 0, false},
        {"command, flood", Stage::Command, Fault::Flood, {"--erase-ms", "100000"}, "Timeout programming firmware.",
         false, "\rHEXDWL\r\n", 0, -1},
        // The fault comes while record 2 awaits its reply (which the simulator holds
        // back). Gone: no reply comes, and the record's limit ends the upload.
        {"upload, device gone", Stage::Upload, Fault::Close, {"--turnaround-ms", "5", "--no-ack", "2"},
         "Timeout writing record", false, "*", 2, false},
        // Megabytes instead of "O": refused, shown by the last 100 characters.
        {"upload, flood", Stage::Upload, Fault::Flood, {"--turnaround-ms", "5", "--no-ack", "2"},
         "Error writing record:\n", true, "*", 2, false},
        {"end wait, device gone", Stage::EndWait, Fault::Close, {"--no-end"}, "Firmware update failed!", false, "*",
         kImageRecords, false},
        {"end wait, flood", Stage::EndWait, Fault::Flood, {"--no-end"}, "Firmware update failed!", false, "*",
         kImageRecords, -1},
    };
    const std::string image = dir.File("fw.mhx");
    WriteFileText(image, kImage);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.args);
        std::atomic<bool> injected{false}; // set by the end wait's helper thread too
        double cpuAtFault = 0, cpuAtCancel = 0;
        auto faultTime = std::chrono::steady_clock::now();
        ProgressWatcher watcher;
        // Runs at each of the procedure's dialog updates.
        watcher.CancelWhen([&](const ProgressWatcher::Sample& sample) {
            if (!injected) {
                const bool now = (c.stage == Stage::Detection && sample.position == 0) ||
                                 (c.stage == Stage::Command && sim->WaitForEvent("HEXDWL", 0));
                if (now) {
                    Inject(c.fault);
                    injected = true;
                    faultTime = std::chrono::steady_clock::now();
                    cpuAtFault = CpuSeconds();
                    if (c.stage == Stage::Command)
                        Clock::SetRateForTesting(100);
                }
                return false;
            }
            if (!c.message.empty())
                return false;
            // Detection has no limit: the user cancels, once the wait has gone on a while
            // (device gone) or the log is full (flood). A log that is not full once the
            // whole flood (4 MiB, far more than the log takes) is on the line never fills:
            // the checks below catch it, not a hang.
            const auto waited = std::chrono::steady_clock::now() - faultTime;
            const bool cancel = c.fault == Fault::Close
                                    ? waited > std::chrono::seconds(1)
                                    : window->m_logText->GetValue().Contains(kLogCutNote) ||
                                          sim->WaitForEvent("flood sent", 0);
            if (cancel)
                cpuAtCancel = CpuSeconds();
            return cancel;
        });
        // The upload lets the window run only at its dialog updates: inject when the
        // first acknowledgement moves the bar, once the simulator holds record 2 (sent
        // before that update), or when the prompt has been reached.
        watcher.OnPosition([&](const ProgressWatcher::Sample& sample) {
            if (injected)
                return;
            if (c.stage == Stage::Upload && sample.position > 5) {
                ASSERT_TRUE(sim->WaitForEvent("record 2 not answered"));
                Inject(c.fault);
                injected = true;
                Clock::SetRateForTesting(100); // the record's 5000 ms limit
            } else if (c.stage == Stage::Prompt && sample.position == 2) {
                Inject(c.fault);
                injected = true;
            }
        });
        std::thread endWait;
        if (c.stage == Stage::EndWait) {
            // The end wait lets the window run no events: inject from beside it.
            endWait = std::thread([&] {
                if (sim->WaitForEvent("record 3 end", 10000)) {
                    Inject(c.fault);
                    injected = true;
                }
            });
        }
        if (c.message.empty()) {
            wxTEST_DIALOG(Click(window, ID_BUTTON_UPDATE), ChooseFile(image));
            EXPECT_TRUE(watcher.Cancelled());
        } else if (c.messageIsPrefix) {
            wxTEST_DIALOG(Click(window, ID_BUTTON_UPDATE), ChooseFile(image), ExpectErrorStartingWith(c.message));
        } else {
            const bool success = c.message == "Firmware updated!";
            wxTEST_DIALOG(Click(window, ID_BUTTON_UPDATE), ChooseFile(image),
                          ExpectMessage(c.message, success ? "Info" : "Error",
                                        success ? wxICON_INFORMATION : wxICON_ERROR, wxID_OK));
        }
        if (endWait.joinable())
            endWait.join();
        Clock::SetRateForTesting(1);
        EXPECT_TRUE(injected);
        ExpectNotConnected();
        EXPECT_TRUE(HasKeyboardFocus(window->m_updateButton));
        if (c.received != "*") {
            EXPECT_EQ(sim->Received(), c.received);
        }
        // The simulator may still be taking the record the program has given up on.
        for (int i = 0; i < 200 && sim->ReceivedRecords().size() < c.records; ++i)
            wxMilliSleep(10);
        EXPECT_EQ(sim->ReceivedRecords().size(), c.records);
        const std::string log = Log();
        EXPECT_LE(log.size(), kLogBound);
        if (c.logCut >= 0) {
            EXPECT_EQ(log.find(kLogCutNote) != std::string::npos, c.logCut == 1) << log.substr(0, 300);
        }
        if (c.stage == Stage::Detection && c.fault == Fault::Close) {
            // A second of waiting on a hung-up port costs little processor time.
            EXPECT_LT(cpuAtCancel - cpuAtFault, 0.5);
        }

        if (c.fault == Fault::Close) {
            // The device is back: the next update works without a restart of the program
            // (its boot loader may wait for data by now: that update then uploads at once).
            sim->Reappear();
            sim->Set("restart-delay-ms", "100");
            sim->Set("erase-ms", "200");
            sim->Set("no-end", "off");
            sim->Set("no-ack", "0");
            wxTEST_DIALOG(Click(window, ID_BUTTON_UPDATE), ChooseFile(image),
                          ExpectMessage("Firmware updated!", "Info", wxICON_INFORMATION, wxID_OK));
            EXPECT_EQ(sim->ReceivedRecords().size(), kImageRecords);
            ExpectNotConnected();
        }
    }
}

TEST_F(BootloaderFaultsTest, ImageFilesThatAreNoImageAreRefusedBeforeAnythingIsSent)
{
    const std::string huge = dir.File("huge.mhx");
    ASSERT_EQ(std::system(("truncate -s 400M " + huge).c_str()), 0); // sparse: costs no disk
    const std::string fifo = dir.File("fifo.mhx");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0); // nobody writes to it: must not block
    const struct
    {
        std::string path;
        wxString detail;
    } cases[] = {
        {huge, "It is larger than 64 MiB; a firmware image is far smaller."},
        {fifo, "It is not a regular file."},
    };
    Start({});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        wxTEST_DIALOG(Click(window, ID_BUTTON_UPDATE), ChooseFile(c.path),
                      ExpectRefusal(wxString::Format("The firmware file %s cannot be read.", c.path), c.detail));
        ExpectNotConnected();
    }
    EXPECT_EQ(sim->Received(), "");
}
