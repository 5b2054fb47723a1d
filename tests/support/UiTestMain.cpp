// Entry of the GUI test programs: starts the toolkit on the display (Xvfb in the
// suite), keeps error logs on stderr instead of modal boxes, and runs the tests.
// Listing the tests needs no display, so CTest can discover them anywhere.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/debug.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdlib>
#include <cstring>

namespace {
// A toolkit assertion fails the running test instead of opening a dialog that
// would wait for a click under Xvfb.
void FailOnAssertion(const wxString& file, int line, const wxString& func, const wxString& cond,
                     const wxString& msg)
{
    ADD_FAILURE() << "wx assertion " << cond << " (" << msg << ") in " << func << " at " << file << ":" << line;
}

class TestApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};
} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--gtest_list_tests", 18) == 0)
            return RUN_ALL_TESTS();

    // No accessibility bus under Xvfb: keep GTK from looking for one.
    setenv("NO_AT_BRIDGE", "1", 0);
    wxApp::SetInstance(new TestApp);
    wxLog::SetActiveTarget(new wxLogStderr); // the toolkit's own start-up errors
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "Cannot start the toolkit on display '%s'\n", std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
        return 2;
    }
    wxTheApp->CallOnInit();
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxSetAssertHandler(&FailOnAssertion);
    const int result = RUN_ALL_TESTS();
    wxEntryCleanup();
    return result;
}
