#include "app/BV7ConfigToolApp.h"

#include "app/CatalogLoader.h"
#include "ui/BV7ConfigurationUtility.h"

#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/stdpaths.h>

#include <exception>

namespace {
// Created at static initialisation, before the application object.
wxLocale g_locale;
// Where the installed program lives, relative to the installation prefix (set by the build).
const char* const kInstalledProgramDir = BV7_INSTALLED_PROGRAM_DIR;
} // namespace

wxBEGIN_EVENT_TABLE(BV7ConfigToolApp, wxApp)
wxEND_EVENT_TABLE()

wxLocale& BV7ConfigToolApp::Locale()
{
    return g_locale;
}

bool BV7ConfigToolApp::OnInit()
{
    wxImage::AddHandler(new wxXPMHandler);
    wxImage::AddHandler(new wxPNGHandler);
    wxImage::AddHandler(new wxJPEGHandler);
    wxImage::AddHandler(new wxGIFHandler);

    try {
        const int language = wxLocale::GetSystemLanguage();
        // The toolkit's own catalog stays unloaded: its texts stay in English.
        if (!g_locale.Init(language, wxLOCALE_DONT_LOAD_DEFAULT)) {
            wxLogError("Locale not supported by the system!");
            return false;
        }
        // The working folder's catalogs first; an installed program then falls back
        // on its own share/locale. No other folder is searched.
        CatalogLoader::LoadProgramCatalog(g_locale, wxStandardPaths::Get().GetExecutablePath(),
                                          kInstalledProgramDir);
    } catch (const std::exception&) {
        wxLogError("Locale not supported by the system!");
    }

    auto* window = new BV7ConfigurationUtility(nullptr, ID_BV7CONFIGURATIONUTILITY, _("BV7 Configuration Utility"),
                                               wxDefaultPosition, wxSize(400, 300),
                                               BV7ConfigurationUtility::kStyle);
    SetTopWindow(window);
    window->Show(true);
    return true;
}

int BV7ConfigToolApp::OnExit()
{
    return wxApp::OnExit();
}
