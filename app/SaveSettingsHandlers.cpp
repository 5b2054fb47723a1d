// The main window's side of the settings file: which port is remembered and selected.
#include "ui/BV7ConfigurationUtility.h"

#include "app/Settings.h"

#include <wx/choice.h>

void BV7ConfigurationUtility::SaveSettings()
{
    m_portName = m_portChoice->GetStringSelection();
    Settings::WritePortName(m_portName);
}

void BV7ConfigurationUtility::ReadSettings()
{
    if (Settings::Exists()) {
        m_portName = Settings::ReadPortName();
    } else {
        m_portName = Settings::kDefaultPort;
        SaveSettings();
    }
    for (unsigned i = 0; i < m_portChoice->GetCount(); ++i) {
        if (m_portChoice->GetString(i).IsSameAs(m_portName, false)) {
            m_portChoice->SetSelection(static_cast<int>(i));
            break;
        }
    }
    m_portChoice->SetFocus();
}
