// Configure, Read, Write and Defaults in the real window, over the real serial link,
// against the terminal simulator running as its own process on a pseudo-terminal.
#include "ui/BV7ConfigurationUtility.h"

#include "serial/Clock.h"
#include "serial/SerialComm.h"
#include "terminal/WifiEntry.h"

#include "tests/support/ClockRate.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/terminal/DetectionDriver.h"
#include "tests/support/PortMask.h"
#include "tests/support/SimProcess.h"
#include "tests/support/SimWindowTest.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/progdlg.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Each test starts the simulator with its own arguments through Start and then drives the window
// by clicks, exactly as a user would. The helpers compare the window against the simulator's
// stored parameters.
class TerminalSessionTest : public SimWindowTest
{
protected:
    // Configure as the technician does it: the terminal restarts when the port opens.
    // A detection that has not ended after 20 s is cancelled and fails the test.
    void Configure()
    {
        // The guard gets Configure out of a detection that hangs, so the test ends instead of
        // blocking; Pressed tells whether it had to act.
        CancelDetection guard(20000);
        Click(window, ID_BUTTON_CONFIGURE);
        EXPECT_FALSE(guard.Pressed()) << "detection did not end";
    }

    // at throws std::out_of_range when the simulator holds no such parameter, which fails the test
    // rather than comparing against an empty value.
    std::string Stored(const std::string& name) const { return sim->StoredParameters().at(name); }
    // The simulator's values are UTF-8 bytes; converting them explicitly makes comparisons with
    // control texts independent of the locale.
    static wxString W(const std::string& s) { return wxString::FromUTF8(s.c_str()); }

    // The window is connected and shows what the terminal holds.
    void ExpectConnectedShowingTheTerminal()
    {
        EXPECT_TRUE(window->m_serial->IsConnected());
        // Both the label and the tooltip switch to disconnecting, and the port choice is locked
        // while the port is open.
        EXPECT_EQ(window->m_configureButton->GetLabel(), "Disconnect");
        EXPECT_EQ(window->m_configureButton->GetToolTipText(), "Disconnect from terminal");
        EXPECT_FALSE(window->m_portChoice->IsEnabled());
        for (wxButton* button : {window->m_readButton, window->m_writeButton, window->m_defaultsButton})
            EXPECT_TRUE(button->IsEnabled()) << button->GetLabel();
        EXPECT_EQ(window->m_serverAddressText->GetValue(), W(Stored("SERVER")));
        EXPECT_EQ(window->m_serverPortText->GetValue(), W(Stored("PORT")));
        EXPECT_TRUE(window->m_serverAddressText->IsEnabled());
        // m_terminalVersion must equal the VERSION the terminal reported, since it decides which
        // parameters a later Write sends.
        EXPECT_EQ(window->m_terminalVersion, W(Stored("VERSION")));
    }

    void ExpectGprsFieldsShowTheTerminal()
    {
        EXPECT_EQ(window->m_pinText->GetValue(), W(Stored("PIN")));
        EXPECT_EQ(window->m_apnText->GetValue(), W(Stored("APN")));
        EXPECT_EQ(window->m_usernameText->GetValue(), W(Stored("USERNAME")));
        EXPECT_EQ(window->m_passwordText->GetValue(), W(Stored("PASSWORD")));
    }

    void ExpectNetworksShowTheTerminal()
    {
        // Expected networks are built from the simulator's raw entries by NetworkFromEntry. The
        // row order in the window must match the order the entries are stored in.
        const std::vector<std::string> entries = sim->StoredWifiEntries();
        // ASSERT here only returns from this helper; the calling test goes on to its later checks.
        ASSERT_EQ(window->GetWifiNetworkCount(), entries.size());
        for (size_t row = 0; row < entries.size(); ++row) {
            const WifiNetwork expected = NetworkFromEntry(W(entries[row]));
            const WifiNetwork& shown = window->GetWifiNetwork(static_cast<long>(row));
            EXPECT_EQ(shown.ssid, expected.ssid);
            EXPECT_EQ(shown.type, expected.type);
            EXPECT_EQ(shown.password, expected.password);
            EXPECT_EQ(shown.key, expected.key);
        }
    }

    void ExpectNotConnectedAfterFailure()
    {
        EXPECT_FALSE(window->m_serial->IsConnected());
        // After a failed detection the label is 'Configure terminal'. After Disconnect or a
        // successful save it is 'Configure'.
        EXPECT_EQ(window->m_configureButton->GetLabel(), "Configure terminal");
        EXPECT_TRUE(window->m_portChoice->IsEnabled());
        EXPECT_TRUE(window->m_configureButton->IsEnabled());
        // Commands and editing fields stay disabled when no terminal was caught, so nothing can be
        // sent or edited without a connection.
        for (wxWindow* control : {static_cast<wxWindow*>(window->m_readButton),
                                  static_cast<wxWindow*>(window->m_writeButton),
                                  static_cast<wxWindow*>(window->m_defaultsButton),
                                  static_cast<wxWindow*>(window->m_apnText),
                                  static_cast<wxWindow*>(window->m_serverAddressText),
                                  static_cast<wxWindow*>(window->m_roamingCheck)})
            EXPECT_FALSE(control->IsEnabled()) << control->GetName();
    }

};

} // namespace

TEST_F(TerminalSessionTest, ConfigureCatchesTheTerminalAndFillsTheWindow)
{
    // page is the expected notebook tab: 0 for GPRS, 1 for WiFi, 2 for module. The three flags
    // give which panels must be enabled.
    const struct {
        const char* what;
        std::vector<std::string> args;
        int page;
        bool gprsPage, wifiPage, modulePage;
    } cases[] = {
        {"GPRS v2 with roaming", {"--kind", "gprs", "--version", "2", "--roaming"}, 0, true, false, false},
        {"WiFi v3 with networks",
         {"--kind", "wifi", "--version", "3", "--network", "Depot North;WPA, WPA2;north gate 7;", "--network",
          "Yard;WEP;wep key;2", "--network", "Gate 3;WPA, WPA2;;"},
         1, true, true, false},
        {"module v3", {"--kind", "module", "--version", "3"}, 2, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.args);
        {
            // Configure is expected to finish without any dialog for a terminal the window
            // understands.
            NoModalDialogs none;
            Configure();
        }
        // One space for the start-up text's "SPACE", then the read.
        EXPECT_EQ(sim->Received(), " VIEW\r\n");
        ExpectConnectedShowingTheTerminal();
        EXPECT_EQ(window->m_notebook->GetSelection(), c.page);
        // IsThisEnabled reads the panel's own state, regardless of whether its parent notebook is
        // enabled.
        EXPECT_EQ(window->m_gprsPanel->IsThisEnabled(), c.gprsPage);
        EXPECT_EQ(window->m_wifiPanel->IsThisEnabled(), c.wifiPage);
        EXPECT_EQ(window->m_modulePanel->IsThisEnabled(), c.modulePage);
        EXPECT_EQ(window->m_isModuleTerminal, c.modulePage);
        EXPECT_EQ(window->m_isWifiTerminal, c.wifiPage);

        const wxString log = window->m_logText->GetValue();
        EXPECT_NE(log.find("VIEW"), wxString::npos);
        if (c.page == 0) {
            ExpectGprsFieldsShowTheTerminal();
            EXPECT_TRUE(window->m_hasRoaming);
            EXPECT_TRUE(window->m_roamingCheck->IsEnabled());
            EXPECT_EQ(window->m_roamingCheck->GetValue(), Stored("ROAMING") == "1");
            // Secrets reach the log only masked as eight asterisks, and the PIN's real value must
            // not appear anywhere in the log.
            EXPECT_NE(log.find("PIN=********"), wxString::npos);
            EXPECT_NE(log.find("PASSWORD=********"), wxString::npos);
            EXPECT_EQ(log.find(W("PIN=" + Stored("PIN"))), wxString::npos);
        }
        if (c.page == 1) {
            ExpectNetworksShowTheTerminal();
            EXPECT_EQ(window->m_useOpenWifiCheck->GetValue(), Stored("USE OPEN") == "1");
            EXPECT_EQ(log.find("north"), wxString::npos) << "a WiFi password shows in the log";
            // In the log, spaces inside the SSID are shown as '$', as in the terminal's own entry
            // format, while the password is masked.
            EXPECT_NE(log.find("SSID=Depot$North PASS=********"), wxString::npos);
        }
        // WiFi and module terminals both show device settings. Each choice's selection equals the
        // stored number, and the CAN speed choice is enabled only when FRONTDOWNLOAD is '0'.
        if (c.page != 0) {
            EXPECT_EQ(window->m_downloadTypeChoice->GetSelection(), std::stoi(Stored("FRONTDOWNLOAD")));
            EXPECT_EQ(window->m_canSpeedChoice->GetSelection(), std::stoi(Stored("CANBAUDRATE")));
            EXPECT_EQ(window->m_uartBaudChoice->GetSelection(), std::stoi(Stored("UARTBAUDRATE")));
            EXPECT_EQ(window->m_canSpeedChoice->IsEnabled(), Stored("FRONTDOWNLOAD") == "0");
        }
    }
}

// The technician's round, as an ordinary user: the port checked at start-up, then
// Configure, Disconnect, Configure. The pseudo-terminal outlives each close of ours,
// so anything an open left on it (an exclusive-open flag) would refuse the next open.
TEST_F(TerminalSessionTest, ConfigureDisconnectConfigureOpensThePortEachTime)
{
    Start({"--kind", "gprs", "--version", "2", "--restart-delay-ms", "20", "--boot-window-ms", "20"});
    // Received accumulates over the whole run, so the second round must add exactly one more space
    // and VIEW. This shows the second open reached the terminal just as the first did.
    for (const char* received : {" VIEW\r\n", " VIEW\r\n VIEW\r\n"}) {
        {
            NoModalDialogs none;
            Configure();
        }
        ExpectConnectedShowingTheTerminal();
        EXPECT_EQ(sim->Received(), received);
        Click(window, ID_BUTTON_CONFIGURE); // Disconnect
        EXPECT_FALSE(window->m_serial->IsConnected());
        // Disconnect leaves the label 'Configure', unlike the 'Configure terminal' label seen
        // after a failed detection.
        EXPECT_EQ(window->m_configureButton->GetLabel(), "Configure");
        EXPECT_TRUE(window->m_portChoice->IsEnabled());
    }
}

TEST_F(TerminalSessionTest, WriteStoresTheEditedValuesAndAFreshReadShowsThem)
{
    // A GPRS terminal with roaming.
    Start({"--kind", "gprs", "--version", "2", "--roaming"});
    Configure();
    // ChangeValue raises no text event, so Write has to read the controls' current values rather
    // than rely on change notifications.
    window->m_apnText->ChangeValue("fleet.apn");
    window->m_usernameText->ChangeValue("driver 7");
    window->m_passwordText->ChangeValue("new pass");
    window->m_serverPortText->ChangeValue("4040");
    // Flipping the box makes the written ROAMING differ from the stored one, whichever value the
    // simulator started with.
    window->m_roamingCheck->SetValue(!window->m_roamingCheck->GetValue());
    const std::string roaming = window->m_roamingCheck->GetValue() ? "1" : "0";
    const std::string pin = Stored("PIN");
    const std::string server = Stored("SERVER");

    wxTEST_DIALOG(Click(window, ID_BUTTON_WRITE),
                  ExpectMessage("Parameters saved successfully!", "Save", wxICON_INFORMATION, wxID_OK));
    // The write order is fixed: SERVER, PORT, PIN, APN, USERNAME, PASSWORD, ROAMING, then SAVE.
    // Untouched fields are sent too, with the values read from the terminal.
    EXPECT_EQ(sim->Received(), " VIEW\r\nSERVER=" + server + "\r\nPORT=4040\r\nPIN=" + pin +
                                   "\r\nAPN=fleet.apn\r\nUSERNAME=driver 7\r\nPASSWORD=new pass\r\nROAMING=" + roaming +
                                   "\r\nSAVE\r\n");
    EXPECT_EQ(Stored("APN"), "fleet.apn");
    EXPECT_EQ(Stored("USERNAME"), "driver 7");
    EXPECT_EQ(Stored("PASSWORD"), "new pass");
    EXPECT_EQ(Stored("PORT"), "4040");
    EXPECT_EQ(Stored("ROAMING"), roaming);
    // Saved and disconnected.
    EXPECT_FALSE(window->m_serial->IsConnected());
    EXPECT_EQ(window->m_configureButton->GetLabel(), "Configure");
    // After a successful save the window disconnects, so Write stays disabled until the next
    // Configure.
    EXPECT_FALSE(window->m_writeButton->IsEnabled());

    // This edit is never written; the fresh read that follows must overwrite it with the
    // terminal's value.
    window->m_apnText->ChangeValue("edited, not written");
    Configure();
    ExpectConnectedShowingTheTerminal();
    ExpectGprsFieldsShowTheTerminal();
    EXPECT_EQ(window->m_roamingCheck->GetValue(), roaming == "1");

    // A WiFi terminal: networks and the device settings.
    Start({"--kind", "wifi", "--version", "3", "--network", "Depot North;WPA, WPA2;north gate 7;"});
    Configure();
    window->AppendWifiNetwork({"Gate 3", "WEP", "pass word", "4"});
    window->ReplaceWifiNetwork(0, {"Depot South", "WPA, WPA2", "south gate", ""});
    window->m_downloadTypeChoice->SetSelection(0);
    window->m_canSpeedChoice->SetSelection(2);
    window->m_useOpenWifiCheck->SetValue(false);
    wxTEST_DIALOG(Click(window, ID_BUTTON_WRITE),
                  ExpectMessage("Parameters saved successfully!", "Save", wxICON_INFORMATION, wxID_OK));
    // Each entry starts with its row number. WPA is written as AUTH=0 with no KEY; WEP is written
    // as AUTH=1 with KEY placed before SSID. Spaces become '$' in SSID and PASS.
    EXPECT_EQ(sim->StoredWifiEntries(), (std::vector<std::string>{"0 AUTH=0 SSID=Depot$South PASS=south$gate",
                                                                  "1 AUTH=1 KEY=4 SSID=Gate$3 PASS=pass$word"}));
    EXPECT_EQ(Stored("WIFI COUNT"), "2");
    EXPECT_EQ(Stored("USE OPEN"), "0");
    EXPECT_EQ(Stored("FRONTDOWNLOAD"), "0");
    EXPECT_EQ(Stored("CANBAUDRATE"), "2");
    // This WiFi write sends no UARTBAUDRATE line at all.
    EXPECT_EQ(sim->Received().find("UARTBAUDRATE"), std::string::npos);

    // Emptying the list first means the following Configure has to fill it back from the terminal,
    // in stored order.
    window->ClearWifiNetworks();
    Configure();
    ExpectNetworksShowTheTerminal();
    EXPECT_EQ(window->GetWifiNetwork(1).ssid, "Gate 3");
    EXPECT_FALSE(window->m_useOpenWifiCheck->GetValue());
    EXPECT_EQ(window->m_canSpeedChoice->GetSelection(), 2);
}

TEST_F(TerminalSessionTest, DefaultsAndReadShowTheTerminalAndLeaveTheCommandsReady)
{
    Start({"--kind", "gprs", "--version", "4", "--roaming"});
    Configure();
    const std::string apnInUse = Stored("APN");
    {
        NoModalDialogs none;
        // Defaults sends DEFAULT and then reads again, so the window shows the terminal's own
        // defaults and not the earlier values.
        Click(window, ID_BUTTON_DEFAULTS);
    }
    EXPECT_NE(Stored("APN"), apnInUse); // the terminal's own defaults
    EXPECT_EQ(sim->Received(), " VIEW\r\nDEFAULT\r\nVIEW\r\n");
    ExpectConnectedShowingTheTerminal();
    ExpectGprsFieldsShowTheTerminal();

    window->m_apnText->ChangeValue("edited, not written");
    {
        NoModalDialogs none;
        Click(window, ID_BUTTON_READ);
    }
    // Read sends only VIEW, and it discards the unwritten edit made above.
    EXPECT_EQ(sim->Received(), " VIEW\r\nDEFAULT\r\nVIEW\r\nVIEW\r\n");
    ExpectConnectedShowingTheTerminal();
    ExpectGprsFieldsShowTheTerminal();
}

TEST_F(TerminalSessionTest, SilentConsoleEndsInTimeoutAndNotConnected)
{
    Start({"--kind", "gprs", "--version", "2", "--silent-console"});
    {
        // The 10 s limit starts to run out once VIEW has reached the terminal, and
        // then passes in 0.2 s.
        TickHeldUntil held([this] { return sim->Received().find("VIEW") != std::string::npos; }, 50);
        wxTEST_DIALOG(Configure(), ExpectMessage("Timeout waiting for the answer!", "Error", wxICON_ERROR, wxID_OK));
    }
    // Nothing beyond the space and VIEW is sent once the answer fails to arrive.
    EXPECT_EQ(sim->Received(), " VIEW\r\n");
    ExpectNotConnectedAfterFailure();
    // The log gains nothing from a reply that never completed.
    EXPECT_EQ(window->m_logText->GetValue().find("VIEW"), wxString::npos); // the reply was never logged
    EXPECT_EQ(window->GetWifiNetworkCount(), 0u);
}

TEST_F(TerminalSessionTest, RefusedValueShowsTheTerminalsTextAndSavesNothing)
{
    Start({"--kind", "gprs", "--version", "2", "--roaming", "--refuse", "APN"});
    Configure();
    const std::string apn = Stored("APN");
    window->m_apnText->ChangeValue("refused.apn");
    // Two messages follow in order: first the terminal's own refusal text, then the window's
    // generic one.
    wxTEST_DIALOG(Click(window, ID_BUTTON_WRITE),
                  ExpectMessage("Invalid value", "Error", wxICON_ERROR, wxID_OK),
                  ExpectMessage("Error setting parameter", "Error", wxICON_ERROR, wxID_OK));
    const std::string received = sim->Received();
    EXPECT_NE(received.find("APN=refused.apn\r\n"), std::string::npos);
    // Writing stops at the refused line, so no later parameter and no SAVE reach the terminal, and
    // the connection stays open.
    EXPECT_EQ(received.find("USERNAME="), std::string::npos); // nothing after the refused line
    EXPECT_EQ(received.find("SAVE"), std::string::npos);
    EXPECT_EQ(Stored("APN"), apn);
    EXPECT_TRUE(window->m_serial->IsConnected());
    EXPECT_EQ(window->m_configureButton->GetLabel(), "Disconnect");
}

TEST_F(TerminalSessionTest, CancelDuringDetectionSendsNothing)
{
    Start({"--kind", "gprs", "--version", "2", "--silent"});
    // With a silent simulator, detection can only end through this cancel after 300 ms.
    CancelDetection cancel(300);
    {
        NoModalDialogs none;
        Click(window, ID_BUTTON_CONFIGURE);
    }
    EXPECT_TRUE(cancel.Pressed());
    // Cancelling during detection sends nothing at all, not even the space.
    EXPECT_EQ(sim->Received(), "");
    ExpectNotConnectedAfterFailure();
    EXPECT_EQ(window->m_configureButton->GetToolTipText(), "Disconnect from terminal");
}

TEST_F(TerminalSessionTest, ValuesLongerThanTheTypingLimitsAreShownAndWrittenWhole)
{
    // Version 1 limits typing into APN, user name and password to 11 characters; the
    // PIN field takes 6. The toolkit would cut longer values read from the terminal.
    Start({"--kind", "gprs", "--version", "1", "--no-roaming", "--param", "PIN=12345678", "--param",
           "APN=internet.example.net", "--param", "PASSWORD=a-much-longer-password"});
    Configure();
    ExpectConnectedShowingTheTerminal();
    // All three values exceed the typing limits named above: 8 characters against 6, and 20 and 22
    // against 11.
    EXPECT_EQ(window->m_pinText->GetValue(), "12345678");
    EXPECT_EQ(window->m_apnText->GetValue(), "internet.example.net");
    EXPECT_EQ(window->m_passwordText->GetValue(), "a-much-longer-password");
    wxTEST_DIALOG(Click(window, ID_BUTTON_WRITE),
                  ExpectMessage("Parameters saved successfully!", "Save", wxICON_INFORMATION, wxID_OK));
    // Write sends the whole values, so the stored ones come back unchanged.
    EXPECT_EQ(Stored("PIN"), "12345678");
    EXPECT_EQ(Stored("APN"), "internet.example.net");
    EXPECT_EQ(Stored("PASSWORD"), "a-much-longer-password");
}

TEST_F(TerminalSessionTest, ChoiceWithoutAnEntryForTheNumberShowsNothingAndIsNotWritten)
{
    Start({"--kind", "gprs", "--version", "3", "--param", "CANBAUDRATE=7", "--param", "FRONTDOWNLOAD=1"});
    Configure();
    // Number 7 has no entry in the CAN speed choice, so it shows no selection. With
    // FRONTDOWNLOAD=1 the choice is also disabled.
    EXPECT_EQ(window->m_canSpeedChoice->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(window->m_downloadTypeChoice->GetSelection(), 1);
    EXPECT_FALSE(window->m_canSpeedChoice->IsEnabled());
    wxTEST_DIALOG(Click(window, ID_BUTTON_WRITE),
                  ExpectMessage("Parameters saved successfully!", "Save", wxICON_INFORMATION, wxID_OK));
    const std::string received = sim->Received();
    EXPECT_NE(received.find("FRONTDOWNLOAD=1\r\n"), std::string::npos);
    // A choice with no selection is left out of the write, so the terminal keeps its own value 7.
    EXPECT_EQ(received.find("CANBAUDRATE"), std::string::npos);
    EXPECT_EQ(Stored("CANBAUDRATE"), "7");
}

TEST_F(TerminalSessionTest, RejectedReplyShowsItsMessageFillsNothingAndKeepsTheConnection)
{
    const struct {
        const char* what;
        std::vector<std::string> args;
        wxString text, caption;
        long icon;
    } cases[] = {
        {"a version this program does not know", {"--kind", "gprs", "--version", "2", "--param", "VERSION=9"},
         "The application is too old for this device!\nPlease update application.", "Error", wxICON_ERROR},
        {"a parameter twice", {"--kind", "gprs", "--version", "2", "--roaming", "--add-line", "APN=again"},
         "Too many parameters for version 2.", "Error", wxICON_ERROR},
        // Counted: SERVER, PORT, VERSION, USE OPEN, WIFI COUNT (0) and the entry.
        {"a WiFi entry more than counted",
         {"--kind", "wifi", "--version", "1", "--no-networks", "--add-line", "ID=0 AUTH=0 SSID=x PASS=y"},
         "Bad parametercount(5/6) for wifi", "Message", wxICON_INFORMATION},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.args);
        // The fields shown before Configure are kept when the reply is rejected.
        const wxString shownServer = window->m_serverAddressText->GetValue();
        wxTEST_DIALOG(Configure(), ExpectMessage(c.text, c.caption, c.icon, wxID_OK));
        EXPECT_TRUE(window->m_serial->IsConnected());
        EXPECT_EQ(window->m_serverAddressText->GetValue(), shownServer);
        // The terminal really holds a different SERVER, so the equality checked above proves that
        // nothing was filled in.
        EXPECT_NE(W(Stored("SERVER")), shownServer);
        // Even though the connection stays open, editing stays disabled after a rejected reply.
        EXPECT_FALSE(window->m_serverAddressText->IsEnabled());
    }
}
