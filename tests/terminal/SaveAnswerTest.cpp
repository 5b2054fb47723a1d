// Write against a terminal played by the test on a pseudo-terminal: the case the
// simulator cannot show, a SAVE that is never answered.
#include "ui/BV7ConfigurationUtility.h"

#include "serial/Clock.h"
#include "serial/SerialComm.h"

#include "tests/support/GuiTestSupport.h"
#include "tests/support/PortMask.h"
#include "tests/support/Pty.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>

#include <atomic>
#include <string>
#include <thread>

// A terminal that takes every value but never answers SAVE: the save is not reported
// as done, and the connection ends as after any answer that does not come.
TEST(SaveAnswer, NoPromptAfterSaveIsATimeoutNotASuccess)
{
    ScopedWorkDir dir;
    MaskAllPorts();
    Pty pty;
    LinkPort(2, pty.SlavePath());
    auto* window = new BV7ConfigurationUtility(nullptr, ID_BV7CONFIGURATIONUTILITY, "BV7 Configuration Utility");
    window->Show();
    window->m_serial->SetPortName("com2");
    ASSERT_TRUE(window->m_serial->Connect());
    window->m_terminalVersion = "2";

    std::atomic<bool> done{false};
    std::string received;
    std::thread terminal([&] {
        std::string pending;
        while (!done) {
            const std::string in = pty.Read(50, 5);
            received += in;
            pending += in;
            for (size_t end; (end = pending.find("\r\n")) != std::string::npos; pending.erase(0, end + 2)) {
                const std::string line = pending.substr(0, end);
                if (line != "SAVE")
                    pty.Write(line + "\r\n>");
            }
        }
    });
    Clock::SetRateForTesting(10); // value answers may take 200 ms, SAVE's 1 s
    wxTEST_DIALOG(Click(window, ID_BUTTON_WRITE),
                  ExpectMessage("Timeout waiting for the answer!", "Error", wxICON_ERROR, wxID_OK));
    Clock::SetRateForTesting(1);
    done = true;
    terminal.join();

    ASSERT_GE(received.size(), 13u);
    EXPECT_EQ(received.substr(0, 7), "SERVER=");
    EXPECT_EQ(received.substr(received.size() - 6), "SAVE\r\n");
    EXPECT_FALSE(window->m_serial->IsConnected());
    EXPECT_EQ(window->m_configureButton->GetLabel(), "Configure terminal");
    EXPECT_TRUE(window->m_portChoice->IsEnabled());
    window->Destroy();
    wxTheApp->ProcessIdle();
}
