/*
 * Supplies the toolkit's translations with a loader that searches an ordered list of folders.
 * ProgramFolders builds that list: the working folder's catalogs, plus the installation's locale
 * folder that InstalledFolder derives when the executable sits in its installed folder.
 * LoadProgramCatalog installs the loader, then asks the locale for the program's catalog, and that
 * lookup goes through LoadCatalog and FindCatalog. FindCatalog walks the folders in order and,
 * within each, every name form of the language.
 */
#include "app/CatalogLoader.h"

#include <wx/dir.h>
#include <wx/filename.h>

#include <utility>

namespace {

const char* const kWorkingFolderCatalogs = "./lng/";
const char* const kCatalogName = "vdx";
// Where the installation keeps the catalogs, relative to its prefix (set by the build).
const char* const kInstalledLocaleDir = BV7_INSTALLED_LOCALE_DIR;

// The names a language's catalog may be filed under, most specific first:
// "de_DE.UTF-8" -> de_DE.UTF-8, de_DE, de.
std::vector<wxString> NameForms(const wxString& lang)
{
    // A form is added only when it differs from the last one kept: "de" gives just {de}, "de_DE"
    // gives {de_DE, de}.
    std::vector<wxString> forms{lang};
    const wxString withoutEncoding = lang.BeforeFirst('.');
    if (withoutEncoding != forms.back())
        forms.push_back(withoutEncoding);
    const wxString base = withoutEncoding.BeforeFirst('_');
    if (base != forms.back())
        forms.push_back(base);
    return forms;
}

wxString Join(const wxString& folder, const wxString& name)
{
    // Avoids a doubled slash: "./lng/" and "./lng" both join with "de" to "./lng/de".
    return folder.EndsWith("/") ? folder + name : folder + "/" + name;
}

wxString CatalogIn(const wxString& languageDir, const wxString& domain)
{
    const wxString file = domain + ".mo";
    // LC_MESSAGES is tried first, so a catalog present in both places is read from there.
    for (const wxString& path : {languageDir + "/LC_MESSAGES/" + file, languageDir + "/" + file})
        if (wxFileName::FileExists(path))
            return path;
    return wxString();
}

} // namespace

CatalogLoader::CatalogLoader(std::vector<wxString> folders)
    : m_folders(std::move(folders))
{
}

wxString CatalogLoader::FindCatalog(const wxString& domain, const wxString& lang) const
{
    for (const wxString& folder : m_folders) {
        for (const wxString& name : NameForms(lang)) {
            // Folders form the outer loop, so a "de" catalog in ./lng/ is chosen over a "de_DE"
            // one in a later folder.
            const wxString path = CatalogIn(Join(folder, name), domain);
            if (!path.empty())
                return path;
        }
    }
    return wxString();
}

wxMsgCatalog* CatalogLoader::LoadCatalog(const wxString& domain, const wxString& lang)
{
    const wxString path = FindCatalog(domain, lang);
    // Gives nullptr when no folder holds a matching file.
    return path.empty() ? nullptr : wxMsgCatalog::CreateFromFile(path, domain);
}

wxArrayString CatalogLoader::GetAvailableTranslations(const wxString& domain) const
{
    wxArrayString languages;
    for (const wxString& folder : m_folders) {
        if (!wxDir::Exists(folder))
            continue;
        wxDir dir(folder);
        wxString name;
        // Only subfolders are listed. A subfolder counts as a language only if it holds the
        // domain's catalog, and a name found in several folders is reported once.
        for (bool more = dir.IsOpened() && dir.GetFirst(&name, wxString(), wxDIR_DIRS); more;
             more = dir.GetNext(&name)) {
            if (!CatalogIn(Join(folder, name), domain).empty() && languages.Index(name) == wxNOT_FOUND)
                languages.push_back(name);
        }
    }
    return languages;
}

wxString CatalogLoader::InstalledFolder(const wxString& executablePath, const wxString& programDir,
                                        const wxString& localeDir)
{
    const wxString dir = wxFileName(executablePath).GetPath();
    const wxString suffix = "/" + programDir;
    // Example: "/usr/lib/bv7config/prog" with programDir "lib/bv7config" gives dir
    // "/usr/lib/bv7config". Its suffix is cut to leave "/usr", and localeDir is appended after a
    // slash.
    if (!dir.EndsWith(suffix))
        return wxString();
    return dir.substr(0, dir.length() - suffix.length()) + "/" + localeDir;
}

std::vector<wxString> CatalogLoader::ProgramFolders(const wxString& executablePath, const wxString& installedProgramDir)
{
    std::vector<wxString> folders{kWorkingFolderCatalogs};
    const wxString installed = InstalledFolder(executablePath, installedProgramDir, kInstalledLocaleDir);
    if (!installed.empty())
        folders.push_back(installed);
    return folders;
}

bool CatalogLoader::LoadProgramCatalog(wxLocale& locale, const wxString& executablePath,
                                       const wxString& installedProgramDir)
{
    // The loader must be in place before AddCatalog, whose lookup goes through it.
    wxTranslations::Get()->SetLoader(new CatalogLoader(ProgramFolders(executablePath, installedProgramDir)));
    // The message identifiers are the English texts, read as UTF-8. (wx 3.2 skips
    // loading a catalog whose identifier language equals the user's language, so the
    // identifiers are declared English.)
    return locale.AddCatalog(kCatalogName, wxLANGUAGE_ENGLISH_US, "utf-8");
}
