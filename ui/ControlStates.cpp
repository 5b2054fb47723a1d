// The operations that switch the main window between its states, and the rule that
// the CAN C speed applies only to downloads over CAN C.
#include "ui/BV7ConfigurationUtility.h"

#include "serial/SerialComm.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

// Turns on the six text fields; the roaming check box only when the terminal reported roaming
// (m_hasRoaming). Unlike DisableParameterEditing, it leaves the Read, Write and Defaults buttons
// as they are.
void BV7ConfigurationUtility::EnableParameterEditing()
{
    for (wxWindow* field : {static_cast<wxWindow*>(m_apnText), static_cast<wxWindow*>(m_pinText),
                            static_cast<wxWindow*>(m_usernameText), static_cast<wxWindow*>(m_passwordText),
                            static_cast<wxWindow*>(m_serverAddressText), static_cast<wxWindow*>(m_serverPortText)})
        field->Enable(true);
    if (m_hasRoaming)
        m_roamingCheck->Enable(true);
    Refresh(true);
}

// Turns off the same six fields and also Read, Write, Defaults and the roaming check box, whatever
// m_hasRoaming holds.
void BV7ConfigurationUtility::DisableParameterEditing()
{
    for (wxWindow* control :
         {static_cast<wxWindow*>(m_apnText), static_cast<wxWindow*>(m_pinText),
          static_cast<wxWindow*>(m_usernameText), static_cast<wxWindow*>(m_passwordText),
          static_cast<wxWindow*>(m_serverAddressText), static_cast<wxWindow*>(m_serverPortText),
          static_cast<wxWindow*>(m_readButton), static_cast<wxWindow*>(m_writeButton),
          static_cast<wxWindow*>(m_roamingCheck), static_cast<wxWindow*>(m_defaultsButton)})
        control->Enable(false);
    Refresh(true);
}

// Controls are disabled and the Configure button relabelled before the serial link is closed.
// m_serial must already exist.
void BV7ConfigurationUtility::SetDisconnectedState()
{
    DisableParameterEditing();
    m_configureButton->SetLabel(_("Configure terminal"));
    m_portChoice->Enable(true);
    m_configureButton->Enable(true);
    m_updateButton->Enable(true);
    m_serial->Disconnect();
}

void BV7ConfigurationUtility::OnDownloadTypeChanged(wxCommandEvent&)
{
    // Item 0 of the download type choice is the CAN C download. Any other selection leaves the
    // speed choice greyed out but keeps its selection.
    m_canSpeedChoice->Enable(m_downloadTypeChoice->GetSelection() == 0);
}
