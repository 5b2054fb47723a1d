// Nothing is cut off: in English and in German, at the size each window opens
// with, every control is at least as large as its content needs on this toolkit,
// and lies inside its parent.
#include "ui/BV7ConfigurationUtility.h"
#include "ui/ContentSize.h"
#include "ui/WIFIConnection.h"

#include "tests/support/PortMask.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/translation.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

// The program's catalog for one language, installed as the process's translations
// while it lives; English (no translations) when `language` is empty.
class ScopedCatalog
{
public:
    explicit ScopedCatalog(const wxString& language)
    {
        if (language.empty())
            return;
        wxFileTranslationsLoader::AddCatalogLookupPathPrefix(BV7_BUILD_DIR "/lng");
        auto translations = std::make_unique<wxTranslations>();
        translations->SetLanguage(language);
        m_loaded = translations->AddCatalog("vdx", wxLANGUAGE_ENGLISH_US);
        wxTranslations::Set(translations.release());
    }
    ~ScopedCatalog() { wxTranslations::Set(nullptr); }
    bool Loaded() const { return m_loaded; }

private:
    bool m_loaded = false;
};

wxString Describe(wxWindow* control)
{
    wxString text = control->GetLabel();
    if (auto* choice = dynamic_cast<wxChoice*>(control))
        text = choice->GetStringSelection();
    if (auto* field = dynamic_cast<wxTextCtrl*>(control))
        text = field->HasFlag(wxTE_PASSWORD) ? wxString("(masked)") : field->GetValue();
    return wxString::Format("%s %d \"%s\"", control->GetClassInfo()->GetClassName(), control->GetId(), text);
}

// Lays out every notebook page at the size it has in the window, as showing it would.
void LayOutPages(wxWindow* window)
{
    for (wxWindow* child : window->GetChildren()) {
        if (auto* book = dynamic_cast<wxNotebook*>(child))
            for (size_t i = 0; i < book->GetPageCount(); ++i) {
                book->GetPage(i)->SetSize(book->GetPage(book->GetSelection())->GetSize());
                book->GetPage(i)->Layout();
            }
        LayOutPages(child);
    }
}

using Needs = std::vector<std::pair<wxWindow*, wxSize>>;

// What every control below `window` needs to show its content whole, in the
// toolkit's measure: a button's label, a choice's longest item, a field's text as
// it shows it. Measured before the window is first shown, as the window measures
// it: once an entry is realized, GTK reports a frame 8 px wider than it draws.
void MeasureNeeds(wxWindow* window, Needs& needs)
{
    for (wxWindow* control : window->GetChildren()) {
        if (control->IsTopLevel())
            continue;
        needs.emplace_back(control, ContentSize(control));
        MeasureNeeds(control, needs);
    }
}

// Names every control that is smaller than its content needs or reaches outside
// its parent.
wxArrayString Clipped(const Needs& needs)
{
    wxArrayString clipped;
    for (const auto& [control, needed] : needs) {
        const wxSize size = control->GetSize();
        if (size.x < needed.x || size.y < needed.y)
            clipped.Add(wxString::Format("%s: %dx%d, needs %dx%d", Describe(control), size.x, size.y, needed.x,
                                         needed.y));
        // A notebook places its pages itself, below its tabs.
        wxWindow* parent = control->GetParent();
        if (!dynamic_cast<wxNotebook*>(parent) && !wxRect(parent->GetClientSize()).Contains(control->GetRect()))
            clipped.Add(wxString::Format("%s: reaches outside its parent", Describe(control)));
    }
    return clipped;
}

class ControlSizeTest : public testing::TestWithParam<const char*>
{
protected:
    void SetUp() override { MaskAllPorts(); }

    ScopedWorkDir dir;
};

} // namespace

TEST_P(ControlSizeTest, EveryControlShowsItsContentAtTheOpeningSize)
{
    ScopedCatalog catalog(GetParam());
    if (*GetParam()) {
        ASSERT_TRUE(catalog.Loaded()) << "the catalog of " << GetParam() << " is built in lng/";
    }

    auto* window = new BV7ConfigurationUtility(nullptr, ID_BV7CONFIGURATIONUTILITY, _("BV7 Configuration Utility"),
                                               wxDefaultPosition, wxSize(400, 300), BV7ConfigurationUtility::kStyle);
    auto* dialog = new WIFIConnection(window, WIFIConnection::ID_WIFICONNECTION, _("WIFI Connection"));
    if (*GetParam()) {
        EXPECT_EQ(window->m_defaultsButton->GetLabel(), "Standardwerte"); // the catalog is in use
    }

    // The longest values of the narrow fields (a PIN of 6 digits, the highest port),
    // and the Configure button's longest label.
    window->m_pinText->ChangeValue("123456");
    window->m_serverPortText->ChangeValue("65535");
    window->SetDisconnectedState();
    for (wxWindow* top : {static_cast<wxWindow*>(window), static_cast<wxWindow*>(dialog)}) {
        Needs needs;
        MeasureNeeds(top, needs);
        top->Show();
        EXPECT_EQ(top->GetSize(), top->GetMinSize()) << "opens at its smallest size";
        LayOutPages(top);
        const wxArrayString clipped = Clipped(needs);
        EXPECT_TRUE(clipped.empty()) << top->GetClassInfo()->GetClassName() << ":\n" << wxJoin(clipped, '\n', 0);
    }
    dialog->Destroy();
    window->Destroy();
}

INSTANTIATE_TEST_SUITE_P(Languages, ControlSizeTest, testing::Values("", "de"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(*info.param ? info.param : "en");
                         });
