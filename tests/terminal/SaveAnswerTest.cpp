// Write against a terminal played by the test on a pseudo-terminal: the answers to
// SAVE that the simulator does not give. A SAVE never answered ends the connection
// as any missing answer does; a refused SAVE shows the terminal's text and keeps the
// connection, and Write then works again. Neither is reported as saved.
#include "ui/BV7ConfigurationUtility.h"

#include "serial/SerialComm.h"

#include "tests/support/ClockRate.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/PortMask.h"
#include "tests/support/Pty.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace {

// Takes every value (echo and prompt) and answers SAVE with saveAnswer, or not at all
// while that is empty.
class ScriptedTerminal
{
public:
    explicit ScriptedTerminal(Pty& pty) : m_pty(pty), m_thread([this] { Run(); }) {}
    ~ScriptedTerminal()
    {
        m_done = true;
        m_thread.join();
    }

    void AnswerSave(const std::string& answer)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_saveAnswer = answer;
    }
    std::string Received()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_received;
    }

private:
    void Run()
    {
        std::string pending;
        while (!m_done) {
            const std::string in = m_pty.Read(50, 5);
            std::lock_guard<std::mutex> lock(m_mutex);
            m_received += in;
            pending += in;
            for (size_t end; (end = pending.find("\r\n")) != std::string::npos; pending.erase(0, end + 2)) {
                const std::string line = pending.substr(0, end);
                if (line != "SAVE")
                    m_pty.Write(line + "\r\n>");
                else if (!m_saveAnswer.empty())
                    m_pty.Write(m_saveAnswer);
            }
        }
    }

    Pty& m_pty;
    std::mutex m_mutex;
    std::string m_saveAnswer;
    std::string m_received;
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

class SaveAnswerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        MaskAllPorts();
        LinkPort(2, pty.SlavePath());
        window = new BV7ConfigurationUtility(nullptr, ID_BV7CONFIGURATIONUTILITY, "BV7 Configuration Utility");
        window->Show();
        window->m_serial->SetPortName("com2");
        ASSERT_TRUE(window->m_serial->Connect());
        window->m_terminalVersion = "2";
        window->m_writeButton->Enable(true);
    }
    void TearDown() override
    {
        window->Destroy();
        wxTheApp->ProcessIdle();
    }

    ScopedWorkDir dir;
    Pty pty;
    BV7ConfigurationUtility* window = nullptr;
};

} // namespace

TEST_F(SaveAnswerTest, NoPromptAfterSaveIsATimeoutNotASuccess)
{
    ScriptedTerminal terminal(pty);
    {
        // Every value is answered while the tick holds still; SAVE's limit starts to
        // run out once SAVE has arrived, and passes in 0.1 s.
        const auto saveArrived = [&terminal] {
            const std::string received = terminal.Received();
            return received.size() >= 6 && received.compare(received.size() - 6, 6, "SAVE\r\n") == 0;
        };
        TickHeldUntil held(saveArrived, 100);
        wxTEST_DIALOG(Click(window, ID_BUTTON_WRITE),
                      ExpectMessage("Timeout waiting for the answer!", "Error", wxICON_ERROR, wxID_OK));
    }
    const std::string received = terminal.Received();
    ASSERT_GE(received.size(), 13u);
    EXPECT_EQ(received.substr(0, 7), "SERVER=");
    EXPECT_EQ(received.substr(received.size() - 6), "SAVE\r\n");
    EXPECT_FALSE(window->m_serial->IsConnected());
    EXPECT_EQ(window->m_configureButton->GetLabel(), "Configure terminal");
    EXPECT_TRUE(window->m_portChoice->IsEnabled());
}

TEST_F(SaveAnswerTest, RefusedSaveShowsTheTerminalsTextKeepsTheConnectionAndWriteWorksAgain)
{
    ScriptedTerminal terminal(pty);
    terminal.AnswerSave("SAVE\r\nFlash write failed\r\n>");
    wxTEST_DIALOG(Click(window, ID_BUTTON_WRITE), ExpectMessage("Flash write failed", "Error", wxICON_ERROR, wxID_OK));
    EXPECT_TRUE(window->m_serial->IsConnected());
    EXPECT_TRUE(window->m_writeButton->IsEnabled());

    terminal.AnswerSave("SAVE\r\n>");
    wxTEST_DIALOG(Click(window, ID_BUTTON_WRITE),
                  ExpectMessage("Parameters saved successfully!", "Save", wxICON_INFORMATION, wxID_OK));
    EXPECT_FALSE(window->m_serial->IsConnected());
    // Every value and SAVE again, the second time.
    const std::string received = terminal.Received();
    const size_t secondWrite = received.find("SERVER=", 1);
    ASSERT_NE(secondWrite, std::string::npos);
    EXPECT_EQ(received.substr(0, secondWrite), received.substr(secondWrite));
    EXPECT_EQ(received.substr(received.size() - 6), "SAVE\r\n");
}
