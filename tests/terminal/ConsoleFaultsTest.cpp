// Faults of the terminal and the line in each console stage, injected at the
// simulator's side: the device gone (while idle, or while an answer is awaited),
// binary noise with zero bytes, a flood, silence. Each case checks the messages
// shown, the window's state afterwards and what the terminal received; after a
// device that went away comes back, Configure works again without a restart.
#include "ui/BV7ConfigurationUtility.h"

#include "serial/Clock.h"
#include "serial/SerialComm.h"

#include "tests/support/ClockRate.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/PortMask.h"
#include "tests/support/SimProcess.h"
#include "tests/support/SimWindowTest.h"
#include "tests/support/TempDir.h"
#include "tests/terminal/DetectionDriver.h"
#include "tests/terminal/LineNoise.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

const wxString kRestartMessage = "Please restart the device in order to be detected ...";
const wxString kLostMessage =
    "The connection to the device was lost.\nPress Cancel, check the cable and press Configure again.";

// Bytes 1 to 255 without line ends and prompt: a refusal text the terminal might send.
std::string RisingBytes()
{
    std::string bytes;
    for (int b = 1; b < 256; ++b)
        if (b != '>' && b != '\r' && b != '\n')
            bytes.push_back(static_cast<char>(b));
    return bytes;
}

wxString Latin1(const std::string& bytes)
{
    return wxString(bytes.data(), wxConvISO8859_1, bytes.size());
}

// The start of the simulator's flood as the refusal box shows it: its lines without
// their line ends, cut after 1024 characters.
wxString FloodAsShown()
{
    wxString text;
    for (unsigned line = 0; text.length() < SerialComm::kMaxShownAnswer; ++line)
        text += wxString::Format("FLOOD %06u ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz 0123456789", line);
    return text.Left(SerialComm::kMaxShownAnswer) + " ...";
}

struct Shown
{
    wxString text;
    wxString caption = "Error";
    long icon = wxICON_ERROR;
};

// Runs `action` with the message boxes answered in this order; each must come, and
// no other.
void ExpectMessages(const std::vector<Shown>& shown, const std::function<void()>& action)
{
    std::vector<ExpectMessage> expectations;
    expectations.reserve(shown.size());
    GtestModalHook hook(__FILE__, __LINE__, "ExpectMessages");
    for (const Shown& s : shown) {
        expectations.emplace_back(s.text, s.caption, s.icon, wxID_OK);
        hook.AddExpectation(expectations.back());
    }
    action();
    hook.CheckUnmetExpectations();
}

class ConsoleFaultsTest : public SimWindowTest
{
protected:
    // A GPRS terminal of version 2 with roaming, unless args say otherwise. Its
    // start-up text waits long for the space: a flood before it may take the window
    // (under the sanitizers) longer than a terminal's few seconds to read.
    void Start(std::vector<std::string> args)
    {
        args.insert(args.begin(), {"--kind", "gprs", "--version", "2", "--roaming", "--boot-window-ms", "20",
                                   "--space-window-ms", "60000"});
        SimWindowTest::Start(std::move(args));
    }

    // Configure; a detection that has not ended after 20 s is cancelled and fails.
    void Configure()
    {
        CancelDetection guard(20000);
        Click(window, ID_BUTTON_CONFIGURE);
        EXPECT_FALSE(guard.Pressed()) << "detection did not end";
    }

    std::string ReceivedSince(size_t from) const { return sim->Received().substr(from); }

    // Runs `fault` from another thread as soon as the terminal has received `trigger`
    // (after `from`), while the window waits for the answer.
    std::thread WhenReceived(size_t from, std::string trigger, std::function<void()> fault)
    {
        return std::thread([this, from, trigger, fault] {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (ReceivedSince(from).find(trigger) == std::string::npos) {
                if (std::chrono::steady_clock::now() > end)
                    return; // the case's checks show what is missing
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            fault();
        });
    }

    void ExpectConnected()
    {
        EXPECT_TRUE(window->m_serial->IsConnected());
        EXPECT_EQ(window->m_configureButton->GetLabel(), "Disconnect");
        EXPECT_FALSE(window->m_portChoice->IsEnabled());
        for (wxButton* button : {window->m_readButton, window->m_writeButton, window->m_defaultsButton})
            EXPECT_TRUE(button->IsEnabled()) << button->GetLabel();
        EXPECT_EQ(window->m_serverAddressText->GetValue(),
                  wxString::FromUTF8(sim->StoredParameters().at("SERVER").c_str()));
    }

    void ExpectNotConnected()
    {
        EXPECT_FALSE(window->m_serial->IsConnected());
        EXPECT_EQ(window->m_configureButton->GetLabel(), "Configure terminal");
        EXPECT_TRUE(window->m_portChoice->IsEnabled());
        for (wxButton* button : {window->m_readButton, window->m_writeButton, window->m_defaultsButton})
            EXPECT_FALSE(button->IsEnabled()) << button->GetLabel();
        EXPECT_FALSE(window->m_apnText->IsEnabled());
    }

    // The device came back: Refresh lists its port again and Configure reaches it.
    void ExpectUsableAfterReappear()
    {
        Click(window, ID_BUTTON_REFRESH);
        EXPECT_EQ(window->m_portChoice->FindString(sim->PortName()), wxNOT_FOUND); // still gone
        sim->Reappear();
        // A terminal that works again.
        sim->Set("restart-delay-ms", "20");
        sim->Set("silent-console", "0");
        Click(window, ID_BUTTON_REFRESH);
        ASSERT_TRUE(window->m_portChoice->SetStringSelection(sim->PortName()));
        const size_t from = sim->Received().size();
        {
            NoModalDialogs none;
            Configure();
        }
        EXPECT_EQ(ReceivedSince(from), " VIEW\r\n");
        ExpectConnected();
    }

};

} // namespace

// What the window shows while detection meets a fault: the dialog's messages, the
// log within its limits, the state afterwards. The loop's own decisions in these
// cases (and under noise and silence) are tested without a window
// (ConsoleDetectionTest).
TEST_F(ConsoleFaultsTest, Detection)
{
    const struct {
        const char* what;
        std::vector<std::string> args;
        // At every look of the watcher (every 20 ms while the dialog is up).
        std::function<void(SimProcess&, int look, const wxString& message)> step;
        std::vector<wxString> dialogShowed;
        bool connected;
        std::string received;
        bool logFlooded; // the log held (no more than) its limit at some moment
    } cases[] = {
        {"device gone",
         {"--restart-delay-ms", "60000"},
         [](SimProcess& sim, int look, const wxString& message) {
             if (look == 0)
                 sim.HangUp();
             if (message == kLostMessage)
                 PressCancel();
         },
         {kRestartMessage, kLostMessage}, false, "", false},
        {"flood before the start-up text",
         {"--restart-delay-ms", "400"},
         [](SimProcess& sim, int look, const wxString&) {
             if (look == 0)
                 sim.Flood(2 * 1024 * 1024);
         },
         {kRestartMessage}, true, " VIEW\r\n", true},
        {"endless line before the start-up text",
         {"--restart-delay-ms", "3000"},
         [](SimProcess& sim, int look, const wxString&) {
             if (look == 0)
                 sim.SendRaw(std::string(5 * BV7ConfigurationUtility::kLogLineChars, 'x'));
         },
         {kRestartMessage}, true, " VIEW\r\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.args);
        {
            NoModalDialogs none;
            DetectionWatcher watcher(window->m_logText,
                                     [&c, this](int look, const wxString& message) { c.step(*sim, look, message); });
            Configure();
            EXPECT_EQ(watcher.Messages(), c.dialogShowed);
            EXPECT_LE(watcher.LongestLog(), static_cast<long>(BV7ConfigurationUtility::kLogLimitChars));
            EXPECT_LE(watcher.LongestLastLine(), static_cast<long>(BV7ConfigurationUtility::kLogLineChars));
            if (c.logFlooded) {
                EXPECT_GE(watcher.LongestLog(), static_cast<long>(BV7ConfigurationUtility::kLogLimitChars / 2));
            }
        }
        EXPECT_EQ(sim->Received(), c.received);
        if (c.connected) {
            ExpectConnected();
        } else {
            ExpectNotConnected();
            if (sim->Mode() == "unplugged")
                ExpectUsableAfterReappear();
        }
    }
}

namespace {

// One fault in a stage that runs while connected: pressing `button` after a normal
// Configure of a GPRS terminal (version 2, with roaming).
struct StageFault
{
    const char* what;
    std::function<void(SimProcess&)> before; // before the press
    const char* trigger = nullptr;            // with `during`: once this has arrived
    std::function<void(SimProcess&)> during; // while the window waits for the answer
    // The program's tick, times real time. With `during`, a faster tick holds still
    // until the window has seen the device gone: a wait that the fault must end
    // cannot reach its limit before.
    unsigned rate;
    std::vector<Shown> shown;
    bool connected;
    std::string received; // from the press on; "$SERVER" stands for the SERVER line sent
    std::function<void(BV7ConfigurationUtility&)> edit = nullptr; // an edit before the press
};

const std::function<void(SimProcess&)> kHangUp = [](SimProcess& sim) { sim.HangUp(); };
const std::function<void(SimProcess&)> kSilent = [](SimProcess& sim) { sim.Set("silent-console", "1"); };
const Shown kSendFailed{"Exception sending data to device!"};
const Shown kTimeout{"Timeout waiting for the answer!"};
const Shown kNotSet{"Error setting parameter"};

} // namespace

class ConsoleStageFaultsTest : public ConsoleFaultsTest
{
protected:
    void Run(int button, const std::vector<StageFault>& cases)
    {
        for (const StageFault& c : cases) {
            SCOPED_TRACE(c.what);
            Start({"--restart-delay-ms", "20"});
            Configure();
            ASSERT_TRUE(window->m_serial->IsConnected());
            const std::string server = "SERVER=" + sim->StoredParameters().at("SERVER") + "\r\n";
            const size_t from = sim->Received().size();
            if (c.before)
                c.before(*sim);
            if (c.edit)
                c.edit(*window);
            std::thread fault;
            std::optional<TickHeldUntil> held;
            if (c.during) {
                fault = WhenReceived(from, c.trigger, [this, &c] { c.during(*sim); });
                if (c.rate != 1)
                    held.emplace([this] { return window->m_serial->DeviceLost(); }, c.rate);
            } else {
                Clock::SetRateForTesting(c.rate);
            }
            ExpectMessages(c.shown, [this, button] { Click(window, button); });
            held.reset();
            Clock::SetRateForTesting(1);
            if (fault.joinable())
                fault.join();

            std::string received = c.received;
            if (received.rfind("$SERVER", 0) == 0)
                received.replace(0, 7, server);
            // The simulator notes what it takes in its own time, and a silent one sends
            // no answer that would show it has: wait (bounded) for as much as expected.
            for (int i = 0; i < 500 && ReceivedSince(from).size() < received.size(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            EXPECT_EQ(ReceivedSince(from), received);
            EXPECT_LE(window->m_logText->GetLastPosition(), static_cast<long>(BV7ConfigurationUtility::kLogLimitChars));
            if (button == ID_BUTTON_READ && c.connected) { // the reply came through, masked
                const wxString log = window->m_logText->GetValue();
                EXPECT_TRUE(log.EndsWith(">")) << log.Right(200);
                EXPECT_NE(log.find("PASSWORD=********"), wxString::npos) << log.Right(200);
            }
            if (c.connected) {
                ExpectConnected();
            } else {
                ExpectNotConnected();
                if (sim->Mode() == "unplugged")
                    ExpectUsableAfterReappear();
            }
        }
    }
};

TEST_F(ConsoleStageFaultsTest, Read)
{
    Run(ID_BUTTON_READ,
        {
            {"device gone before", kHangUp, nullptr, nullptr, 1, {kSendFailed}, false, ""},
            {"device gone while waiting", kSilent, "VIEW", kHangUp, 50, {kTimeout}, false, "VIEW\r\n"},
            {"noise with zero bytes before the reply", [](SimProcess& sim) { sim.SendRaw(Noise()); }, nullptr,
             nullptr, 1, {}, true, "VIEW\r\n"},
            {"flood before the reply", [](SimProcess& sim) { sim.Flood(4 * 1024 * 1024); }, nullptr, nullptr, 1, {},
             true, "VIEW\r\n"},
            {"silence", kSilent, nullptr, nullptr, 50, {kTimeout}, false, "VIEW\r\n"},
        });
}

TEST_F(ConsoleStageFaultsTest, Write)
{
    Run(ID_BUTTON_WRITE,
        {
            {"device gone before", kHangUp, nullptr, nullptr, 1, {kSendFailed}, false, ""},
            {"device gone while waiting", kSilent, "SERVER=", kHangUp, 50, {kNotSet}, false, "$SERVER"},
            {"noise as the answer", kSilent, "SERVER=",
             [](SimProcess& sim) { sim.SendRaw(RisingBytes() + "\r\n>"); }, 1, {{Latin1(RisingBytes())}, kNotSet},
             true, "$SERVER"},
            {"flood instead of an answer", kSilent, "SERVER=", [](SimProcess& sim) { sim.Flood(256 * 1024); }, 1,
             {{FloodAsShown()}, kNotSet}, true, "$SERVER"},
            {"silence", kSilent, nullptr, nullptr, 50, {kNotSet}, true, "$SERVER"},
            // Not a fault of the device: a value the line cannot carry is not sent, and
            // the connection stays for a correction.
            {"value outside ISO-8859-1", nullptr, nullptr, nullptr, 1,
             {{"The text holds characters that cannot be sent to the device."}, kNotSet}, true, "$SERVER",
             [](BV7ConfigurationUtility& w) { w.m_serverPortText->ChangeValue(wxString::FromUTF8("40\xE2\x82\xAC")); }},
        });
}

TEST_F(ConsoleStageFaultsTest, Defaults)
{
    Run(ID_BUTTON_DEFAULTS,
        {
            {"device gone before", kHangUp, nullptr, nullptr, 1, {kSendFailed}, false, ""},
            {"device gone while waiting", kSilent, "DEFAULT", kHangUp, 50, {kTimeout}, false, "DEFAULT\r\n"},
        });
}
