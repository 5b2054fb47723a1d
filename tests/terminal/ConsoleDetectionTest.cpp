// The detection loop without a window: against the terminal simulator as its own
// process (restarts, a device that goes away, floods, noise, silence) and against
// terminals scripted on a pseudo-terminal, which answer from the loop's progress
// callback, look by look, so that no case depends on which side is quicker.
#include "terminal/ConsoleDetection.h"

#include "serial/SerialComm.h"

#include "tests/support/ClockRate.h"
#include "tests/support/PortMask.h"
#include "tests/support/PtyLinkTest.h"
#include "tests/support/SimProcess.h"
#include "tests/support/TempDir.h"
#include "tests/terminal/LineNoise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// More looks than this (about 30 s at 10 ms each) mean the loop would never end.
constexpr int kMaxLooks = 3000;

// What one run of the loop told its caller.
struct Seen
{
    ConsoleDetection::Outcome outcome = ConsoleDetection::Outcome::Cancelled;
    std::vector<int> states;           // at each look
    std::vector<wxString> messages;    // new progress messages, in order
    wxString shown;                    // the terminal output as the log shows it at the end
    std::vector<bool> moduleTerminal;  // each time it was told
    std::optional<wxString> errorText;
    bool gaveUp = false; // the guard cancelled
};

// One look: the look's number (from 0), the state shown and the new message, if any.
// False cancels.
using Step = std::function<bool(int look, int state, const std::optional<wxString>& message)>;

Seen Detect(SerialComm& serial, const Step& step)
{
    Seen seen;
    ConsoleDetection detection(serial);
    ConsoleDetection::Callbacks callbacks;
    callbacks.progress = [&](int state, const std::optional<wxString>& message) {
        const int look = static_cast<int>(seen.states.size());
        seen.states.push_back(state);
        if (message)
            seen.messages.push_back(*message);
        if (look >= kMaxLooks) {
            seen.gaveUp = true;
            return false;
        }
        return !step || step(look, state, message);
    };
    callbacks.log = [&seen](TerminalDetector::LogUpdate update, const wxString& text) {
        if (update == TerminalDetector::LogUpdate::Replace)
            seen.shown = text;
        else
            seen.shown += text;
    };
    callbacks.moduleTerminal = [&seen](bool module) { seen.moduleTerminal.push_back(module); };
    seen.outcome = detection.Run(callbacks);
    seen.errorText = detection.ErrorText();
    return seen;
}

bool Contains(const std::vector<bool>& values, bool value)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

} // namespace

TEST(ConsoleDetection, AgainstTheSimulator)
{
    const wxString lost = ConsoleDetection::DeviceLostMessage();
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::function<bool(SimProcess&, int look, const std::optional<wxString>& message)> step;
        ConsoleDetection::Outcome outcome;
        std::vector<wxString> messages;
        std::string received;
        bool module = false;
    } cases[] = {
        {"GPRS terminal restarting", {"--kind", "gprs", "--restart-delay-ms", "20"}, nullptr,
         ConsoleDetection::Outcome::PromptReached, {}, " "},
        {"module terminal restarting", {"--kind", "module", "--version", "3", "--restart-delay-ms", "20"}, nullptr,
         ConsoleDetection::Outcome::PromptReached, {}, " ", true},
        {"device gone: told once, then waited for until cancelled",
         {"--restart-delay-ms", "60000"},
         [told = -1](SimProcess& sim, int look, const std::optional<wxString>& message) mutable {
             if (look == 0)
                 sim.HangUp();
             if (message)
                 told = look;
             return told < 0 || look < told + 20; // 20 more looks: no second message, nothing sent
         },
         ConsoleDetection::Outcome::Cancelled, {lost}, ""},
        {"flood before the start-up text",
         {"--restart-delay-ms", "400"},
         [](SimProcess& sim, int look, const std::optional<wxString>&) {
             if (look == 0)
                 sim.Flood(2 * 1024 * 1024);
             return true;
         },
         ConsoleDetection::Outcome::PromptReached, {}, " "},
        {"noise with zero bytes before the start-up text",
         {"--restart-delay-ms", "400"},
         [](SimProcess& sim, int look, const std::optional<wxString>&) {
             if (look == 0)
                 sim.SendRaw(Noise());
             return true;
         },
         ConsoleDetection::Outcome::PromptReached, {}, " "},
        {"silence until cancelled", {"--silent"},
         [](SimProcess&, int look, const std::optional<wxString>&) { return look < 10; },
         ConsoleDetection::Outcome::Cancelled, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedWorkDir dir;
        MaskAllPorts();
        // The start-up text waits long for the space, so that a loaded machine does
        // not miss it.
        std::vector<std::string> args = {"--version", "2", "--boot-window-ms", "20", "--space-window-ms", "60000"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SimProcess sim(args);
        SerialComm serial;
        serial.SetPortName(sim.PortName());
        ASSERT_TRUE(serial.Connect());
        const Seen seen = Detect(serial, [&](int look, int, const std::optional<wxString>& message) {
            return !c.step || c.step(sim, look, message);
        });
        EXPECT_FALSE(seen.gaveUp);
        EXPECT_EQ(seen.outcome, c.outcome);
        EXPECT_EQ(seen.messages, c.messages);
        EXPECT_EQ(sim.Received(), c.received);
        if (c.outcome == ConsoleDetection::Outcome::PromptReached) {
            // What came after the space, up to the prompt: the start-up text is gone.
            EXPECT_TRUE(seen.shown.EndsWith(">")) << seen.shown.Right(80);
            EXPECT_EQ(seen.shown.find("SPACE"), wxString::npos) << seen.shown.Right(80);
            EXPECT_EQ(sim.Mode(), "console");
        }
        EXPECT_EQ(Contains(seen.moduleTerminal, true), c.module);
    }
}

using ScriptedDetection = PtyLinkTest;

TEST_F(ScriptedDetection, TerminalAlreadyAtItsPromptIsReachedWithoutSendingAnything)
{
    pty.Write(">");
    const Seen seen = Detect(serial, nullptr);
    EXPECT_EQ(seen.outcome, ConsoleDetection::Outcome::PromptReached);
    // The first prompt moves to waiting for the prompt; the next look completes.
    EXPECT_EQ(seen.states, (std::vector<int>{0, 1}));
    EXPECT_EQ(pty.Read(100), "");
    EXPECT_FALSE(seen.errorText);
}

TEST_F(ScriptedDetection, PromptInTheReadThatAsksForTheSpaceDoesNotCount)
{
    pty.Write("Press SPACE to configure\r\n>");
    int spaceAt = -1;
    bool promptWritten = false;
    const Seen seen = Detect(serial, [&](int look, int state, const std::optional<wxString>&) {
        if (state == 1 && spaceAt < 0) {
            spaceAt = look;
            EXPECT_EQ(pty.Read(1000, 5), " ");
        }
        if (spaceAt >= 0 && look == spaceAt + 3) {
            pty.Write("\r\n>");
            promptWritten = true;
        }
        return true;
    });
    EXPECT_EQ(seen.outcome, ConsoleDetection::Outcome::PromptReached);
    EXPECT_TRUE(promptWritten) << "the prompt of the first read was taken";
    EXPECT_EQ(seen.shown, "\r\n>");
    EXPECT_EQ(pty.Read(100), "");
}

TEST_F(ScriptedDetection, ErrorTextBeforeThePromptIsKept)
{
    pty.Write("Press SPACE");
    const Seen seen = Detect(serial, [&](int, int state, const std::optional<wxString>&) {
        if (state == 1 && pty.Read(0, 0) == " ")
            pty.Write("Init...\r\nNo SIM card\r\n>");
        return true;
    });
    EXPECT_EQ(seen.outcome, ConsoleDetection::Outcome::PromptReached);
    ASSERT_TRUE(seen.errorText);
    EXPECT_EQ(*seen.errorText, "\r\nNo SIM card\r\n");
}

TEST_F(ScriptedDetection, NoPromptWithinTheLimitAfterTheSpaceWaitsForTheStartUpTextAgain)
{
    // The tick holds still but while the first space goes unanswered: the 20 s after
    // it pass in 0.2 s, and the limit after the second cannot run out before its
    // prompt has arrived.
    ScopedClockRate held(0);
    pty.Write("Press SPACE");
    std::string received;
    int spaces = 0;
    const Seen seen = Detect(serial, [&](int, int state, const std::optional<wxString>&) {
        received += pty.Read(0, 0);
        if (state == 0 && spaces == 1 && received == " ") {
            ++spaces; // fell back: the terminal restarts
            Clock::SetRateForTesting(0);
            pty.Write("Press SPACE");
        }
        if (state == 1 && received == "  " && spaces == 2) {
            ++spaces;
            pty.Write(">");
        }
        if (state == 1 && spaces == 0) {
            spaces = 1;
            Clock::SetRateForTesting(100);
        }
        return true;
    });
    EXPECT_FALSE(seen.gaveUp);
    EXPECT_EQ(seen.outcome, ConsoleDetection::Outcome::PromptReached);
    EXPECT_EQ(received, "  ");
    EXPECT_EQ(seen.shown, ">");
}
