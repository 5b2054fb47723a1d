// The application object: prepares images and the message catalog for the user's
// language, then creates and shows the main window.
#pragma once

#include <wx/app.h>

class wxLocale;

class BV7ConfigToolApp : public wxApp
{
    wxDECLARE_EVENT_TABLE();

public:
    bool OnInit() override;
    int OnExit() override;

    // The process-wide locale; lives until the process ends.
    static wxLocale& Locale();
};

wxDECLARE_APP(BV7ConfigToolApp);
