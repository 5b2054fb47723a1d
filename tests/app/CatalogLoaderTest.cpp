/*
 * Tests CatalogLoader's search for translation catalogs: which file FindCatalog picks among
 * folders and name forms, and which languages GetAvailableTranslations lists. It also tests how
 * InstalledFolder and ProgramFolders derive the installed locale folder from an executable's path.
 * Each test builds its files inside a fresh ScopedWorkDir, so relative paths such as lng/de/vdx.mo
 * land there.
 */
#include "app/CatalogLoader.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>

namespace {

// Makes the parent folders before writing, because the cases name files several folders deep.
void Touch(const std::string& path)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteFileText(path, "catalog");
}

} // namespace

// The working folder's lng/ is searched before the installed share/locale, whatever
// form of the language name the catalogs are filed under; within one folder the
// more specific name wins.
TEST(CatalogLoader, FirstFolderWinsThenTheMostSpecificName)
{
    // Each case gives the files to create, the language asked for, and the path the found catalog
    // must end with; an empty path means no catalog. For example, the third case has only
    // share/de/LC_MESSAGES/vdx.mo and asks for de_DE.UTF-8. The search therefore ends in the
    // second folder, under the plain "de" form.
    const struct { std::initializer_list<const char*> files; const char* lang; const char* found; } cases[] = {
        {{"lng/de/vdx.mo", "share/de/LC_MESSAGES/vdx.mo"}, "de_DE.UTF-8", "lng/de/vdx.mo"},
        {{"lng/de/vdx.mo", "share/de_DE/LC_MESSAGES/vdx.mo"}, "de_DE", "lng/de/vdx.mo"},
        {{"share/de/LC_MESSAGES/vdx.mo"}, "de_DE.UTF-8", "share/de/LC_MESSAGES/vdx.mo"},
        {{"lng/de/vdx.mo", "lng/de_DE/vdx.mo"}, "de_DE", "lng/de_DE/vdx.mo"},
        {{"lng/de/vdx.mo", "lng/de/LC_MESSAGES/vdx.mo"}, "de", "lng/de/LC_MESSAGES/vdx.mo"},
        {{"lng/fr/vdx.mo", "share/de/LC_MESSAGES/other.mo"}, "de_DE", ""},
    };
    for (const auto& c : cases) {
        ScopedWorkDir dir;
        for (const char* file : c.files)
            Touch(file);
        // The first folder is given as a relative path and the second as an absolute path inside
        // the working folder, so both kinds are searched.
        const CatalogLoader loader({"./lng/", dir.File("share")});
        const wxString found = loader.FindCatalog("vdx", c.lang);
        const wxString expected = *c.found ? wxString(c.found) : wxString();
        if (expected.empty())
            EXPECT_TRUE(found.empty()) << found;
        else
            EXPECT_TRUE(found.EndsWith(expected)) << c.lang << ": " << found << " instead of " << expected;
    }
}

TEST(CatalogLoader, ListsTheLanguagesOfEveryFolder)
{
    ScopedWorkDir dir;
    for (const char* file : {"lng/de/vdx.mo", "lng/fr/other.mo", "share/de_DE/LC_MESSAGES/vdx.mo", "share/it/vdx.mo"})
        Touch(file);
    const CatalogLoader loader({"./lng/", dir.File("share"), dir.File("missing")});
    wxArrayString languages = loader.GetAvailableTranslations("vdx");
    languages.Sort();
    // Three names come back. fr is absent because its folder holds only other.mo. it comes from a
    // file outside LC_MESSAGES. The missing folder adds nothing and causes no failure.
    ASSERT_EQ(languages.size(), 3u);
    EXPECT_EQ(languages[0], "de");
    EXPECT_EQ(languages[1], "de_DE");
    EXPECT_EQ(languages[2], "it");
}

// Only a program that runs from its installed folder has an installed share/locale.
TEST(CatalogLoader, InstalledFolderOnlyForAnInstalledProgram)
{
    const struct { const char* executable; const char* folder; } cases[] = {
        {"/usr/lib/bv7config/bv7config", "/usr/share/locale"},
        {"/tmp/root/usr/local/lib/bv7config/bv7config", "/tmp/root/usr/local/share/locale"},
        {"/home/me/bv7/build/bv7config", ""},
        {"/opt/mylib/bv7config/bv7config", ""},
        {"/usr/lib/bv7config/sub/bv7config", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CatalogLoader::InstalledFolder(c.executable, "lib/bv7config", "share/locale"), c.folder)
            << c.executable;
}

// Both front ends by the same rule: each finds the installed catalogs only from its
// own installed folder.
TEST(CatalogLoader, ProgramFoldersOfEachFrontEnd)
{
    const struct { const char* executable; const char* programDir; const char* installed; } cases[] = {
        {"/usr/lib/bv7config/bv7config", "lib/bv7config", "/usr/share/locale"},
        {"/usr/bin/bv7cli", "bin", "/usr/share/locale"},
        {"/tmp/root/usr/bin/bv7cli", "bin", "/tmp/root/usr/share/locale"},
        {"/home/me/bv7/build/bv7cli", "bin", nullptr},
        {"/usr/bin/bv7config", "lib/bv7config", nullptr},
    };
    for (const auto& c : cases) {
        const std::vector<wxString> folders = CatalogLoader::ProgramFolders(c.executable, c.programDir);
        // Without an installed folder only ./lng/ comes back, so the size is asserted before
        // folders[0] or folders[1] is read.
        ASSERT_EQ(folders.size(), c.installed ? 2u : 1u) << c.executable;
        EXPECT_EQ(folders[0], "./lng/");
        if (c.installed) {
            EXPECT_EQ(folders[1], c.installed) << c.executable;
        }
    }
}
