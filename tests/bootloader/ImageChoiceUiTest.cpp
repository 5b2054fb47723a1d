// The firmware update's image choice in the real window, before the boot loader is
// touched: the file dialog, the refusal of a bad image, and the port opening. The
// port is a pseudo-terminal whose far end the test reads, to see that nothing is sent.
#include "ui/BV7ConfigurationUtility.h"

#include "serial/SerialComm.h"

#include "tests/bootloader/BootloaderUiSupport.h"
#include "tests/support/PortMask.h"
#include "tests/support/Pty.h"
#include "tests/support/TempDir.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

#include <sys/stat.h>

namespace {

class ImageChoiceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        MaskAllPorts();
        LinkPort(1, pty.SlavePath());
        window = new BV7ConfigurationUtility(nullptr, ID_BV7CONFIGURATIONUTILITY, "BV7 Configuration Utility");
        window->Show();
        window->m_portChoice->SetStringSelection("com1");
    }
    // Destroy rather than delete, so the window is torn down through the toolkit's own destruction
    // path.
    void TearDown() override { window->Destroy(); }

    // The state every way out of the update leaves: not connected, the boot loader
    // controls enabled again, parameter editing off.
    void ExpectNotConnected()
    {
        EXPECT_FALSE(window->m_serial->IsConnected());
        EXPECT_TRUE(window->m_portChoice->IsEnabled());
        EXPECT_TRUE(window->m_configureButton->IsEnabled());
        EXPECT_TRUE(window->m_updateButton->IsEnabled());
        // The read button must stay disabled once the update has left the port closed.
        EXPECT_FALSE(window->m_readButton->IsEnabled());
        EXPECT_EQ(window->m_configureButton->GetLabel(), "Configure terminal");
    }

    ScopedWorkDir dir;
    Pty pty;
    BV7ConfigurationUtility* window = nullptr;
};

} // namespace

TEST_F(ImageChoiceTest, RefusesABadImageBeforeAnythingIsSent)
{
    const struct
    {
        const char* name;
        const char* file;     // written to the working folder; null: a folder
        std::string content;
        wxString message;     // %s: the path
        wxString detail;
    } cases[] = {
        {"garbage on the last line", "garbage.mhx", "S00600004844521B\r\nS9030000FC\r\n:00000001FF\r\n",
         "Invalid format!", "Line 3 does not begin with \"S\"."},
        {"lower-case s", "lower.mhx", "s00600004844521B\n", "Invalid format!", "Line 1 does not begin with \"S\"."},
        {"empty file", "empty.mhx", "", "The firmware file %s holds no records.",
         "Nothing has been sent to the terminal."},
        {"only line ends", "blank.mhx", "\r\n\r\n", "The firmware file %s holds no records.",
         "Nothing has been sent to the terminal."},
        {"not text", "binary.mhx", "S0\xFF\xFE\x80\n", "The firmware file %s is not a text file.",
         "Nothing has been sent to the terminal."},
        {"a folder", nullptr, "", "The firmware file %s cannot be read.", "Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A case with a null file gets a folder under a firmware-like name instead, which yields
        // the "Is a directory" reason.
        const std::string path = c.file ? dir.File(c.file) : dir.File("folder.mhx");
        if (!c.file)
            ::mkdir(path.c_str(), 0755);
        if (c.file)
            WriteFileText(path, c.content);
        window->m_logText->Clear();
        window->m_refreshButton->SetFocus();
        wxTEST_DIALOG(Click(window, ID_BUTTON_UPDATE), ChooseFile(path),
                      ExpectRefusal(wxString::Format(c.message, path), c.detail));
        // Nothing may reach the terminal, because the image is refused before the port is used.
        EXPECT_EQ(pty.Read(200), "");
        EXPECT_EQ(FindProgressDialog(), nullptr);
        EXPECT_EQ(window->m_logText->GetValue(), "Opening file: " + path);
        ExpectNotConnected();
        EXPECT_TRUE(HasKeyboardFocus(window->m_refreshButton)); // a refusal leaves the focus alone
    }
}

TEST_F(ImageChoiceTest, ProposesTheFileChosenLastEvenWhenItWasRefused)
{
    const std::string refused = dir.File("refused.mhx");
    WriteFileText(refused, "xx\n");
    wxString proposed;
    // The first choice proposes a default file name, and this call is cancelled so nothing is
    // loaded.
    wxTEST_DIALOG(Click(window, ID_BUTTON_UPDATE), ChooseFile("", &proposed));
    EXPECT_EQ(proposed, "Brisvenda_4_FW.mhx");
    wxTEST_DIALOG(Click(window, ID_BUTTON_UPDATE), ChooseFile("", &proposed)); // cancelled: unchanged
    EXPECT_EQ(proposed, "Brisvenda_4_FW.mhx");
    wxTEST_DIALOG(Click(window, ID_BUTTON_UPDATE), ChooseFile(refused, &proposed),
                  ExpectRefusal("Invalid format!", "Line 1 does not begin with \"S\"."));
    EXPECT_EQ(window->m_firmwareFileName, refused);
    wxTEST_DIALOG(Click(window, ID_BUTTON_UPDATE), ChooseFile("", &proposed));
    EXPECT_EQ(proposed, refused); // the full path
}

TEST_F(ImageChoiceTest, CancelledChoiceSendsNothingAndFocusesUpdate)
{
    window->m_refreshButton->SetFocus();
    // An empty path makes ChooseFile cancel the dialog.
    wxTEST_DIALOG(Click(window, ID_BUTTON_UPDATE), ChooseFile(""));
    EXPECT_EQ(pty.Read(200), "");
    // Cancelling happens before the "Opening file" line would be logged.
    EXPECT_EQ(window->m_logText->GetValue(), "");
    ExpectNotConnected();
    EXPECT_TRUE(HasKeyboardFocus(window->m_updateButton));
}

TEST_F(ImageChoiceTest, PortThatCannotBeOpenedEndsBothProceduresBeforeAnyDialog)
{
    // Relinks com1 to a path that does not exist, so the port open fails.
    LinkPort(1, "/nonexistent/tty1");
    // NoModalDialogs makes any box fail the test, since both procedures must end before showing
    // anything.
    NoModalDialogs noDialogs;
    Click(window, ID_BUTTON_UPDATE);
    ExpectNotConnected();
    // After a failed update the focus goes to the update button. The erase below must instead
    // leave it on the refresh button.
    EXPECT_TRUE(HasKeyboardFocus(window->m_updateButton));
    window->m_refreshButton->SetFocus();
    Click(window, ID_BUTTON_ERASE);
    ExpectNotConnected();
    EXPECT_TRUE(HasKeyboardFocus(window->m_refreshButton));
}
