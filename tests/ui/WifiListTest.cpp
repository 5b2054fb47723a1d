// The network list of the WIFI page in a real main window: New, Edit and Delete by
// button, key and row activation, the ten-network limit, and what the rows show.
// The network dialog inside the handlers is answered by the modal testing hook.
#include "ui/BV7ConfigurationUtility.h"
#include "ui/WIFIConnection.h"

#include "tests/support/TempDir.h"
#include "tests/support/GuiTestSupport.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

#include <optional>
#include <vector>

// Answers the network dialog: optionally checks how it was preset, types an entry,
// and ends it with OK or Cancel.
template <>
class wxExpectModal<WIFIConnection> : public wxExpectModalBase<WIFIConnection>
{
public:
    // m_answer is the id the intercepted ShowModal returns, as if the user had ended the dialog
    // with it.
    explicit wxExpectModal(int answer) : m_answer(answer) {}

    // The fields as the dialog should show them when it opens.
    wxExpectModal Preset(const WifiNetwork& network, const wxString& keyShown, bool keyEnabled) const
    {
        // Each builder returns a changed copy, so calls can be chained after the constructor, as
        // in ExpectWifiDialog(wxID_OK).Preset(...).Enter(...).
        wxExpectModal e(*this);
        e.m_preset = network;
        e.m_keyShown = keyShown;
        e.m_keyEnabled = keyEnabled;
        return e;
    }
    // What the user enters; the key index only for WEP.
    wxExpectModal Enter(const WifiNetwork& network) const
    {
        wxExpectModal e(*this);
        e.m_entry = network;
        return e;
    }

protected:
    // Runs in place of ShowModal, so the dialog is never shown and its own OK checks never run.
    // First it confirms which dialog was opened and that its parent is the main window. Then it
    // compares the preset fields, types the entry, and returns m_answer.
    int OnInvoked(WIFIConnection* dialog) const override
    {
        EXPECT_EQ(dialog->GetId(), 10004);
        EXPECT_EQ(dialog->GetTitle(), "WIFI Connection");
        EXPECT_TRUE(dialog->HasFlag(wxRESIZE_BORDER | wxCLOSE_BOX));
        EXPECT_NE(wxDynamicCast(dialog->GetParent(), BV7ConfigurationUtility), nullptr);
        if (m_preset) {
            EXPECT_EQ(dialog->m_ssidText->GetValue(), m_preset->ssid);
            EXPECT_EQ(dialog->m_typeChoice->GetStringSelection(), m_preset->type);
            EXPECT_EQ(dialog->m_passText->GetValue(), m_preset->password);
            EXPECT_EQ(dialog->m_keyChoice->GetStringSelection(), m_keyShown);
            // IsThisEnabled reads the choice's own state, not whether its parents are enabled.
            EXPECT_EQ(dialog->m_keyChoice->IsThisEnabled(), m_keyEnabled);
        }
        if (m_entry) {
            dialog->m_ssidText->ChangeValue(m_entry->ssid);
            EXPECT_TRUE(dialog->m_typeChoice->SetStringSelection(m_entry->type));
            // SetStringSelection sends no event, so the choice event is sent by hand. This lets
            // the dialog enable the key index before a WEP key is chosen.
            wxCommandEvent chosen(wxEVT_CHOICE, WIFIConnection::ID_TYPE_CHOICE);
            chosen.SetEventObject(dialog->m_typeChoice);
            chosen.SetInt(dialog->m_typeChoice->GetSelection());
            dialog->m_typeChoice->ProcessWindowEvent(chosen);
            dialog->m_passText->ChangeValue(m_entry->password);
            // Only WEP entries carry a key. The key index must already be enabled here, which
            // proves the type event took effect.
            if (!m_entry->key.empty()) {
                EXPECT_TRUE(dialog->m_keyChoice->IsThisEnabled());
                EXPECT_TRUE(dialog->m_keyChoice->SetStringSelection(m_entry->key));
            }
        }
        return m_answer;
    }

private:
    int m_answer;
    std::optional<WifiNetwork> m_preset;
    wxString m_keyShown;
    bool m_keyEnabled = false;
    std::optional<WifiNetwork> m_entry;
};

using ExpectWifiDialog = wxExpectModal<WIFIConnection>;

namespace {

// Twenty-six hex digits, the WEP key length the entry check accepts.
const wxString kWep26 = "00112233445566778899aabbCC";

// A WPA network numbered n with an empty key; for example, Network(3) is "Depot 3" with password
// "secret-3".
WifiNetwork Network(int n)
{
    return {wxString::Format("Depot %d", n), "WPA, WPA2", wxString::Format("secret-%d", n), ""};
}

// The confirmation that Delete asks before removing a row.
ExpectMessage ExpectQuestion(int answer)
{
    return ExpectMessage("Are you sure?", "Delete", wxICON_QUESTION, answer);
}

class WifiListTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_window = new BV7ConfigurationUtility(nullptr, ID_BV7CONFIGURATIONUTILITY, "BV7 Configuration Utility");
        // m_list is cached so the helpers below can reach the list directly.
        m_list = m_window->m_wifiList;
        // As after reading a WiFi terminal.
        m_window->m_wifiPanel->Enable(true);
    }
    void TearDown() override { m_window->Destroy(); }

    // Appends straight through the window, with no dialog and no limit check, so Fill(11) really
    // gives eleven rows.
    void Fill(int count)
    {
        for (int n = 1; n <= count; ++n)
            m_window->AppendWifiNetwork(Network(n));
    }
    // Changes only the selected bit. Selecting raises the list's selected event, which updates the
    // buttons; deselecting raises nothing the window handles.
    void Select(long row, bool on = true)
    {
        m_list->SetItemState(row, on ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
    }
    // The WIFI buttons live on m_wifiPanel, so the click is sent through the button's own parent.
    void Click(wxButton* button) { ::Click(button->GetParent(), button->GetId()); }
    // Sends a key press to the list with its id set, so it reaches the handler bound to
    // ID_LIST_WIFI.
    void Press(int key)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = key;
        event.SetId(m_list->GetId());
        event.SetEventObject(m_list);
        m_list->ProcessWindowEvent(event);
    }
    // Activating a row edits it, as a double click or Enter would.
    void Activate(long row)
    {
        wxListEvent event(wxEVT_LIST_ITEM_ACTIVATED, m_list->GetId());
        event.SetEventObject(m_list);
        event.m_itemIndex = row;
        m_list->ProcessWindowEvent(event);
    }
    // The four columns of a row as the list shows them.
    std::vector<wxString> Shown(long row) const
    {
        std::vector<wxString> columns;
        for (int column = 0; column < 4; ++column)
            columns.push_back(m_list->GetItemText(row, column));
        return columns;
    }
    int Rows() const { return m_list->GetItemCount(); }
    bool NewEnabled() const { return m_window->m_newWifiButton->IsEnabled(); }
    bool EditEnabled() const { return m_window->m_editWifiButton->IsEnabled(); }
    bool DeleteEnabled() const { return m_window->m_deleteWifiButton->IsEnabled(); }

    ScopedWorkDir m_dir;
    AssertionsFailTests m_asserts;
    BV7ConfigurationUtility* m_window = nullptr;
    wxListCtrl* m_list = nullptr;
};

using Row = std::vector<wxString>;

} // namespace

TEST_F(WifiListTest, TenthNetworkDisablesNewUntilOneIsDeleted)
{
    // Eight rows plus one New and one Insert reach ten rows, the point where New turns off.
    Fill(8);
    EXPECT_TRUE(NewEnabled());
    EXPECT_FALSE(EditEnabled());

    // The same SSID twice is kept.
    wxTEST_DIALOG(Click(m_window->m_newWifiButton),
                  ExpectWifiDialog(wxID_OK).Enter({"Depot 1", "WPA, WPA2", "another secret", ""}));
    ASSERT_EQ(Rows(), 9);
    // The password always shows as eight asterisks, whatever its length, and the key column is
    // empty for WPA.
    EXPECT_EQ(Shown(8), (Row{"Depot 1", "WPA, WPA2", "********", ""}));
    EXPECT_EQ(m_window->GetWifiNetwork(8).password, "another secret");
    // A newly added row is not selected.
    EXPECT_EQ(m_list->GetSelectedItemCount(), 0);
    EXPECT_TRUE(NewEnabled());

    wxTEST_DIALOG(Press(WXK_INSERT), ExpectWifiDialog(wxID_OK).Enter({"Depot 10", "WEP", kWep26, "4"}));
    ASSERT_EQ(Rows(), 10);
    EXPECT_EQ(Shown(9), (Row{"Depot 10", "WEP", "********", "4"}));
    EXPECT_FALSE(NewEnabled());

    {
        NoModalDialogs none;
        // At ten rows, Insert opens no dialog and adds nothing.
        Press(WXK_INSERT);
    }
    EXPECT_EQ(Rows(), 10);

    Select(3);
    EXPECT_TRUE(EditEnabled());
    EXPECT_TRUE(DeleteEnabled());
    EXPECT_FALSE(NewEnabled());
    // Row 3 holds "Depot 4"; once it is removed, "Depot 5" moves up to index 3 and New turns back
    // on.
    wxTEST_DIALOG(Press(WXK_DELETE), ExpectQuestion(wxID_YES));
    ASSERT_EQ(Rows(), 9);
    EXPECT_EQ(m_window->GetWifiNetworkCount(), 9u);
    EXPECT_EQ(Shown(3)[0], "Depot 5");
    EXPECT_TRUE(NewEnabled());
}

TEST_F(WifiListTest, ElevenRowsFromAReadKeepNewEnabledButInsertDoesNothing)
{
    // Eleven rows exceed the limit but were never added through New or Insert.
    Fill(11);
    Select(0); // the next button update
    EXPECT_TRUE(NewEnabled());
    EXPECT_TRUE(EditEnabled());
    {
        NoModalDialogs none;
        Press(WXK_INSERT);
    }
    EXPECT_EQ(Rows(), 11);
}

TEST_F(WifiListTest, EditAndDeleteActOnTheFirstSelectedRowOnly)
{
    // Rows 2 and 5 are both selected; only the lower index, row 2 ("Depot 3"), is edited.
    Fill(7);
    Select(2);
    Select(5);

    const WifiNetwork renamed{"Renamed", "WPA, WPA2", "new secret", ""};
    wxTEST_DIALOG(Click(m_window->m_editWifiButton),
                  ExpectWifiDialog(wxID_OK).Preset(Network(3), "1", false).Enter(renamed));
    ASSERT_EQ(Rows(), 7);
    EXPECT_EQ(m_window->GetWifiNetwork(2).ssid, "Renamed");
    EXPECT_EQ(m_window->GetWifiNetwork(2).password, "new secret");
    EXPECT_EQ(Shown(2), (Row{"Renamed", "WPA, WPA2", "********", ""}));
    EXPECT_EQ(Shown(5)[0], "Depot 6");

    // One question, one row.
    wxTEST_DIALOG(Click(m_window->m_deleteWifiButton), ExpectQuestion(wxID_YES));
    // Only row 2 is removed, so "Depot 6" moves from index 5 to 4 and stays selected there.
    ASSERT_EQ(Rows(), 6);
    EXPECT_EQ(Shown(2)[0], "Depot 4");
    EXPECT_EQ(Shown(4)[0], "Depot 6");
    EXPECT_EQ(m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 4);

    // "No" keeps the row.
    wxTEST_DIALOG(Press(WXK_DELETE), ExpectQuestion(wxID_NO));
    EXPECT_EQ(Rows(), 6);
    EXPECT_EQ(Shown(4)[0], "Depot 6");
}

TEST_F(WifiListTest, WithoutASelectionEditAndDeleteDoNothing)
{
    // Rows are selected and then deselected, so no row is selected but the buttons still show as
    // enabled.
    Fill(3);
    Select(1);
    Select(1, false);
    // Deselecting does not update the buttons; pressing them then does nothing.
    EXPECT_TRUE(EditEnabled());
    EXPECT_TRUE(DeleteEnabled());
    {
        NoModalDialogs none;
        Click(m_window->m_editWifiButton);
        Click(m_window->m_deleteWifiButton);
        Press(WXK_DELETE);
        Activate(1);
    }
    ASSERT_EQ(Rows(), 3);
    for (long row = 0; row < 3; ++row)
        EXPECT_EQ(m_window->GetWifiNetwork(row).ssid, Network(row + 1).ssid);
}

TEST_F(WifiListTest, CancelChangesNothingButNewRecomputesTheButtons)
{
    Fill(3);
    Select(1);
    Select(1, false);
    ASSERT_TRUE(EditEnabled());

    // Even when cancelled, New recomputes the buttons. With no row selected, Edit and Delete turn
    // off.
    wxTEST_DIALOG(Click(m_window->m_newWifiButton),
                  ExpectWifiDialog(wxID_CANCEL).Enter({"Ignored", "WPA, WPA2", "12345678", ""}));
    EXPECT_EQ(Rows(), 3);
    EXPECT_FALSE(EditEnabled());
    EXPECT_FALSE(DeleteEnabled());
    EXPECT_TRUE(NewEnabled());

    Select(0);
    // A cancelled edit leaves both the shown row and the stored password untouched.
    wxTEST_DIALOG(Click(m_window->m_editWifiButton),
                  ExpectWifiDialog(wxID_CANCEL).Enter({"Ignored", "WEP", kWep26, "2"}));
    EXPECT_EQ(Rows(), 3);
    EXPECT_EQ(Shown(0), (Row{"Depot 1", "WPA, WPA2", "********", ""}));
    EXPECT_EQ(m_window->GetWifiNetwork(0).password, "secret-1");
}

TEST_F(WifiListTest, ChangingTheTypeRewritesTheKeyColumn)
{
    const WifiNetwork wep{"Yard", "WEP", kWep26, "3"};
    m_window->AppendWifiNetwork(wep);
    Select(0);

    const WifiNetwork wpa{"Yard", "WPA, WPA2", "long enough", ""};
    // Activating the WEP row shows its key "3" as enabled. Saving it as WPA empties both the key
    // column and the stored key.
    wxTEST_DIALOG(Activate(0), ExpectWifiDialog(wxID_OK).Preset(wep, "3", true).Enter(wpa));
    EXPECT_EQ(Shown(0), (Row{"Yard", "WPA, WPA2", "********", ""}));
    EXPECT_EQ(m_window->GetWifiNetwork(0).key, "");

    // A WPA network opens with the key index at "1" and disabled. Saving it as WEP with key "2"
    // fills the column again.
    wxTEST_DIALOG(Click(m_window->m_editWifiButton),
                  ExpectWifiDialog(wxID_OK).Preset(wpa, "1", false).Enter({"Yard", "WEP", kWep26, "2"}));
    EXPECT_EQ(Shown(0), (Row{"Yard", "WEP", "********", "2"}));
    EXPECT_EQ(m_window->GetWifiNetwork(0).key, "2");
}

TEST_F(WifiListTest, EditShowsAnSsidLongerThanTheTypingLimitAsRead)
{
    // Forty characters, more than the dialog's 32-character typing limit.
    const WifiNetwork longName{wxString('n', 40), "WPA, WPA2", "secret-40", ""};
    m_window->AppendWifiNetwork(longName);
    Select(0);
    // ChangeValue sets the SSID without the typing limit, so pressing OK keeps all 40 characters.
    wxTEST_DIALOG(Click(m_window->m_editWifiButton), ExpectWifiDialog(wxID_OK).Preset(longName, "1", false));
    EXPECT_EQ(m_window->GetWifiNetwork(0).ssid, longName.ssid);
}

TEST_F(WifiListTest, OtherKeysAreLeftToTheList)
{
    Fill(2);
    wxKeyEvent down(wxEVT_KEY_DOWN);
    down.m_keyCode = WXK_DOWN;
    down.SetId(m_list->GetId());
    down.SetEventObject(m_list);
    NoModalDialogs none;
    // Not handled here, so the list's own keyboard handling still runs.
    EXPECT_FALSE(m_list->ProcessWindowEvent(down));
    EXPECT_EQ(Rows(), 2);
}
