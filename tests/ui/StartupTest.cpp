// The real start-up of the program: the application object with its locale and
// catalog, in a working folder of its own. The locale is set once per process, so
// each case runs in a process of its own (CTest runs every test that way).
#include "app/BV7ConfigToolApp.h"
#include "ui/BV7ConfigurationUtility.h"

#include "tests/support/PortMask.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/notebook.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>

namespace {

bool g_started = false;

class StartupTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (g_started)
            GTEST_SKIP() << "run each start-up case in a process of its own";
    }

    // Starts the program as its entry would, with the given system language.
    BV7ConfigurationUtility* Start(const char* lang)
    {
        g_started = true;
        ::setenv("LANG", lang, 1);
        ::unsetenv("LC_ALL");
        ::unsetenv("LC_MESSAGES");
        MaskAllPorts();
        static int argc = 1;
        static char name[] = "bv7config";
        static char* argv[] = {name, nullptr};
        wxApp::SetInstance(new BV7ConfigToolApp);
        if (!wxEntryStart(argc, argv))
            return nullptr;
        delete wxLog::SetActiveTarget(new wxLogStderr);
        if (!wxTheApp->CallOnInit())
            return nullptr;
        return dynamic_cast<BV7ConfigurationUtility*>(wxTheApp->GetTopWindow());
    }

    void InstallCatalog()
    {
        std::filesystem::create_directories("lng/de");
        std::filesystem::copy_file(BV7_BUILD_DIR "/lng/de/vdx.mo", "lng/de/vdx.mo");
    }

    ScopedWorkDir dir;
};

} // namespace

TEST_F(StartupTest, GermanSystemLanguageTranslatesTheWindow)
{
    InstallCatalog();
    BV7ConfigurationUtility* window = Start("de_DE.UTF-8");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsShown());
    EXPECT_EQ(window->GetTitle(), wxString::FromUTF8("BV7 Konfigurationsprogramm - v") + BV7_VERSION + "-Unicode-Release");
    EXPECT_EQ(window->m_configureButton->GetLabel(), "Konfigurieren");
    EXPECT_EQ(window->m_notebook->GetPageText(1), "WLAN");
    EXPECT_EQ(window->m_refreshButton->GetToolTipText(),
              wxString::FromUTF8("Verfügbare serielle Schnittstellen suchen"));
}

TEST_F(StartupTest, WithoutCatalogTheTextsStayEnglish)
{
    // A catalog next to the program is not looked at: only ./lng of the working folder.
    BV7ConfigurationUtility* window = Start("de_DE.UTF-8");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetTitle(), wxString("BV7 Configuration Utility - v") + BV7_VERSION + "-Unicode-Release");
    EXPECT_EQ(window->m_configureButton->GetLabel(), "Configure");
}

TEST_F(StartupTest, CorruptCatalogLeavesTheTextsEnglish)
{
    // A catalog file with a valid signature whose tables point far outside the file.
    std::filesystem::create_directories("lng/de");
    std::string corrupt("\xde\x12\x04\x95", 4);
    for (std::uint32_t word : {0u, 1000000u, 28u, 0x7fffffffu, 0u, 0u})
        corrupt.append(reinterpret_cast<const char*>(&word), 4);
    corrupt.append(100, 'x');
    WriteFileText("lng/de/vdx.mo", corrupt);
    BV7ConfigurationUtility* window = Start("de_DE.UTF-8");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetTitle(), wxString("BV7 Configuration Utility - v") + BV7_VERSION + "-Unicode-Release");
}
