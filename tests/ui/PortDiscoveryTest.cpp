// Port discovery and the remembered port, in a working folder whose ports/ maps a
// few names to pseudo-terminals (everything else is masked as missing).
#include "ui/BV7ConfigurationUtility.h"

#include "serial/SerialComm.h"

#include "tests/support/PortMask.h"
#include "tests/support/Pty.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <utility>
#include <termios.h>
#include <unistd.h>

namespace {

// Ports are masked before each test, and the window is built only by Open. A test therefore links
// ports and writes config.ini first, then sees how start-up reacts to them.
class PortDiscoveryTest : public testing::Test
{
protected:
    void SetUp() override { MaskAllPorts(); }
    void TearDown() override
    {
        if (window)
            window->Destroy();
    }

    // Construction probes the ports, fills the choice, and reads or writes config.ini.
    void Open() { window = new BV7ConfigurationUtility(nullptr, ID_BV7CONFIGURATIONUTILITY, "BV7"); }

    std::vector<wxString> Listed() const
    {
        std::vector<wxString> names;
        for (unsigned i = 0; i < window->m_portChoice->GetCount(); ++i)
            names.push_back(window->m_portChoice->GetString(i));
        return names;
    }

    // Sends the same command event a click would, with the Refresh identifier, from the button
    // itself so it travels up to the window.
    void PressRefresh()
    {
        wxCommandEvent event(wxEVT_BUTTON, ID_BUTTON_REFRESH);
        event.SetEventObject(window->m_refreshButton);
        window->m_refreshButton->ProcessWindowEvent(event);
    }

    ScopedWorkDir dir;
    BV7ConfigurationUtility* window = nullptr;
};

} // namespace

TEST_F(PortDiscoveryTest, FirstRunListsFreePortsInOrderAndRemembersTheFirst)
{
    Pty com12, com3, com64;
    LinkPort(12, com12.SlavePath());
    LinkPort(3, com3.SlavePath());
    LinkPort(64, com64.SlavePath()); // beyond the names the program knows
    Open();
    // Ports are listed in numeric order, com3 before com12, not in text order; com64 is linked but
    // not listed.
    EXPECT_EQ(Listed(), (std::vector<wxString>{"com3", "com12"}));
    EXPECT_EQ(window->m_portChoice->GetStringSelection(), "com3");
    // With no config.ini, the first listed port is selected and written as the remembered one.
    EXPECT_EQ(ReadFileText("config.ini"), "[SYSTEM]\nSerialPort=com3\n");
}

TEST_F(PortDiscoveryTest, FirstRunWithoutPortsRemembersAnEmptyName)
{
    Open();
    EXPECT_EQ(window->m_portChoice->GetCount(), 0u);
    // With no ports, nothing is selected, and the remembered name is still written, empty.
    EXPECT_EQ(window->m_portChoice->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(ReadFileText("config.ini"), "[SYSTEM]\nSerialPort=\n");
}

TEST_F(PortDiscoveryTest, RememberedPortIsSelectedWithoutRegardToCase)
{
    Pty com2, com5;
    LinkPort(2, com2.SlavePath());
    LinkPort(5, com5.SlavePath());
    WriteFileText("config.ini", "[SYSTEM]\nSerialPort=COM5\n");
    Open();
    // The remembered "COM5" selects the listed "com5".
    EXPECT_EQ(window->m_portChoice->GetStringSelection(), "com5");
    // Reading never rewrites the file.
    EXPECT_EQ(ReadFileText("config.ini"), "[SYSTEM]\nSerialPort=COM5\n");
}

TEST_F(PortDiscoveryTest, BusyPortIsLeftOutAndUntouched)
{
    Pty busy, free;
    LinkPort(4, busy.SlavePath());
    LinkPort(6, free.SlavePath());
    // Another program holds com4, with settings of its own.
    const int holder = ::open(busy.SlavePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(holder, 0);
    // An exclusive non-blocking flock stands for another program holding the port.
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    termios before{};
    ::tcgetattr(holder, &before);

    Open();
    // com4 is locked, so only com6 is listed.
    EXPECT_EQ(Listed(), (std::vector<wxString>{"com6"}));
    termios after{};
    ::tcgetattr(holder, &after);
    // The holder's line flags, control flags and output speed are unchanged after start-up
    // probing.
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before));
    ::close(holder);
}

TEST_F(PortDiscoveryTest, RefreshProbesAgainUnlessConnected)
{
    Pty com7;
    LinkPort(7, com7.SlavePath());
    WriteFileText("config.ini", "[SYSTEM]\nSerialPort=com7\n");
    Open();
    EXPECT_EQ(Listed(), (std::vector<wxString>{"com7"}));

    Pty com2;
    LinkPort(2, com2.SlavePath());
    PressRefresh();
    EXPECT_EQ(Listed(), (std::vector<wxString>{"com2", "com7"}));
    // After Refresh the first listed port is selected, not the remembered com7.
    EXPECT_EQ(window->m_portChoice->GetStringSelection(), "com2"); // not the remembered one

    // While connected the choice is disabled and Refresh does nothing.
    window->m_portChoice->Disable();
    Pty com9;
    LinkPort(9, com9.SlavePath());
    PressRefresh();
    // The list stays as it was even with com9 now linked.
    EXPECT_EQ(Listed(), (std::vector<wxString>{"com2", "com7"}));
}

TEST_F(PortDiscoveryTest, SaveKeepsOnlyTheSelectedPort)
{
    Pty com8;
    LinkPort(8, com8.SlavePath());
    // Other sections and keys are present so the test can show that Save drops them.
    WriteFileText("config.ini", "[OTHER]\nx=1\n[SYSTEM]\nSerialPort=com8\nExtra=2\n");
    Open();
    window->SaveSettings();
    EXPECT_EQ(window->m_portName, "com8");
    // Save rewrites the file with only [SYSTEM] and SerialPort, and m_portName holds the selected
    // name.
    EXPECT_EQ(ReadFileText("config.ini"), "[SYSTEM]\nSerialPort=com8\n");
}

TEST_F(PortDiscoveryTest, CheckingPortsLeavesEachAsItWasFound)
{
    Pty com2, com9;
    LinkPort(2, com2.SlavePath());
    LinkPort(9, com9.SlavePath());
    // Watchers beside the program (no lock taken, so the ports are free).
    const int watch2 = ::open(com2.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    const int watch9 = ::open(com9.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(watch2, 0);
    ASSERT_GE(watch9, 0);
    // com2 starts from the settings SetForeignSettings returns, and com9 from those the system
    // gave it, so both kinds are checked after probing.
    const termios before2 = SetForeignSettings(watch2);
    termios before9{};
    ::tcgetattr(watch9, &before9); // as the system made it

    Open();
    PressRefresh();
    EXPECT_EQ(Listed(), (std::vector<wxString>{"com2", "com9"}));
    for (const auto& [fd, before] : {std::pair{watch2, before2}, std::pair{watch9, before9}}) {
        termios after{};
        ::tcgetattr(fd, &after);
        // After two probes (start-up and Refresh), each port's settings match what they were, and
        // ExclusiveFlag reads 0 on it.
        EXPECT_TRUE(SameSettings(after, before));
        EXPECT_EQ(ExclusiveFlag(fd), 0);
        ::close(fd);
    }
    // And the program opens a port it has checked, as often as it likes.
    for (const char* name : {"com2", "com9", "com2"}) {
        // com2 is connected twice: a probed port can be connected, released and connected again.
        window->m_serial->SetPortName(name);
        EXPECT_TRUE(window->m_serial->Connect()) << name;
        window->m_serial->Disconnect();
    }
}

// Root opens any device node: this needs an ordinary user (scripts/test.sh runs the
// suite as one).
TEST_F(PortDiscoveryTest, PortThatRefusesTheUserIsLeftOutWithOneLineInTheLog)
{
    // Root bypasses the permission bits, so the refusal cannot happen.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root is never refused a device; run as an ordinary user";
    Pty refused, free;
    LinkPort(4, refused.SlavePath());
    LinkPort(6, free.SlavePath());
    // Mode 0 refuses the current user any access to the device.
    ASSERT_EQ(::chmod(refused.SlavePath().c_str(), 0), 0);
    // The log line names the port, its device path and the group to join.
    const wxString line = "com4 (" + refused.SlavePath() +
                          "): no permission to use this port. Your user must be in the \"dialout\" group "
                          "(then log out and log in again).\n";
    Open();
    EXPECT_EQ(Listed(), (std::vector<wxString>{"com6"}));
    EXPECT_EQ(window->m_logText->GetValue(), line);
    PressRefresh();
    EXPECT_EQ(Listed(), (std::vector<wxString>{"com6"}));
    // Each refused probe logs the line once more, so Refresh doubles it.
    EXPECT_EQ(window->m_logText->GetValue(), line + line);
}
