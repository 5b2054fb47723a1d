// What the keyboard really does in the window's fields. These tests type through the
// display server, so they run alone (another window on the display could take the
// keyboard focus).
#include "ui/BV7ConfigurationUtility.h"

#include "tests/support/PortMask.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/panel.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

namespace {

class TypingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        MaskAllPorts();
        window = new BV7ConfigurationUtility(nullptr, ID_BV7CONFIGURATIONUTILITY, "BV7 Configuration Utility");
        window->Show();
    }
    void TearDown() override { window->Destroy(); }

    wxString Type(wxTextCtrl* field, const char* text)
    {
        field->SetValue("");
        field->SetFocus();
        wxYield();
        wxUIActionSimulator keyboard;
        keyboard.Text(text);
        wxYield();
        return field->GetValue();
    }

    ScopedWorkDir dir;
    BV7ConfigurationUtility* window = nullptr;
};

} // namespace

TEST_F(TypingTest, SecretsAreMaskedAndThePinTakesSixCharacters)
{
    EXPECT_TRUE(window->m_pinText->HasFlag(wxTE_PASSWORD));
    EXPECT_TRUE(window->m_passwordText->HasFlag(wxTE_PASSWORD));
    window->m_gprsPanel->Enable();
    window->m_pinText->Enable();
    window->m_passwordText->Enable();
    EXPECT_EQ(Type(window->m_pinText, "12345678"), "123456");
    EXPECT_EQ(Type(window->m_passwordText, "a long gprs password"), "a long gprs password");
}
