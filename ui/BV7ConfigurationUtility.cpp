/*
 * Builds and runs the main configuration window. It can be made in two steps, through the default
 * constructor and then Create, or in one through the full constructor; Init resets the terminal
 * flags first in both cases. Create makes the dialog, lets CreateControls build every control,
 * fits and centres the window, and adds the version to the title. CreateControls probes the serial
 * ports behind a busy message and lays out the top row, the server and device boxes, a notebook
 * with GPRS, WIFI and Module pages, and a log. It then sets up the serial link, reads the
 * settings, prepares the WIFI list, and widens controls to fit their contents. The event table
 * sends button, choice, close and list events to handlers defined elsewhere in the class.
 */
#include "ui/BV7ConfigurationUtility.h"

#include "serial/SerialComm.h"
#include "ui/ContentSize.h"

#include <wx/busyinfo.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// The project version of the build (CMakeLists.txt).
const char* const BV7ConfigurationUtility::kVersionText = "v" BV7_VERSION;

// Lets wxCreateDynamicObject build this dialog by name through the default constructor, which must
// be followed by Create.
wxIMPLEMENT_DYNAMIC_CLASS(BV7ConfigurationUtility, wxDialog);

// Searched in this order; a handler that skips its event lets the next entry run.
wxBEGIN_EVENT_TABLE(BV7ConfigurationUtility, wxDialog)
    EVT_CLOSE(BV7ConfigurationUtility::OnClose)
    EVT_CHOICE(ID_CHOICE, BV7ConfigurationUtility::OnSkipEvent)
    EVT_BUTTON(ID_BUTTON_CONFIGURE, BV7ConfigurationUtility::OnConfigure)
    EVT_BUTTON(ID_BUTTON_UPDATE, BV7ConfigurationUtility::OnUpdateFirmware)
    EVT_BUTTON(ID_BUTTON_ERASE, BV7ConfigurationUtility::OnEraseDownloads)
    EVT_BUTTON(ID_BUTTON_READ, BV7ConfigurationUtility::OnRead)
    EVT_BUTTON(ID_BUTTON_WRITE, BV7ConfigurationUtility::OnWrite)
    EVT_BUTTON(ID_BUTTON_DEFAULTS, BV7ConfigurationUtility::OnDefaults)
    EVT_TEXT(ID_TEXT_USERNAME, BV7ConfigurationUtility::OnSkipEvent)
    EVT_BUTTON(ID_BUTTON_REFRESH, BV7ConfigurationUtility::OnRefreshPorts)
    EVT_BUTTON(ID_BUTTON_NEW_WIFI, BV7ConfigurationUtility::OnNewWifi)
    EVT_BUTTON(ID_BUTTON_EDIT_WIFI, BV7ConfigurationUtility::OnEditWifi)
    EVT_BUTTON(ID_BUTTON_DELETE_WIFI, BV7ConfigurationUtility::OnDeleteWifi)
    EVT_LIST_ITEM_SELECTED(ID_LIST_WIFI, BV7ConfigurationUtility::OnWifiItemSelected)
    EVT_LIST_ITEM_ACTIVATED(ID_LIST_WIFI, BV7ConfigurationUtility::OnWifiItemActivated)
    EVT_CHOICE(ID_CHOICE, BV7ConfigurationUtility::OnDownloadTypeChanged)
wxEND_EVENT_TABLE()

namespace {

// Bold 10-point font used by the red warning texts. If the named face is missing, wx falls back to
// the Swiss family.
wxFont WarningFont()
{
    return wxFont(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false, "Tahoma");
}

// Every label, field, choice, button and check box of a box or page row.
constexpr int kRowItemFlags = wxALIGN_CENTER_VERTICAL | wxALL;

// Limit on typed input; typing "12345678" into the PIN field leaves "123456".
constexpr unsigned long kPinMaxLength = 6;
// The widest port number, five digits, which the port field is sized to show whole.
const char* const kWidestPort = "65535";

// Gives each label wxID_STATIC and the same row flags and border. It returns the label so the
// caller can restyle it, as the red warning does.
wxStaticText* AddLabel(wxWindow* parent, wxSizer* row, const wxString& text)
{
    auto* label = new wxStaticText(parent, wxID_STATIC, text, wxDefaultPosition, wxDefaultSize, 0);
    row->Add(label, 0, kRowItemFlags, 5);
    return label;
}

} // namespace

// Builds no window; Create must still be called before any control pointer is used.
BV7ConfigurationUtility::BV7ConfigurationUtility()
{
    Init();
}

BV7ConfigurationUtility::BV7ConfigurationUtility(wxWindow* parent, wxWindowID id, const wxString& caption,
                                                 const wxPoint& pos, const wxSize& size, long style)
{
    // Init runs before Create, so the flags are set before any control exists.
    Init();
    Create(parent, id, caption, pos, size, style);
}

BV7ConfigurationUtility::~BV7ConfigurationUtility() = default;

// Sets the terminal-kind and roaming flags false, the state before any terminal has been read.
void BV7ConfigurationUtility::Init()
{
    m_isWifiTerminal = false;
    m_isModuleTerminal = false;
    m_hasRoaming = false;
}

bool BV7ConfigurationUtility::Create(wxWindow* parent, wxWindowID id, const wxString& caption,
                                     const wxPoint& pos, const wxSize& size, long style)
{
    // Stops command events from travelling past this dialog to its parent.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, caption, pos, size, style, "dialog");
    CreateControls();
    // Sets the fitted layout size as both the size and the minimum size, before any control is
    // widened.
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    // The title becomes the caption followed by " - ", the version text, "-Unicode" and
    // "-Release".
    SetTitle(GetTitle() + " - " + kVersionText + "-Unicode" + "-Release");
    // The terminal version stays "0" until a terminal is read.
    m_terminalVersion = "0";
    return true;
}

void BV7ConfigurationUtility::CreateControls()
{
    auto* topSizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(topSizer);

    // The connection, configure and commands boxes sit side by side in this row, which spans the
    // window's full width.
    auto* topRow = new wxBoxSizer(wxHORIZONTAL);
    topSizer->Add(topRow, 0, wxEXPAND | wxALL, 0);
    auto* connectionColumn = new wxBoxSizer(wxVERTICAL);
    topRow->Add(connectionColumn, 0, wxALIGN_CENTER_VERTICAL | wxALL, 0);
    auto* connectionBox = new wxStaticBox(this, wxID_ANY, _("Connection"), wxDefaultPosition,
                                          wxDefaultSize, wxTAB_TRAVERSAL);
    auto* connectionSizer = new wxStaticBoxSizer(connectionBox, wxHORIZONTAL);
    connectionColumn->Add(connectionSizer, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    // The busy message stays up while the ports are probed and the window is built.
    auto busy = std::make_unique<wxBusyInfo>(_("Please wait, checking serial ports ..."));

    wxString refusals; // for the log, once it exists
    // The ports found fill the choice. refusals is kept until the log control exists.
    const wxArrayString ports = DiscoverPorts(refusals);
    m_portChoice = new wxChoice(this, ID_CHOICE, wxDefaultPosition, wxSize(100, -1), ports, 0);
    // With no port found, the choice is left with nothing selected.
    if (!ports.empty())
        m_portChoice->SetSelection(0);
    m_portChoice->SetToolTip(_("Available serial ports"));
    connectionSizer->Add(m_portChoice, 0, kRowItemFlags, 5);
    m_refreshButton = new wxButton(this, ID_BUTTON_REFRESH, _("Refresh"), wxDefaultPosition, wxSize(120, -1), 0);
    m_refreshButton->SetToolTip(_("Detect available serial ports"));
    connectionSizer->Add(m_refreshButton, 0, kRowItemFlags, 5);

    auto* configureBox = new wxStaticBox(this, wxID_ANY, _("Configure terminal parameters"),
                                         wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    auto* configureSizer = new wxStaticBoxSizer(configureBox, wxHORIZONTAL);
    // Centred horizontally in a horizontal row means nothing; wx 3.2 asserts on it.
    topRow->Add(configureSizer, 0, wxALL, 5);
    m_configureButton = new wxButton(this, ID_BUTTON_CONFIGURE, _("Configure"), wxDefaultPosition, wxSize(120, -1), 0);
    m_configureButton->SetToolTip(_("Start terminal configuration"));
    configureSizer->Add(m_configureButton, 0, kRowItemFlags, 5);
    m_readButton = new wxButton(this, ID_BUTTON_READ, _("Read"), wxDefaultPosition, wxSize(90, -1), 0);
    m_readButton->SetToolTip(_("Read terminal parameters"));
    // Read, Write and Defaults start disabled, so they stay off until a terminal is being
    // configured.
    m_readButton->Enable(false);
    configureSizer->Add(m_readButton, 0, kRowItemFlags, 5);
    m_writeButton = new wxButton(this, ID_BUTTON_WRITE, _("Write"), wxDefaultPosition, wxSize(90, -1), 0);
    m_writeButton->SetToolTip(_("Write terminal parameters"));
    m_writeButton->Enable(false);
    configureSizer->Add(m_writeButton, 0, kRowItemFlags, 5);
    m_defaultsButton = new wxButton(this, ID_BUTTON_DEFAULTS, _("Defaults"), wxDefaultPosition, wxSize(90, -1), 0);
    m_defaultsButton->SetToolTip(_("Reset all parameters to default"));
    m_defaultsButton->Enable(false);
    configureSizer->Add(m_defaultsButton, 0, kRowItemFlags, 5);

    // A stretching spacer, so any extra width goes here and pushes the Commands box to the row's
    // right end.
    topRow->Add(5, 5, 1, wxEXPAND | wxALL, 5);

    auto* commandsBox = new wxStaticBox(this, wxID_ANY, _("Commands"), wxDefaultPosition, wxDefaultSize,
                                        wxTAB_TRAVERSAL);
    auto* commandsSizer = new wxStaticBoxSizer(commandsBox, wxHORIZONTAL);
    topRow->Add(commandsSizer, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_updateButton = new wxButton(this, ID_BUTTON_UPDATE, _("Update"), wxDefaultPosition, wxSize(120, -1), 0);
    m_updateButton->SetToolTip(_("Update firmware"));
    commandsSizer->Add(m_updateButton, 0, kRowItemFlags, 5);
    m_eraseButton = new wxButton(this, ID_BUTTON_ERASE, _("Erase"), wxDefaultPosition, wxSize(120, -1), 0);
    m_eraseButton->SetToolTip(_("Erase all downloads"));
    commandsSizer->Add(m_eraseButton, 0, kRowItemFlags, 5);

    auto* serverBox = new wxStaticBox(this, wxID_ANY, _("Server settings"), wxDefaultPosition, wxDefaultSize,
                                      wxTAB_TRAVERSAL);
    auto* serverSizer = new wxStaticBoxSizer(serverBox, wxHORIZONTAL);
    topSizer->Add(serverSizer, 0, wxEXPAND | wxALL, 5);
    AddLabel(this, serverSizer, _("Server address:"));
    // A build setting, looked up in the catalog; scripts/extract-texts.sh puts its
    // default value into the template.
    const wxString defaultHost = wxGetTranslation(BV7_DEFAULT_SERVER_HOST);
    // The host comes from a build setting passed through the translation catalog, and the tooltip
    // names that same default.
    m_serverAddressText = new wxTextCtrl(this, ID_TEXT_SERVER_ADDRESS, defaultHost, wxDefaultPosition,
                                         wxSize(200, -1), 0);
    m_serverAddressText->SetToolTip(_("Default value: ") + defaultHost);
    serverSizer->Add(m_serverAddressText, 0, kRowItemFlags, 5);
    AddLabel(this, serverSizer, _("Server port:"));
    // The port field starts at 4040; its tooltip gives the same value.
    m_serverPortText = new wxTextCtrl(this, ID_TEXT_SERVER_PORT, "4040", wxDefaultPosition, wxSize(50, -1),
                                      wxTE_CENTRE);
    m_serverPortText->SetToolTip(_("Default value: 4040"));
    serverSizer->Add(m_serverPortText, 0, kRowItemFlags, 5);
    // The warning label is kept from AddLabel so it can be turned red and bold.
    wxStaticText* warning = AddLabel(this, serverSizer, _("<- Don't change these values unless you are asked to"));
    warning->SetForegroundColour(wxColour(255, 0, 0));
    warning->SetFont(WarningFont());

    auto* deviceBox = new wxStaticBox(this, wxID_ANY, _("Device settings"), wxDefaultPosition, wxDefaultSize,
                                      wxTAB_TRAVERSAL);
    auto* deviceSizer = new wxStaticBoxSizer(deviceBox, wxHORIZONTAL);
    topSizer->Add(deviceSizer, 0, wxEXPAND | wxALL, 5);
    AddLabel(this, deviceSizer, _("Download type:"));
    wxArrayString downloadTypes;
    downloadTypes.Add(_("CAN C"));
    downloadTypes.Add(_("Front connector"));
    // Every choice built here shares the id ID_CHOICE with the port choice, so each one reaches
    // the same event table entries.
    m_downloadTypeChoice = new wxChoice(this, ID_CHOICE, wxDefaultPosition, wxSize(100, -1), downloadTypes, 0);
    m_downloadTypeChoice->SetSelection(0);
    deviceSizer->Add(m_downloadTypeChoice, 0, kRowItemFlags, 5);
    AddLabel(this, deviceSizer, _("CAN C Speed:"));
    wxArrayString canSpeeds;
    canSpeeds.Add(_("250k"));
    canSpeeds.Add(_("500k"));
    canSpeeds.Add(_("1024k"));
    // "250k" is preselected, the first of the three speeds.
    m_canSpeedChoice = new wxChoice(this, ID_CHOICE, wxDefaultPosition, wxSize(100, -1), canSpeeds, 0);
    m_canSpeedChoice->SetSelection(0);
    deviceSizer->Add(m_canSpeedChoice, 0, kRowItemFlags, 5);

    auto* logSizer = new wxBoxSizer(wxVERTICAL);
    m_notebook = new wxNotebook(this, ID_NOTEBOOK, wxDefaultPosition, wxDefaultSize, 0);

    // GPRS page.
    m_gprsPanel = new wxPanel(m_notebook, ID_PANEL_GPRS, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    m_gprsSizer = new wxBoxSizer(wxVERTICAL);
    m_gprsPanel->SetSizer(m_gprsSizer);
    auto* gprsRow = new wxBoxSizer(wxHORIZONTAL);
    m_gprsSizer->Add(gprsRow, 0, wxEXPAND | wxALL, 5);
    AddLabel(m_gprsPanel, gprsRow, _("PIN:"));
    // The PIN starts from a build setting and is masked. It is also sized later to fit six
    // characters.
    m_pinText = new wxTextCtrl(m_gprsPanel, ID_TEXT_PIN, BV7_DEFAULT_PIN, wxDefaultPosition, wxSize(50, -1),
                               wxTE_CENTRE | wxTE_PASSWORD);
    // Typing stops at six characters.
    m_pinText->SetMaxLength(kPinMaxLength);
    m_pinText->SetToolTip(_("PIN should be disabled on phone before insertion into device"));
    gprsRow->Add(m_pinText, 0, kRowItemFlags, 5);
    AddLabel(m_gprsPanel, gprsRow, _("*APN:"));
    m_apnText = new wxTextCtrl(m_gprsPanel, ID_TEXT_APN, _("internet"), wxDefaultPosition, wxSize(200, -1), 0);
    m_apnText->SetToolTip(_("Ask your GSM operator for GPRS Access Point Data"));
    gprsRow->Add(m_apnText, 0, kRowItemFlags, 5);
    AddLabel(m_gprsPanel, gprsRow, _("*Username:"));
    m_usernameText = new wxTextCtrl(m_gprsPanel, ID_TEXT_USERNAME, wxEmptyString, wxDefaultPosition,
                                    wxSize(100, -1), 0);
    m_usernameText->SetToolTip(_("Ask your GSM operator for GPRS Access Point Data"));
    gprsRow->Add(m_usernameText, 0, kRowItemFlags, 5);
    AddLabel(m_gprsPanel, gprsRow, _("*Password:"));
    m_passwordText = new wxTextCtrl(m_gprsPanel, ID_TEXT_PASSWORD, wxEmptyString, wxDefaultPosition,
                                    wxDefaultSize, wxTE_PASSWORD);
    m_passwordText->SetToolTip(_("Ask your GSM operator for GPRS Access Point Data"));
    gprsRow->Add(m_passwordText, 0, kRowItemFlags, 5);
    m_roamingCheck = new wxCheckBox(m_gprsPanel, ID_BUTTON_CONFIGURE, _("Roaming enabled"), wxDefaultPosition,
                                    wxDefaultSize, 0);
    m_roamingCheck->SetValue(false);
    gprsRow->Add(m_roamingCheck, 0, kRowItemFlags, 5);
    auto* note = new wxStaticText(m_gprsPanel, wxID_STATIC,
                                  _("* Ask Your GSM operator for APN, Username and password"),
                                  wxDefaultPosition, wxDefaultSize, 0);
    note->SetForegroundColour(wxColour(255, 0, 0));
    note->SetFont(WarningFont());
    // The note goes below the row with 10-pixel side margins, not into the row itself.
    m_gprsSizer->Add(note, 0, wxLEFT | wxRIGHT, 10);
    m_notebook->AddPage(m_gprsPanel, _("GPRS"));

    // WIFI page.
    m_wifiPanel = new wxPanel(m_notebook, ID_PANEL_WIFI, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    m_wifiSizer = new wxBoxSizer(wxVERTICAL);
    m_wifiPanel->SetSizer(m_wifiSizer);
    m_useOpenWifiCheck = new wxCheckBox(m_wifiPanel, ID_CHECK_USE_OPEN_WIFI, _("Use open WIFI connections"),
                                        wxDefaultPosition, wxDefaultSize, 0);
    m_useOpenWifiCheck->SetValue(false);
    m_wifiSizer->Add(m_useOpenWifiCheck, 0, wxALL, 5);
    auto* wifiRow = new wxBoxSizer(wxHORIZONTAL);
    // Proportion 1 lets the list row take all the page height the check box leaves free.
    m_wifiSizer->Add(wifiRow, 1, wxEXPAND | wxALL, 0);
    // The list is in report mode so it can show columns; it also stretches to fill the width left
    // by the buttons.
    m_wifiList = new wxListCtrl(m_wifiPanel, ID_LIST_WIFI, wxDefaultPosition, wxSize(620, 100), wxLC_REPORT);
    wifiRow->Add(m_wifiList, 1, wxEXPAND | wxALL, 5);
    auto* wifiButtons = new wxBoxSizer(wxVERTICAL);
    wifiRow->Add(wifiButtons, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_newWifiButton = new wxButton(m_wifiPanel, ID_BUTTON_NEW_WIFI, _("New ..."), wxDefaultPosition,
                                   wxDefaultSize, 0);
    wifiButtons->Add(m_newWifiButton, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    m_editWifiButton = new wxButton(m_wifiPanel, ID_BUTTON_EDIT_WIFI, _("Edit ..."), wxDefaultPosition,
                                    wxDefaultSize, 0);
    wifiButtons->Add(m_editWifiButton, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    m_deleteWifiButton = new wxButton(m_wifiPanel, ID_BUTTON_DELETE_WIFI, _("Delete"), wxDefaultPosition,
                                      wxDefaultSize, 0);
    wifiButtons->Add(m_deleteWifiButton, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    m_notebook->AddPage(m_wifiPanel, _("WIFI"));

    // Module page.
    m_modulePanel = new wxPanel(m_notebook, ID_PANEL_MODULE, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    m_moduleSizer = new wxBoxSizer(wxVERTICAL);
    m_modulePanel->SetSizer(m_moduleSizer);
    auto* moduleRow = new wxBoxSizer(wxHORIZONTAL);
    m_moduleSizer->Add(moduleRow, 1, wxEXPAND | wxALL, 5);
    AddLabel(m_modulePanel, moduleRow, _("Module UART BaudRate:"));
    wxArrayString uartBauds;
    // The items are looked up in the catalog like every other text shown.
    for (const char* baud : {wxTRANSLATE("115200"), wxTRANSLATE("57600"), wxTRANSLATE("38400"),
                             wxTRANSLATE("19200"), wxTRANSLATE("9600")})
        uartBauds.Add(wxGetTranslation(baud));
    m_uartBaudChoice = new wxChoice(m_modulePanel, ID_CHOICE, wxDefaultPosition, wxSize(100, -1), uartBauds, 0);
    m_uartBaudChoice->SetSelection(0);
    moduleRow->Add(m_uartBaudChoice, 0, kRowItemFlags, 5);
    m_notebook->AddPage(m_modulePanel, _("Module"));

    // The notebook and the log both have proportion 1, so they share any extra height equally.
    topSizer->Add(m_notebook, 1, wxEXPAND | wxALL, 5);
    m_logText = new wxTextCtrl(this, ID_TEXT_LOG, wxEmptyString, wxDefaultPosition, wxSize(640, 250),
                               wxTE_MULTILINE | wxTE_READONLY);
    // The log is read-only and disabled, so it only shows the text written to it.
    m_logText->Enable(false);
    // The port refusals collected earlier are written out now that the log exists.
    AppendToLog(refusals);
    logSizer->Add(m_logText, 1, wxEXPAND | wxALL, 0);
    topSizer->Add(logSizer, 1, wxEXPAND | wxALL, 5);

    m_serial = std::make_unique<SerialComm>();
    // Every serial error the link reports is shown as an error message box with the caption it
    // gives.
    m_serial->SetErrorReporter([](const wxString& message, const wxString& caption) {
        wxMessageBox(message, caption, wxOK | wxICON_ERROR);
    });
    DisableParameterEditing();

    // Runs only after every control above exists.
    ReadSettings();

    // Edit and Delete start disabled; the selected-item handler turns them on. No deselect entry
    // exists in the table, so deselecting leaves them as they are.
    m_editWifiButton->Enable(false);
    m_deleteWifiButton->Enable(false);
    // The four columns are SSID, Type, Pass and Key, each 80 pixels wide. Only the SSID heading is
    // left untranslated.
    m_wifiList->InsertColumn(0, "SSID", wxLIST_FORMAT_LEFT, 80);
    m_wifiList->InsertColumn(1, _("Type"), wxLIST_FORMAT_LEFT, 80);
    m_wifiList->InsertColumn(2, _("Pass"), wxLIST_FORMAT_LEFT, 80);
    m_wifiList->InsertColumn(3, _("Key"), wxLIST_FORMAT_LEFT, 80);
    // Key events do not travel up to the window, so the list hands them over here.
    m_wifiList->Bind(wxEVT_KEY_DOWN, &BV7ConfigurationUtility::OnWifiListKeyDown, this, ID_LIST_WIFI);

    // Pressing Tab in the server address field goes straight to the port field.
    m_serverPortText->MoveAfterInTabOrder(m_serverAddressText);

    // The GPRS and WIFI pages start disabled; reading a terminal is what enables them.
    m_gprsPanel->Enable(false);
    m_wifiPanel->Enable(false);
    m_readButton->Enable(false);
    m_writeButton->Enable(false);
    m_defaultsButton->Enable(false);

    // The sizes above were chosen for narrower fonts and English texts: each control
    // grows where it needs more to show its content, with room for a whole PIN, any
    // port number and the Configure button's later labels.
    GrowTo(m_pinText, TextFieldSize(m_pinText, wxString('0', kPinMaxLength)));
    GrowTo(m_serverPortText, TextFieldSize(m_serverPortText, kWidestPort));
    GrowToLabels(m_configureButton, {_("Disconnect"), _("Configure terminal")});
    // The window is grown last, so its size takes in all the controls widened above.
    GrowToContent(this);
}

// Skipping passes the event on to the next matching table entry. A choice event therefore goes on
// to OnDownloadTypeChanged, and a username text event goes on to default processing.
void BV7ConfigurationUtility::OnSkipEvent(wxCommandEvent& event)
{
    event.Skip();
}
