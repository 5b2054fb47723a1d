// The main window: every control the technician uses, the event table that connects
// them to their handlers, and the operations that switch the window between its
// states. Its member functions are spread over the folders of the subsystems they
// belong to (serial/, terminal/, bootloader/, ui/); this header declares them all.
#pragma once

#include "ui/WifiNetwork.h"

#include <wx/dialog.h>

#include <memory>
#include <optional>
#include <vector>

class FirmwareImage;
class SerialComm;
struct ExchangeResult;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxKeyEvent;
class wxListCtrl;
class wxListEvent;
class wxNotebook;
class wxPanel;
class wxTextCtrl;

// Window and control identifiers. Several controls share one on purpose: the event
// table relies on it (the four choices reach the same two entries).
enum
{
    ID_BV7CONFIGURATIONUTILITY = 10000,
    ID_BUTTON_READ = 10001,
    ID_BUTTON_WRITE = 10003,
    ID_TEXT_USERNAME = 10005,
    ID_TEXT_PASSWORD = 10006,
    ID_TEXT_SERVER_ADDRESS = 10007,
    ID_TEXT_SERVER_PORT = 10008,
    ID_TEXT_LOG = 10009,
    ID_BUTTON_CONFIGURE = 10010, // also the roaming check box
    ID_BUTTON_REFRESH = 10011,
    ID_BUTTON_UPDATE = 10012,
    ID_BUTTON_ERASE = 10013,
    ID_NOTEBOOK = 10101,
    ID_PANEL_GPRS = 10102,
    ID_PANEL_WIFI = 10103,
    ID_CHECK_USE_OPEN_WIFI = 10104,
    ID_CHOICE = 10105, // the port, download type, CAN C speed and UART baud choices
    ID_TEXT_PIN = 10106,
    ID_TEXT_APN = 10107,
    ID_LIST_WIFI = 10109,
    ID_BUTTON_NEW_WIFI = 10110,
    ID_BUTTON_DELETE_WIFI = 10111,
    ID_BUTTON_EDIT_WIFI = 10112,
    ID_PANEL_MODULE = 10201,
    ID_BUTTON_DEFAULTS = 10203,
};

class BV7ConfigurationUtility : public wxDialog
{
    wxDECLARE_DYNAMIC_CLASS(BV7ConfigurationUtility);
    wxDECLARE_EVENT_TABLE();

public:
    static constexpr long kStyle = wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX |
                                   wxMAXIMIZE_BOX | wxMINIMIZE_BOX | wxTAB_TRAVERSAL;
    static const char* const kVersionText; // "v" and the project version, such as "v1.0.870"

    BV7ConfigurationUtility();
    BV7ConfigurationUtility(wxWindow* parent, wxWindowID id, const wxString& caption,
                            const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(400, 300),
                            long style = kStyle);
    ~BV7ConfigurationUtility() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxString& caption,
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(400, 300),
                long style = kStyle);
    void CreateControls();

    // State operations (ui/ControlStates.cpp).
    void EnableParameterEditing();
    void DisableParameterEditing();
    void SetDisconnectedState();

    // The network records behind m_wifiList (ui/WifiNetworkList.cpp).
    void ClearWifiNetworks();
    void AppendWifiNetwork(const WifiNetwork& network);
    const WifiNetwork& GetWifiNetwork(long row) const;
    void ReplaceWifiNetwork(long row, const WifiNetwork& network);
    void RemoveWifiNetwork(long row);
    size_t GetWifiNetworkCount() const { return m_wifiNetworks.size(); }

    // The network list's buttons, keys and rows (ui/WifiListHandlers.cpp).
    void UpdateWifiButtons();
    void OnNewWifi(wxCommandEvent& event);
    void OnEditWifi(wxCommandEvent& event);
    void OnDeleteWifi(wxCommandEvent& event);
    void OnWifiItemSelected(wxListEvent& event);
    void OnWifiItemActivated(wxListEvent& event);
    void OnWifiListKeyDown(wxKeyEvent& event);

    // Port discovery (serial/PortDiscoveryHandlers.cpp) and the settings file
    // (app/SaveSettingsHandlers.cpp).
    // A port whose device refuses this user is not available; refusal (when given)
    // then tells the user why, in one line. DiscoverPorts collects those lines.
    bool IsPortAvailable(const wxString& name, wxString* refusal = nullptr);
    wxArrayString DiscoverPorts(wxString& refusals);
    void SaveSettings();
    void ReadSettings();

    SerialComm& GetSerial() { return *m_serial; }

    // Handlers.
    void OnClose(wxCloseEvent& event);
    void OnSkipEvent(wxCommandEvent& event);
    void OnDownloadTypeChanged(wxCommandEvent& event);
    void OnRefreshPorts(wxCommandEvent& event);

    // Terminal protocol (terminal/): detection, read, write, defaults.
    void OnConfigure(wxCommandEvent& event);
    void OnRead(wxCommandEvent& event);
    void OnWrite(wxCommandEvent& event);
    void OnDefaults(wxCommandEvent& event);
    void ParseWifiEntry(wxString entry, wxString& ssid, wxString& auth, wxString& pass, wxString& key);

    // Boot loader procedures (bootloader/): firmware update and erasing stored downloads.
    static constexpr const char* kInitialFirmwareFileName = "Brisvenda_4_FW.mhx";
    enum class ImageChoice { Loaded, Cancelled, Refused };
    void OnUpdateFirmware(wxCommandEvent& event);
    void OnEraseDownloads(wxCommandEvent& event);
    // Asks for the image file, reads and checks it; a refusal has been shown when it returns.
    ImageChoice LoadFirmwareImage(FirmwareImage& image);
    // The image file chosen last in this run (never stored).
    wxString m_firmwareFileName = kInitialFirmwareFileName;

    // The log control, kept to its last kLogLimitChars characters, lines broken after
    // kLogLineChars (ui/LogText.cpp). Terminal output goes to the log through these two.
    static constexpr size_t kLogLimitChars = 256 * 1024;
    static constexpr size_t kLogLineChars = 1024;
    void AppendToLog(const wxString& text);
    void ReplaceLog(const wxString& text);

    // Controls and state, named as the rest of the program knows them.
    wxChoice* m_portChoice = nullptr;
    wxButton* m_configureButton = nullptr;
    wxButton* m_updateButton = nullptr;
    wxButton* m_eraseButton = nullptr;
    wxButton* m_readButton = nullptr;
    wxButton* m_writeButton = nullptr;
    wxButton* m_defaultsButton = nullptr;
    wxTextCtrl* m_serverAddressText = nullptr;
    wxTextCtrl* m_serverPortText = nullptr;
    wxTextCtrl* m_pinText = nullptr;
    wxTextCtrl* m_apnText = nullptr;
    wxTextCtrl* m_usernameText = nullptr;
    wxTextCtrl* m_passwordText = nullptr;
    wxTextCtrl* m_logText = nullptr;
    wxButton* m_refreshButton = nullptr;
    std::unique_ptr<SerialComm> m_serial;
    wxString m_portName;
    wxCheckBox* m_roamingCheck = nullptr;
    wxNotebook* m_notebook = nullptr;
    wxPanel* m_gprsPanel = nullptr;
    wxBoxSizer* m_gprsSizer = nullptr;
    wxPanel* m_wifiPanel = nullptr;
    wxBoxSizer* m_wifiSizer = nullptr;
    wxCheckBox* m_useOpenWifiCheck = nullptr;
    wxListCtrl* m_wifiList = nullptr;
    wxButton* m_newWifiButton = nullptr;
    wxButton* m_deleteWifiButton = nullptr;
    wxButton* m_editWifiButton = nullptr;
    wxChoice* m_downloadTypeChoice = nullptr;
    wxChoice* m_canSpeedChoice = nullptr;
    wxChoice* m_uartBaudChoice = nullptr;
    wxPanel* m_modulePanel = nullptr;
    wxBoxSizer* m_moduleSizer = nullptr;
    bool m_isWifiTerminal = false;
    bool m_isModuleTerminal = false;
    bool m_hasRoaming = false;
    wxString m_terminalVersion;

private:
    void Init();
    void ShowRow(long row);

    // Terminal protocol helpers (terminal/).
    // Runs one console exchange (ExchangeView, ExchangeDefault, ExchangeSave) and
    // shows its outcome: the answer goes to the log, secrets masked, and is returned;
    // a refusal is shown and keeps the connection; no answer ends the connection.
    std::optional<wxString> RunConsoleCommand(ExchangeResult (*exchange)(SerialComm&));
    void EndConnectionAfterTimeout();
    // The connection ends without a message of its own (the link has reported why).
    void EndConnection();
    void EnableTerminalCommands();
    void ApplyViewReply(const wxString& reply);

    std::vector<WifiNetwork> m_wifiNetworks; // one per row of m_wifiList, in row order
};
