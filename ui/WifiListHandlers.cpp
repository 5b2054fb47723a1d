// The network list of the WIFI page: "New ...", "Edit ..." and "Delete", the Insert
// and Delete keys, and activating a row. Each network is entered in the
// WIFIConnection dialog; Edit and Delete act on the first selected row.
#include "ui/BV7ConfigurationUtility.h"

#include "ui/WIFIConnection.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

namespace {

// "New ..." is disabled at exactly this many rows; the Insert key adds only below it.
constexpr int kMaxWifiNetworks = 10;

long FirstSelectedRow(const wxListCtrl* list)
{
    return list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

// New and Edit show the same dialog, owned by the handler for one run.
void CreateWifiDialog(WIFIConnection& dialog, wxWindow* parent)
{
    dialog.Create(parent, WIFIConnection::ID_WIFICONNECTION, _("WIFI Connection"), wxDefaultPosition,
                  wxSize(400, 300), WIFIConnection::kStyle);
}

WifiNetwork RecordFromDialog(const WIFIConnection& dialog)
{
    WifiNetwork network;
    network.ssid = dialog.m_ssidText->GetValue();
    network.type = dialog.m_typeChoice->GetStringSelection();
    network.password = dialog.m_passText->GetValue();
    if (dialog.m_typeChoice->GetSelection() == 1)
        network.key = dialog.m_keyChoice->GetStringSelection();
    return network;
}

} // namespace

void BV7ConfigurationUtility::UpdateWifiButtons()
{
    m_deleteWifiButton->Enable(false);
    m_editWifiButton->Enable(false);
    m_newWifiButton->Enable(true);
    const int rows = m_wifiList->GetItemCount();
    if (rows == 0)
        return;
    if (m_wifiList->GetSelectedItemCount() > 0) {
        m_deleteWifiButton->Enable(true);
        m_editWifiButton->Enable(true);
    }
    // A read may bring more than ten networks; the button stays usable then.
    if (rows == kMaxWifiNetworks)
        m_newWifiButton->Enable(false);
}

void BV7ConfigurationUtility::OnNewWifi(wxCommandEvent&)
{
    WIFIConnection dialog;
    CreateWifiDialog(dialog, this);
    if (dialog.ShowModal() == wxID_OK)
        AppendWifiNetwork(RecordFromDialog(dialog));
    UpdateWifiButtons();
}

void BV7ConfigurationUtility::OnEditWifi(wxCommandEvent&)
{
    const long row = FirstSelectedRow(m_wifiList);
    if (row < 0)
        return;
    const WifiNetwork network = GetWifiNetwork(row);

    WIFIConnection dialog;
    CreateWifiDialog(dialog, this);
    // GTK refuses a preset longer than the typing limit and leaves the field empty;
    // a longer name read from the terminal is shown (and kept) as it is.
    if (network.ssid.length() > WIFIConnection::kMaxSsidLength)
        dialog.m_ssidText->SetMaxLength(0);
    dialog.m_ssidText->SetValue(network.ssid);
    dialog.m_typeChoice->SetStringSelection(network.type);
    dialog.m_passText->SetValue(network.password);
    if (!network.key.empty())
        dialog.m_keyChoice->SetStringSelection(network.key);
    // Selecting by program sends no choice event, so the key index is enabled here.
    dialog.m_keyChoice->Enable(dialog.m_typeChoice->GetSelection() == 1);

    if (dialog.ShowModal() == wxID_OK)
        ReplaceWifiNetwork(row, RecordFromDialog(dialog));
}

void BV7ConfigurationUtility::OnDeleteWifi(wxCommandEvent&)
{
    const long row = FirstSelectedRow(m_wifiList);
    if (row < 0)
        return;
    if (wxMessageBox(_("Are you sure?"), _("Delete"), wxYES_NO | wxICON_QUESTION) != wxYES)
        return;
    RemoveWifiNetwork(row);
    UpdateWifiButtons();
}

void BV7ConfigurationUtility::OnWifiItemSelected(wxListEvent&)
{
    UpdateWifiButtons();
}

void BV7ConfigurationUtility::OnWifiItemActivated(wxListEvent&)
{
    wxCommandEvent edit(wxEVT_BUTTON, ID_BUTTON_EDIT_WIFI);
    OnEditWifi(edit);
}

void BV7ConfigurationUtility::OnWifiListKeyDown(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE:
        if (m_wifiList->GetSelectedItemCount() > 0) {
            wxCommandEvent remove(wxEVT_BUTTON, ID_BUTTON_DELETE_WIFI);
            OnDeleteWifi(remove);
        }
        break;
    case WXK_INSERT:
    case WXK_NUMPAD_INSERT:
        if (m_wifiList->GetItemCount() < kMaxWifiNetworks) {
            wxCommandEvent add(wxEVT_BUTTON, ID_BUTTON_NEW_WIFI);
            OnNewWifi(add);
        }
        break;
    default:
        // Arrows, Home, End and typing keep working in the list.
        event.Skip();
        break;
    }
}
