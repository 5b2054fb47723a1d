// Collects the error messages that go to the toolkit's log while it lives (the GUI
// target would show them in an error box), instead of the previous target.
#pragma once

#include <wx/log.h>

#include <vector>

class LogCapture : public wxLog
{
public:
    LogCapture() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~LogCapture() override { wxLog::SetActiveTarget(m_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<wxString>& Errors() const { return m_errors; }

protected:
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&) override
    {
        if (level <= wxLOG_Error)
            m_errors.push_back(message);
    }

private:
    wxLog* m_previous;
    std::vector<wxString> m_errors;
};
