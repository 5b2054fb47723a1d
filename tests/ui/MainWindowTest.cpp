// The main window as it opens, and the rules that hold whatever the terminal does.
#include "ui/BV7ConfigurationUtility.h"

#include "serial/SerialComm.h"

#include "tests/support/PortMask.h"
#include "tests/support/Pty.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

namespace {

// Each test gets its own working folder, a pseudo-terminal reachable as com1, and a shown main
// window, with every other port masked as missing.
class MainWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Masking and linking come before the window is built, since the window lists ports while
        // it is constructed.
        MaskAllPorts();
        LinkPort(1, pty.SlavePath());
        window = new BV7ConfigurationUtility(nullptr, ID_BV7CONFIGURATIONUTILITY, "BV7 Configuration Utility");
        window->Show();
    }
    void TearDown() override
    {
        // A test that closes the window itself sets the pointer to null, so the window is not
        // destroyed twice.
        if (window)
            window->Destroy();
    }

    // What a user's selection does: the choice changes, then sends its event, which
    // travels up to the window's event table.
    void UserSelects(wxChoice* choice, int index)
    {
        // SetSelection alone sends no event, so the event is built by hand with the same
        // identifier and index that a user's choice would carry.
        choice->SetSelection(index);
        wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
        event.SetEventObject(choice);
        event.SetInt(index);
        choice->ProcessWindowEvent(event);
    }

    // Members are built in this order, so the working folder exists before the pseudo-terminal and
    // the window use it.
    ScopedWorkDir dir;
    Pty pty;
    BV7ConfigurationUtility* window = nullptr;
};

} // namespace

TEST_F(MainWindowTest, TitleCarriesTheVersion)
{
    EXPECT_EQ(window->GetTitle(), wxString("BV7 Configuration Utility - v") + BV7_VERSION + "-Unicode-Release");
    // "0" is the version before any terminal has been read.
    EXPECT_EQ(window->m_terminalVersion, "0");
}

TEST_F(MainWindowTest, OpensNotConnectedWithTheInitialControlStates)
{
    const struct { wxWindow* control; bool enabled; const char* name; } states[] = {
        {window->m_portChoice, true, "port choice"},
        {window->m_refreshButton, true, "Refresh"},
        {window->m_configureButton, true, "Configure"},
        {window->m_updateButton, true, "Update"},
        {window->m_eraseButton, true, "Erase"},
        {window->m_downloadTypeChoice, true, "download type"},
        {window->m_canSpeedChoice, true, "CAN C speed"},
        {window->m_notebook, true, "notebook"},
        {window->m_modulePanel, true, "Module page"},
        {window->m_uartBaudChoice, true, "UART baud"},
        {window->m_readButton, false, "Read"},
        {window->m_writeButton, false, "Write"},
        {window->m_defaultsButton, false, "Defaults"},
        {window->m_serverAddressText, false, "server address"},
        {window->m_serverPortText, false, "server port"},
        {window->m_pinText, false, "PIN"},
        {window->m_apnText, false, "APN"},
        {window->m_usernameText, false, "user name"},
        {window->m_passwordText, false, "password"},
        {window->m_roamingCheck, false, "roaming"},
        {window->m_gprsPanel, false, "GPRS page"},
        {window->m_wifiPanel, false, "WIFI page"},
        {window->m_editWifiButton, false, "Edit ..."},
        {window->m_deleteWifiButton, false, "Delete"},
        {window->m_logText, false, "log"},
    };
    // IsThisEnabled reads each control's own flag, so a control on a disabled page reports its own
    // state rather than its parent's.
    for (const auto& s : states)
        EXPECT_EQ(s.control->IsThisEnabled(), s.enabled) << s.name;
    // The New button keeps its own flag on even though its WIFI page is disabled.
    EXPECT_TRUE(window->m_newWifiButton->IsThisEnabled());
    EXPECT_EQ(window->m_configureButton->GetLabel(), "Configure");
    EXPECT_EQ(window->m_configureButton->GetToolTipText(), "Start terminal configuration");
    EXPECT_EQ(window->m_notebook->GetSelection(), 0);
    EXPECT_EQ(window->m_pinText->GetValue(), "8162");
    EXPECT_EQ(window->m_serverPortText->GetValue(), "4040");
    // The tooltip is built from whatever default the field opens with, so the test compares it
    // against the field itself.
    EXPECT_EQ(window->m_serverAddressText->GetToolTipText(),
              "Default value: " + window->m_serverAddressText->GetValue());
    // One column each for SSID, type, password and key, as the record test below reads them.
    EXPECT_EQ(window->m_wifiList->GetColumnCount(), 4);
    EXPECT_FALSE(window->m_serial->IsConnected());
}

TEST_F(MainWindowTest, CanSpeedFollowsTheDownloadTypeFromEveryChoice)
{
    // Download type 1 disables the CAN speed choice; type 0 enables it.
    UserSelects(window->m_downloadTypeChoice, 1);
    EXPECT_FALSE(window->m_canSpeedChoice->IsThisEnabled());
    // A selection in any of the choices sharing the identifier re-applies the rule.
    for (wxChoice* other : {window->m_uartBaudChoice, window->m_portChoice, window->m_canSpeedChoice}) {
        // Re-enabled by hand so that each pass proves this event, not an earlier one, disabled it
        // again.
        window->m_canSpeedChoice->Enable();
        UserSelects(other, 0);
        EXPECT_FALSE(window->m_canSpeedChoice->IsThisEnabled());
    }
    UserSelects(window->m_downloadTypeChoice, 0);
    EXPECT_TRUE(window->m_canSpeedChoice->IsThisEnabled());
    // Disabled by hand, so the UART event must re-apply the rule from download type 0 and enable
    // it.
    window->m_canSpeedChoice->Disable();
    UserSelects(window->m_uartBaudChoice, 2);
    EXPECT_TRUE(window->m_canSpeedChoice->IsThisEnabled());
}

TEST_F(MainWindowTest, RoamingBoxNeverReachesTheConfigureButton)
{
    // The box is disabled as the window opens; enabling it lets the event be handled as a user's
    // tick would be.
    window->m_roamingCheck->Enable();
    wxCommandEvent event(wxEVT_CHECKBOX, window->m_roamingCheck->GetId());
    event.SetEventObject(window->m_roamingCheck);
    event.SetInt(1);
    window->m_roamingCheck->ProcessWindowEvent(event);
    EXPECT_FALSE(window->m_serial->IsConnected());
    EXPECT_EQ(window->m_configureButton->GetLabel(), "Configure");
    // Nothing arrives on the pseudo-terminal within 100 ms, so no configuration began.
    EXPECT_EQ(pty.Read(100), "");
}

TEST_F(MainWindowTest, StateOperationsSwitchTheEditingControls)
{
    // With hasRoaming false the roaming box stays off, even though the other fields turn on.
    window->m_hasRoaming = false;
    window->EnableParameterEditing();
    for (wxWindow* field : {static_cast<wxWindow*>(window->m_apnText), static_cast<wxWindow*>(window->m_pinText),
                            static_cast<wxWindow*>(window->m_serverPortText)})
        EXPECT_TRUE(field->IsThisEnabled());
    EXPECT_FALSE(window->m_roamingCheck->IsThisEnabled());
    window->m_hasRoaming = true;
    window->EnableParameterEditing();
    EXPECT_TRUE(window->m_roamingCheck->IsThisEnabled());

    ASSERT_TRUE(window->m_serial->SetPortName("com1") && window->m_serial->Connect());
    // Puts the controls into a connected-looking state so SetDisconnectedState has something to
    // undo.
    window->m_portChoice->Disable();
    window->m_readButton->Enable();
    window->SetDisconnectedState();
    EXPECT_FALSE(window->m_serial->IsConnected());
    // Disconnecting gives the longer label "Configure terminal", unlike the "Configure" the window
    // opens with.
    EXPECT_EQ(window->m_configureButton->GetLabel(), "Configure terminal");
    EXPECT_TRUE(window->m_portChoice->IsThisEnabled());
    EXPECT_FALSE(window->m_readButton->IsThisEnabled());
    EXPECT_FALSE(window->m_roamingCheck->IsThisEnabled());
    EXPECT_FALSE(window->m_apnText->IsThisEnabled());
}

TEST_F(MainWindowTest, NetworkRecordsShowMaskedPasswords)
{
    window->AppendWifiNetwork({"Depot WLAN", "WPA, WPA2", "secret pass", ""});
    window->AppendWifiNetwork({"Open", "WPA, WPA2", "", ""});
    window->AppendWifiNetwork({"Old", "WEP", "0123456789abcdef0123456789", "3"});
    const struct { long row; const char* ssid; const char* type; const char* pass; const char* key; } rows[] = {
        {0, "Depot WLAN", "WPA, WPA2", "********", ""},
        {1, "Open", "WPA, WPA2", "", ""},
        {2, "Old", "WEP", "********", "3"},
    };
    ASSERT_EQ(window->m_wifiList->GetItemCount(), 3);
    for (const auto& r : rows) {
        EXPECT_EQ(window->m_wifiList->GetItemText(r.row, 0), r.ssid);
        EXPECT_EQ(window->m_wifiList->GetItemText(r.row, 1), r.type);
        // Any non-empty password shows as eight stars whatever its length (11 and 26 characters
        // here); an empty one stays empty.
        EXPECT_EQ(window->m_wifiList->GetItemText(r.row, 2), r.pass);
        EXPECT_EQ(window->m_wifiList->GetItemText(r.row, 3), r.key);
    }
    // The record keeps the real password; only the list masks it.
    EXPECT_EQ(window->GetWifiNetwork(0).password, "secret pass");
    window->ClearWifiNetworks();
    EXPECT_EQ(window->m_wifiList->GetItemCount(), 0);
    EXPECT_EQ(window->GetWifiNetworkCount(), 0u);
    EXPECT_THROW(window->GetWifiNetwork(0), std::out_of_range);
}

TEST_F(MainWindowTest, ClosingReleasesThePort)
{
    ASSERT_TRUE(window->m_serial->SetPortName("com1") && window->m_serial->Connect());
    // Close(true) forces the close, and the pointer is cleared so TearDown leaves the window
    // alone.
    window->Close(true);
    window = nullptr;
    wxTheApp->ProcessIdle(); // the toolkit deletes the window when idle
    // The port is free again: another program can take it.
    SerialComm other;
    other.SetPortName("com1");
    // A second SerialComm can connect to com1 only if the window's connection let go of it.
    EXPECT_TRUE(other.Connect());
}
