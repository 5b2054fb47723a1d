/*
 * Builds and runs the modal form for one WiFi network: four label-and-control rows, a separator
 * and the OK and Cancel buttons, laid out in one vertical sizer. Create sets the event flag,
 * creates the window, builds the controls, then makes the fitted layout the smallest size and
 * centres the dialog. The type choice drives the key choice: only WEP, item 1, enables the key
 * index. OK runs CheckWifiEntry on the typed values and ends the dialog only when no problem is
 * found; Cancel always ends it with wxID_CANCEL.
 */
#include "ui/WIFIConnection.h"

#include "ui/ContentSize.h"
#include "ui/WifiEntryCheck.h"
#include "ui/WifiNetwork.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <vector>

wxIMPLEMENT_DYNAMIC_CLASS(WIFIConnection, wxDialog);

// OK has its own handler, which does not skip the event, so the dialog closes with OK only through
// the EndModal in OnOkClick.
wxBEGIN_EVENT_TABLE(WIFIConnection, wxDialog)
    EVT_CHOICE(WIFIConnection::ID_TYPE_CHOICE, WIFIConnection::OnTypeSelected)
    EVT_BUTTON(wxID_OK, WIFIConnection::OnOkClick)
    EVT_BUTTON(wxID_CANCEL, WIFIConnection::OnCancelClick)
wxEND_EVENT_TABLE()

namespace {

// Starting pixel widths only. GrowToContent later widens any label or field whose content needs
// more.
constexpr int kLabelWidth = 70;
constexpr int kFieldWidth = 200;
constexpr int kBorder = 5;

// One row of the form: a label and its control, neither stretched. Returns the label.
wxStaticText* AddRow(wxWindow* parent, wxSizer* column, int rowFlags, const wxString& label, wxWindow* control)
{
    // rowFlags picks which sides of the row get kBorder. The label and the control each get
    // kBorder on all sides within the row.
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    column->Add(row, 0, rowFlags, kBorder);
    auto* text = new wxStaticText(parent, wxID_STATIC, label, wxDefaultPosition, wxSize(kLabelWidth, -1), 0);
    row->Add(text, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    row->Add(control, 0, wxALIGN_CENTER_VERTICAL | wxALL, kBorder);
    return text;
}

} // namespace

WIFIConnection::WIFIConnection(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                               const wxSize& size, long style)
{
    Create(parent, id, caption, pos, size, style);
}

WIFIConnection::~WIFIConnection() = default;

bool WIFIConnection::Create(wxWindow* parent, wxWindowID id, const wxString& caption, const wxPoint& pos,
                            const wxSize& size, long style)
{
    // wxWS_EX_BLOCK_EVENTS must be set before wxDialog::Create. It stops command events from
    // climbing to the parent window.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    if (!wxDialog::Create(parent, id, caption, pos, size, style))
        return false;
    CreateControls();
    // Fit to the layout and make that the smallest size: the size given is only a start.
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    return true;
}

void WIFIConnection::CreateControls()
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    SetSizer(column);

    m_ssidText = new wxTextCtrl(this, ID_SSID_TEXT, wxEmptyString, wxDefaultPosition, wxSize(kFieldWidth, -1), 0);
    // Typing stops at 32 characters (kMaxSsidLength), so CheckWifiEntry never sees a longer SSID
    // from the keyboard.
    m_ssidText->SetMaxLength(kMaxSsidLength);
    std::vector<wxStaticText*> labels;
    labels.push_back(AddRow(this, column, wxEXPAND | wxTOP | wxLEFT | wxRIGHT, _("SSID:"), m_ssidText));

    // The item texts are stored and sent as they are, so they are not translated.
    wxArrayString types;
    types.Add(kWifiTypeWpa);
    types.Add(kWifiTypeWep);
    m_typeChoice = new wxChoice(this, ID_TYPE_CHOICE, wxDefaultPosition, wxDefaultSize, types, 0);
    // Item 0 is WPA. This matches the key choice starting disabled and OnOkClick treating any
    // selection other than 0 as WEP.
    m_typeChoice->SetSelection(0);
    labels.push_back(AddRow(this, column, wxEXPAND | wxLEFT | wxRIGHT, _("Type:"), m_typeChoice));

    m_passText = new wxTextCtrl(this, ID_PASS_TEXT, wxEmptyString, wxDefaultPosition, wxSize(kFieldWidth, -1),
                                wxTE_PASSWORD);
    labels.push_back(AddRow(this, column, wxEXPAND | wxTOP | wxLEFT | wxRIGHT, _("Pass:"), m_passText));

    wxArrayString keys;
    // The four WEP key indices, as the texts "1" to "4".
    for (const char* key : {"1", "2", "3", "4"})
        keys.Add(key);
    m_keyChoice = new wxChoice(this, ID_KEY_CHOICE, wxDefaultPosition, wxDefaultSize, keys, 0);
    m_keyChoice->SetSelection(0);
    labels.push_back(AddRow(this, column, wxEXPAND | wxLEFT | wxRIGHT, _("Key:"), m_keyChoice));

    auto* line = new wxStaticLine(this, wxID_STATIC, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL);
    column->Add(line, 0, wxEXPAND | wxALL, kBorder);

    auto* buttons = new wxStdDialogButtonSizer;
    column->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, kBorder);
    buttons->AddButton(new wxButton(this, wxID_OK, _("&OK"), wxDefaultPosition, wxDefaultSize, 0));
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel"), wxDefaultPosition, wxDefaultSize, 0));
    // Realize places OK and Cancel in the platform's usual order.
    buttons->Realize();

    m_keyChoice->Enable(false);

    // Every control at least as large as its content needs; the labels keep one
    // width, the widest any of them needs, so that the fields stay in a column.
    GrowToContent(this);
    // After GrowToContent, each label's minimum width is its layout width or its text's best
    // width, whichever is larger. For example, if one translated label needs 90 pixels and the
    // rest need 70, all four get 90.
    int labelWidth = 0;
    for (wxStaticText* label : labels)
        labelWidth = std::max(labelWidth, label->GetMinSize().x);
    for (wxStaticText* label : labels)
        label->SetMinSize(wxSize(labelWidth, label->GetMinSize().y));
}

void WIFIConnection::OnTypeSelected(wxCommandEvent&)
{
    // Runs only when the user changes the type.
    m_keyChoice->Enable(m_typeChoice->GetSelection() == 1);
}

void WIFIConnection::OnOkClick(wxCommandEvent&)
{
    // The key index plays no part in the check. The password is checked by length alone for WPA,
    // and as a WEP key otherwise.
    const WifiEntryProblem problem =
        CheckWifiEntry(m_ssidText->GetValue(), m_typeChoice->GetSelection() != 0, m_passText->GetValue());
    if (problem != WifiEntryProblem::None) {
        // Everything typed stays as it is, so the user can correct it.
        wxMessageBox(WifiEntryProblemMessage(problem), _("Error"), wxOK | wxCENTRE);
        return;
    }
    EndModal(wxID_OK);
}

void WIFIConnection::OnCancelClick(wxCommandEvent&)
{
    EndModal(wxID_CANCEL);
}
