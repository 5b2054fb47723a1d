// Driving the detection's progress dialog from GUI tests: Cancel pressed the way a
// user presses it, and a watcher that looks at the dialog and the log while the
// detection loop runs (the loop lets timers run through the dialog's updates).
#pragma once

#include "tests/support/GuiTestSupport.h"

#include <wx/progdlg.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <algorithm>
#include <functional>

// Presses Cancel of the progress dialog, the way a user would.
inline bool PressCancel()
{
    wxProgressDialog* progress = FindProgressDialog();
    wxWindow* cancel = progress ? progress->FindWindow(wxID_CANCEL) : nullptr;
    if (!cancel)
        return false;
    wxCommandEvent press(wxEVT_BUTTON, wxID_CANCEL);
    press.SetEventObject(cancel);
    cancel->ProcessWindowEvent(press);
    return true;
}

// Presses Cancel once `ms` have passed; does nothing when no progress dialog is up by then.
class CancelDetection
{
public:
    explicit CancelDetection(int ms)
    {
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { m_pressed = PressCancel(); });
        m_timer.StartOnce(ms);
    }
    bool Pressed() const { return m_pressed; }

private:
    wxTimer m_timer;
    bool m_pressed = false;
};

// Every 20 ms while the progress dialog is up: notes its message, the log's length
// and the length of its last line, and runs `step` (given the number of the look, from 0), which may press
// Cancel.
class DetectionWatcher
{
public:
    DetectionWatcher(wxTextCtrl* log, std::function<void(int look, const wxString& message)> step)
        : m_log(log), m_step(std::move(step))
    {
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            wxProgressDialog* progress = FindProgressDialog();
            if (!progress)
                return;
            m_longestLog = std::max(m_longestLog, static_cast<long>(m_log->GetLastPosition()));
            m_longestLine = std::max(m_longestLine, static_cast<long>(m_log->GetLineLength(m_log->GetNumberOfLines() - 1)));
            if (m_messages.empty() || m_messages.back() != progress->GetMessage())
                m_messages.push_back(progress->GetMessage());
            if (m_step)
                m_step(m_looks, progress->GetMessage());
            ++m_looks;
        });
        m_timer.Start(20);
    }

    const std::vector<wxString>& Messages() const { return m_messages; }
    long LongestLog() const { return m_longestLog; }
    long LongestLastLine() const { return m_longestLine; }

private:
    wxTextCtrl* m_log;
    std::function<void(int, const wxString&)> m_step;
    wxTimer m_timer;
    int m_looks = 0;
    long m_longestLog = 0;
    long m_longestLine = 0;
    std::vector<wxString> m_messages;
};
