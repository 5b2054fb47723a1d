// The "WIFI Connection" dialog: enters or edits one WiFi network of the terminal's
// list (SSID, security type, password, WEP key index). It keeps the key index usable
// for WEP alone and closes with OK only once the entry passes CheckWifiEntry. The
// network list presets and reads its four fields directly.
#pragma once

#include <wx/dialog.h>

class wxChoice;
class wxTextCtrl;

class WIFIConnection : public wxDialog
{
    wxDECLARE_DYNAMIC_CLASS(WIFIConnection);
    wxDECLARE_EVENT_TABLE();

public:
    // Window identifiers of the dialog and its fields. The command events of the
    // dialog stay inside it, so sharing numbers with the main window is harmless.
    enum
    {
        ID_WIFICONNECTION = 10004,
        ID_SSID_TEXT = 10005,
        ID_TYPE_CHOICE = 10006,
        ID_PASS_TEXT = 10000,
        ID_KEY_CHOICE = 10001,
    };
    static constexpr long kStyle = wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX | wxTAB_TRAVERSAL;
    static constexpr unsigned long kMaxSsidLength = 32;

    WIFIConnection() = default;
    WIFIConnection(wxWindow* parent, wxWindowID id, const wxString& caption,
                   const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(400, 300),
                   long style = kStyle);
    ~WIFIConnection() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption,
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(400, 300),
                long style = kStyle);
    void CreateControls();

    void OnTypeSelected(wxCommandEvent& event);
    void OnOkClick(wxCommandEvent& event);
    void OnCancelClick(wxCommandEvent& event);

    wxTextCtrl* m_ssidText = nullptr;
    wxChoice* m_typeChoice = nullptr;
    wxTextCtrl* m_passText = nullptr;
    wxChoice* m_keyChoice = nullptr;
};
