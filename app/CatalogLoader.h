// Finds the program's message catalogs in a fixed list of folders, in order, and
// nowhere else: the working folder's "./lng/" first, then the installed program's
// share/locale. A catalog in an earlier folder wins over every catalog in a later
// one, whichever form of the language name it is filed under.
//
// Within a folder a language has its catalog in a subfolder named after it (the
// full name such as de_DE, then its first part such as de), either directly there
// or in that subfolder's LC_MESSAGES.
#pragma once

#include <wx/arrstr.h>
#include <wx/intl.h>
#include <wx/translation.h>

#include <vector>

class CatalogLoader : public wxTranslationsLoader
{
public:
    explicit CatalogLoader(std::vector<wxString> folders);

    wxMsgCatalog* LoadCatalog(const wxString& domain, const wxString& lang) override;
    wxArrayString GetAvailableTranslations(const wxString& domain) const override;

    // The path of the catalog file that LoadCatalog would read, empty when none.
    wxString FindCatalog(const wxString& domain, const wxString& lang) const;

    // The installed share/locale of a program that runs from its installed folder
    // (prefix/programDir, e.g. /usr/lib/bv7config); empty for a program started
    // anywhere else, such as a build folder.
    static wxString InstalledFolder(const wxString& executablePath, const wxString& programDir,
                                    const wxString& localeDir);

    // The folders of a front end's catalogs, in order: the working folder's "./lng/",
    // then, for a program at executablePath that runs from its installed folder
    // (prefix/installedProgramDir: lib/bv7config for the window, bin for bv7cli),
    // the installed share/locale.
    static std::vector<wxString> ProgramFolders(const wxString& executablePath, const wxString& installedProgramDir);

    // Gives `locale` (initialised) the catalogs of ProgramFolders and loads the
    // program's catalog. False when there is none for the locale's language.
    static bool LoadProgramCatalog(wxLocale& locale, const wxString& executablePath,
                                   const wxString& installedProgramDir);

private:
    std::vector<wxString> m_folders;
};
