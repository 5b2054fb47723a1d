// The "WIFI Connection" dialog in a real window: its fields, the key index that only
// WEP uses, the SSID limit, and the checks of OK through a real modal run with the
// message boxes answered by the modal testing hook.
#include "ui/WIFIConnection.h"

#include "tests/support/GuiTestSupport.h"
#include "tests/ui/WifiEntryCases.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <memory>

namespace {

// Selects the type and then sends the wxEVT_CHOICE a user's choice would send. SetSelection on its
// own sends no event, so without this the dialog's handler, which enables or disables the key
// index, would never run.
void ChooseType(WIFIConnection& dialog, int index)
{
    dialog.m_typeChoice->SetSelection(index);
    wxCommandEvent event(wxEVT_CHOICE, WIFIConnection::ID_TYPE_CHOICE);
    event.SetEventObject(dialog.m_typeChoice);
    event.SetInt(index);
    event.SetString(dialog.m_typeChoice->GetString(index));
    dialog.m_typeChoice->ProcessWindowEvent(event);
}

// Checks shared by both ways of building the dialog. The control ids are fixed numbers. The key
// index starts at "1" and is disabled, because the type starts on WPA.
void ExpectNewDialog(WIFIConnection& dialog)
{
    ASSERT_NE(dialog.m_ssidText, nullptr);
    EXPECT_EQ(dialog.GetClassInfo()->GetClassName(), wxString("WIFIConnection"));
    EXPECT_EQ(dialog.m_ssidText->GetId(), 10005);
    EXPECT_EQ(dialog.m_typeChoice->GetId(), 10006);
    EXPECT_EQ(dialog.m_passText->GetId(), 10000);
    EXPECT_EQ(dialog.m_keyChoice->GetId(), 10001);
    EXPECT_EQ(dialog.m_ssidText->GetValue(), "");
    EXPECT_EQ(dialog.m_passText->GetValue(), "");
    EXPECT_TRUE(dialog.m_passText->HasFlag(wxTE_PASSWORD));
    ASSERT_EQ(dialog.m_typeChoice->GetCount(), 2u);
    EXPECT_EQ(dialog.m_typeChoice->GetString(0), "WPA, WPA2");
    EXPECT_EQ(dialog.m_typeChoice->GetString(1), "WEP");
    EXPECT_EQ(dialog.m_typeChoice->GetSelection(), 0);
    ASSERT_EQ(dialog.m_keyChoice->GetCount(), 4u);
    EXPECT_EQ(dialog.m_keyChoice->GetString(3), "4");
    EXPECT_EQ(dialog.m_keyChoice->GetStringSelection(), "1");
    EXPECT_FALSE(dialog.m_keyChoice->IsEnabled());
    EXPECT_NE(dialog.FindWindow(wxID_OK), nullptr);
    EXPECT_NE(dialog.FindWindow(wxID_CANCEL), nullptr);
    // Fitted to its layout, which is also its smallest size.
    EXPECT_EQ(dialog.GetMinClientSize(), dialog.GetSizer()->GetMinSize());
    // The first test asks for 400 by 300, yet the client size is still expected to equal the
    // fitted minimum.
    EXPECT_EQ(dialog.GetClientSize(), dialog.GetMinClientSize());
}

class WifiConnectionTest : public testing::Test
{
protected:
    AssertionsFailTests m_asserts;
};

} // namespace

TEST_F(WifiConnectionTest, NewDialogIsEmptyWithTheKeyIndexDisabled)
{
    WIFIConnection dialog(nullptr, WIFIConnection::ID_WIFICONNECTION, "WIFI Connection", wxDefaultPosition,
                          wxSize(400, 300), WIFIConnection::kStyle);
    EXPECT_EQ(dialog.GetId(), 10004);
    EXPECT_EQ(dialog.GetTitle(), "WIFI Connection");
    ExpectNewDialog(dialog);
}

TEST_F(WifiConnectionTest, CreatedByClassNameBuildsTheSameDialog)
{
    // wxCreateDynamicObject uses the default constructor, which builds no controls. The control
    // pointers are therefore null until Create runs.
    std::unique_ptr<wxObject> object(wxCreateDynamicObject("WIFIConnection"));
    auto* dialog = wxDynamicCast(object.get(), WIFIConnection);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->m_ssidText, nullptr);
    EXPECT_EQ(dialog->m_keyChoice, nullptr);
    ASSERT_TRUE(dialog->Create(nullptr, WIFIConnection::ID_WIFICONNECTION, "WIFI Connection"));
    ExpectNewDialog(*dialog);
}

TEST_F(WifiConnectionTest, KeyIndexIsUsableForWepOnlyAndKeepsItsSelection)
{
    WIFIConnection dialog(nullptr, WIFIConnection::ID_WIFICONNECTION, "WIFI Connection");
    // Index 1 is "WEP", the only type that enables the key index.
    ChooseType(dialog, 1);
    EXPECT_TRUE(dialog.m_keyChoice->IsEnabled());
    dialog.m_keyChoice->SetSelection(2);
    ChooseType(dialog, 0);
    EXPECT_FALSE(dialog.m_keyChoice->IsEnabled());
    // Disabling keeps the chosen index 2, which shows as "3", so switching back to WEP finds it
    // unchanged.
    EXPECT_EQ(dialog.m_keyChoice->GetStringSelection(), "3");
    ChooseType(dialog, 1);
    EXPECT_TRUE(dialog.m_keyChoice->IsEnabled());
}

TEST_F(WifiConnectionTest, SsidTakesAtMost32CharactersAndPasswordAnyLength)
{
    WIFIConnection dialog(nullptr, WIFIConnection::ID_WIFICONNECTION, "WIFI Connection");
    // Typed one character at a time, as the keyboard does.
    for (int i = 0; i < 40; ++i) {
        // After 40 rounds the SSID holds only its first 32 characters, while the password keeps
        // all 40.
        dialog.m_ssidText->WriteText("s");
        dialog.m_passText->WriteText("p");
    }
    EXPECT_EQ(dialog.m_ssidText->GetValue(), wxString('s', 32));
    EXPECT_EQ(dialog.m_passText->GetValue(), wxString('p', 40));
}

TEST_F(WifiConnectionTest, OkAcceptsOnlyEntriesThatPassTheChecks)
{
    // Each case gets a fresh dialog, so no text or selection carries over from the case before.
    for (const WifiEntryCase& c : kWifiEntryCases) {
        SCOPED_TRACE(c.what);
        WIFIConnection dialog(nullptr, WIFIConnection::ID_WIFICONNECTION, "WIFI Connection");
        // The lambda runs while the dialog is modal; anything it leaves open is ended by RunModal.
        const int result = RunModal(dialog, [&] {
            dialog.m_ssidText->ChangeValue(c.ssid);
            ChooseType(dialog, c.wep ? 1 : 0);
            dialog.m_passText->ChangeValue(c.password);
            // A passing entry must end the dialog with OK and raise no message box at all.
            if (c.problem == WifiEntryProblem::None) {
                NoModalDialogs none;
                Click(&dialog, wxID_OK);
                return;
            }
            // A failing entry must raise exactly one message box with that problem's text. The box
            // is answered with OK, and the dialog must stay open.
            wxTEST_DIALOG(Click(&dialog, wxID_OK),
                          ExpectMessage(WifiEntryProblemMessage(c.problem), "Error", wxICON_INFORMATION, wxID_OK));
            // Refused: still open, with everything as typed.
            EXPECT_TRUE(dialog.IsModal());
            EXPECT_EQ(dialog.m_ssidText->GetValue(), c.ssid);
            EXPECT_EQ(dialog.m_typeChoice->GetSelection(), c.wep ? 1 : 0);
            EXPECT_EQ(dialog.m_passText->GetValue(), c.password);
        });
        // RunModal ends a dialog left open with wxID_ABORT.
        EXPECT_EQ(result, c.problem == WifiEntryProblem::None ? wxID_OK : wxID_ABORT);
    }
}

// Both runs reuse one dialog with an empty SSID. Neither the Cancel button nor Close runs the OK
// checks, and both end with wxID_CANCEL.
TEST_F(WifiConnectionTest, CancelAndTheCloseBoxEndWithoutChecks)
{
    WIFIConnection dialog(nullptr, WIFIConnection::ID_WIFICONNECTION, "WIFI Connection");
    // The SSID is empty: nothing is reported on the way out.
    EXPECT_EQ(RunModal(dialog, [&] {
                  NoModalDialogs none;
                  Click(&dialog, wxID_CANCEL);
              }),
              wxID_CANCEL);
    EXPECT_EQ(RunModal(dialog, [&] {
                  NoModalDialogs none;
                  dialog.Close();
              }),
              wxID_CANCEL);
}
